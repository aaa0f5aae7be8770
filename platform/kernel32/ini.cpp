// INI files. The file is kept as its lines, so that comments, lines without
// '=' and raw text survive a write; sections and keys match without regard
// to case, the first match wins.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>
#include <string>
#include <vector>

#include "kernel32/files.h"
#include "kernel32/paths.h"
#include "windows.h"

namespace winplat {
namespace {

enum class Encoding { Ansi, Utf16, Utf8 };

struct IniFile {
    std::string host;
    bool exists = false;
    Encoding encoding = Encoding::Ansi;
    std::vector<std::u16string> lines;
};

std::mutex g_iniLock;

// A bare file name lies in the Windows directory; no name means win.ini.
std::string IniHostPath(LPCWSTR file) {
    std::u16string name = file ? file : u"win.ini";
    if (name.find_first_of(u"\\/:") == std::u16string::npos) name = u"C:\\WINDOWS\\" + name;
    return MapPath(name);
}

bool ReadAll(const std::string& host, std::string* bytes) {
    int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    char buf[8192];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) bytes->append(buf, static_cast<size_t>(n));
    ::close(fd);
    return n == 0;
}

std::u16string DecodeAnsi(const std::string& bytes) {
    if (bytes.empty()) return {};
    int n =
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
    std::u16string text(static_cast<size_t>(n > 0 ? n : 0), u'\0');
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                            n);
    return text;
}

std::string EncodeAnsi(const std::u16string& text) {
    if (text.empty()) return {};
    int len = static_cast<int>(text.size());
    int n = WideCharToMultiByte(CP_ACP, 0, text.data(), len, nullptr, 0, nullptr, nullptr);
    std::string bytes(static_cast<size_t>(n > 0 ? n : 0), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, text.data(), len, bytes.data(), n, nullptr, nullptr);
    return bytes;
}

// Text of the file: UTF-16LE or UTF-8 after a byte-order mark, else ANSI.
std::u16string Decode(const std::string& b, Encoding* encoding) {
    if (b.size() >= 2 && static_cast<BYTE>(b[0]) == 0xFF && static_cast<BYTE>(b[1]) == 0xFE) {
        *encoding = Encoding::Utf16;
        std::u16string text;
        for (size_t i = 2; i + 1 < b.size(); i += 2)
            text +=
                static_cast<char16_t>(static_cast<BYTE>(b[i]) | (static_cast<BYTE>(b[i + 1]) << 8));
        return text;
    }
    if (b.size() >= 3 && b.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        *encoding = Encoding::Utf8;
        return Utf8ToUtf16(b.substr(3));
    }
    *encoding = Encoding::Ansi;
    return DecodeAnsi(b);
}

std::string Encode(const std::u16string& text, Encoding encoding) {
    if (encoding == Encoding::Utf8) return "\xEF\xBB\xBF" + Utf16ToUtf8(text);
    if (encoding == Encoding::Ansi) return EncodeAnsi(text);
    std::string b = "\xFF\xFE";
    for (char16_t c : text) {
        b += static_cast<char>(c & 0xFF);
        b += static_cast<char>(c >> 8);
    }
    return b;
}

IniFile Load(LPCWSTR file) {
    IniFile ini;
    ini.host = IniHostPath(file);
    std::string bytes;
    ini.exists = ReadAll(ini.host, &bytes);
    std::u16string text = Decode(bytes, &ini.encoding);
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find_first_of(u"\r\n", at);
        if (end == std::u16string::npos) {
            ini.lines.push_back(text.substr(at));
            break;
        }
        ini.lines.push_back(text.substr(at, end - at));
        at = end + 1;
        if (text[end] == u'\r' && at < text.size() && text[at] == u'\n') ++at;
    }
    return ini;
}

BOOL Save(const IniFile& ini) {
    struct stat st;
    if (::stat(ini.host.c_str(), &st) == 0 && IsReadOnly(st)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // Each save of the file counts as one write.
    if (FileFaultHits(kOpWrite)) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    std::u16string text;
    for (const auto& line : ini.lines) text.append(line).append(u"\r\n");
    std::string bytes = Encode(text, ini.encoding);
    int fd = ::open(ini.host.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        SetLastError(ErrnoError(errno, ini.host));
        return FALSE;
    }
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    if (::close(fd) != 0 || done != bytes.size()) {
        SetLastError(ERROR_WRITE_FAULT);
        return FALSE;
    }
    return TRUE;
}

std::u16string Trim(const std::u16string& s) {
    size_t a = s.find_first_not_of(u" \t");
    if (a == std::u16string::npos) return {};
    size_t b = s.find_last_not_of(u" \t");
    return s.substr(a, b - a + 1);
}

char16_t Fold(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    return c;
}

bool SameName(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

bool SectionName(const std::u16string& line, std::u16string* name) {
    std::u16string t = Trim(line);
    if (t.empty() || t[0] != u'[') return false;
    size_t end = t.find(u']');
    *name = Trim(t.substr(1, end == std::u16string::npos ? std::u16string::npos : end - 1));
    return true;
}

// "key = value"; comments and lines without '=' are not entries.
bool Entry(const std::u16string& line, std::u16string* key, std::u16string* value) {
    std::u16string t = Trim(line);
    size_t eq = t.find(u'=');
    if (t.empty() || t[0] == u';' || t[0] == u'[' || eq == std::u16string::npos) return false;
    *key = Trim(t.substr(0, eq));
    *value = Trim(t.substr(eq + 1));
    return true;
}

// Lines [begin, end) of the first section of this name; begin is its header.
// The name asked for is trimmed as the file's names are.
bool FindSection(const IniFile& ini, const std::u16string& section, size_t* begin, size_t* end) {
    std::u16string name, wanted = Trim(section);
    for (size_t i = 0; i < ini.lines.size(); ++i) {
        if (!SectionName(ini.lines[i], &name) || !SameName(name, wanted)) continue;
        *begin = i;
        for (*end = i + 1; *end < ini.lines.size() && !SectionName(ini.lines[*end], &name);) ++*end;
        return true;
    }
    return false;
}

// Index of the key's line in lines [begin, end), or end.
size_t FindKey(const IniFile& ini, size_t begin, size_t end, const std::u16string& key,
               std::u16string* value) {
    std::u16string k, v;
    for (size_t i = begin + 1; i < end; ++i) {
        if (Entry(ini.lines[i], &k, &v) && SameName(k, key)) {
            if (value) *value = v;
            return i;
        }
    }
    return end;
}

// The value of a key, without surrounding quotes; false when missing.
bool Lookup(const IniFile& ini, LPCWSTR section, LPCWSTR key, std::u16string* value) {
    size_t begin, end;
    if (!FindSection(ini, section, &begin, &end) || FindKey(ini, begin, end, key, value) == end)
        return false;
    if (value->size() >= 2 && (value->front() == u'"' || value->front() == u'\'') &&
        value->back() == value->front())
        *value = value->substr(1, value->size() - 2);
    return true;
}

// Names as a double-NUL list: each name ends with NUL, one more ends the list.
std::u16string NameList(const IniFile& ini, LPCWSTR section) {
    std::u16string list, name, value;
    size_t begin = 0, end = ini.lines.size();
    if (section && !FindSection(ini, section, &begin, &end)) return list;
    for (size_t i = section ? begin + 1 : 0; i < end; ++i) {
        bool listed =
            section ? Entry(ini.lines[i], &name, &value) : SectionName(ini.lines[i], &name);
        if (listed) list += name + u'\0';
    }
    return list;
}

// A single string is cut to size - 1 characters.
DWORD CopyString(const std::u16string& text, LPWSTR out, DWORD size) {
    if (!out || size == 0) return 0;
    DWORD n = text.size() < size - 1 ? static_cast<DWORD>(text.size()) : size - 1;
    text.copy(out, n);
    out[n] = 0;
    return n;
}

// A list ("a\0b\0") gets its final NUL; the count leaves that NUL out. A list
// that does not fit is cut, ended with two NULs, and counts size - 2.
DWORD CopyList(const std::u16string& list, LPWSTR out, DWORD size) {
    if (!out || size == 0) return 0;
    if (list.size() + 1 <= size) {
        list.copy(out, list.size());
        out[list.size()] = 0;
        if (list.empty() && size > 1) out[1] = 0;
        return static_cast<DWORD>(list.size());
    }
    if (size < 2) {
        out[0] = 0;
        return 0;
    }
    list.copy(out, size - 2);
    out[size - 2] = out[size - 1] = 0;
    return size - 2;
}

}  // namespace
}  // namespace winplat

using namespace winplat;

WINBASEAPI DWORD WINAPI GetPrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName,
                                                 LPCWSTR lpDefault, LPWSTR lpReturnedString,
                                                 DWORD nSize, LPCWSTR lpFileName) {
    std::lock_guard<std::mutex> guard(g_iniLock);
    IniFile ini = Load(lpFileName);
    if (!ini.exists) SetLastError(ERROR_FILE_NOT_FOUND);
    if (!lpAppName || !lpKeyName) {
        return CopyList(NameList(ini, lpAppName), lpReturnedString, nSize);
    }
    std::u16string value;
    if (!Lookup(ini, lpAppName, lpKeyName, &value)) {
        // The default loses its trailing blanks.
        value = WideOrEmpty(lpDefault);
        size_t last = value.find_last_not_of(u' ');
        value.resize(last == std::u16string::npos ? 0 : last + 1);
    }
    return CopyString(value, lpReturnedString, nSize);
}

// Leading digits after an optional sign; a value without digits is 0, an
// empty one gives the default.
WINBASEAPI UINT WINAPI GetPrivateProfileIntW(LPCWSTR lpAppName, LPCWSTR lpKeyName, INT nDefault,
                                             LPCWSTR lpFileName) {
    std::u16string value;
    {
        std::lock_guard<std::mutex> guard(g_iniLock);
        IniFile ini = Load(lpFileName);
        if (!lpAppName || !lpKeyName || !Lookup(ini, lpAppName, lpKeyName, &value) || value.empty())
            return static_cast<UINT>(nDefault);
    }
    size_t i = 0;
    bool negative = false;
    if (i < value.size() && (value[i] == u'-' || value[i] == u'+')) negative = value[i++] == u'-';
    uint32_t n = 0;
    for (; i < value.size() && value[i] >= u'0' && value[i] <= u'9'; ++i)
        n = n * 10 + static_cast<uint32_t>(value[i] - u'0');
    return negative ? 0u - n : n;
}

WINBASEAPI BOOL WINAPI WritePrivateProfileStringW(LPCWSTR lpAppName, LPCWSTR lpKeyName,
                                                  LPCWSTR lpString, LPCWSTR lpFileName) {
    if (!lpAppName) {
        // All three NULL only flushes the cache, which this platform lacks.
        if (lpKeyName || lpString) SetLastError(ERROR_INVALID_PARAMETER);
        return !lpKeyName && !lpString;
    }
    std::lock_guard<std::mutex> guard(g_iniLock);
    IniFile ini = Load(lpFileName);
    size_t begin, end;
    bool found = FindSection(ini, lpAppName, &begin, &end);
    if (!lpKeyName || !lpString) {
        if (!found) return TRUE;
        if (!lpKeyName) {
            ini.lines.erase(ini.lines.begin() + static_cast<long>(begin),
                            ini.lines.begin() + static_cast<long>(end));
        } else {
            size_t at = FindKey(ini, begin, end, lpKeyName, nullptr);
            if (at == end) return TRUE;
            ini.lines.erase(ini.lines.begin() + static_cast<long>(at));
        }
        return Save(ini);
    }
    std::u16string line = std::u16string(lpKeyName) + u"=" + lpString;
    if (!found) {
        ini.lines.push_back(u"[" + std::u16string(lpAppName) + u"]");
        ini.lines.push_back(line);
        return Save(ini);
    }
    size_t at = FindKey(ini, begin, end, lpKeyName, nullptr);
    if (at != end) {
        ini.lines[at] = line;
    } else {
        // After the section's last entry, ahead of blank lines and raw text.
        std::u16string k, v;
        size_t after = begin + 1;
        for (size_t i = begin + 1; i < end; ++i)
            if (Entry(ini.lines[i], &k, &v)) after = i + 1;
        ini.lines.insert(ini.lines.begin() + static_cast<long>(after), line);
    }
    return Save(ini);
}
