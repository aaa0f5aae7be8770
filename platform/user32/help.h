// The record of WinHelpW calls.
#pragma once

#include <vector>

#include "winplat_test.h"

namespace winplat::user {

std::vector<HelpCall> HelpLogged();
void ClearHelpLog();

}  // namespace winplat::user
