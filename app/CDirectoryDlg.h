// CDirectoryDlg: the main dialog of the directory window. It owns the table
// "phone.dbf" (opened read only by the constructor, followed to what the name
// gives before each search, closed by the destructor) for the whole run, and
// the controls through which the search, sort and save
// commands and the copy commands work; the result list is the only store of
// the result rows. A
// start-up failure shows its box and ends the process. Single-threaded: the
// handlers run one at a time on the user-interface thread.
#pragma once

#include <array>

#include "core/TString.h"
#include "directory/CopyRow.h"
#include "directory/TSubscriber.h"
#include "stream/TStreamDbf.h"
#include "win/CControls.h"
#include "win/CDialog.h"

class CDirectoryDlg : public CDialog {
 public:
  // Opens "phone.dbf" from the current directory; a table that is missing,
  // damaged or not of the directory's layout ends the process with code 1.
  explicit CDirectoryDlg(CWnd* parent = nullptr);
  ~CDirectoryDlg() override;

  const MessageMap* GetMessageMap() const override;

  // The dialog's data, attached to its controls while the window exists. The
  // street box and the edits are the query's inputs (QueryInputs).
  TStreamDbf m_Table;
  CComboBox m_Street;
  CListCtrl m_Results;
  CProgressCtrl m_Progress;
  CEdit m_Phone;
  CEdit m_Surname;
  CEdit m_Flat;
  CEdit m_House;
  HICON m_hIcon = nullptr;

 protected:
  void DoDataExchange(CDataExchange* dx) override;
  // Adds the system-menu item, sets the icons, makes the list's columns and
  // fills the street box from "streets.bin" (or ends the process). True, so
  // that the focus goes to the phone input.
  bool OnInitDialog() override;

  void OnSysCommand(UINT id, LPARAM parameter);
  void OnPaint();
  // The icon shown while the minimised window is dragged.
  HCURSOR OnQueryDragIcon();
  // "Поиск" and the Enter key: lists the records that match the inputs, in
  // the table as its file is now. A table that can no longer be used (a
  // replacement that is damaged or held elsewhere) is shown in a box, with
  // the reason on standard error, and nothing is listed; the window stays,
  // and the next search opens the table afresh.
  void OnSearch();
  // "О программе": the About box.
  void OnAbout();
  // A header click: sorts the rows by that column. Sets *result to 0, as the
  // list reads nothing from a column click's result.
  void OnColumnClickResults(NMHDR* header, LRESULT* result);
  // "Сохранить": writes the rows to a text file the user chooses.
  void OnSave();
  // Ctrl+C and Ctrl+Insert in the result list: the selected row (or else the
  // current one) to the clipboard. Sets *result to 0; the list goes on with
  // the key as usual.
  void OnKeyDownResults(NMHDR* header, LRESULT* result);
  // The result list's context menu, at a right-clicked row (selected first)
  // or, from the keyboard, at the selected row (or else the current one,
  // selected first); none over an empty place.
  void OnContextMenu(CWnd* window, POINT point);
  // The context menu's «Копировать строку» and «Копировать номер».
  void OnCopyRow();
  void OnCopyPhone();

 private:
  // Adds the names of "streets.bin" to the street box in file order, in one
  // go; a file that cannot be opened or is larger than a street list ends the
  // process.
  void LoadStreets();
  // Puts that part of the selected row, or else of the current one, on the
  // clipboard; nothing without either, and a box when the clipboard refuses
  // the text.
  void CopySelected(CopyPart part);
  // A query input: the id of its control and the member attached to it (an
  // edit, or the street box whose edit part holds the street).
  struct QueryInputSlot {
    int id;
    CWnd* control;
  };
  // The query inputs, in the order of TSubscriber's fields, so that the
  // index of each is its field's index. DoDataExchange attaches them and
  // OnSearch reads them from here alone.
  std::array<QueryInputSlot, TSubscriber::kFieldCount> QueryInputs();
  // Says on standard error and in the window's title that the table is cut
  // when the records that its file holds whole are fewer than its header
  // counts and, since the last time it was said, their number changed: the
  // table may be cut by another program while the window is open.
  void WarnIfCut();
  // Sets the window's title from the records held (MainWindowTitle.h).
  void ShowTableInTitle();
  // The records that the file held whole when that was last looked at.
  std::uint32_t m_HeldRecords = 0;
};

// The window text of a control (an input or the street box's edit part) as a
// new string: exactly the bytes that the control delivered.
TString GetControlText(const CWnd& control);
