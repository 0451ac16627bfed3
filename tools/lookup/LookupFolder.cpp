// The lookup's folder: -C, or the launcher's rules, in their words.
#include "tools/lookup/LookupFolder.h"

#include "directory/DirectoryFolder.h"
#include "tools/terminal/SystemPath.h"
#include "tools/terminal/TextEncoding.h"
#include "tools/terminal/Translation.h"

namespace {

// What is wrong with the configuration file of choice, in the user's
// language; config is its path as a message names it.
std::string ConfigProblemText(const TDirectoryFolderChoice& choice, const std::string& config) {
  switch (choice.problem) {
    // Leaves the switch for the empty text at the end; ChooseLookupFolder does not call with this
    // value.
    case TDirectoryConfigProblem::kNone: break;
    case TDirectoryConfigProblem::kUnreadable:
      // The only case with a reason from the system to pass on; the others are explained by their
      // own wording.
      return Substituted(Translated("the configuration file %s cannot be read: %s"),
                         {config, SystemText(choice.reason)});
    case TDirectoryConfigProblem::kNotRegular:
      return Substituted(Translated("the configuration file %s cannot be read: it is not a regular file"),
                         {config});
    case TDirectoryConfigProblem::kLineTooLong:
      return Substituted(
          Translated("the configuration file %s names no folder: its first line is longer than %s bytes"),
          {config, std::to_string(kMaxDirectoryLineBytes)});
    case TDirectoryConfigProblem::kNulByte:
      return Substituted(Translated("the configuration file %s names no folder: its first line holds a "
                                    "NUL byte"),
                         {config});
  }
  return {};
}

}  // namespace

// Callers must look at problem before using folder: when it is set, folder and origin are both
// empty.
LookupFolder ChooseLookupFolder(const std::string& option) {
  LookupFolder folder;
  // A folder given explicitly returns before ChooseDirectoryFolder runs, so a faulty configuration
  // file cannot stop a lookup that uses -C.
  if (!option.empty()) {
    folder.folder = option;
    return folder;
  }
  // The configuration file is named as the system writes its paths.
  const TDirectoryFolderChoice choice = ChooseDirectoryFolder();
  // Made before the problem is tested because both the problem's text and the origins below name
  // this path.
  const std::string config = SystemText(SystemPath(choice.config_path));
  // A problem ends the choice here instead of falling through to another folder, so the user
  // learns that the configuration was not followed.
  if (choice.problem != TDirectoryConfigProblem::kNone) {
    folder.problem = ConfigProblemText(choice, config);
    return folder;
  }
  folder.folder = choice.folder;
  // Only the words depend on the source; the folder itself is already taken from choice.
  switch (choice.source) {
    case TDirectoryFolderSource::kEnvironment:
      folder.origin = Translated("the folder named by ZORGUL_DIRECTORY");
      break;
    case TDirectoryFolderSource::kConfigFile:
      folder.origin = Substituted(Translated("the folder named in %s"), {config});
      break;
    case TDirectoryFolderSource::kInstalledFolder:
      folder.origin = Translated("the folder that the installer was given");
      break;
    case TDirectoryFolderSource::kCurrentFolder:
      // With an empty path there is no configuration file to name, so the message mentions only
      // the variable.
      folder.origin =
          choice.config_path.empty()
              ? std::string(Translated("the current folder; ZORGUL_DIRECTORY names none"))
              : Substituted(Translated("the current folder; none is named in ZORGUL_DIRECTORY or %s"),
                            {config});
      break;
  }
  return folder;
}
