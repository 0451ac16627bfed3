// The progress bar over the system's control: every position is its value at
// once, and it is drawn as the throttle says (its own drawing on a change of
// position included), counted by the paints that reach it.
#include "win/CControls.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "win/WinHooks.h"
#include "win/testing/ProgressDrawCases.h"
#include "win/win32/Dpi.h"
#include "win/win32/DroppedRows.h"
#include "win/win32/Text.h"

namespace {

// A shown window with a progress bar of 0 to 100 attached to bar, and the
// bar's paints counted; both go with the object.
class ShownBar {
 public:
  explicit ShownBar(CProgressCtrl& bar) : bar_(bar) {
    window_ = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 10, 10, 300, 60, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
    control_ = ::CreateWindowExW(0, PROGRESS_CLASSW, L"", WS_CHILD | WS_VISIBLE, 10, 10, 280, 20, window_,
                                 nullptr, ::GetModuleHandleW(nullptr), nullptr);
    if (!control_) return;
    ::SetWindowSubclass(control_, &CountPaints, 0x70, reinterpret_cast<DWORD_PTR>(&paints_));
    bar_.Attach(control_, false);
    ::UpdateWindow(window_);
    Pump();
  }
  ~ShownBar() {
    bar_.Detach();
    if (window_) ::DestroyWindow(window_);
  }
  ShownBar(const ShownBar&) = delete;
  ShownBar& operator=(const ShownBar&) = delete;

  bool Ok() const { return control_ != nullptr; }
  int Paints() const { return paints_; }
  // Runs what the message loop has queued, as a loop's turn does.
  static void Pump() {
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
  }

 private:
  static LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR data) {
    if (message == WM_PAINT) ++*reinterpret_cast<int*>(data);
    return ::DefSubclassProc(window, message, wParam, lParam);
  }

  CProgressCtrl& bar_;
  HWND window_ = nullptr;
  HWND control_ = nullptr;
  int paints_ = 0;
};

TEST(Win32ProgressTest, TakesEveryPositionAndIsDrawnAtDisplayRate) {
  CProgressCtrl progress;
  ShownBar shown(progress);
  ASSERT_TRUE(shown.Ok());
  progress.SetPos(0);
  std::int64_t now = 0;
  SetDrawClockHook([&now] { return now; });
  ExpectDrawnAtDisplayRate(progress, now, [&] { return shown.Paints(); });
  // A position that was not drawn at once is drawn once the loop turns
  // again (by a timer, which fires a few milliseconds later at the soonest).
  now = 3000000;
  progress.SetPos(10);
  now += 1000;
  const int paints = shown.Paints();
  progress.SetPos(20);
  EXPECT_EQ(shown.Paints(), paints);
  EXPECT_EQ(progress.GetPos(), 20);
  for (int turn = 0; turn < 200 && shown.Paints() == paints; ++turn) {
    ::Sleep(5);
    ShownBar::Pump();
  }
  EXPECT_EQ(shown.Paints(), paints + 1);
  EXPECT_EQ(::SendMessageW(progress.GetSafeHwnd(), PBM_GETPOS, 0, 0), 20);
  // Nothing waits any more: further turns draw nothing.
  ::Sleep(30);
  ShownBar::Pump();
  EXPECT_EQ(shown.Paints(), paints + 1);
  SetDrawClockHook(nullptr);
}

// A search sets the bar many more times than it moves, within a frame. The control (whose
// every change of position costs requests to the Wine server there) is given
// a position only when the bar is drawn: the first move and the final 0, and
// its drawing is never held off and on for it.
TEST(Win32ProgressTest, TakesThePositionOnlyWhenItIsDrawn) {
  CProgressCtrl progress;
  ShownBar shown(progress);
  ASSERT_TRUE(shown.Ok());
  progress.SetPos(0);
  ShownBar::Pump();
  int positionsTaken = 0;
  int redrawSwitches = 0;
  struct Counts {
    int* positions;
    int* switches;
  } counts{&positionsTaken, &redrawSwitches};
  const auto count = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                        DWORD_PTR data) -> LRESULT {
    auto* c = reinterpret_cast<Counts*>(data);
    if (message == PBM_SETPOS) ++*c->positions;
    if (message == WM_SETREDRAW) ++*c->switches;
    return ::DefSubclassProc(window, message, wParam, lParam);
  };
  ASSERT_TRUE(
      ::SetWindowSubclass(progress.GetSafeHwnd(), count, 0x71, reinterpret_cast<DWORD_PTR>(&counts)));
  std::int64_t now = 5000000;
  SetDrawClockHook([&now] { return now; });  // the clock stands still: one frame
  std::vector<int> seen;
  constexpr int kCalls = 1000;  // ten per percent
  for (int call = 0; call < kCalls; ++call) {
    const int percent = call * 100 / kCalls;
    progress.SetPos(percent);
    seen.push_back(progress.GetPos());
  }
  progress.SetPos(0);
  SetDrawClockHook(nullptr);
  // Every position set is the bar's value at once.
  for (std::size_t call = 0; call < seen.size(); ++call) {
    ASSERT_EQ(seen[call], static_cast<int>(call * 100 / kCalls)) << call;
  }
  EXPECT_EQ(positionsTaken, 2);  // 1, drawn as the first move, and the final 0
  EXPECT_EQ(redrawSwitches, 0);
  EXPECT_EQ(progress.GetPos(), 0);
  EXPECT_EQ(::SendMessageW(progress.GetSafeHwnd(), PBM_GETPOS, 0, 0), 0);
  // The loop's turn after the search has nothing left to draw.
  const int paints = shown.Paints();
  ::Sleep(30);
  ShownBar::Pump();
  EXPECT_EQ(shown.Paints(), paints);
  ::RemoveWindowSubclass(progress.GetSafeHwnd(), count, 0x71);
}

// A shown popup window of width × height pixels with one control of class
// cls and style (besides WS_CHILD and WS_VISIBLE) at the given place in it;
// both go with the object.
class ShownControl {
 public:
  ShownControl(int width, int height, const wchar_t* cls, DWORD style, RECT place) {
    window_ = ::CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 10, 10, width, height, nullptr,
                                nullptr, ::GetModuleHandleW(nullptr), nullptr);
    control_ = ::CreateWindowExW(0, cls, L"", WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                                 place.right - place.left, place.bottom - place.top, window_, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
  }
  ~ShownControl() {
    if (window_) ::DestroyWindow(window_);
  }
  ShownControl(const ShownControl&) = delete;
  ShownControl& operator=(const ShownControl&) = delete;

  HWND Control() const { return control_; }

 private:
  HWND window_ = nullptr;
  HWND control_ = nullptr;
};

}  // namespace

// Rows added while the list's drawing is held off cost no paint; letting it
// go draws the list once.
TEST(Win32ListTest, HeldRedrawPaintsNothingUntilItIsLetGo) {
  const ShownControl shown(400, 300, WC_LISTVIEWW, LVS_REPORT, {0, 0, 400, 300});
  const HWND control = shown.Control();
  ASSERT_NE(control, nullptr);
  int paints = 0;
  ::SetWindowSubclass(
      control,
      [](HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) -> LRESULT {
        if (message == WM_PAINT) ++*reinterpret_cast<int*>(data);
        return ::DefSubclassProc(hwnd, message, wParam, lParam);
      },
      0x71, reinterpret_cast<DWORD_PTR>(&paints));
  CListCtrl list;
  list.Attach(control, true);
  list.InsertColumn(0, "Телефон", LVCFMT_LEFT, 80, -1);
  ShownBar::Pump();
  {
    const CRedrawHold held(list);
    paints = 0;
    for (int row = 0; row < 100; ++row) {
      list.InsertItem(row, "1234567", 0);
      ShownBar::Pump();
    }
    EXPECT_EQ(paints, 0);
  }
  ShownBar::Pump();
  EXPECT_GE(paints, 1);
  EXPECT_EQ(list.GetItemCount(), 100);
  list.Detach();
}

// A box sized for its closed field drops at least kDroppedRows entries, and
// no more than it holds.
TEST(Win32ComboTest, DropsAtLeastTenRows) {
  const ShownControl shown(300, 400, WC_COMBOBOXW, WS_VSCROLL | CBS_DROPDOWN | CBS_NOINTEGRALHEIGHT,
                           {10, 10, 210, 60});
  const HWND box = shown.Control();
  ASSERT_NE(box, nullptr);
  for (int i = 0; i < 30; ++i)
    ::SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(L"Ленина ул."));
  ShowRowsWhenDropped(box, kDroppedRows);
  ::SendMessageW(box, CB_SHOWDROPDOWN, TRUE, 0);
  ShownBar::Pump();
  COMBOBOXINFO info{};
  info.cbSize = sizeof info;
  ASSERT_TRUE(::GetComboBoxInfo(box, &info));
  RECT list{};
  ::GetClientRect(info.hwndList, &list);
  const int entry = static_cast<int>(::SendMessageW(box, CB_GETITEMHEIGHT, 0, 0));
  ASSERT_GT(entry, 0);
  EXPECT_GE((list.bottom - list.top) / entry, kDroppedRows);
  ::SendMessageW(box, CB_SHOWDROPDOWN, FALSE, 0);
}

// Column widths are given for 96 DPI and grow with the screen's DPI, so that
// a title that fits at 96 DPI fits at any: the test run under Wine takes this
// test once more at 144 DPI (150 %).
TEST(Win32ListTest, ColumnTitlesFitAtTheScreensDpi) {
  const ShownControl shown(600, 300, WC_LISTVIEWW, LVS_REPORT, {0, 0, 600, 300});
  const HWND control = shown.Control();
  ASSERT_NE(control, nullptr);
  // The dialogs' font at this screen's DPI: 8 points.
  const HDC screen = ::GetDC(nullptr);
  const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
  ::ReleaseDC(nullptr, screen);
  const HFONT font = ::CreateFontW(-::MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, RUSSIAN_CHARSET, 0,
                                   0, 0, 0, L"MS Shell Dlg");
  ::SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
  CListCtrl list;
  list.Attach(control, true);
  const struct Column {
    const char* title;
    int width;
  } columns[] = {{"Телефон", 64}, {"Квартира", 64}, {"Дом", 64}};
  for (int c = 0; c < 3; ++c) list.InsertColumn(c, columns[c].title, LVCFMT_LEFT, columns[c].width, -1);
  const HDC dc = ::GetDC(control);
  const HGDIOBJ old = ::SelectObject(dc, font);
  for (int c = 0; c < 3; ++c) {
    SCOPED_TRACE(columns[c].title);
    EXPECT_EQ(list.GetColumnWidth(c), ::MulDiv(columns[c].width, WindowDpi(control), 96));
    const std::wstring title = WideFromUtf8(columns[c].title);
    SIZE extent{};
    ::GetTextExtentPoint32W(dc, title.c_str(), static_cast<int>(title.size()), &extent);
    // A header item keeps a margin of about three average letters.
    EXPECT_LE(extent.cx + ::MulDiv(12, dpi, 96), list.GetColumnWidth(c)) << "at " << dpi << " DPI";
  }
  ::SelectObject(dc, old);
  ::ReleaseDC(control, dc);
  list.Detach();
  // The control lets go of the font before it is deleted.
  ::SendMessageW(control, WM_SETFONT, 0, FALSE);
  ::DeleteObject(font);
}
