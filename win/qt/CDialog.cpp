// Dialogs over the toolkit: the window built from the template and its
// modal run; the routing to the message map and DDX_Control are the shared
// CDialog.cpp.
#include "win/CDialog.h"

#include <QDialog>
#include <QPaintEvent>
#include <QPointer>
#include <QTimer>

#include "win/CWinApp.h"
#include "win/WinHooks.h"
#include "win/qt/DefaultHandling.h"
#include "win/qt/DialogBuilder.h"
#include "win/qt/QtWindow.h"

// The toolkit window of a CDialog. Esc and the close box come here as a
// rejection and become the IDCANCEL command; painting goes to the map.
class DialogWindow final : public QDialog {
 public:
  DialogWindow(CDialog& owner, QWidget* parent) : QDialog(parent), m_owner(owner) {}

  void reject() override { m_owner.OnCommand(IDCANCEL); }

 protected:
  void paintEvent(QPaintEvent* event) override {
    DefaultHandlingScope scope(this, [this, event] { QDialog::paintEvent(event); });
    if (!m_owner.RoutePaint()) QDialog::paintEvent(event);
  }

 private:
  CDialog& m_owner;
};

struct CDialog::State {
  QPointer<DialogWindow> window;
  bool ended = false;  // EndDialog has run since the window was created
};

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_templateId(templateId), m_pParentWnd(parent), m_state(std::make_unique<State>()) {}

CDialog::~CDialog() { DestroyWindow(); }

bool CDialog::CreateAndInitialise() {
  DestroyWindow();
  const DialogTemplate* tmpl = FindDialogTemplate(m_templateId);
  if (!tmpl) return false;

  QWidget* owner = WidgetOf(AfxOwnerFor(m_pParentWnd, this));
  auto* window = new DialogWindow(*this, owner);
  m_state->window = window;
  m_state->ended = false;
  m_result = IDCANCEL;
  DialogCallbacks callbacks;
  callbacks.command = [this](int id) { OnCommand(id); };
  callbacks.columnClick = [this](int id, int column) {
    NMLISTVIEW notification;
    notification.hdr.idFrom = id;
    notification.hdr.code = LVN_COLUMNCLICK;
    notification.iItem = -1;
    notification.iSubItem = column;
    LRESULT result = 0;
    OnNotify(&notification.hdr, &result);
  };
  callbacks.listKeyDown = [this](int id, int virtualKey) {
    NMLVKEYDOWN notification;
    notification.hdr.idFrom = id;
    notification.hdr.code = LVN_KEYDOWN;
    notification.wVKey = static_cast<unsigned short>(virtualKey);
    LRESULT result = 0;
    return OnNotify(&notification.hdr, &result);
  };
  callbacks.contextMenu = [this](int id, std::optional<QPoint> screen) {
    const POINT point = screen ? POINT{screen->x(), screen->y()} : POINT{-1, -1};
    OnContextMenu(GetDlgItem(id), point);
  };
  BuildDialog(window, *tmpl, callbacks);
  Attach(HandleOf(window), false);

  const bool focusFirst = RunInitDialog();
  if (focusFirst && m_state->window) FocusFirstTabStop(m_state->window);
  return true;
}

int CDialog::DoModal() {
  if (!CreateAndInitialise()) return -1;
  int result = m_result;
  if (!m_state->ended && m_state->window) {
    // A test's hook sees the dialog once its loop runs.
    QTimer::singleShot(0, m_state->window.data(), [this] {
      if (const ModalDialogHook& hook = CurrentModalDialogHook()) hook(*this);
    });
    m_state->window->exec();
    result = m_result;
  }
  DestroyWindow();
  return result;
}

bool CDialog::Create() {
  if (!CreateAndInitialise()) return false;
  if (!m_state->ended && m_state->window) m_state->window->show();
  return true;
}

void CDialog::EndDialog(int result) {
  m_result = result;
  m_state->ended = true;
  if (m_state->window) m_state->window->done(result);
}

void CDialog::DestroyWindow() {
  // Deleting the window destroys its controls, which detaches every member
  // bound to them. From inside one of its own handlers the window is only
  // hidden now and deleted when the toolkit is back in its event loop, since
  // the control that sent the message is still at work.
  if (DialogWindow* window = m_state->window) {
    m_state->window = nullptr;
    if (m_handling) {
      window->hide();
      window->deleteLater();
    } else {
      delete window;
    }
  }
  Detach();
}
