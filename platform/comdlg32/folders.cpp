/*
 * Lists drives, folders and files from host directories, and does the path arithmetic around them.
 * SubFolders and Files share one directory walk, which turns a Windows path into a host path,
 * filters the entries and sorts the names. IsFolder and IsFile ask the file attributes instead.
 * Resolve, FolderOf, NameOf and HasWildcards work on the text alone, so a path they return need
 * not exist. Nothing is kept between calls.
 */
#include "comdlg32/folders.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "kernel32/paths.h"
#include "windows.h"
#include "winplat_test.h"

namespace winplat::comdlg {
namespace {

namespace fs = std::filesystem;

// Folds A to Z alone; other letters compare by their exact code.
char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

bool LessNoCase(const std::u16string& a, const std::u16string& b) {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                        [](char16_t x, char16_t y) { return Lower(x) < Lower(y); });
}

// '*' any run, '?' one character, without regard to case.
bool Match(const char16_t* name, const char16_t* pat) {
    if (!*pat) return !*name;
    // The star first matches nothing, then takes one more character per retry. For "a.txt" against
    // "*.TXT" it takes "a", and the rest matches letter by letter.
    if (*pat == u'*') return Match(name, pat + 1) || (*name && Match(name + 1, pat));
    if (!*name) return false;
    return (*pat == u'?' || Lower(*pat) == Lower(*name)) && Match(name + 1, pat + 1);
}

// Empty pieces are skipped, so an empty list matches nothing. "*.*" is special: it also takes
// names without a dot, which Match would refuse.
bool MatchesAny(const std::u16string& name, const std::u16string& patterns) {
    size_t start = 0;
    // The bound includes size() so that the last pattern ends the loop: "*.a;*.b" is cut at 0 and
    // 4, then start becomes 8, past the size of 7.
    while (start <= patterns.size()) {
        size_t end = patterns.find(u';', start);
        if (end == std::u16string::npos) end = patterns.size();
        std::u16string p = patterns.substr(start, end - start);
        if (!p.empty() && (p == u"*.*" ? true : Match(name.c_str(), p.c_str()))) return true;
        start = end + 1;
    }
    return false;
}

std::vector<std::u16string> List(const std::u16string& folder, bool folders,
                                 const std::u16string& patterns) {
    std::vector<std::u16string> out;
    std::string host = MapPath(folder);
    std::error_code ec;
    if (host.empty() || !fs::is_directory(host, ec)) return out;
    // The error_code forms report failure through ec, so a directory that can't be opened or read
    // further ends the loop with the names found so far.
    for (fs::directory_iterator it(host, ec), end; !ec && it != end; it.increment(ec)) {
        std::u16string name = Utf8ToUtf16(it->path().filename().string());
        bool dir = it->is_directory(ec);
        // Patterns filter files; folders are listed whatever their name.
        if (dir == folders && (folders || MatchesAny(name, patterns))) out.push_back(name);
    }
    std::sort(out.begin(), out.end(), LessNoCase);
    return out;
}

DWORD Attributes(const std::u16string& path) {
    // Probing a path that doesn't exist would change the thread's last error, so the caller's
    // value is put back.
    DWORD saved = GetLastError();
    DWORD a = GetFileAttributesW(path.c_str());
    SetLastError(saved);
    return a;
}

}  // namespace

std::vector<std::u16string> Drives() {
    std::vector<std::u16string> out;
    std::error_code ec;
    std::string root = Root();
    if (root.empty()) return out;
    for (fs::directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
        std::string n = it->path().filename().string();
        // A drive is a directory named by a single letter; "c" is listed as "C:".
        if (n.size() == 1 && std::isalpha(static_cast<unsigned char>(n[0])) && it->is_directory(ec))
            out.push_back(
                {static_cast<char16_t>(std::toupper(static_cast<unsigned char>(n[0]))), u':'});
    }
    std::sort(out.begin(), out.end());
    return out;
}

bool IsFolder(const std::u16string& path) {
    DWORD a = Attributes(path);
    // INVALID_FILE_ATTRIBUTES has every bit set, the directory bit too, so it must be ruled out
    // first.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const std::u16string& path) {
    DWORD a = Attributes(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

std::vector<std::u16string> SubFolders(const std::u16string& folder) {
    return List(folder, true, u"");
}

std::vector<std::u16string> Files(const std::u16string& folder, const std::u16string& patterns) {
    return List(folder, false, patterns);
}

bool HasWildcards(const std::u16string& text) {
    return text.find_first_of(u"*?") != std::u16string::npos;
}

// With folder "C:\docs", typed "..\a.txt" joins to "C:\docs\..\a.txt"; ".." drops "docs" and the
// result is "C:\a.txt". "C:a" is read from the drive's root, giving "C:\a".
std::u16string Resolve(const std::u16string& folder, const std::u16string& typed) {
    std::u16string full;
    if (typed.size() >= 2 && typed[1] == u':')
        full = typed;
    else if (!typed.empty() && typed[0] == u'\\')
        full = folder.substr(0, 2) + typed;
    else
        full = folder + (folder.empty() || folder.back() == u'\\' ? u"" : u"\\") + typed;
    if (full.size() < 2 || full[1] != u':') return u"";
    std::vector<std::u16string> parts;
    size_t start = 2;
    while (start <= full.size()) {
        size_t end = full.find_first_of(u"\\/", start);
        if (end == std::u16string::npos) end = full.size();
        std::u16string p = full.substr(start, end - start);
        if (p == u"..") {
            // Nothing is left to climb out of, so the path would leave the drive.
            if (parts.empty()) return u"";
            parts.pop_back();
        } else if (!p.empty() && p != u".") {
            parts.push_back(p);
        }
        start = end + 1;
    }
    // The mask keeps the argument in the range toupper accepts.
    std::u16string out{static_cast<char16_t>(std::toupper(full[0] & 0x7F)), u':'};
    for (const std::u16string& p : parts) out += u"\\" + p;
    return parts.empty() ? out + u"\\" : out;
}

std::u16string FolderOf(const std::u16string& path) {
    size_t slash = path.rfind(u'\\');
    if (slash == std::u16string::npos) return u"";
    // A backslash at index 2 is the root's own and is kept: "C:\a" gives "C:\", while "C:\a\b"
    // gives "C:\a".
    return slash <= 2 ? path.substr(0, 3) : path.substr(0, slash);
}

std::u16string NameOf(const std::u16string& path) {
    size_t slash = path.rfind(u'\\');
    return slash == std::u16string::npos ? path : path.substr(slash + 1);
}

}  // namespace winplat::comdlg
