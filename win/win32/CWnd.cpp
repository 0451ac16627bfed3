// Windows as the application sees them: texts in their encoding, the
// controls of a dialog by id, the system menu, icons, focus, and the default
// handling of the message being handled.
#include "win/CWnd.h"

#include <map>
#include <memory>
#include <string>

#include "win/win32/DefaultHandling.h"
#include "win/win32/IconStore.h"
#include "win/win32/Text.h"
#include "win/win32/WindowRegistry.h"

namespace {

// Which objects are attached to which windows, and the objects that
// GetDlgItem makes for controls that no member holds.
struct Attachments {
  std::map<HWND, CWnd*> objectOf;
  std::map<HWND, std::unique_ptr<CWnd>> temporaries;
  std::map<HMENU, std::unique_ptr<CMenu>> menus;
};

Attachments& Registry() {
  static Attachments* registry = new Attachments;  // never destroyed: windows may outlive statics
  return *registry;
}

}  // namespace

HWND FindDialogItem(HWND dialog, int id) { return dialog ? ::GetDlgItem(dialog, id) : nullptr; }

CWnd* ObjectOf(HWND window) {
  const auto found = Registry().objectOf.find(window);
  return found != Registry().objectOf.end() ? found->second : nullptr;
}

CWnd* KeepTemporaryObject(HWND control, std::unique_ptr<CWnd> object) {
  CWnd* result = object.get();
  Registry().temporaries[control] = std::move(object);
  return result;
}

void DetachTree(HWND window) {
  Attachments& registry = Registry();
  for (auto it = registry.objectOf.begin(); it != registry.objectOf.end();) {
    const HWND attached = it->first;
    CWnd* object = it->second;
    ++it;
    if (attached == window || ::IsChild(window, attached)) object->Detach();
  }
  for (auto it = registry.temporaries.begin(); it != registry.temporaries.end();) {
    if (it->first == window || ::IsChild(window, it->first)) {
      it = registry.temporaries.erase(it);
    } else {
      ++it;
    }
  }
}

bool ControlClassOfWindow(HWND window, ControlClass* cls) {
  wchar_t name[64] = {};
  if (!window || ::GetClassNameW(window, name, 64) == 0) return false;
  const std::wstring type = name;
  ControlClass found;
  if (_wcsicmp(name, L"Button") == 0) {
    found = ControlClass::Button;
  } else if (_wcsicmp(name, L"Edit") == 0) {
    found = ControlClass::Edit;
  } else if (_wcsicmp(name, L"Static") == 0) {
    found = ControlClass::Static;
  } else if (_wcsicmp(name, L"ComboBox") == 0) {
    found = ControlClass::ComboBox;
  } else if (_wcsicmp(name, WC_LISTVIEWW) == 0) {
    found = ControlClass::ListView;
  } else if (_wcsicmp(name, PROGRESS_CLASSW) == 0) {
    found = ControlClass::Progress;
  } else {
    return false;
  }
  if (cls) *cls = found;
  return true;
}

HWND KeyTargetOf(HWND control) {
  ControlClass cls;
  if (ControlClassOfWindow(control, &cls) && cls == ControlClass::ComboBox) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    if (::GetComboBoxInfo(control, &info) && info.hwndItem) return info.hwndItem;
  }
  return control;
}

CWnd::~CWnd() { Detach(); }

void CWnd::Attach(HWND window, bool directoryText) {
  Detach();
  m_hWnd = window;
  m_directoryText = directoryText;
  if (window) Registry().objectOf[window] = this;
}

void CWnd::Detach() {
  if (m_hWnd) {
    Attachments& registry = Registry();
    if (const auto found = registry.objectOf.find(m_hWnd);
        found != registry.objectOf.end() && found->second == this) {
      registry.objectOf.erase(found);
    }
  }
  m_hWnd = nullptr;
}

int CWnd::GetWindowTextLength() const {
  const std::wstring text = WindowTextOf(m_hWnd);
  return static_cast<int>(m_directoryText ? Cp1251FromWide(text).size() : Utf8FromWide(text).size());
}

int CWnd::GetWindowText(char* buffer, int size) const {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  if (!m_hWnd) return 0;
  const std::wstring text = WindowTextOf(m_hWnd);
  const std::string bytes = m_directoryText ? Cp1251FromWide(text) : Utf8FromWide(text);
  const int count = std::min(static_cast<int>(bytes.size()), size - 1);
  bytes.copy(buffer, static_cast<std::size_t>(count));
  buffer[count] = '\0';
  return count;
}

void CWnd::SetWindowText(const char* text) {
  if (!m_hWnd) return;
  const char* bytes = text ? text : "";
  ::SetWindowTextW(m_hWnd, (m_directoryText ? WideFromCp1251(bytes) : WideFromUtf8(bytes)).c_str());
}

CMenu* CWnd::GetSystemMenu(bool revert) {
  const HMENU menu = m_hWnd ? ::GetSystemMenu(m_hWnd, revert ? TRUE : FALSE) : nullptr;
  if (!menu) return nullptr;
  std::unique_ptr<CMenu>& object = Registry().menus[menu];
  if (!object) {
    object = std::make_unique<CMenu>();
    object->m_hMenu = menu;
  }
  return object.get();
}

bool CWnd::IsIconic() const { return m_hWnd && ::IsIconic(m_hWnd); }

void CWnd::GetClientRect(RECT* rect) const {
  if (!rect) return;
  *rect = RECT{};
  if (m_hWnd) ::GetClientRect(m_hWnd, rect);
}

void CWnd::SetIcon(HICON icon, int which) {
  if (!m_hWnd) return;
  const HICON picture = which == ICON_SMALL ? SmallIconOf(icon) : icon;
  ::SendMessageW(m_hWnd, WM_SETICON, static_cast<WPARAM>(which), reinterpret_cast<LPARAM>(picture));
}

void CWnd::SetFocus() {
  if (m_hWnd) ::SetFocus(m_hWnd);
}

void CWnd::SetRedraw(bool redraw) {
  if (!m_hWnd) return;
  ::SendMessageW(m_hWnd, WM_SETREDRAW, redraw ? TRUE : FALSE, 0);
  // The system leaves what changed undrawn (and a list view its scroll bar
  // as it was) until told to draw again.
  if (redraw)
    ::RedrawWindow(m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
}

LRESULT CWnd::Default() { return RunDefaultHandling(m_hWnd); }

bool CMenu::AppendMenu(UINT flags, UINT id, const char* text) {
  if (!m_hMenu) return false;
  if (flags & MF_SEPARATOR) return ::AppendMenuW(m_hMenu, flags, id, nullptr) != FALSE;
  return ::AppendMenuW(m_hMenu, flags, id, WideFromUtf8(text ? text : "").c_str()) != FALSE;
}
