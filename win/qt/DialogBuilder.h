// Turns a dialog template into toolkit widgets: the window's caption, font,
// flags and fixed size, and one widget per control at its converted place,
// each tagged with its id and class. The widgets belong to the window. The
// builder knows nothing of message maps: clicks leave through callbacks.
// Single-threaded.
#pragma once

#include <functional>
#include <optional>

#include <QPoint>

#include "win/WinResources.h"

class QDialog;
class QWidget;

// The dynamic property that holds the window text of a widget that shows
// none (a list, a progress bar): set from the template here, read and written
// by CWnd.
inline constexpr const char* kTextProperty = "windowText";

struct DialogCallbacks {
  std::function<void(int id)> command;                  // a button's click
  std::function<void(int id, int column)> columnClick;  // a list header's section
  // A key pressed in a list, as its virtual key (GetKeyState knows the
  // modifiers meanwhile); true when the dialog handled it, and the list then
  // does nothing more with the key.
  std::function<bool(int id, int virtualKey)> listKeyDown;
  // A context menu asked for on a list: at a point of the screen (a right
  // click), or from the keyboard (the menu key, Shift+F10) without one.
  std::function<void(int id, std::optional<QPoint> screen)> contextMenu;
};

// Builds tmpl into window (an empty dialog window). Enter in an input clicks
// the default push button (or sends IDOK through command when there is none)
// and adds nothing to a combo box's list; in a list too, where a double click
// does nothing (a row has no action of its own). A static text placed right
// before an input is that input's label (its buddy, which names it for
// assistive technology), as the dialog manager of Windows takes it.
void BuildDialog(QDialog* window, const DialogTemplate& tmpl, const DialogCallbacks& callbacks);

// The control of window with that id, or null.
QWidget* FindDialogControl(const QWidget* window, int id);

// The template class of a control that BuildDialog made; false for any other
// widget.
bool ControlClassOf(const QWidget* widget, ControlClass* cls);

// Gives the focus to the first control of window, in template order, that
// has a tab stop and is enabled; false when there is none.
bool FocusFirstTabStop(QWidget* window);
