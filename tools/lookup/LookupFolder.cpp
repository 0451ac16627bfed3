// The lookup's folder: -C, or the launcher's rules, in their words.
#include "tools/lookup/LookupFolder.h"

#include "directory/DirectoryFolder.h"
#include "tools/terminal/SystemPath.h"
#include "tools/terminal/Translation.h"

LookupFolder ChooseLookupFolder(const std::string& option) {
  LookupFolder folder;
  if (!option.empty()) {
    folder.folder = option;
    return folder;
  }
  // The configuration file is named as the system writes its paths.
  TDirectoryFolderChoice choice = ChooseDirectoryFolder();
  choice.config_path = SystemPath(choice.config_path);
  if (choice.problem != TDirectoryConfigProblem::kNone) {
    folder.problem = DirectoryConfigProblemText(choice);
    return folder;
  }
  folder.folder = choice.folder;
  switch (choice.source) {
    case TDirectoryFolderSource::kEnvironment:
      folder.origin = Translated("the folder named by ZORGUL_DIRECTORY");
      break;
    case TDirectoryFolderSource::kConfigFile:
      folder.origin = Substituted(Translated("the folder named in %s"), {choice.config_path});
      break;
    case TDirectoryFolderSource::kCurrentFolder:
      folder.origin =
          choice.config_path.empty()
              ? std::string(Translated("the current folder; ZORGUL_DIRECTORY names none"))
              : Substituted(Translated("the current folder; none is named in ZORGUL_DIRECTORY or %s"),
                            {choice.config_path});
      break;
  }
  return folder;
}
