// Mapping of Windows paths into the root folder, and the UTF-16 helpers the
// stand-in shares internally.
#pragma once

#include <string>

#include "windef.h"

namespace winplat {

std::string Utf16ToUtf8(const std::u16string& s);
std::u16string Utf8ToUtf16(const std::string& s);
// NULL-safe copy of a WCHAR string.
std::u16string WideOrEmpty(LPCWSTR s);

// Canonical upper-case form of a Windows path, for comparing paths.
std::u16string FoldPath(const std::u16string& windowsPath);

// Host path of a Windows path: "X:\a\b" lies in <root>/x/a/b; a relative path
// is taken relative to C:\. Each component that exists on disk in another
// case is given its existing spelling. "" when no root is set.
std::string MapPath(const std::u16string& windowsPath);

}  // namespace winplat
