// The shell of the main dialog: start-up (the table, the system-menu item, the
// icons, the columns, the street box), the system commands, the minimised
// icon and the About box. The three commands live in CDirectoryDlgSearch.cpp,
// CDirectoryDlgSort.cpp and CDirectoryDlgSave.cpp.
#include "CDirectoryDlg.h"

#include <cstdint>
#include <memory>
#include <new>

#include "AboutCommand.h"
#include "CAboutDlg.h"
#include "CPaintDC.h"
#include "CString.h"
#include "ExitProcess.h"
#include "FatalError.h"
#include "IconPlacement.h"
#include "IconStore.h"
#include "Resources.h"
#include "SearchCommand.h"
#include "StreetList.h"
#include "TStreamFile.h"

namespace {

constexpr const char* kFatalStartCaption = "Фатальная ошибка";

struct ColumnSpec {
  const char* title;
  int width;  // pixels
};

// The result list's columns, in the order of the record's fields.
constexpr ColumnSpec kColumns[] = {
    {"Телефон", 64}, {"Фамилия И.О.", 128}, {"Улица", 192}, {"Дом", 64}, {"Квартира", 64},
};

}  // namespace

CDirectoryDlg::CDirectoryDlg(CWnd* parent) : CDialog(IDD_MAIN, parent) {
  DirectoryResources();  // the templates and the icon, registered by now
  m_hIcon = LoadIcon(IDI_MAIN);
  // A table whose record is not the directory's five character fields would
  // not fit the five strings of a row: it is refused like a damaged one.
  if (m_Table.Open(TString("phone.dbf"), false) || !FitsDirectory(m_Table)) {
    // The window does not exist yet, so the box has no owner.
    MessageBox("Ошибка базы phone.dbf", kFatalStartCaption, MB_OK);
    ExitProcess(1);
  }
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
  };
  static const MessageMap map{CDialog::GetMessageMap(), entries};
  return &map;
}

void CDirectoryDlg::DoDataExchange(CDataExchange* dx) {
  CDialog::DoDataExchange(dx);
  DDX_Control(dx, IDC_STREET, m_Street);
  DDX_Control(dx, IDC_RESULTS, m_Results);
  DDX_Control(dx, IDC_PROGRESS, m_Progress);
  DDX_Control(dx, IDC_PHONE, m_Phone);
  DDX_Control(dx, IDC_NAME, m_Surname);
  DDX_Control(dx, IDC_FLAT, m_Flat);
  DDX_Control(dx, IDC_HOUSE, m_House);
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

  int index = 0;
  for (const ColumnSpec& column : kColumns) {
    m_Results.InsertColumn(index++, column.title, LVCFMT_LEFT, column.width, -1);
  }

  LoadStreets();
  return true;
}

void CDirectoryDlg::LoadStreets() {
  TStreamFile streets;
  if (streets.OpenRead(TString("streets.bin")) != 0) {
    MessageBox("Немогу открыть файл streets.bin", kFatalStartCaption, MB_OK);
    ExitProcess(1);
  }
  const std::uint64_t size = streets.GetSize();
  if (!StreetFileFits(size)) {
    MessageBox("Слишком большой файл streets.bin", kFatalStartCaption, MB_OK);
    ExitProcess(1);
  }
  const auto count = static_cast<std::uint32_t>(size);
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[count]);
  if (buffer == nullptr) FatalError(FatalMessages[kOutOfMemory]);
  // The split uses only the bytes that arrived, should the file be shorter
  // than its size said.
  const std::uint32_t arrived = streets.ReadUpTo(buffer.get(), count);
  SplitStreets(buffer.get(), arrived, [this](const char* name) { m_Street.AddString(name); });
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
