// Accessible names through the system's accessibility property service,
// which MSAA clients read before the window's own text; where the service is
// missing the control keeps the name that the system gives it.
#include "win/AccessibleName.h"

#include <initguid.h>

#include <oleacc.h>

#include "win/CWnd.h"
#include "win/win32/Text.h"

void SetAccessibleName(CWnd& control, const char* text) {
  const HWND window = control.GetSafeHwnd();
  if (!window) return;
  // The service is a COM object of the user-interface thread; the call
  // starts COM there if nothing has yet.
  const HRESULT started = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  IAccPropServices* services = nullptr;
  if (SUCCEEDED(::CoCreateInstance(CLSID_AccPropServices, nullptr, CLSCTX_INPROC_SERVER,
                                   IID_IAccPropServices, reinterpret_cast<void**>(&services)))) {
    const std::wstring name = WideFromUtf8(text ? text : "");
    services->SetHwndPropStr(window, static_cast<DWORD>(OBJID_CLIENT), CHILDID_SELF, PROPID_ACC_NAME,
                             name.c_str());
    services->Release();
  }
  if (SUCCEEDED(started)) ::CoUninitialize();
}
