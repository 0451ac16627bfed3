// The resources of the directory window as data: the dialog templates of the
// main window and the About box, the string of the system-menu item, and the
// icon (Icon.cpp). The tables are constants that live as long as the process,
// as the layer requires of a registered table.
#include "app/resources/Resources.h"
#include "app/Version.h"

namespace {

constexpr std::uint32_t kEditStyle = WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr std::uint32_t kLabelStyle = SS_LEFT | WS_GROUP;

// The main dialog; template order is the order of the Tab key. Each label
// stands right before its input, so that assistive technology, which names an
// input from the static text before it, announces the label; a static takes
// no tab stop, so the Tab key still goes phone, name, street, house, flat,
// list, then the buttons.
constexpr DialogItemTemplate kMainItems[] = {
    {-1, ControlClass::Static, "Телефон", kLabelStyle, 8, 14, 31, 8},
    {IDC_PHONE, ControlClass::Edit, "", kEditStyle, 8, 24, 136, 12},
    // The label keeps its misspelling ("Фимилия"): the window's labels stay
    // letter for letter as its users know them. The list column's title, a
    // text of its own (DirectoryFields.h), is spelled right.
    {-1, ControlClass::Static, "Фимилия И.О.", kLabelStyle, 148, 14, 50, 8},
    {IDC_NAME, ControlClass::Edit, "", kEditStyle, 148, 24, 164, 12},
    {-1, ControlClass::Static, "Улица", kLabelStyle, 8, 40, 22, 8},
    // The height of the street box includes its drop-down list.
    {IDC_STREET, ControlClass::ComboBox, "",
     CBS_DROPDOWN | CBS_NOINTEGRALHEIGHT | WS_VSCROLL | WS_TABSTOP, 8, 50, 200, 30},
    {-1, ControlClass::Static, "Дом", kLabelStyle, 212, 40, 16, 8},
    {IDC_HOUSE, ControlClass::Edit, "", kEditStyle, 212, 50, 48, 12},
    {-1, ControlClass::Static, "Квартира", kLabelStyle, 264, 40, 33, 8},
    {IDC_FLAT, ControlClass::Edit, "", kEditStyle, 264, 50, 48, 12},
    {IDC_RESULTS, ControlClass::ListView, "List2",
     LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_TABSTOP, 4, 72, 384, 176},
    {IDC_SEARCH, ControlClass::Button, "Поиск", BS_DEFPUSHBUTTON | WS_TABSTOP, 324, 7, 64, 14},
    {IDC_SAVE, ControlClass::Button, "Сохранить", BS_PUSHBUTTON | WS_TABSTOP, 324, 22, 64, 14},
    {IDC_ABOUT, ControlClass::Button, "О программе", BS_PUSHBUTTON | WS_TABSTOP, 324, 38, 64, 14},
    {IDOK, ControlClass::Button, "Выход", BS_PUSHBUTTON | WS_TABSTOP, 324, 54, 64, 14},
    {-1, ControlClass::Button, "Форма запроса", BS_GROUPBOX, 4, 4, 316, 64},
    {IDC_PROGRESS, ControlClass::Progress, "Progress1", WS_BORDER, 0, 252, 392, 8},
};

constexpr DialogItemTemplate kAboutItems[] = {
    {IDOK, ControlClass::Button, "OK", BS_DEFPUSHBUTTON | WS_GROUP | WS_TABSTOP, 66, 10, 50, 14},
    // The version's year and the project's one version, as every program's
    // file properties and --version give them.
    {-1, ControlClass::Static, "© " ZORGUL_YEAR, kLabelStyle, 7, 7, 54, 8},
    {-1, ControlClass::Static, "Версия " ZORGUL_VERSION, kLabelStyle, 7, 18, 38, 8},
};

constexpr DialogTemplate kDialogs[] = {
    {IDD_ABOUT, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, "О программе", "MS Sans Serif", 8,
     123, 31, kAboutItems},
    // No minimise or maximise box; its own taskbar button.
    {IDD_MAIN, WS_POPUP | WS_VISIBLE | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_APPWINDOW,
     "Зоргуль", "MS Sans Serif", 8, 392, 261, kMainItems},
};

constexpr StringTemplate kStrings[] = {
    {IDS_ABOUT_MENU, "&О программе..."},
};

constexpr IconTemplate kIcons[] = {{IDI_MAIN, kMainIconImages}};

constexpr ResourceTable kResources = {kDialogs, kIcons, kStrings, "ru"};

// Registers the table when the program starts, before the first window.
struct ResourceRegistrar {
  ResourceRegistrar() { AfxSetResources(&kResources); }
};
const ResourceRegistrar g_registrar;

}  // namespace

const ResourceTable* DirectoryResources() {
  if (AfxGetResources() == nullptr) AfxSetResources(&kResources);
  return &kResources;
}
