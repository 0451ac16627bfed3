// The window layer's contract: what each toolkit folder beneath this one
// (qt/, win32/) provides, so that the shared files here and the application
// above build on either. The shared headers (CWnd.h, CDialog.h, CControls.h,
// CPaintDC.h, CFileDialog.h, CWinApp.h, MessageMap.h, ...) declare the
// classes; a toolkit folder defines what of them is not defined here, and
// the functions at the end of this file, which the shared halves call. For
// the layer's own files and its tests; the application includes none of it.
// Single-threaded, as the whole layer: call from the user-interface thread.
//
// Headers of each toolkit folder. The shared files and the application reach
// them through the one seam win/Toolkit.h, which includes the chosen
// folder's; they declare different things on purpose (the Windows API brings
// its own vocabulary, a toolkit without it declares what is used):
//
//   WinTypes.h    The vocabulary: UINT, WPARAM, LPARAM, LRESULT; the handles
//                 HWND (a window, opaque outside the layer), HICON and
//                 HCURSOR; RECT (left, top, right, bottom); NMHDR (idFrom,
//                 code) and NMLISTVIEW (hdr, iItem, iSubItem); IDOK,
//                 IDCANCEL; BN_CLICKED, LVN_COLUMNCLICK; MB_OK, MB_ICONERROR,
//                 MB_TASKMODAL; OFN_OVERWRITEPROMPT, OFN_HIDEREADONLY;
//                 MF_STRING, MF_SEPARATOR; ICON_SMALL, ICON_BIG, SM_CXICON,
//                 SM_CYICON and int GetSystemMetrics(int); LVCFMT_LEFT;
//                 LVNI_FOCUSED and LVNI_SELECTED; the virtual keys (VK_*)
//                 and GetKeyState; the window and control styles of the
//                 resources (WS_*, WS_EX_APPWINDOW, DS_MODALFRAME, BS_*,
//                 SS_LEFT, ES_AUTOHSCROLL, CBS_DROPDOWN,
//                 CBS_NOINTEGRALHEIGHT, LVS_*).
//                 The values are the system's, since the dialog templates are
//                 written with them. win32/ includes <windows.h> with
//                 <commctrl.h> and <commdlg.h>; qt/ defines each name itself,
//                 and no more names than the application and the shared files
//                 use.
//   CMenu.h       class CMenu: static CMenu* FromHandle(CMenu*) and
//                 bool AppendMenu(UINT flags, UINT id = 0,
//                 const char* text = nullptr), the text UTF-8; the object of
//                 CWnd::GetSystemMenu, borrowed. Where windows have no system
//                 menu, GetSystemMenu is always null and AppendMenu false.
//   IconStore.h   HICON LoadIcon(UINT id): the icon of the registered
//                 resources, made once and kept for the life of the process;
//                 null when there is none. Besides it the folder's own, for
//                 its own files and tools: qt/ has IconOf (the toolkit's icon)
//                 and SavePngIcon (the desktop icon theme's files of
//                 zorgul-icons), win32/ SmallIconOf (the small picture).
//   ExitProcess.h [[noreturn]] void ExitProcess(UINT code): ends the process
//                 at once with code; output already written reaches its
//                 files, no destructor runs. On win32/ the system's own.
//
// CPaintDC.h is shared: a folder defines struct CPaintDC::State (its painter
// or device context) and the four members, which paint only while the
// window handles its paint message.
//
// Sources of each toolkit folder, added to the target win: the members of
// CWnd that are not in CWnd.cpp and MessageBox.cpp here (texts, Attach,
// Detach, the system menu, icons, focus, Default), CMenu::AppendMenu; the
// window half of CDialog (struct CDialog::State, the constructor and
// destructor, CreateAndInitialise, DoModal, Create, EndDialog, DestroyWindow,
// and class DialogWindow, the friend that routes the toolkit's messages to
// the map); the members of the controls of CControls.h; CFileDialog::DoModal
// (after AnsweredByHook); CPaintDC; LoadIcon; GetSystemMetrics and
// ExitProcess where the system has none; AfxWriteCommandLineText of
// CWinApp.h (CommandLineText.cpp: standard output, or on Windows the console
// or a box); and the functions below. The folder's CMakeLists.txt adds them,
// defines win_main (main(): returns the status of AfxAnswerCommandLine, given
// the program's arguments in UTF-8, when it answered; otherwise makes the
// toolkit's application object where it needs one, then returns
// AfxRunApplication()), and adds its own tests to win_tests. What only tests
// use lies apart, in testing/ with a folder per toolkit: testing/qt/ and
// testing/win32/ add TestMain.cpp (main() of the window tests),
// WindowDriver.cpp and CopyingDriver.cpp (the functions of WindowDriver.h
// and CopyingDriver.h) to win_testmain.
//
// A new message kind, such as a key press on a control or a context menu,
// travels through five places. (1) MessageMap.h: a MessageKind; a handler
// type in MessageMapEntry's variant when none fits its parameters; and an
// entry maker (OnButtonClicked is the model) with which the application's
// GetMessageMap names its handler. (2) CDialog.h and CDialog.cpp here: a
// routing member (OnCommand and OnSysCommand are the models) that returns
// false while another handler of the dialog runs, else holds a HandlerGuard,
// finds the entry with FindEntry (which matches control and code for the
// kinds that come from a control: a new such kind joins them there), calls
// the handler and says whether the message was handled. (3) qt/: the
// widget's event or signal (an event filter or a DialogCallbacks member that
// DialogBuilder connects, or an override in DialogWindow) is put into the
// message's Windows form in qt/CDialog.cpp (the command id; an NMHDR with
// idFrom and code) and handed to the routing member, inside a
// DefaultHandlingScope that holds what the toolkit would have done when the
// handler may call CWnd::Default. (4) win32/: a case of
// DialogWindow::Procedure in win32/CDialog.cpp (WM_CONTEXTMENU, say) hands the
// message to the same routing member, in a DefaultHandlingScope where Default
// applies, and answers the dialog manager as that message wants (TRUE or
// FALSE, or DWLP_MSGRESULT). (5) testing/WindowDriver.h: the input that
// causes the message (a key, a click of the right mouse button), made in both
// folders' WindowDriver.cpp through the real controls, so that one test of
// the application runs on both layers. A control's notification with a new
// code (a list's key press, LVN_KEYDOWN) is no new kind: it is a Notify with
// an entry maker for its code, the code and its notification struct declared
// in qt/WinTypes.h with the system's values (win32/ has them from
// <commctrl.h>); the WM_NOTIFY case of win32/ routes it already, so only qt/
// has to send it.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "win/CWnd.h"
#include "win/RunningWindow.h"
#include "win/WinHooks.h"
#include "win/WinResources.h"

// Defined by each toolkit folder.

// Prepares the window system before any window: the common controls on
// win32/; on qt/ the toolkit's own texts in the language of the resources.
void PrepareWindowSystem();
// Shows the box of call (no test hook, no echo: the callers have done both),
// owned by owner's window (null: none), and waits until it is closed. The
// button pressed: IDOK.
int ShowMessageBox(const MessageBoxCall& call, HWND owner);
// Gives the fatal box what it needs to be shown once memory is exhausted
// (on qt/ the address space held back for it from the start); any thread.
void MakeRoomForTheFatalBox();
// One running window per folder (RunningWindow.h). The canonical path of
// the current folder (UTF-8; on a system whose names ignore case, in one
// case), or "" when it cannot be had.
std::string CanonicalCurrentFolder();
// Takes name for this process for as long as it runs, with folder the
// canonical path it stands for: true when taken, or when the system gives no
// way to tell (the start then opens its own window); false when another
// process has it.
bool ClaimRunningWindow(const std::string& name, std::string_view folder);
// Asks the process that has name to bring its window for folder to the
// front, waiting a few seconds for it.
RunningWindowAnswer AskRunningWindow(const std::string& name, std::string_view folder);
// Makes window, the main window of a process that took its name, the one
// that the question brings to the front; nothing when no name was taken.
void PublishRunningWindow(HWND window);
// The control of a dialog window with that id, or null.
HWND FindDialogItem(HWND dialog, int id);
// The control class of a window made from a template; false for any other
// window (cls then unchanged).
bool ControlClassOfWindow(HWND window, ControlClass* cls);
// The object attached to window, or null.
CWnd* ObjectOf(HWND window);
// Keeps object, which GetDlgItem made and attached to control since no member
// holds it, until the layer destroys control or its dialog; returns it.
CWnd* KeepTemporaryObject(HWND control, std::unique_ptr<CWnd> object);

// Defined here, the same on every layer.

// What the entry points do first: prepares the window system, registers the
// fatal error box and makes an uncaught std::bad_alloc a fatal error
// (UncaughtExceptions.h). AfxRunApplication calls it; so may a test's main().
void InitialiseWindowLayer();
// The fatal error box for SetFatalBox: task modal, no owner, the error icon,
// one OK button, through the test hook when one is set. It does not write to
// standard error, since FatalError has done so.
void ShowFatalBox(const char* caption, const char* message);
