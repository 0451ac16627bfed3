// The launcher's box, over Qt Widgets: says why the window cannot start yet
// and offers "Choose a folder…" and "Quit" (in the user's language,
// Translation.h), until a folder that holds the directory's files is chosen
// or the user leaves. Needs the application object; not thread-safe, as no
// widget is.
#pragma once

#include <QString>

#include <functional>
#include <string>

class QWidget;

// Asks the user for a folder, starting at start; an empty text when the user
// cancelled.
using TFolderPicker = std::function<QString(QWidget* parent, const QString& start)>;

// The system's folder dialog.
QString PickFolderWithDialog(QWidget* parent, const QString& start);

// Shows text (UTF-8) with the two buttons. "Choose a folder…" calls pick; a
// folder that lacks the files is named in the box again, a cancelled pick
// shows the box as it was. Gives the folder chosen (UTF-8), or an empty
// text when the user chose "Quit" or closed the box.
std::string AskDirectoryFolder(const std::string& text, const std::string& start,
                               const TFolderPicker& pick);

// Shows a box that says text and waits until it is closed.
void TellUser(const std::string& text);
