// Windows as the application sees them: texts in their encoding, which
// objects stand for which widgets, the controls of a dialog by id, icons,
// focus, and the default handling of the message being handled.
#include "win/CWnd.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include <cstring>
#include <memory>
#include <unordered_map>

#include "win/WindowLayer.h"
#include "win/qt/Cp1251.h"
#include "win/qt/DefaultHandling.h"
#include "win/qt/DialogBuilder.h"
#include "win/qt/IconStore.h"
#include "win/qt/QtWindow.h"

namespace {

// Which objects are attached to which widgets. An attached object is
// detached when its widget is destroyed; the objects that GetDlgItem makes
// for controls that no member holds live until their widget is destroyed.
struct Attachments {
  std::unordered_map<CWnd*, QMetaObject::Connection> connections;
  std::unordered_map<const QWidget*, CWnd*> objectOf;
  std::unordered_map<const QWidget*, std::unique_ptr<CWnd>> temporaries;
};

Attachments& Registry() {
  static Attachments* registry = new Attachments;  // never destroyed: windows may outlive statics
  return *registry;
}

QString TextOf(const QWidget* widget) {
  if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return edit->text();
  if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->currentText();
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
  if (const auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
  if (const auto* group = qobject_cast<const QGroupBox*>(widget)) return group->title();
  if (widget->isWindow()) return widget->windowTitle();
  return widget->property(kTextProperty).toString();
}

void SetTextOf(QWidget* widget, const QString& text) {
  if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
    edit->setText(text);
  } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
    if (combo->isEditable()) combo->setEditText(text);
  } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
    button->setText(text);
  } else if (auto* label = qobject_cast<QLabel*>(widget)) {
    label->setText(text);
  } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
    group->setTitle(text);
  } else if (widget->isWindow()) {
    widget->setWindowTitle(text);
  } else {
    widget->setProperty(kTextProperty, text);
  }
}

}  // namespace

HWND FindDialogItem(HWND dialog, int id) { return HandleOf(FindDialogControl(WidgetOf(dialog), id)); }

bool ControlClassOfWindow(HWND window, ControlClass* cls) {
  return ControlClassOf(WidgetOf(window), cls);
}

CWnd* ObjectOf(HWND window) {
  const Attachments& registry = Registry();
  const auto found = registry.objectOf.find(WidgetOf(window));
  return found != registry.objectOf.end() ? found->second : nullptr;
}

CWnd* KeepTemporaryObject(HWND control, std::unique_ptr<CWnd> object) {
  QWidget* widget = WidgetOf(control);
  CWnd* result = object.get();
  Registry().temporaries[widget] = std::move(object);
  QObject::connect(widget, &QObject::destroyed, [widget] { Registry().temporaries.erase(widget); });
  return result;
}

CWnd::~CWnd() { Detach(); }

void CWnd::Attach(HWND handle, bool directoryText) {
  Detach();
  QWidget* widget = WidgetOf(handle);
  m_hWnd = handle;
  m_directoryText = directoryText;
  if (!widget) return;
  Attachments& registry = Registry();
  registry.objectOf[widget] = this;
  registry.connections[this] = QObject::connect(widget, &QObject::destroyed, [this, widget] {
    Attachments& r = Registry();
    if (const auto found = r.objectOf.find(widget); found != r.objectOf.end() && found->second == this) {
      r.objectOf.erase(found);
    }
    r.connections.erase(this);
    m_hWnd = nullptr;
  });
}

void CWnd::Detach() {
  Attachments& registry = Registry();
  if (const auto found = registry.connections.find(this); found != registry.connections.end()) {
    QObject::disconnect(found->second);
    registry.connections.erase(found);
  }
  if (WidgetOf(m_hWnd)) {
    if (const auto found = registry.objectOf.find(WidgetOf(m_hWnd));
        found != registry.objectOf.end() && found->second == this) {
      registry.objectOf.erase(found);
    }
  }
  m_hWnd = nullptr;
}

int CWnd::GetWindowTextLength() const {
  if (!WidgetOf(m_hWnd)) return 0;
  const QString text = TextOf(WidgetOf(m_hWnd));
  return static_cast<int>(m_directoryText ? EncodeCp1251(text).size() : text.toUtf8().size());
}

int CWnd::GetWindowText(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!WidgetOf(m_hWnd)) return 0;
  const QString text = TextOf(WidgetOf(m_hWnd));
  const QByteArray bytes = m_directoryText ? EncodeCp1251(text) : text.toUtf8();
  const int count = static_cast<int>(std::min<qsizetype>(bytes.size(), size - 1));
  std::memcpy(buffer, bytes.constData(), static_cast<std::size_t>(count));
  buffer[count] = '\0';
  return count;
}

void CWnd::SetWindowText(const char* text) {
  if (!WidgetOf(m_hWnd)) return;
  const char* bytes = text ? text : "";
  SetTextOf(WidgetOf(m_hWnd), m_directoryText ? DecodeCp1251(bytes) : QString::fromUtf8(bytes));
}

CMenu* CWnd::GetSystemMenu(bool /*revert*/) { return nullptr; }

bool CWnd::IsIconic() const { return WidgetOf(m_hWnd) && WidgetOf(m_hWnd)->window()->isMinimized(); }

void CWnd::GetClientRect(RECT* rect) const {
  if (!rect) return;
  *rect = RECT{};
  if (!WidgetOf(m_hWnd)) return;
  rect->right = WidgetOf(m_hWnd)->width();
  rect->bottom = WidgetOf(m_hWnd)->height();
}

void CWnd::SetIcon(HICON icon, int /*which*/) {
  // The toolkit keeps one icon of several sizes per window and picks the
  // size itself, so the big and the small icon are the same setting.
  const QIcon* qicon = IconOf(icon);
  if (WidgetOf(m_hWnd)) WidgetOf(m_hWnd)->setWindowIcon(qicon ? *qicon : QIcon());
}

void CWnd::SetFocus() {
  if (WidgetOf(m_hWnd)) WidgetOf(m_hWnd)->setFocus(Qt::OtherFocusReason);
}

void CWnd::SetRedraw(bool redraw) {
  // Enabling the updates again schedules the widget's whole repaint.
  if (WidgetOf(m_hWnd)) WidgetOf(m_hWnd)->setUpdatesEnabled(redraw);
}

LRESULT CWnd::Default() {
  DefaultHandlingScope::Run(WidgetOf(m_hWnd));
  return 0;
}

bool CMenu::AppendMenu(UINT /*flags*/, UINT /*id*/, const char* /*text*/) { return false; }

int GetSystemMetrics(int index) {
  switch (index) {
    case SM_CXICON:
    case SM_CYICON: return 32;
    default: return 0;
  }
}
