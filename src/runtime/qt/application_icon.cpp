#include "runtime/qt/application_icon.h"

#include <QApplication>
#include <QDir>
#include <QString>

namespace rt::qt {
namespace {

// Where the build puts the pictures of every size (lumo-<size>.png).
const QString kIconDirectory = QStringLiteral(":/lumo/icons");

}  // namespace

QIcon applicationIcon() {
  QIcon icon;
  const QDir pictures(kIconDirectory, QStringLiteral("*.png"));
  for (const QString& name : pictures.entryList()) icon.addFile(pictures.filePath(name));
  return icon;
}

void useApplicationIcon() {
  QApplication::setWindowIcon(applicationIcon());
}

}  // namespace rt::qt
