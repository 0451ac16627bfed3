// The half of CDialog that is the same on every layer: the routing of a
// dialog's messages to its message map, one handler at a time, the base
// handlers, and the binding of controls to members (DDX_Control). Making and
// running the window is the layer's (CDialog.cpp in qt/ and win32/).
#include "win/CDialog.h"

#include <string>

#include "core/FatalError.h"
#include "win/CControls.h"
#include "win/CWinApp.h"
#include "win/WindowLayer.h"

namespace {

// Marks a dialog busy while one of its handlers runs.
class HandlerGuard {
 public:
  // The destructor clears the flag instead of restoring its earlier value, so a nested guard would
  // mark the dialog free while the outer handler still runs. Each router therefore tests
  // m_handling before it makes a guard. The flag is also cleared when a handler leaves by an
  // exception.
  explicit HandlerGuard(bool& flag) : m_flag(flag) { m_flag = true; }
  ~HandlerGuard() { m_flag = false; }
  HandlerGuard(const HandlerGuard&) = delete;
  HandlerGuard& operator=(const HandlerGuard&) = delete;

 private:
  bool& m_flag;
};

const MessageMap kEmptyMap{nullptr, {}};

}  // namespace

bool CDialog::RunInitDialog() {
  bool focusFirst = true;
  {
    // The inner scope ends the guard as soon as OnInitDialog returns. Until then, messages that
    // the new controls cause are dropped by the routers, as in any other handler.
    HandlerGuard guard(m_handling);
    focusFirst = OnInitDialog();
  }
  // The application's main window is the one that a later start in its
  // folder brings to the front.
  if (const CWinApp* app = AfxGetApp(); app != nullptr && app->m_pMainWnd == this && m_hWnd != nullptr) {
    PublishRunningWindow(m_hWnd);
  }
  return focusFirst;
}

bool CDialog::OnInitDialog() {
  CDataExchange exchange(this);
  DoDataExchange(&exchange);
  return true;
}

void CDialog::DoDataExchange(CDataExchange* /*dx*/) {}

void CDialog::OnOK() { EndDialog(IDOK); }

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

const MessageMap* CDialog::GetMessageMap() const { return &kEmptyMap; }

// Walks from the most derived map along the base pointers and returns the first match, so an entry
// of a derived class hides one of its base for the same message. Commands and notifications must
// match in id and code as well as kind. The other kinds match by kind alone, which is why their
// callers pass 0, 0.
const MessageMapEntry* CDialog::FindEntry(MessageKind kind, int controlId, UINT code) const {
  for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
    for (const MessageMapEntry& entry : map->entries) {
      if (entry.kind != kind) continue;
      if ((kind == MessageKind::Command || kind == MessageKind::Notify) &&
          (entry.controlId != controlId || entry.code != code)) {
        continue;
      }
      return &entry;
    }
  }
  return nullptr;
}

// The map is asked before the defaults, so an entry for IDOK with BN_CLICKED runs in place of
// OnOK, which then runs only if that handler calls it. Without an entry, IDOK and IDCANCEL reach
// the virtual OnOK and OnCancel, still under the guard.
bool CDialog::OnCommand(int id, UINT code) {
  if (m_handling) return false;
  HandlerGuard guard(m_handling);
  if (const MessageMapEntry* entry = FindEntry(MessageKind::Command, id, code)) {
    if (const auto* handler = std::get_if<CommandHandler>(&entry->handler)) {
      (this->**handler)();
      return true;
    }
  }
  // The defaults answer clicks only: IDOK with any other code and no entry returns false and
  // leaves the dialog open.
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
  if (!header || m_handling) return false;
  HandlerGuard guard(m_handling);
  const MessageMapEntry* entry =
      FindEntry(MessageKind::Notify, static_cast<int>(header->idFrom), header->code);
  if (!entry) return false;
  const auto* handler = std::get_if<NotifyHandler>(&entry->handler);
  if (!handler) return false;
  // Gives the handler a valid place to write its result when the caller passed none; that value is
  // then discarded.
  LRESULT ignored = 0;
  (this->**handler)(header, result ? result : &ignored);
  return true;
}

bool CDialog::OnSysCommand(UINT id, LPARAM parameter) {
  if (m_handling) return false;
  HandlerGuard guard(m_handling);
  const MessageMapEntry* entry = FindEntry(MessageKind::SysCommand, 0, 0);
  if (!entry) return false;
  const auto* handler = std::get_if<SysCommandHandler>(&entry->handler);
  if (!handler) return false;
  (this->**handler)(id, parameter);
  return true;
}

// Null stands for a busy dialog, for a missing entry and for a handler that itself returns null,
// so the caller cannot tell these apart.
HCURSOR CDialog::OnQueryDragIcon() {
  if (m_handling) return nullptr;
  HandlerGuard guard(m_handling);
  const MessageMapEntry* entry = FindEntry(MessageKind::QueryDragIcon, 0, 0);
  if (!entry) return nullptr;
  const auto* handler = std::get_if<QueryDragIconHandler>(&entry->handler);
  return handler ? (this->**handler)() : nullptr;
}

bool CDialog::OnContextMenu(CWnd* window, POINT point) {
  if (m_handling) return false;
  HandlerGuard guard(m_handling);
  const MessageMapEntry* entry = FindEntry(MessageKind::ContextMenu, 0, 0);
  if (!entry) return false;
  const auto* handler = std::get_if<ContextMenuHandler>(&entry->handler);
  if (!handler) return false;
  (this->**handler)(window, point);
  return true;
}

// Paint entries share the CommandHandler type, as they take no arguments. A paint that arrives
// while another handler runs, for example under a modal box it opened, is not queued here: false
// tells the window to paint itself.
bool CDialog::RoutePaint() {
  if (m_handling) return false;
  const MessageMapEntry* entry = FindEntry(MessageKind::Paint, 0, 0);
  if (!entry) return false;
  const auto* handler = std::get_if<CommandHandler>(&entry->handler);
  if (!handler) return false;
  HandlerGuard guard(m_handling);
  (this->**handler)();
  return true;
}

bool ControlFitsClass(const CWnd& control, ControlClass cls, bool* directoryText) {
  // A plain CWnd matches none of the casts, so it fits a control of any class and its text counts
  // as program text. A CProgressCtrl must match its class but also keeps false here.
  bool text = false;
  bool fits = true;
  if (dynamic_cast<const CEdit*>(&control)) {
    fits = cls == ControlClass::Edit;
    text = true;
  } else if (dynamic_cast<const CComboBox*>(&control)) {
    fits = cls == ControlClass::ComboBox;
    text = true;
  } else if (dynamic_cast<const CListCtrl*>(&control)) {
    fits = cls == ControlClass::ListView;
    text = true;
  } else if (dynamic_cast<const CProgressCtrl*>(&control)) {
    fits = cls == ControlClass::Progress;
  }
  // Written on a mismatch too, so the result must be checked before this value is used.
  if (directoryText) *directoryText = text;
  return fits;
}

void DDX_Control(CDataExchange* dx, int id, CWnd& control) {
  // A null exchange, a dialog without a window and an unknown id all leave window null and end in
  // the same fatal error, so DoDataExchange can run only once the controls exist.
  CDialog* dialog = dx ? dx->m_pDlgWnd : nullptr;
  const HWND window =
      dialog && dialog->GetSafeHwnd() ? FindDialogItem(dialog->GetSafeHwnd(), id) : nullptr;
  ControlClass cls = ControlClass::Static;
  if (!window || !ControlClassOfWindow(window, &cls)) {
    const std::string message = "No control " + std::to_string(id) + " in the dialog";
    FatalError(message.c_str());
  }
  bool directoryText = false;
  if (!ControlFitsClass(control, cls, &directoryText)) {
    const std::string message = "Control " + std::to_string(id) + " is of another class";
    FatalError(message.c_str());
  }
  // Reached only with a window of a fitting class. The flag fixes the encoding in which the member
  // exchanges its text from here on.
  control.Attach(window, directoryText);
}
