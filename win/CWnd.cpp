// The half of CWnd that is the same on every layer: the object that
// GetDlgItem gives for a control. Texts, the system menu, icons and focus are
// the layer's (CWnd.cpp in qt/ and win32/).
#include "win/CWnd.h"

#include <memory>

#include "win/CControls.h"
#include "win/WindowLayer.h"

namespace {

// An object of the class that the application would bind to a control of
// class cls.
std::unique_ptr<CWnd> NewControlObject(ControlClass cls) {
  switch (cls) {
    case ControlClass::Edit: return std::make_unique<CEdit>();
    case ControlClass::ComboBox: return std::make_unique<CComboBox>();
    case ControlClass::ListView: return std::make_unique<CListCtrl>();
    case ControlClass::Progress: return std::make_unique<CProgressCtrl>();
    default: return std::make_unique<CWnd>();
  }
}

}  // namespace

CWnd* CWnd::GetDlgItem(int id) const {
  const HWND control = m_hWnd ? FindDialogItem(m_hWnd, id) : nullptr;
  if (!control) return nullptr;
  if (CWnd* object = ObjectOf(control)) return object;
  // No member holds the control: an object of the layer's own stands for it
  // until the control goes with its dialog.
  ControlClass cls = ControlClass::Static;
  ControlClassOfWindow(control, &cls);
  std::unique_ptr<CWnd> object = NewControlObject(cls);
  bool directoryText = false;
  ControlFitsClass(*object, cls, &directoryText);
  object->Attach(control, directoryText);
  return KeepTemporaryObject(control, std::move(object));
}
