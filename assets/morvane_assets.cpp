#include "assets/morvane_assets.h"

#include <QtCore/QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void RegisterAssetResources() {
  Q_INIT_RESOURCE(assets);
  Q_INIT_RESOURCE(sheets);
}

namespace morvane {

void InitAssets() {
  // A static library's resources are only linked in when referenced; register them once.
  static const bool registered = (RegisterAssetResources(), true);
  (void)registered;
}

}  // namespace morvane
