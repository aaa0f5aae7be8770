// Where the log goes: the log folder and maximum size under the print-log
// key, the log file name in the printer's data, and the computer name. A
// missing value is stored with its default; a value that is there but
// cannot be read is left alone and the default used for this record.
#include <cstring>
#include <iterator>
#include <string>

#include "printlog/logparts.h"

namespace {

constexpr DWORD kTextBytes = 512;
constexpr DWORD kTextChars = kTextBytes / sizeof(WCHAR);
constexpr DWORD kDefaultMaxSize = 64;
const WCHAR kLogKey[] = TEXT("SOFTWARE\\VORDA\\PrintLog");
const WCHAR kPrintersKey[] = TEXT("System\\CurrentControlSet\\control\\Print\\printers\\");
const WCHAR kDriverDataKey[] = TEXT("\\PrinterDriverData");
const WCHAR kComputerKey[] = TEXT("SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName");

size_t Length(LPCWSTR s) { return std::char_traits<char16_t>::length(s); }

// A REG_SZ value of at most 512 bytes, terminated within them; a value of
// another type or an empty text cannot be used.
LSTATUS QueryText(HKEY key, LPCWSTR name, WCHAR (&out)[kTextChars]) {
    DWORD type = REG_NONE, size = kTextBytes;
    LSTATUS st = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(out), &size);
    if (st != ERROR_SUCCESS) return st;
    if (type != REG_SZ) return ERROR_INVALID_DATA;
    DWORD chars = size / sizeof(WCHAR);
    out[chars < kTextChars ? chars : kTextChars - 1] = 0;
    return out[0] ? ERROR_SUCCESS : ERROR_INVALID_DATA;
}

LSTATUS QueryDword(HKEY key, LPCWSTR name, DWORD* out) {
    DWORD type = REG_NONE, size = sizeof *out;
    LSTATUS st = RegQueryValueExW(key, name, nullptr, &type, reinterpret_cast<LPBYTE>(out), &size);
    if (st == ERROR_SUCCESS && (type != REG_DWORD || size != sizeof *out)) st = ERROR_INVALID_DATA;
    return st;
}

// The key, opened or else created; NULL when neither can be done.
HKEY OpenOrCreate(LPCWSTR path) {
    HKEY key = nullptr;
    const REGSAM access = KEY_QUERY_VALUE | KEY_SET_VALUE;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, access, &key) == ERROR_SUCCESS) return key;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, access, nullptr, &key, nullptr) ==
        ERROR_SUCCESS)
        return key;
    return nullptr;
}

// The text value, or its default: stored when the value is missing.
void TextOrDefault(HKEY key, LPCWSTR name, LPCWSTR fallback, WCHAR (&out)[kTextChars]) {
    LSTATUS st = key ? QueryText(key, name, out) : ERROR_INVALID_HANDLE;
    if (st == ERROR_SUCCESS) return;
    size_t n = Length(fallback);
    if (n >= kTextChars) n = kTextChars - 1;
    std::memcpy(out, fallback, n * sizeof(WCHAR));
    out[n] = 0;
    if (st == ERROR_FILE_NOT_FOUND)
        RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(out),
                       static_cast<DWORD>((n + 1) * sizeof(WCHAR)));
}

DWORD DwordOrDefault(HKEY key, LPCWSTR name, DWORD fallback) {
    DWORD value = 0;
    LSTATUS st = key ? QueryDword(key, name, &value) : ERROR_INVALID_HANDLE;
    if (st == ERROR_SUCCESS) return value;
    if (st == ERROR_FILE_NOT_FOUND)
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&fallback),
                       sizeof fallback);
    return fallback;
}

// Windows directory + "\temp\Printlog".
void DefaultFolder(WCHAR (&out)[kTextChars]) {
    static const WCHAR kSub[] = TEXT("\\temp\\Printlog");
    UINT n = GetWindowsDirectoryW(out, kTextChars);
    if (n == 0 || n + std::size(kSub) > kTextChars) n = 0;
    std::memcpy(out + n, kSub, sizeof kSub);
}

// Model name + ".log".
void DefaultFile(const PRINTLOG* log, WCHAR (&out)[kTextChars]) {
    static const WCHAR kExt[] = TEXT(".log");
    int n = MultiByteToWideChar(CP_ACP, 0, log->aszText[PLT_MODEL], -1, out,
                                static_cast<int>(kTextChars - std::size(kExt) + 1));
    n = n > 0 ? n - 1 : 0;
    std::memcpy(out + n, kExt, sizeof kExt);
}

// "System\...\printers\" + printer + "\PrinterDriverData"; FALSE when the
// printer has no name or the path does not fit.
BOOL PrinterDataKey(const PRINTLOG* log, LPWSTR path) {
    size_t a = Length(kPrintersKey), b = Length(log->wszPrinter), c = Length(kDriverDataKey);
    if (b == 0 || a + b + c >= MAX_PATH) return FALSE;
    std::memcpy(path, kPrintersKey, a * sizeof(WCHAR));
    std::memcpy(path + a, log->wszPrinter, b * sizeof(WCHAR));
    std::memcpy(path + a + b, kDriverDataKey, (c + 1) * sizeof(WCHAR));
    return TRUE;
}

void CloseKey(HKEY key) {
    if (key) RegCloseKey(key);
}

}  // namespace

void ReadLogPlace(const PRINTLOG* log, LPWSTR keyPath, LOGPLACE* out) {
    WCHAR text[kTextChars], fallback[kTextChars];
    HKEY key = OpenOrCreate(kLogKey);
    DefaultFolder(fallback);
    TextOrDefault(key, TEXT("LogFileDirectory"), fallback, text);
    LogAnsiText(out->szFolder, PLOG_TEXT_SIZE, text, kTextChars);
    out->dwMaxSize = DwordOrDefault(key, TEXT("MaxLogFileSize"), kDefaultMaxSize);
    CloseKey(key);
    key = PrinterDataKey(log, keyPath) ? OpenOrCreate(keyPath) : nullptr;
    DefaultFile(log, fallback);
    TextOrDefault(key, TEXT("LogFileName"), fallback, text);
    LogAnsiText(out->szFile, PLOG_TEXT_SIZE, text, kTextChars);
    CloseKey(key);
}

void ReadComputerName(char* out, size_t size) {
    WCHAR text[kTextChars];
    HKEY key = nullptr;
    out[0] = 0;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kComputerKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return;
    if (QueryText(key, TEXT("ComputerName"), text) == ERROR_SUCCESS)
        LogAnsiText(out, size, text, kTextChars);
    RegCloseKey(key);
}
