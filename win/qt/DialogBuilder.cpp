// Building a dialog window from its template.
#include "win/qt/DialogBuilder.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTreeWidget>

#include <vector>

#include "win/qt/Cp1251.h"
#include "win/qt/DialogUnits.h"
#include "win/qt/KeyState.h"

namespace {

constexpr const char* kIdProperty = "controlId";
constexpr const char* kClassProperty = "controlClass";
constexpr const char* kIndexProperty = "templateIndex";  // the place in the template
constexpr const char* kTabStopsProperty = "tabStops";    // on the window: its tab order

// Enter in an input presses the dialog's default push button, as a dialog
// manager does; without one it sends IDOK. The toolkit would otherwise let a
// combo box take the key for itself (and add its text to the list).
class EnterToDefaultButton final : public QObject {
 public:
  EnterToDefaultButton(QObject* parent, QPushButton* defaultButton, std::function<void(int)> command)
      : QObject(parent), m_default(defaultButton), m_command(std::move(command)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    if (const auto* combo = qobject_cast<QComboBox*>(ComboOf(watched))) {
      if (combo->view() && combo->view()->isVisible()) return false;  // the drop-down picks an entry
    }
    if (event->type() == QEvent::ShortcutOverride) {
      event->accept();  // keeps the key from becoming a shortcut elsewhere
      return false;
    }
    if (m_default && m_default->isEnabled() && m_default->isVisible()) {
      m_default->click();
    } else if (m_command) {
      m_command(IDOK);
    }
    return true;
  }

 private:
  static QObject* ComboOf(QObject* watched) {
    if (qobject_cast<QComboBox*>(watched)) return watched;
    return watched->parent();
  }

  QPointer<QPushButton> m_default;
  std::function<void(int)> m_command;
};

// Whether a key moves a list's current row without a modifier.
bool IsMovingKey(const QKeyEvent& key) {
  if ((key.modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
  switch (key.key()) {
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return true;
    default: return false;
  }
}

// The virtual key of a toolkit key, or 0 for one that a list does not report.
int VirtualKeyOf(int key) {
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return 'A' + (key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return '0' + (key - Qt::Key_0);
  switch (key) {
    case Qt::Key_Insert: return VK_INSERT;
    case Qt::Key_F10: return VK_F10;
    case Qt::Key_Menu: return VK_APPS;
    default: return 0;
  }
}

// The keys and the context menu of a list, as the list control of Windows
// reports them to its dialog: each key goes to the dialog first (a key that
// the dialog handles goes no further, so that the toolkit's own copy of a
// cell never replaces the dialog's); the menu key and Shift+F10 ask for the
// context menu from the keyboard, a right click at its point. Enter goes on
// to the dialog, which presses the default button, and a double click does
// nothing: a row has no action of its own. Home, End, the arrows and the page
// keys select the row they move to, as the Windows list does: the toolkit
// selects it only when the current row changes, and the focus coming into the
// list makes the first row current without selecting it, so Home there would
// select nothing.
class ListInput final : public QObject {
 public:
  ListInput(QTreeWidget* list, int id, const DialogCallbacks& callbacks)
      : QObject(list),
        m_list(list),
        m_id(id),
        m_keyDown(callbacks.listKeyDown),
        m_contextMenu(callbacks.contextMenu) {
    list->installEventFilter(this);
    list->viewport()->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::ShortcutOverride: {
        // The list sees its keys before any shortcut of the window does.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Copy)) event->accept();
        return false;
      }
      case QEvent::KeyPress: return watched == m_list && KeyPressed(static_cast<QKeyEvent*>(event));
      case QEvent::ContextMenu: {
        const auto* menu = static_cast<QContextMenuEvent*>(event);
        if (m_contextMenu) {
          if (menu->reason() == QContextMenuEvent::Mouse) {
            m_contextMenu(m_id, menu->globalPos());
          } else {
            m_contextMenu(m_id, std::nullopt);
          }
        }
        return true;
      }
      default: return false;
    }
  }

 private:
  bool KeyPressed(QKeyEvent* key) {
    if (IsMovingKey(*key)) {
      // Selected now, the row stays selected when the key does not move (Home
      // on the first row); when it moves, the toolkit selects the new row.
      const QModelIndex current = m_list->currentIndex();
      if (current.isValid() && !m_list->selectionModel()->isSelected(current)) {
        m_list->selectionModel()->select(current,
                                         QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
      }
      return false;
    }
    const int virtualKey = VirtualKeyOf(key->key());
    if (virtualKey == 0) return false;
    bool handled = false;
    {
      KeyModifiersScope scope(key->modifiers());
      if (m_keyDown) handled = m_keyDown(m_id, virtualKey);
    }
    if (virtualKey == VK_APPS || (virtualKey == VK_F10 && key->modifiers() == Qt::ShiftModifier)) {
      if (m_contextMenu) m_contextMenu(m_id, std::nullopt);
      return true;
    }
    return handled;
  }

  QTreeWidget* m_list;
  int m_id;
  std::function<bool(int, int)> m_keyDown;
  std::function<void(int, std::optional<QPoint>)> m_contextMenu;
};

QString ProgramText(const char* text) { return QString::fromUtf8(text ? text : ""); }

// The controls of each class, as the template's item describes them.
QWidget* MakeButton(QDialog* window, const DialogItemTemplate& item, const DialogCallbacks& callbacks,
                    QPushButton** defaultButton) {
  if ((item.style & 0xFu) == BS_GROUPBOX) {
    auto* group = new QGroupBox(ProgramText(item.text), window);
    // The frame's top line runs through the middle of the title, as dialog
    // managers draw a group box, so that the frame stays clear of the
    // controls placed just below the template's top edge.
    group->setStyleSheet(
        QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
                       "QGroupBox::title { subcontrol-origin: margin; left: 0.5em; padding: 0 2px; }"));
    return group;
  }
  auto* button = new QPushButton(ProgramText(item.text), window);
  if ((item.style & 0xFu) == BS_DEFPUSHBUTTON) {
    button->setDefault(true);
    if (!*defaultButton) *defaultButton = button;
  }
  QObject::connect(button, &QPushButton::clicked, window, [command = callbacks.command, id = item.id] {
    if (command) command(id);
  });
  return button;
}

QWidget* MakeStatic(QDialog* window, const DialogItemTemplate& item) {
  auto* label = new QLabel(ProgramText(item.text), window);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setTextFormat(Qt::PlainText);
  return label;
}

QWidget* MakeEdit(QDialog* window, const DialogItemTemplate& item) {
  auto* edit = new QLineEdit(window);
  edit->setFrame((item.style & WS_BORDER) != 0);
  RestrictToCp1251(edit);
  return edit;
}

QWidget* MakeComboBox(QDialog* window) {
  auto* combo = new QComboBox(window);
  combo->setEditable(true);
  combo->setInsertPolicy(QComboBox::NoInsert);
  combo->setDuplicatesEnabled(true);
  combo->setCompleter(nullptr);  // the text is what the user typed, never completed
  RestrictToCp1251(combo->lineEdit());
  return combo;
}

QWidget* MakeListView(QDialog* window, const DialogItemTemplate& item, const DialogCallbacks& callbacks) {
  const int id = item.id;
  auto* list = new QTreeWidget(window);
  list->setColumnCount(0);
  list->setHeaderHidden(false);
  list->setRootIsDecorated(false);
  list->setItemsExpandable(false);
  list->setUniformRowHeights(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setSelectionBehavior(QAbstractItemView::SelectRows);
  list->setSortingEnabled(false);
  list->setAllColumnsShowFocus(true);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->header()->setStretchLastSection(false);
  list->header()->setSectionsClickable(true);
  list->header()->setSectionsMovable(false);
  list->header()->setSortIndicatorShown(false);
  list->setProperty(kTextProperty, ProgramText(item.text));
  if ((item.style & WS_BORDER) == 0) list->setFrameShape(QFrame::NoFrame);
  new ListInput(list, id, callbacks);
  QObject::connect(list->header(), &QHeaderView::sectionClicked, window,
                   [columnClick = callbacks.columnClick, id](int column) {
                     if (columnClick) columnClick(id, column);
                   });
  return list;
}

QWidget* MakeProgress(QDialog* window, const DialogItemTemplate& item) {
  auto* bar = new QProgressBar(window);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setProperty(kTextProperty, ProgramText(item.text));
  return bar;
}

// The control of item, made by its class, marked with its id, its place
// in the template and its class, and placed where the template says.
QWidget* CreateControl(QDialog* window, const DialogItemTemplate& item, int index, DialogBaseUnits base,
                       const DialogCallbacks& callbacks, QPushButton** defaultButton) {
  QWidget* widget = nullptr;
  switch (item.cls) {
    case ControlClass::Button: widget = MakeButton(window, item, callbacks, defaultButton); break;
    case ControlClass::Static: widget = MakeStatic(window, item); break;
    case ControlClass::Edit: widget = MakeEdit(window, item); break;
    case ControlClass::ComboBox: widget = MakeComboBox(window); break;
    case ControlClass::ListView: widget = MakeListView(window, item, callbacks); break;
    case ControlClass::Progress: widget = MakeProgress(window, item); break;
  }
  const int id = item.id;
  widget->setProperty(kIdProperty, id);
  widget->setProperty(kIndexProperty, index);
  widget->setProperty(kClassProperty, static_cast<int>(item.cls));
  widget->setObjectName(QStringLiteral("control_%1").arg(id));
  const int x = DialogUnitsToPixelsX(item.x, base);
  const int y = DialogUnitsToPixelsY(item.y, base);
  const int cx = DialogUnitsToPixelsX(item.cx, base);
  int cy = DialogUnitsToPixelsY(item.cy, base);
  // A drop-down's template height includes its list; the closed box keeps
  // its natural height.
  if (item.cls == ControlClass::ComboBox) cy = widget->sizeHint().height();
  widget->setGeometry(x, y, cx, cy);
  return widget;
}

// Makes label the label of input: its buddy (the label-for relation, and
// its letter after an ampersand moves the focus there) and the source of
// the input's accessible name, the label's text without the ampersand. A
// combo box's edit part takes the focus, so it is named too.
void NameByLabel(QLabel* label, QWidget* input) {
  QString name = label->text();
  name.remove(QRegularExpression(QStringLiteral("&(?!&)")));
  label->setBuddy(input);
  input->setAccessibleName(name);
  if (auto* combo = qobject_cast<QComboBox*>(input)) combo->lineEdit()->setAccessibleName(name);
}

}  // namespace

void BuildDialog(QDialog* window, const DialogTemplate& tmpl, const DialogCallbacks& callbacks) {
  window->setWindowTitle(ProgramText(tmpl.caption));
  // A fixed frame with a title and a close box: no resizing, no minimise or
  // maximise box, no help button.
  window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  window->setSizeGripEnabled(false);
  const QFont font = DialogFont(tmpl.fontName, tmpl.pointSize);
  window->setFont(font);
  const DialogBaseUnits base = BaseUnitsOf(font);
  window->setFixedSize(DialogUnitsToPixelsX(tmpl.cx, base), DialogUnitsToPixelsY(tmpl.cy, base));

  QPushButton* defaultButton = nullptr;
  std::vector<QWidget*> controls;
  int index = 0;
  QLabel* label = nullptr;  // the static text just made, until the next control
  for (const DialogItemTemplate& item : tmpl.items) {
    QWidget* widget = CreateControl(window, item, index++, base, callbacks, &defaultButton);
    if (label && (item.cls == ControlClass::Edit || item.cls == ControlClass::ComboBox)) {
      NameByLabel(label, widget);
    }
    label = qobject_cast<QLabel*>(widget);
    // Earlier controls lie above later ones, as in a dialog manager, so a
    // group box listed after its inputs never covers them.
    widget->lower();
    if (item.style & WS_TABSTOP) {
      controls.push_back(widget);
    } else {
      widget->setFocusPolicy(Qt::NoFocus);
      if (auto* combo = qobject_cast<QComboBox*>(widget)) combo->lineEdit()->setFocusPolicy(Qt::NoFocus);
    }
  }
  for (std::size_t i = 1; i < controls.size(); ++i) QWidget::setTabOrder(controls[i - 1], controls[i]);
  QList<QVariant> tabStops;
  for (QWidget* widget : controls) tabStops.push_back(QVariant::fromValue(static_cast<QObject*>(widget)));
  window->setProperty(kTabStopsProperty, tabStops);

  auto* enter = new EnterToDefaultButton(window, defaultButton, callbacks.command);
  for (QObject* child : window->children()) {
    if (auto* edit = qobject_cast<QLineEdit*>(child)) {
      edit->installEventFilter(enter);
    } else if (auto* combo = qobject_cast<QComboBox*>(child)) {
      combo->installEventFilter(enter);
      combo->lineEdit()->installEventFilter(enter);
    }
  }
}

QWidget* FindDialogControl(const QWidget* window, int id) {
  if (!window) return nullptr;
  for (QObject* child : window->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    if (!widget) continue;
    const QVariant value = widget->property(kIdProperty);
    if (value.isValid() && value.toInt() == id) return widget;
  }
  return nullptr;
}

bool ControlClassOf(const QWidget* widget, ControlClass* cls) {
  if (!widget) return false;
  const QVariant value = widget->property(kClassProperty);
  if (!value.isValid()) return false;
  if (cls) *cls = static_cast<ControlClass>(value.toInt());
  return true;
}

bool FocusFirstTabStop(QWidget* window) {
  if (!window) return false;
  for (const QVariant& value : window->property(kTabStopsProperty).toList()) {
    auto* widget = qobject_cast<QWidget*>(value.value<QObject*>());
    if (widget && widget->isEnabled()) {
      widget->setFocus(Qt::TabFocusReason);
      return true;
    }
  }
  return false;
}
