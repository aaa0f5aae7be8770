// The resource table a module exports (WinplatResourceTable), shared by the
// resource services of kernel32 and of the graphics engine.
#pragma once

#include "windows.h"

namespace winplat {

// The entry of the given type and name in the table of the module hModule;
// nullptr with ERROR_INVALID_HANDLE for an unknown module,
// ERROR_RESOURCE_DATA_NOT_FOUND when it exports no table,
// ERROR_RESOURCE_TYPE_NOT_FOUND when no entry has the type, and
// ERROR_RESOURCE_NAME_NOT_FOUND when none of the type has the name.
const WINPLAT_RESOURCE* FindModuleResource(HMODULE hModule, LPCWSTR type, LPCWSTR name);

}  // namespace winplat
