// The application icon an installation brings for its own brand.
#pragma once

#include <QIcon>

namespace QLMFunction {

// <app dir>/resources/oem/app_big.png for `big` 1, app_small.png for 0; a
// null icon when the installation has none (or it is not an image), so the
// caller uses its own.
QIcon LoadOEMAppIcon(int big);

}  // namespace QLMFunction
