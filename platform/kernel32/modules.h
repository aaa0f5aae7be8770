// What the loader tells the rest of the platform about a module.
#pragma once

#include "windows.h"

namespace winplat {

// The resource table a loaded module exports (nullptr when it has none);
// known says whether h is a loaded module at all.
const WINPLAT_RESOURCE* ModuleResources(HMODULE h, bool* known);

}  // namespace winplat
