// What the menu entry's launcher says about the directory's folder that it
// chose: whether the folder holds the directory's two files, and the words
// for the box and standard error when it does not, in the user's language
// (Translation.h: English, Russian in a Russian locale). Window-free and
// stateless.
#pragma once

#include <optional>
#include <string>

#include "directory/DirectoryFolder.h"

// The launcher's words for the fault of folder, or none when folder is a
// folder that holds phone.dbf and streets.bin as files: "The directory's
// folder does not exist", "The directory's folder has no file streets.bin", …
std::optional<std::string> FolderFault(const std::string& folder);

// The message about a folder picked in the folder dialog, or none when it
// holds the directory: its fault, the folder, and that the dialog chose it.
std::optional<std::string> PickedFolderFaultText(const std::string& folder);

// The whole message about a choice that cannot be started: the fault (of the
// configuration file when choice.Problem says so, else folderFault about
// choice.Folder), the folder or file it concerns, and where the folder came
// from, in lines for a box and standard error.
std::string LaunchFaultText(const TDirectoryFolderChoice& choice, const std::string& folder_fault);

// Makes in line the line to write into the configuration file for folder;
// none when it did, otherwise why the file's first line could not give the
// folder back, with line empty: a path that is not absolute, or one with a
// line end, a NUL byte or trailing blanks, which a reader drops, or one
// longer than the longest line read.
std::optional<std::string> DirectoryConfigText(const std::string& folder, std::string& line);
