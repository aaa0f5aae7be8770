/*
 * Creates a fixed set of Windows folders at their mapped host paths, and exposes the conversion
 * from UTF-16 to UTF-8.
 */
#include <filesystem>

#include "kernel32/paths.h"
#include "winplat_test.h"

namespace winplat {

std::string ToUtf8(const std::u16string& text) { return Utf16ToUtf8(text); }

bool MakeRootFolders() {
    static const char16_t* const kFolders[] = {
        u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3",
        u"C:\\WINDOWS\\system32\\spool\\drivers\\color",
        u"C:\\WINDOWS\\temp",
        u"C:\\_keslc",
    };
    if (Root().empty()) return false;
    std::error_code ec;
    for (const char16_t* folder : kFolders) {
        std::filesystem::create_directories(MapPath(folder), ec);
        // The error code decides, because create_directories also returns false for a folder that
        // already exists.
        if (ec) return false;
    }
    return true;
}

}  // namespace winplat
