// A small dialog of the tests' own, built from a resource table of its own:
// two edits (one without a tab stop), a drop-down combo box, a report list,
// a default button, an IDOK button, a group box, a label and a progress bar.
// It counts what its message map routes to it. For tests only.
#pragma once

#include <vector>

#include "win/CControls.h"
#include "win/CDialog.h"
#include "win/WinResources.h"

inline constexpr UINT kTestDialogId = 200;
inline constexpr UINT kTestIconId = 300;
inline constexpr UINT kTestStringId = 400;

inline constexpr int kIdPhone = 1000;
inline constexpr int kIdName = 1002;  // no tab stop
inline constexpr int kIdStreet = 1003;
inline constexpr int kIdResults = 1008;
inline constexpr int kIdSearch = 1005;  // the default push button
inline constexpr int kIdProgress = 1007;

class QWidget;

// Types text (UTF-8) into widget as key presses that carry the characters,
// as a keyboard of any layout sends them.
void TypeText(QWidget* widget, const char* utf8);

// The test resources: the dialog, an icon of a 32 x 32 and a 16 x 16 picture
// (left half colour 1, right half colour 2) and one string.
const ResourceTable& TestResources();
const DialogTemplate& TestDialogTemplate();

class TestDialog : public CDialog {
 public:
  TestDialog() : CDialog(kTestDialogId) {}

  CEdit m_Phone;
  CComboBox m_Street;
  CListCtrl m_Results;
  CProgressCtrl m_Progress;

  int searches = 0;
  std::vector<NMLISTVIEW> columnClicks;
  int paints = 0;
  bool visibleDuringInit = true;
  bool attachedDuringInit = false;
  bool nestedCommandRouted = true;
  bool endDuringInit = false;

  void DoDataExchange(CDataExchange* dx) override;
  bool OnInitDialog() override;
  const MessageMap* GetMessageMap() const override;

  void OnSearch();
  void OnColumnClickResults(NMHDR* header, LRESULT* result);
  void OnPaint();
};
