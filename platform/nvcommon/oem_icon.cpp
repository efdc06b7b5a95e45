/*
 * Loads the large or small application icon from the installation's OEM folder, giving an empty
 * icon when the file is missing.
 */
#include "nvcommon/oem_icon.h"

#include <QFileInfo>
#include <QPixmap>
#include <string>

#include "os/environment.h"

namespace QLMFunction {

QIcon LoadOEMAppIcon(int big) {
  const std::string path =
      os::AppDirectory() + "resources/oem/" + (big != 0 ? "app_big.png" : "app_small.png");
  const QString file = QString::fromStdString(path);
  if (!QFileInfo(file).isFile()) return {};
  const QPixmap image(file);
  // A file that exists but can't be decoded as an image also gives an empty icon.
  if (image.isNull()) return {};
  return QIcon(image);
}

}  // namespace QLMFunction
