// Dialogs: the window built from the template, its modal run, and the
// routing of its messages to the message map.
#include "CDialog.h"

#include <QDialog>
#include <QPaintEvent>
#include <QPointer>

#include <string>

#include "CControls.h"
#include "CWinApp.h"
#include "DefaultHandling.h"
#include "DialogBuilder.h"
#include "FatalError.h"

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
  bool ended = false;     // EndDialog has run since the window was created
  bool handling = false;  // a handler of this dialog runs
};

namespace {

// Marks a dialog busy while one of its handlers runs.
class HandlerGuard {
 public:
  // The destructor clears the flag instead of restoring an earlier value, so guards must not nest
  // on one dialog: an inner one would mark the dialog idle while the outer handler still runs.
  explicit HandlerGuard(bool& flag) : m_flag(flag) { m_flag = true; }
  ~HandlerGuard() { m_flag = false; }
  HandlerGuard(const HandlerGuard&) = delete;
  HandlerGuard& operator=(const HandlerGuard&) = delete;

 private:
  bool& m_flag;
};

// Its null base ends the walk in FindEntry, and having no entries it matches nothing.
const MessageMap kEmptyMap{nullptr, {}};

}  // namespace

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_templateId(templateId), m_pParentWnd(parent), m_state(std::make_unique<State>()) {}

CDialog::~CDialog() { DestroyWindow(); }

bool CDialog::CreateAndInitialise() {
  DestroyWindow();
  const DialogTemplate* tmpl = FindDialogTemplate(m_templateId);
  if (!tmpl) return false;

  // Without a parent the main window owns the dialog, so that it stands
  // above it.
  QWidget* owner = m_pParentWnd ? m_pParentWnd->Widget() : nullptr;
  if (!owner) {
    CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd && app->m_pMainWnd != this) owner = app->m_pMainWnd->Widget();
  }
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
  BuildDialog(window, *tmpl, callbacks);
  Attach(window, false);

  bool focusFirst = false;
  {
    HandlerGuard guard(m_state->handling);
    focusFirst = OnInitDialog();
  }
  if (focusFirst && m_state->window) FocusFirstTabStop(m_state->window);
  return true;
}

int CDialog::DoModal() {
  if (!CreateAndInitialise()) return -1;
  int result = m_result;
  if (!m_state->ended && m_state->window) {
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
    if (m_state->handling) {
      window->hide();
      window->deleteLater();
    } else {
      delete window;
    }
  }
  Detach();
}

bool CDialog::OnInitDialog() {
  // The exchange lives on the stack for this call only, so a DoDataExchange override must not keep
  // the pointer.
  CDataExchange exchange(this);
  DoDataExchange(&exchange);
  return true;
}

void CDialog::DoDataExchange(CDataExchange* /*dx*/) {}

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

const MessageMap* CDialog::GetMessageMap() const { return &kEmptyMap; }

// Walks from the map GetMessageMap returns through its bases and takes the first match, so an
// entry in a derived map hides the same one in a base map.
const MessageMapEntry* CDialog::FindEntry(MessageKind kind, int controlId, UINT code) const {
  for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
    for (const MessageMapEntry& entry : map->entries) {
      if (entry.kind != kind) continue;
      // Only commands and notifications are told apart by control and code; for the other kinds
      // the first entry of the kind matches, which is why their callers pass 0, 0.
      if ((kind == MessageKind::Command || kind == MessageKind::Notify) &&
          (entry.controlId != controlId || entry.code != code)) {
        continue;
      }
      return &entry;
    }
  }
  return nullptr;
}

bool CDialog::OnCommand(int id, UINT code) {
  if (m_state->handling) return false;
  HandlerGuard guard(m_state->handling);
  if (const MessageMapEntry* entry = FindEntry(MessageKind::Command, id, code)) {
    if (const auto* handler = std::get_if<CommandHandler>(&entry->handler)) {
      (this->**handler)();
      return true;
    }
  }
  if (code != BN_CLICKED) return false;
  if (id == IDOK) {
    OnOK();
    return true;
  }
  if (id == IDCANCEL) {
    OnCancel();
    return true;
  }
  return false;
}

bool CDialog::OnNotify(NMHDR* header, LRESULT* result) {
  if (!header || m_state->handling) return false;
  HandlerGuard guard(m_state->handling);
  const MessageMapEntry* entry = FindEntry(MessageKind::Notify, header->idFrom, header->code);
  if (!entry) return false;
  const auto* handler = std::get_if<NotifyHandler>(&entry->handler);
  if (!handler) return false;
  LRESULT ignored = 0;
  (this->**handler)(header, result ? result : &ignored);
  return true;
}

bool CDialog::OnSysCommand(UINT id, LPARAM parameter) {
  if (m_state->handling) return false;
  HandlerGuard guard(m_state->handling);
  const MessageMapEntry* entry = FindEntry(MessageKind::SysCommand, 0, 0);
  if (!entry) return false;
  const auto* handler = std::get_if<SysCommandHandler>(&entry->handler);
  if (!handler) return false;
  // There is no system menu, so a system command has nothing by default.
  DefaultHandlingScope scope(Widget(), [] {});
  (this->**handler)(id, parameter);
  return true;
}

HCURSOR CDialog::OnQueryDragIcon() {
  if (m_state->handling) return nullptr;
  HandlerGuard guard(m_state->handling);
  const MessageMapEntry* entry = FindEntry(MessageKind::QueryDragIcon, 0, 0);
  if (!entry) return nullptr;
  const auto* handler = std::get_if<QueryDragIconHandler>(&entry->handler);
  return handler ? (this->**handler)() : nullptr;
}

bool CDialog::RoutePaint() {
  if (m_state->handling) return false;
  const MessageMapEntry* entry = FindEntry(MessageKind::Paint, 0, 0);
  if (!entry) return false;
  const auto* handler = std::get_if<CommandHandler>(&entry->handler);
  if (!handler) return false;
  HandlerGuard guard(m_state->handling);
  (this->**handler)();
  return true;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  CDialog* dialog = dx ? dx->m_pDlgWnd : nullptr;
  QWidget* widget = dialog ? FindDialogControl(dialog->Widget(), id) : nullptr;
  ControlClass cls = ControlClass::Static;
  if (!widget || !ControlClassOf(widget, &cls)) {
    const std::string message = "No control " + std::to_string(id) + " in the dialog";
    FatalError(message.c_str());
  }
  bool matches = true;
  bool directoryText = false;
  if (dynamic_cast<CEdit*>(&control)) {
    matches = cls == ControlClass::Edit;
    directoryText = true;
  } else if (dynamic_cast<CComboBox*>(&control)) {
    matches = cls == ControlClass::ComboBox;
    directoryText = true;
  } else if (dynamic_cast<CListCtrl*>(&control)) {
    matches = cls == ControlClass::ListView;
    directoryText = true;
  } else if (dynamic_cast<CProgressCtrl*>(&control)) {
    matches = cls == ControlClass::Progress;
  }
  if (!matches) {
    const std::string message = "Control " + std::to_string(id) + " is of another class";
    FatalError(message.c_str());
  }
  control.Attach(widget, directoryText);
}
