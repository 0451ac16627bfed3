// The shell of the main dialog: start-up (the table, the system-menu item, the
// icons, the columns, the street box), the system commands, the minimised
// icon and the About box. The commands live in CDirectoryDlgSearch.cpp,
// CDirectoryDlgSort.cpp, CDirectoryDlgSave.cpp and CDirectoryDlgCopy.cpp.
#include "app/CDirectoryDlg.h"

#include <cstdint>
#include <cstdio>
#include <new>
#include <optional>
#include <string>
#include <type_traits>

#include "app/AboutCommand.h"
#include "app/CAboutDlg.h"
#include "app/IconPlacement.h"
#include "app/MainWindowTitle.h"
#include "app/resources/Resources.h"
#include "core/FatalError.h"
#include "core/NumberText.h"
#include "directory/DirectoryFields.h"
#include "directory/SearchCommand.h"
#include "directory/StreetList.h"
#include "stream/TStreamFile.h"
#include "win/AccessibleName.h"
#include "win/CPaintDC.h"
#include "win/CString.h"
#include "win/Toolkit.h"

namespace {

constexpr const char* kFatalStartCaption = "Фатальная ошибка";
constexpr const char* kTableName = "phone.dbf";

// Shows a start-up failure's box and ends the process: the box's own words,
// then on a second line the reason, "<file>: <reason>", as standard error
// gets it with the box (a window started from a menu has no standard error).
[[noreturn]] void ExitWithReason(CWnd& owner, const char* text, const TString& file,
                                 const TString& reason) {
  owner.MessageBox((TString(text) + "\n" + file + ": " + reason).Data(), kFatalStartCaption, MB_OK);
  ExitProcess(1);
}

}  // namespace

CDirectoryDlg::CDirectoryDlg(CWnd* parent) : CDialog(IDD_MAIN, parent) {
  DirectoryResources();  // the templates and the icon, registered by now
  m_hIcon = LoadIcon(IDI_MAIN);
  // A table whose record is not the directory's character fields would not
  // fit the strings of a row: it is refused like a damaged one.
  const TString table(kTableName);
  if (const std::optional<TDirectoryRefusal> refusal = OpenDirectoryTable(m_Table, table)) {
    // The window does not exist yet, so the box has no owner.
    ExitWithReason(*this, "Ошибка базы phone.dbf", table, refusal->Text());
  }
  // A table cut short opens as it is, and its search ends where the file
  // ends; standard error and the window's title say that the rest is
  // missing.
  m_HeldRecords = m_Table.RecordCount;
  WarnIfCut();
}

void CDirectoryDlg::WarnIfCut() {
  const std::uint32_t held = m_Table.RecordsHeld();
  if (held == m_HeldRecords) return;
  m_HeldRecords = held;
  if (const std::optional<TTableCut> cut = CutTableWarning(m_Table)) {
    std::fprintf(stderr, "warning: %s: %s\n", kTableName, cut->Text().Data());
    std::fflush(stderr);
  }
  // Before OnInitDialog there is no window yet, which then takes the title.
  if (GetSafeHwnd() != nullptr) ShowTableInTitle();
}

void CDirectoryDlg::ShowTableInTitle() {
  SetWindowText(MainWindowTitle(m_HeldRecords, m_Table.RecordCount).Data());
}

CDirectoryDlg::~CDirectoryDlg() = default;

const MessageMap* CDirectoryDlg::GetMessageMap() const {
  static const MessageMapEntry entries[] = {
      OnSysCommandMessage(&CDirectoryDlg::OnSysCommand),
      OnPaintMessage(&CDirectoryDlg::OnPaint),
      OnQueryDragIconMessage(&CDirectoryDlg::OnQueryDragIcon),
      OnButtonClicked(IDC_SEARCH, &CDirectoryDlg::OnSearch),
      OnButtonClicked(IDC_ABOUT, &CDirectoryDlg::OnAbout),
      OnColumnClick(IDC_RESULTS, &CDirectoryDlg::OnColumnClickResults),
      OnButtonClicked(IDC_SAVE, &CDirectoryDlg::OnSave),
      OnListKeyDown(IDC_RESULTS, &CDirectoryDlg::OnKeyDownResults),
      OnContextMenuMessage(&CDirectoryDlg::OnContextMenu),
      OnMenuCommand(ID_COPY_ROW, &CDirectoryDlg::OnCopyRow),
      OnMenuCommand(ID_COPY_PHONE, &CDirectoryDlg::OnCopyPhone),
  };
  static const MessageMap map{CDialog::GetMessageMap(), entries};
  return &map;
}

void CDirectoryDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_RESULTS, m_Results);
  DDX_Control(dx, IDC_PROGRESS, m_Progress);
  // From the one list that the search reads too, so that no input can be
  // read without being attached.
  for (const QueryInputSlot& input : QueryInputs()) DDX_Control(dx, input.id, *input.control);
}

std::array<CDirectoryDlg::QueryInputSlot, TSubscriber::kFieldCount> CDirectoryDlg::QueryInputs() {
  const QueryInputSlot inputs[] = {
      {IDC_PHONE, &m_Phone}, {IDC_NAME, &m_Surname}, {IDC_STREET, &m_Street},
      {IDC_HOUSE, &m_House}, {IDC_FLAT, &m_Flat},
  };
  // A field without its input here fails the build, and an input whose
  // control the template lacks ends the start-up ("No control ...").
  static_assert(std::extent_v<decltype(inputs)> == TSubscriber::kFieldCount,
                "CDirectoryDlg::QueryInputs needs one input for each field of TSubscriber");
  return std::to_array(inputs);
}

bool CDirectoryDlg::OnInitDialog() {
  CDialog::OnInitDialog();

  // The About item of the system menu, where the platform has such a menu.
  CMenu* systemMenu = CMenu::FromHandle(GetSystemMenu(false));
  if (systemMenu != nullptr) {
    CString aboutMenu;
    aboutMenu.LoadString(IDS_ABOUT_MENU);
    if (!aboutMenu.IsEmpty()) {
      systemMenu->AppendMenu(MF_SEPARATOR);
      systemMenu->AppendMenu(MF_STRING, IDM_ABOUT, aboutMenu);
    }
  }

  SetIcon(m_hIcon, ICON_BIG);
  SetIcon(m_hIcon, ICON_SMALL);

  // One column per field, in the order of the record's fields.
  for (const DirectoryField& field : kDirectoryFields) {
    m_Results.InsertColumn(static_cast<int>(field.key), field.title, LVCFMT_LEFT, field.column_width, -1);
  }

  // A selected row is highlighted across all its cells, and the list and
  // the bar have names for assistive technology, as the labels give the
  // inputs theirs.
  m_Results.SetExtendedStyle(LVS_EX_FULLROWSELECT, LVS_EX_FULLROWSELECT);
  SetAccessibleName(m_Results, "Результаты поиска");
  SetAccessibleName(m_Progress, "Ход поиска");
  ShowTableInTitle();

  LoadStreets();
  return true;
}

void CDirectoryDlg::LoadStreets() {
  const TString name("streets.bin");
  TStreamFile streets;
  if (streets.OpenRead(name) != 0) {
    ExitWithReason(*this, "Немогу открыть файл streets.bin", name,
                   "cannot be opened: " + streets.ErrorText());
  }
  const std::uint64_t size = streets.GetSize();
  if (!StreetFileFits(size)) {
    ExitWithReason(*this, "Слишком большой файл streets.bin", name,
                   "is " + DecString(size) + " bytes long; a street file holds at most " +
                       DecString(kMaxStreetFileBytes));
  }
  const auto count = static_cast<std::uint32_t>(size);
  // The file's bytes are the box's entries as they are, each name ended by
  // its NUL: the box takes them in one go, with nothing made per name. Room
  // for one more byte, the NUL of a last name without one.
  std::string entries;
  try {
    entries.resize(static_cast<std::size_t>(count) + 1);
  } catch (const std::bad_alloc&) {
    FatalError(FatalMessages[kOutOfMemory]);
  }
  // Only the bytes that arrived are entries, should the file be shorter
  // than its size said.
  entries.resize(streets.ReadUpTo(entries.data(), count));
  m_Street.AddStrings(StreetEntries(entries));
}

void CDirectoryDlg::OnSysCommand(UINT id, LPARAM /*parameter*/) {
  if (IsAboutCommand(id)) {
    CAboutDlg about(nullptr);
    about.DoModal();
  } else {
    Default();
  }
}

void CDirectoryDlg::OnPaint() {
  if (!IsIconic()) {
    Default();
    return;
  }
  CPaintDC dc(this);
  dc.EraseIconBackground();
  const int cx = GetSystemMetrics(SM_CXICON);
  const int cy = GetSystemMetrics(SM_CYICON);
  RECT client;
  GetClientRect(&client);
  const IconPosition position =
      MinimisedIconPosition(client.right - client.left, client.bottom - client.top, cx, cy);
  dc.DrawIcon(position.x, position.y, m_hIcon);
}

HCURSOR CDirectoryDlg::OnQueryDragIcon() { return m_hIcon; }

void CDirectoryDlg::OnAbout() {
  CAboutDlg about(nullptr);
  about.DoModal();
}
