// The lookup's folder: -C, or the launcher's rules, in their words.
#include "tools/lookup/LookupFolder.h"

#include "directory/DirectoryFolder.h"
#include "tools/terminal/SystemPath.h"
#include "tools/terminal/Translation.h"

LookupFolder ChooseLookupFolder(const std::string& option) {
  LookupFolder folder;
  if (!option.empty()) {
    folder.Folder = option;
    return folder;
  }
  // The configuration file is named as the system writes its paths.
  TDirectoryFolderChoice choice = ChooseDirectoryFolder();
  choice.ConfigPath = SystemPath(choice.ConfigPath);
  if (choice.Problem != TDirectoryConfigProblem::kNone) {
    folder.Problem = DirectoryConfigProblemText(choice);
    return folder;
  }
  folder.Folder = choice.Folder;
  switch (choice.Source) {
    case TDirectoryFolderSource::kEnvironment:
      folder.Origin = Translated("the folder named by ZORGUL_DIRECTORY");
      break;
    case TDirectoryFolderSource::kConfigFile:
      folder.Origin = Substituted(Translated("the folder named in %s"), {choice.ConfigPath});
      break;
    case TDirectoryFolderSource::kCurrentFolder:
      folder.Origin =
          choice.ConfigPath.empty()
              ? std::string(Translated("the current folder; ZORGUL_DIRECTORY names none"))
              : Substituted(Translated("the current folder; none is named in ZORGUL_DIRECTORY or %s"),
                            {choice.ConfigPath});
      break;
  }
  return folder;
}
