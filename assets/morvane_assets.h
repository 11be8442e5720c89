// The game's pictures and clips, compiled into the program as Qt resources.
#pragma once

namespace morvane {

// Registers the resources (":/sheets/...", ":/clips/...", ...). Call before the first read;
// further calls do nothing.
void InitAssets();

}  // namespace morvane
