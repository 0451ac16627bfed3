// Dialogs over the system's dialog manager: the template is built in memory
// (DLGTEMPLATEEX) from the resource table's dialog units and run with
// DialogBoxIndirectParamW, or made modeless with CreateDialogIndirectParamW.
// The dialog manager supplies the keyboard (Enter presses the default
// button, Esc and the close box cancel, Tab follows the template). The
// dialog procedure routes to the message map (the shared CDialog.cpp, with
// DDX_Control).
#include "win/CDialog.h"

#include <string>
#include <vector>

#include "win/CWinApp.h"
#include "win/WinHooks.h"
#include "win/win32/DefaultHandling.h"
#include "win/win32/DialogFont.h"
#include "win/win32/DroppedRows.h"
#include "win/win32/ListCurrentRow.h"
#include "win/win32/Text.h"
#include "win/win32/WindowRegistry.h"

namespace {

// Posted to a modal dialog once it is up, so that a test's hook sees it
// from inside its loop.
constexpr UINT kModalRunning = WM_APP + 0x21;
// Posted to a modeless dialog that was ended from inside one of its own
// handlers: the window goes once the handler has returned.
constexpr UINT kDestroyLater = WM_APP + 0x22;

// The bytes of a DLGTEMPLATEEX, built field by field with the alignment that
// the dialog manager expects.
class TemplateWriter {
 public:
  void Word(WORD value) { Raw(&value, sizeof value); }
  void Dword(DWORD value) { Raw(&value, sizeof value); }
  void Short(short value) { Raw(&value, sizeof value); }
  void Text(const std::wstring& text) { Raw(text.c_str(), (text.size() + 1) * sizeof(wchar_t)); }
  void Ordinal(WORD value) {
    Word(0xFFFF);
    Word(value);
  }
  void AlignDword() {
    while (m_bytes.size() % 4 != 0) m_bytes.push_back(0);
  }
  std::size_t Size() const { return m_bytes.size(); }
  void PatchWord(std::size_t at, WORD value) {
    m_bytes[at] = static_cast<BYTE>(value & 0xFF);
    m_bytes[at + 1] = static_cast<BYTE>(value >> 8);
  }
  // The template, in a block aligned for the dialog manager.
  std::vector<DWORD> Block() const {
    std::vector<DWORD> block((m_bytes.size() + 3) / 4, 0);
    std::copy(m_bytes.begin(), m_bytes.end(), reinterpret_cast<BYTE*>(block.data()));
    return block;
  }

 private:
  void Raw(const void* data, std::size_t size) {
    const BYTE* bytes = static_cast<const BYTE*>(data);
    m_bytes.insert(m_bytes.end(), bytes, bytes + size);
  }
  std::vector<BYTE> m_bytes;
};

void WriteClass(TemplateWriter& out, ControlClass cls) {
  switch (cls) {
    case ControlClass::Button: out.Ordinal(0x0080); break;
    case ControlClass::Edit: out.Ordinal(0x0081); break;
    case ControlClass::Static: out.Ordinal(0x0082); break;
    case ControlClass::ComboBox: out.Ordinal(0x0085); break;
    case ControlClass::ListView: out.Text(WC_LISTVIEWW); break;
    case ControlClass::Progress: out.Text(PROGRESS_CLASSW); break;
  }
}

// The template of tmpl in memory, as a resource compiler would make it.
std::vector<DWORD> BuildTemplate(const DialogTemplate& tmpl, bool visible) {
  TemplateWriter out;
  out.Word(1);       // dlgVer
  out.Word(0xFFFF);  // signature: the extended form
  out.Dword(0);      // helpID
  out.Dword(tmpl.exStyle);
  DWORD style = tmpl.style | DS_SETFONT;
  if (!visible) style &= ~static_cast<DWORD>(WS_VISIBLE);
  out.Dword(style);
  out.Word(static_cast<WORD>(tmpl.items.size()));
  out.Short(0);  // placed by the dialog manager (centred on its owner below)
  out.Short(0);
  out.Short(tmpl.cx);
  out.Short(tmpl.cy);
  out.Word(0);  // no menu
  out.Word(0);  // the dialog class
  out.Text(WideFromUtf8(tmpl.caption));
  out.Word(static_cast<WORD>(tmpl.pointSize > 0 ? tmpl.pointSize : 8));
  out.Word(FW_NORMAL);
  // Italic 0, then the character set: Cyrillic, whatever the system's
  // language. With the default set the face resolves to the system code
  // page's bitmap font, which on a Western system has no Cyrillic and draws
  // every letter of the directory as a bar; the dialog manager gives this
  // font to every control.
  out.Word(RUSSIAN_CHARSET << 8);
  out.Text(WideFromUtf8(tmpl.fontName ? tmpl.fontName : "MS Sans Serif"));
  for (const DialogItemTemplate& item : tmpl.items) {
    out.AlignDword();
    out.Dword(0);  // helpID
    out.Dword(0);  // exStyle
    out.Dword(item.style | WS_CHILD | WS_VISIBLE);
    out.Short(item.x);
    out.Short(item.y);
    out.Short(item.cx);
    out.Short(item.cy);
    out.Dword(static_cast<DWORD>(item.id));
    WriteClass(out, item.cls);
    out.Text(WideFromUtf8(item.text));
    out.Word(0);  // no creation data
  }
  return out.Block();
}

// Places a window in the middle of its owner, or of the screen's work area.
void Centre(HWND window) {
  RECT frame;
  ::GetWindowRect(window, &frame);
  RECT area;
  const HWND owner = ::GetWindow(window, GW_OWNER);
  if (!owner || !::IsWindowVisible(owner) || ::IsIconic(owner) || !::GetWindowRect(owner, &area)) {
    ::SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  }
  const int width = frame.right - frame.left;
  const int height = frame.bottom - frame.top;
  const int x = area.left + (area.right - area.left - width) / 2;
  const int y = area.top + (area.bottom - area.top - height) / 2;
  ::SetWindowPos(window, nullptr, std::max<int>(x, 0), std::max<int>(y, 0), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

struct CDialog::State {
  HWND window = nullptr;
  bool modal = false;
  bool ended = false;  // EndDialog has run since the window was created
};

// The dialog procedure of every CDialog: the object comes with
// WM_INITDIALOG and is kept in the window's user data.
class DialogWindow {
 public:
  static INT_PTR CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* dialog = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(window, DWLP_USER));
    if (message == WM_INITDIALOG) {
      dialog = reinterpret_cast<CDialog*>(lParam);
      ::SetWindowLongPtrW(window, DWLP_USER, lParam);
      return Initialise(*dialog, window);
    }
    if (!dialog) return FALSE;
    switch (message) {
      case WM_COMMAND: return dialog->OnCommand(LOWORD(wParam), HIWORD(wParam)) ? TRUE : FALSE;
      case WM_NOTIFY: {
        LRESULT result = 0;
        if (!dialog->OnNotify(reinterpret_cast<NMHDR*>(lParam), &result)) return FALSE;
        ::SetWindowLongPtrW(window, DWLP_MSGRESULT, result);
        return TRUE;
      }
      case WM_CONTEXTMENU: {
        // From the keyboard the point is (-1, -1), as the system sends it.
        const POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
        const HWND from = reinterpret_cast<HWND>(wParam);
        CWnd* control = ObjectOf(from);
        if (!control && from != window) control = dialog->GetDlgItem(::GetDlgCtrlID(from));
        return dialog->OnContextMenu(control ? control : dialog, point) ? TRUE : FALSE;
      }
      case WM_SYSCOMMAND: {
        DefaultHandlingScope scope(window, message, wParam, lParam);
        if (!dialog->OnSysCommand(static_cast<UINT>(wParam), lParam)) return FALSE;
        return TRUE;
      }
      case WM_PAINT: {
        DefaultHandlingScope scope(window, message, wParam, lParam);
        return dialog->RoutePaint() ? TRUE : FALSE;
      }
      case WM_QUERYDRAGICON:
        // Answered by the procedure's own result, not DWLP_MSGRESULT.
        return reinterpret_cast<INT_PTR>(dialog->OnQueryDragIcon());
      case kDestroyLater: dialog->DestroyWindow(); return TRUE;
      case kModalRunning:
        if (const ModalDialogHook& hook = CurrentModalDialogHook()) hook(*dialog);
        return TRUE;
      case WM_DESTROY:
        // The controls go with the window: every object bound to them lets go.
        DetachTree(window);
        dialog->m_state->window = nullptr;
        return FALSE;
      default: return FALSE;
    }
  }

 private:
  static INT_PTR Initialise(CDialog& dialog, HWND window) {
    GiveCyrillicFont(window);
    dialog.m_state->window = window;
    dialog.Attach(window, false);
    for (HWND child = ::GetWindow(window, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT)) {
      ControlClass cls;
      if (!ControlClassOfWindow(child, &cls)) continue;
      if (cls == ControlClass::Edit || cls == ControlClass::ComboBox)
        RestrictToCp1251(KeyTargetOf(child));
      if (cls == ControlClass::ComboBox) ShowRowsWhenDropped(child, kDroppedRows);
      if (cls == ControlClass::ListView) KeepCurrentRow(child);
    }
    Centre(window);
    const bool focusFirst = dialog.RunInitDialog();
    if (dialog.m_state->modal && !dialog.m_state->ended) ::PostMessageW(window, kModalRunning, 0, 0);
    // True: the dialog manager gives the focus to the first control with a
    // tab stop.
    return focusFirst ? TRUE : FALSE;
  }
};

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_templateId(templateId), m_pParentWnd(parent), m_state(std::make_unique<State>()) {}

CDialog::~CDialog() { DestroyWindow(); }

bool CDialog::CreateAndInitialise() {
  DestroyWindow();
  const DialogTemplate* tmpl = FindDialogTemplate(m_templateId);
  if (!tmpl) return false;
  m_state->modal = false;
  m_state->ended = false;
  m_result = IDCANCEL;
  const std::vector<DWORD> block = BuildTemplate(*tmpl, true);
  CWnd* owner = AfxOwnerFor(m_pParentWnd, this);
  const HWND window = ::CreateDialogIndirectParamW(
      ::GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(block.data()),
      owner ? owner->GetSafeHwnd() : nullptr, &DialogWindow::Procedure, reinterpret_cast<LPARAM>(this));
  return window != nullptr || m_state->ended;
}

int CDialog::DoModal() {
  DestroyWindow();
  const DialogTemplate* tmpl = FindDialogTemplate(m_templateId);
  if (!tmpl) return -1;
  m_state->modal = true;
  m_state->ended = false;
  m_result = IDCANCEL;
  const std::vector<DWORD> block = BuildTemplate(*tmpl, true);
  CWnd* owner = AfxOwnerFor(m_pParentWnd, this);
  const INT_PTR result = ::DialogBoxIndirectParamW(
      ::GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(block.data()),
      owner ? owner->GetSafeHwnd() : nullptr, &DialogWindow::Procedure, reinterpret_cast<LPARAM>(this));
  m_state->modal = false;
  m_state->window = nullptr;
  Detach();
  return result == -1 ? -1 : m_result;
}

bool CDialog::Create() {
  if (!CreateAndInitialise()) return false;
  if (!m_state->ended && m_state->window) ::ShowWindow(m_state->window, SW_SHOW);
  return true;
}

void CDialog::EndDialog(int result) {
  m_result = result;
  m_state->ended = true;
  const HWND window = m_state->window;
  if (!window) return;
  if (m_state->modal) {
    ::EndDialog(window, result);
  } else if (!m_handling) {
    DestroyWindow();
  } else {
    // From inside one of its own handlers the window is only hidden now and
    // destroyed once the handler has returned, since the control that sent
    // the message is still at work.
    ::ShowWindow(window, SW_HIDE);
    ::PostMessageW(window, kDestroyLater, 0, 0);
  }
}

void CDialog::DestroyWindow() {
  if (const HWND window = m_state->window) {
    if (!m_state->modal) {
      m_state->window = nullptr;
      ::DestroyWindow(window);
    }
  }
  if (!m_state->modal) Detach();
}
