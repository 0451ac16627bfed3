#include "tools/launcher/LaunchConfigFile.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QString>

#include "tools/terminal/Translation.h"

std::optional<std::string> WriteDirectoryConfig(const std::string& path, const std::string& text) {
  const QString name = QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
  const QString folder = QFileInfo(name).absolutePath();
  if (!QDir().mkpath(folder))
    return Substituted(Translated("the folder %s cannot be made"), {folder.toStdString()});
  // QSaveFile writes a temporary file in the same folder, brings it to the
  // disk and renames it over the old one on commit; until then, and after a
  // failure, the old file stays.
  QSaveFile file(name);
  if (!file.open(QIODevice::WriteOnly)) return file.errorString().toStdString();
  const QByteArray bytes(text.data(), static_cast<qsizetype>(text.size()));
  if (file.write(bytes) != bytes.size()) {
    std::string reason = file.errorString().toStdString();
    file.cancelWriting();
    return reason;
  }
  if (!file.commit()) return file.errorString().toStdString();
  return std::nullopt;
}
