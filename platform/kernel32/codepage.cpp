// Code pages 1252, 932 and UTF-8. Code page 932's double-byte part goes
// through iconv; the rest is tables.
#include <iconv.h>

#include <atomic>
#include <cstring>
#include <string>

#include "kernel32/control.h"
#include "kernel32/paths.h"
#include "windows.h"

namespace winplat {
namespace {

std::atomic<UINT> g_acp{1252};

// 0x80-0x9F of code page 1252; bytes that code page leaves undefined map to
// the control character of the same value, as on Windows.
const char16_t k1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Windows' replacement for a byte sequence code page 932 does not define.
constexpr char16_t k932Invalid = 0x30FB;

bool Is932Lead(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// One iconv conversion of a short sequence; false when it does not map.
// Each thread keeps its two descriptors open.
bool Iconv(bool toCp932, const char* in, size_t inLen, char* out, size_t* outLen) {
    struct Descriptors {
        iconv_t toWide = ::iconv_open("UTF-16LE", "CP932");
        iconv_t toCp932 = ::iconv_open("CP932", "UTF-16LE");
        ~Descriptors() {
            for (iconv_t cd : {toWide, toCp932})
                if (cd != reinterpret_cast<iconv_t>(-1)) ::iconv_close(cd);
        }
    };
    thread_local Descriptors d;
    iconv_t cd = toCp932 ? d.toCp932 : d.toWide;
    if (cd == reinterpret_cast<iconv_t>(-1)) return false;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
    char* src = const_cast<char*>(in);
    char* dst = out;
    size_t left = *outLen;
    bool ok = ::iconv(cd, &src, &inLen, &dst, &left) != static_cast<size_t>(-1) && inLen == 0;
    *outLen -= left;
    return ok;
}

std::u16string Decode1252(const BYTE* s, size_t n) {
    std::u16string out(n, u'\0');
    for (size_t i = 0; i < n; ++i)
        out[i] = s[i] >= 0x80 && s[i] < 0xA0 ? k1252High[s[i] - 0x80] : char16_t{s[i]};
    return out;
}

// The byte of c in code page 1252, or -1.
int Encode1252(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return c;
    for (int i = 0; i < 32; ++i)
        if (k1252High[i] == c) return 0x80 + i;
    return -1;
}

char16_t Decode932Pair(BYTE lead, BYTE trail) {
    const char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    char out[4];
    size_t outLen = sizeof out;
    if (!Iconv(false, in, 2, out, &outLen) || outLen != 2) return k932Invalid;
    return static_cast<char16_t>(static_cast<BYTE>(out[0]) | (static_cast<BYTE>(out[1]) << 8));
}

std::u16string Decode932(const BYTE* s, size_t n) {
    std::u16string out;
    for (size_t i = 0; i < n; ++i) {
        BYTE b = s[i];
        if (b < 0x80) {
            out += char16_t{b};
        } else if (b >= 0xA1 && b <= 0xDF) {  // half-width katakana
            out += static_cast<char16_t>(0xFF61 + (b - 0xA1));
        } else if (Is932Lead(b) && i + 1 < n && s[i + 1] != 0) {  // NUL ends the text
            out += Decode932Pair(b, s[++i]);
        } else {
            out += k932Invalid;
        }
    }
    return out;
}

// The bytes of c in code page 932 ("" when it does not map).
std::string Encode932(char16_t c) {
    if (c < 0x80) return std::string(1, static_cast<char>(c));
    if (c >= 0xFF61 && c <= 0xFF9F) return std::string(1, static_cast<char>(0xA1 + (c - 0xFF61)));
    if (c >= 0xD800 && c < 0xE000) return {};
    const char in[2] = {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
    char out[4];
    size_t outLen = sizeof out;
    if (!Iconv(true, in, 2, out, &outLen)) return {};
    return std::string(out, outLen);
}

// The converter for a code page: 1252, 932 or UTF-8; 0 for one this
// platform lacks. Another ANSI code page a test sets converts as 1252.
UINT Resolve(UINT cp) {
    UINT acp = g_acp.load();
    if (cp == CP_ACP || cp == CP_THREAD_ACP || cp == CP_OEMCP) cp = acp;
    if (cp == 1252 || cp == 932 || cp == CP_UTF8) return cp;
    return cp == acp ? 1252 : 0;
}

int Fail(DWORD error) {
    SetLastError(error);
    return 0;
}

// Copies a converted text into a caller's buffer with the size query and
// short-buffer rules both conversions share.
template <typename T>
int Deliver(const std::basic_string<T>& text, T* out, int outSize) {
    int n = static_cast<int>(text.size());
    if (outSize == 0) return n;
    if (n > outSize) {
        std::memcpy(out, text.data(), static_cast<size_t>(outSize) * sizeof(T));
        return Fail(ERROR_INSUFFICIENT_BUFFER);
    }
    std::memcpy(out, text.data(), text.size() * sizeof(T));
    return n;
}

}  // namespace

namespace k32 {
void IdentityCodePage(UINT acp) { g_acp = acp ? acp : 1252u; }
}  // namespace k32

}  // namespace winplat

using namespace winplat;

WINBASEAPI UINT WINAPI GetACP(void) { return g_acp.load(); }

WINBASEAPI UINT WINAPI GetOEMCP(void) { return g_acp.load() == 932 ? 932 : 437; }

WINBASEAPI BOOL WINAPI IsDBCSLeadByteEx(UINT CodePage, BYTE TestChar) {
    return Resolve(CodePage) == 932 && Is932Lead(TestChar);
}

WINBASEAPI BOOL WINAPI IsDBCSLeadByte(BYTE TestChar) { return IsDBCSLeadByteEx(CP_ACP, TestChar); }

WINBASEAPI int WINAPI MultiByteToWideChar(UINT CodePage, DWORD dwFlags, LPCSTR lpMultiByteStr,
                                          int cbMultiByte, LPWSTR lpWideCharStr, int cchWideChar) {
    UINT cp = Resolve(CodePage);
    if (!cp || !lpMultiByteStr || cbMultiByte == 0 || cbMultiByte < -1 || cchWideChar < 0 ||
        (cchWideChar && !lpWideCharStr))
        return Fail(ERROR_INVALID_PARAMETER);
    size_t n =
        cbMultiByte == -1 ? std::strlen(lpMultiByteStr) + 1 : static_cast<size_t>(cbMultiByte);
    const auto* s = reinterpret_cast<const BYTE*>(lpMultiByteStr);
    std::u16string text = cp == 1252  ? Decode1252(s, n)
                          : cp == 932 ? Decode932(s, n)
                                      : Utf8ToUtf16(std::string(lpMultiByteStr, n));
    return Deliver(text, lpWideCharStr, cchWideChar);
}

// A character the code page lacks becomes the default character ('?').
WINBASEAPI int WINAPI WideCharToMultiByte(UINT CodePage, DWORD dwFlags, LPCWSTR lpWideCharStr,
                                          int cchWideChar, LPSTR lpMultiByteStr, int cbMultiByte,
                                          LPCSTR lpDefaultChar, LPBOOL lpUsedDefaultChar) {
    UINT cp = Resolve(CodePage);
    if (!cp || !lpWideCharStr || cchWideChar == 0 || cchWideChar < -1 || cbMultiByte < 0 ||
        (cbMultiByte && !lpMultiByteStr) || (cp == CP_UTF8 && (lpDefaultChar || lpUsedDefaultChar)))
        return Fail(ERROR_INVALID_PARAMETER);
    std::u16string in =
        cchWideChar == -1
            ? std::u16string(lpWideCharStr, std::char_traits<char16_t>::length(lpWideCharStr) + 1)
            : std::u16string(lpWideCharStr, static_cast<size_t>(cchWideChar));
    std::string out;
    bool usedDefault = false;
    std::string fallback(1, lpDefaultChar ? *lpDefaultChar : '?');
    if (cp == CP_UTF8) {
        out = Utf16ToUtf8(in);
    } else {
        out.reserve(in.size());
        for (char16_t c : in) {
            if (c < 0x80) {  // the same byte in both code pages
                out += static_cast<char>(c);
                continue;
            }
            std::string bytes;
            if (cp == 1252) {
                int b = Encode1252(c);
                if (b >= 0) bytes = std::string(1, static_cast<char>(b));
            } else {
                bytes = Encode932(c);
            }
            if (bytes.empty()) {
                bytes = fallback;
                usedDefault = true;
            }
            out += bytes;
        }
    }
    if (lpUsedDefaultChar) *lpUsedDefaultChar = usedDefault;
    return Deliver(out, lpMultiByteStr, cbMultiByte);
}
