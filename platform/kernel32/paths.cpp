/*
 * Maps Windows paths to host paths below one root folder, converting names between UTF-16 and
 * UTF-8 on the way. MapPath splits a path into parts, resolves the dot parts, then joins the root,
 * the drive letter and each part, in the spelling the host folder already uses. The root comes
 * from SetRoot or else from the WINPLAT_ROOT environment variable, and is kept in globals guarded
 * by g_rootLock. Without a root MapPath returns an empty string.
 */
#include "kernel32/paths.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "winplat_test.h"

namespace winplat {
namespace {

std::mutex g_rootLock;
std::string g_root;
bool g_rootSet = false;
// Limits the missing-root message to one until SetRoot is called again.
bool g_toldNoRoot = false;

// Stops at one character, so "/" survives, while "/a//" becomes "/a".
std::string WithoutTrailingSlashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

char16_t FoldChar(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - u'a' + u'A');
    // Lowercase Latin-1 letters lie 0x20 above their capitals: 0xE9 becomes 0xC9. The division
    // sign 0xF7 is no letter, and 0xFF stays because its capital is outside Latin-1.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    return c == u'/' ? u'\\' : c;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
    return FoldPath(Utf8ToUtf16(a)) == FoldPath(Utf8ToUtf16(b));
}

// Finds the existing entry of dir whose name matches name without regard to case.
std::string ExistingSpelling(const std::string& dir, const std::string& name) {
    struct stat st;
    // An exact match saves the folder scan and wins over entries that differ only in case.
    if (::stat((dir + "/" + name).c_str(), &st) == 0) return name;
    DIR* d = ::opendir(dir.c_str());
    // A folder that cannot be opened, or has no match, gives the name back unchanged, so a new
    // file gets the caller's spelling.
    if (!d) return name;
    std::string found = name;
    while (dirent* e = ::readdir(d)) {
        if (EqualNoCase(e->d_name, name)) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

}  // namespace

std::string Utf16ToUtf8(const std::u16string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        uint32_t c = s[i];
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 &&
            s[i + 1] < 0xE000) {
            // Joins a surrogate pair: 0xD83D 0xDE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600. A
            // lone surrogate is left as it is and takes the three-byte form below.
            c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
            ++i;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::u16string Utf8ToUtf16(const std::string& s) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[i]);
        uint32_t c;
        size_t n;
        if (b < 0x80) {
            c = b, n = 1;
        } else if ((b & 0xE0) == 0xC0) {
            c = b & 0x1F, n = 2;
        } else if ((b & 0xF0) == 0xE0) {
            c = b & 0x0F, n = 3;
        } else if ((b & 0xF8) == 0xF0) {
            c = b & 0x07, n = 4;
        } else {
            // With n = 0 the loop below does not run and k stays 1, so exactly this one byte
            // becomes U+FFFD.
            c = 0, n = 0;  // a continuation byte or no UTF-8 lead at all
        }
        // A sequence cut short by any byte that does not continue it becomes
        // U+FFFD, and that byte (a NUL, say) starts the next character.
        size_t k = 1;
        for (; k < n && i + k < s.size(); ++k) {
            unsigned char t = static_cast<unsigned char>(s[i + k]);
            if ((t & 0xC0) != 0x80) break;
            c = (c << 6) | (t & 0x3F);
        }
        // k is at least 1, so the outer loop always moves forward.
        i += k;
        if (k < n || n == 0) {
            out += u'\uFFFD';
            continue;
        }
        if (c >= 0x10000) {
            // The reverse split: 0x1F600 leaves 0xF600, whose high ten bits give 0xD83D and low
            // ten bits 0xDE00.
            c -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (c >> 10));
            out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
        } else {
            out += static_cast<char16_t>(c);
        }
    }
    return out;
}

std::u16string WideOrEmpty(LPCWSTR s) { return s ? std::u16string(s) : std::u16string(); }

// For comparing paths, not opening them: case and slashes are evened out, but dot parts stay.
std::u16string FoldPath(const std::u16string& windowsPath) {
    std::u16string out(windowsPath);
    for (auto& c : out) c = FoldChar(c);
    return out;
}

std::string MapPath(const std::u16string& windowsPath) {
    std::u16string p = windowsPath;
    // A path without a drive letter belongs to drive C. The rest is taken from the drive's top
    // folder, so "C:a" and "C:\a" map alike.
    char16_t drive = u'c';
    size_t start = 0;
    if (p.size() >= 2 && p[1] == u':') {
        drive = p[0];
        start = 2;
    }
    if (drive >= u'A' && drive <= u'Z') drive = static_cast<char16_t>(drive - u'A' + u'a');

    std::vector<std::string> parts;
    std::u16string part;
    // Runs one step past the end so that the last part is stored too.
    for (size_t i = start; i <= p.size(); ++i) {
        if (i == p.size() || p[i] == u'\\' || p[i] == u'/') {
            if (part == u"..") {
                // At the top of the drive ".." has nothing to remove and is dropped: "C:\..\a"
                // maps like "C:\a".
                if (!parts.empty()) parts.pop_back();
            } else if (!part.empty() && part != u".") {
                parts.push_back(Utf16ToUtf8(part));
            }
            part.clear();
        } else {
            part += p[i];
        }
    }

    std::string root = Root();
    if (root.empty()) return {};
    std::string host = root + "/" + static_cast<char>(drive);
    // Each part is looked up in the folder built so far, so the order matters. With root "/r",
    // "C:\X\.\Y\..\Z" becomes "/r/c/X/Z" unless the host spells X or Z in another case.
    for (const auto& name : parts) host += "/" + ExistingSpelling(host, name);
    return host;
}

void SetRoot(const std::string& hostPath) {
    std::lock_guard<std::mutex> lock(g_rootLock);
    g_root = WithoutTrailingSlashes(hostPath);
    // An empty path clears the setting, and the next Root call looks at the environment again.
    g_rootSet = !g_root.empty();
    g_toldNoRoot = false;
}

// Without a root nothing is mapped: no shared folder stands in for one.
std::string Root() {
    std::lock_guard<std::mutex> lock(g_rootLock);
    if (g_rootSet) return g_root;
    const char* env = std::getenv("WINPLAT_ROOT");
    // The value is stored at first use, so later changes to the variable have no effect until
    // SetRoot clears it. An empty variable counts as unset.
    if (env && *env) {
        g_root = WithoutTrailingSlashes(env);
        g_rootSet = true;
        return g_root;
    }
    if (!g_toldNoRoot) {
        std::fputs(
            "winplat: WINPLAT_ROOT is not set: no folder stands for the machine's drives, "
            "so every call that needs a file, the registry or a printer fails\n",
            stderr);
        g_toldNoRoot = true;
    }
    return {};
}

std::string HostPath(const std::u16string& windowsPath) { return MapPath(windowsPath); }

}  // namespace winplat
