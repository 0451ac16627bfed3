// The small vocabulary of the window layer: handles, rectangles, the
// notification header of the list, the numeric constants that the
// application's resources and handlers use, and the system's metrics. The
// values are the ones the dialog templates were written with; the layer
// interprets them itself.
// What every layer's header of this name declares: ../WindowLayer.h.
#pragma once

#include <cstdint>

using UINT = unsigned int;
using LPARAM = std::intptr_t;
using WPARAM = std::uintptr_t;
using LRESULT = std::intptr_t;

// A window of the layer, opaque to everything but the layer itself.
struct WindowHandle;
using HWND = WindowHandle*;

struct IconHandle;  // an icon loaded from the resources; owned by the layer
using HICON = const IconHandle*;
using HCURSOR = HICON;

struct RECT {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// The header of a notification from a control.
struct NMHDR {
  int idFrom = 0;
  UINT code = 0;
};

// A list notification; iSubItem is the clicked column.
struct NMLISTVIEW {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
};

// Dialog results, which are also the ids of the standard buttons.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;

// Notification codes and button notifications.
inline constexpr UINT BN_CLICKED = 0;
inline constexpr UINT LVN_COLUMNCLICK = static_cast<UINT>(-108);

// Message box flags.
inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_ICONERROR = 0x10;
inline constexpr UINT MB_TASKMODAL = 0x2000;

// Save dialog flags.
inline constexpr UINT OFN_OVERWRITEPROMPT = 0x2;
inline constexpr UINT OFN_HIDEREADONLY = 0x4;

// Menu item flags.
inline constexpr UINT MF_STRING = 0x0;
inline constexpr UINT MF_SEPARATOR = 0x800;

// Icons of a window, and the icon size metrics.
inline constexpr int ICON_SMALL = 0;
inline constexpr int ICON_BIG = 1;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;

// The metrics of this platform, as the system declares them beside its
// types on Windows; SM_CXICON and SM_CYICON give 32, any other index 0.
int GetSystemMetrics(int index);

// List column format.
inline constexpr int LVCFMT_LEFT = 0;

// Window styles.
inline constexpr std::uint32_t WS_POPUP = 0x80000000u;
inline constexpr std::uint32_t WS_CHILD = 0x40000000u;
inline constexpr std::uint32_t WS_VISIBLE = 0x10000000u;
inline constexpr std::uint32_t WS_CAPTION = 0x00C00000u;
inline constexpr std::uint32_t WS_BORDER = 0x00800000u;
inline constexpr std::uint32_t WS_VSCROLL = 0x00200000u;
inline constexpr std::uint32_t WS_SYSMENU = 0x00080000u;
inline constexpr std::uint32_t WS_GROUP = 0x00020000u;
inline constexpr std::uint32_t WS_TABSTOP = 0x00010000u;
inline constexpr std::uint32_t WS_EX_APPWINDOW = 0x00040000u;
inline constexpr std::uint32_t DS_MODALFRAME = 0x80u;

// Control styles.
inline constexpr std::uint32_t BS_PUSHBUTTON = 0x0u;
inline constexpr std::uint32_t BS_DEFPUSHBUTTON = 0x1u;
inline constexpr std::uint32_t BS_GROUPBOX = 0x7u;
inline constexpr std::uint32_t SS_LEFT = 0x0u;
inline constexpr std::uint32_t ES_AUTOHSCROLL = 0x80u;
inline constexpr std::uint32_t CBS_DROPDOWN = 0x2u;
inline constexpr std::uint32_t CBS_NOINTEGRALHEIGHT = 0x400u;
inline constexpr std::uint32_t LVS_REPORT = 0x1u;
inline constexpr std::uint32_t LVS_SINGLESEL = 0x4u;
inline constexpr std::uint32_t LVS_SHOWSELALWAYS = 0x8u;

// A point in pixels.
struct POINT {
  int x = 0;
  int y = 0;
};

// A key pressed in a list: the virtual key (VK_ codes, 'A' to 'Z' for the
// letters); flags is always 0.
struct NMLVKEYDOWN {
  NMHDR hdr;
  unsigned short wVKey = 0;
  UINT flags = 0;
};
inline constexpr UINT LVN_KEYDOWN = static_cast<UINT>(-155);

// Virtual keys.
inline constexpr int VK_SHIFT = 0x10;
inline constexpr int VK_CONTROL = 0x11;
inline constexpr int VK_MENU = 0x12;
inline constexpr int VK_END = 0x23;
inline constexpr int VK_HOME = 0x24;
inline constexpr int VK_UP = 0x26;
inline constexpr int VK_DOWN = 0x28;
inline constexpr int VK_INSERT = 0x2D;
inline constexpr int VK_APPS = 0x5D;
inline constexpr int VK_F10 = 0x79;

// Whether a key is down: the high bit of the result (a negative value). For
// VK_SHIFT, VK_CONTROL and VK_MENU (Alt) while a key message is handled, the
// state that came with that key; otherwise the keyboard's state now.
short GetKeyState(int virtualKey);

// The list's extended styles.
inline constexpr std::uint32_t LVS_EX_FULLROWSELECT = 0x20u;

// The states of a list's row that CListCtrl::GetNextItem looks for.
inline constexpr int LVNI_FOCUSED = 0x1;
inline constexpr int LVNI_SELECTED = 0x2;
