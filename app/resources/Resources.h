// The ids of the directory window's resources: the two dialog templates, the
// icon, the string of the system-menu item, the controls of the main dialog
// and the commands of its list's context menu. The resources themselves are data (Resources.cpp,
// Icon.cpp), registered with the window layer before any window is made.
#pragma once

#include "win/WinResources.h"

// Dialog templates, the string table and the icon.
inline constexpr int IDD_ABOUT = 100;
inline constexpr int IDS_ABOUT_MENU = 101;
inline constexpr int IDD_MAIN = 102;
inline constexpr int IDI_MAIN = 128;

// Controls of the main dialog.
inline constexpr int IDC_PHONE = 1000;
inline constexpr int IDC_HOUSE = 1001;
inline constexpr int IDC_NAME = 1002;
inline constexpr int IDC_STREET = 1003;
inline constexpr int IDC_FLAT = 1004;
inline constexpr int IDC_SEARCH = 1005;
inline constexpr int IDC_PROGRESS = 1007;
inline constexpr int IDC_RESULTS = 1008;
inline constexpr int IDC_ABOUT = 1009;
inline constexpr int IDC_SAVE = 1010;

// Commands of the result list's context menu.
inline constexpr int ID_COPY_ROW = 32771;
inline constexpr int ID_COPY_PHONE = 32772;

// The whole resource table of the program. A static object registers it with
// the layer when the program starts; DirectoryResources() gives it (and
// registers it too, should no table be registered yet), so that code using the
// dialogs always links the table in.
const ResourceTable* DirectoryResources();

// The pictures of the icon IDI_MAIN (Icon.cpp): 32 × 32, then 16 × 16.
extern const IconImage kMainIconImages[2];
