// wsprintfW/wsprintfA and DbgPrint. The three share one formatter; they
// differ in what %s takes and in how text of the other width is converted.
// LONG is 32 bits, so %ld reads an int-sized argument as on Windows.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <type_traits>
#include <vector>

#include "kernel32/control.h"
#include "kernel32/paths.h"
#include "windows.h"

namespace winplat {
namespace {

// wsprintf writes at most this many characters, the terminator included.
constexpr size_t kWsprintfLimit = 1024;

struct Spec {
    bool left = false, zero = false, alt = false, plus = false, space = false;
    int width = 0;
    // -1 means no precision was given, which differs from an explicit 0: "%d" prints 0 as "0",
    // while "%.0d" prints no digit for it.
    int precision = -1;
    char size = 0;  // 'h', 'l', 'w' or 'L' (64-bit)
    char type = 0;
};

std::u16string AnsiToWide(const char* s) {
    int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    // The count includes the terminator because the length passed is -1, so the last character is
    // dropped below. A failed conversion starts from one NUL and ends as empty text, which keeps
    // size() - 1 from wrapping.
    std::u16string w(static_cast<size_t>(n > 0 ? n : 1), u'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, s, -1, w.data(), n);
    w.resize(w.size() - 1);
    return w;
}

std::string WideToAnsi(const char16_t* s) {
    int n = WideCharToMultiByte(CP_ACP, 0, s, -1, nullptr, 0, nullptr, nullptr);
    std::string a(static_cast<size_t>(n > 0 ? n : 1), '\0');
    if (n > 0) WideCharToMultiByte(CP_ACP, 0, s, -1, a.data(), n, nullptr, nullptr);
    a.resize(a.size() - 1);
    return a;
}

// Output policies: the character type and how narrow and wide arguments
// become output text. Narrow output is ANSI for wsprintfA, UTF-8 for DbgPrint.
struct WideOut {
    using Char = char16_t;
    static std::u16string Narrow(const char* s) { return AnsiToWide(s); }
    static std::u16string Wide(const char16_t* s) { return s; }
};

struct AnsiOut {
    using Char = char;
    static std::string Narrow(const char* s) { return s; }
    static std::string Wide(const char16_t* s) { return WideToAnsi(s); }
};

struct Utf8Out {
    using Char = char;
    static std::string Narrow(const char* s) { return s; }
    static std::string Wide(const char16_t* s) { return Utf16ToUtf8(s); }
};

// Expects f just past the '%' and returns the position after the type character. "-8.3lX" gives
// left, width 8, precision 3, size 'l' and type 'X'.
template <typename F>
const F* ParseSpec(const F* f, Spec* s) {
    for (;; ++f) {
        if (*f == '-')
            s->left = true;
        else if (*f == '0')
            s->zero = true;
        else if (*f == '#')
            s->alt = true;
        else if (*f == '+')
            s->plus = true;
        else if (*f == ' ')
            s->space = true;
        else
            break;
    }
    // The flag loop has already taken leading zeros, so "08" arrives here as the zero flag and
    // width 8.
    for (; *f >= '0' && *f <= '9'; ++f) s->width = s->width * 10 + (*f - '0');
    if (*f == '.') {
        // A dot without digits counts as precision 0.
        s->precision = 0;
        for (++f; *f >= '0' && *f <= '9'; ++f) s->precision = s->precision * 10 + (*f - '0');
    }
    if (*f == 'h' || *f == 'w') {
        s->size = static_cast<char>(*f++);
    } else if (*f == 'l') {
        s->size = 'l';
        if (*++f == 'l') s->size = 'L', ++f;
    } else if (f[0] == 'I' && f[1] == '6' && f[2] == '4') {
        // The && chain stops at the first mismatch, so a format that ends after 'I' is not read
        // past its NUL.
        s->size = 'L', f += 3;
    }
    s->type = static_cast<char>(*f);
    // At the end of the format f stays on the NUL, so that the loop in Format stops there.
    return *f ? f + 1 : f;
}

// The width is a minimum: longer text is kept whole. Only spaces are added here, since Number has
// put in its zeros beforehand.
template <typename C>
void Pad(std::basic_string<C>& out, const std::basic_string<C>& body, const Spec& s) {
    size_t width = static_cast<size_t>(s.width);
    size_t fill = body.size() < width ? width - body.size() : 0;
    if (!s.left) out.append(fill, C(' '));
    out += body;
    if (s.left) out.append(fill, C(' '));
}

// Takes one argument and splits it into sign and magnitude, so that digits, precision zeros,
// prefix and width can be added in that order. The list comes by pointer so that the next
// conversion continues after this argument.
template <typename C>
void Number(std::basic_string<C>& out, const Spec& s, va_list* ap) {
    bool isSigned = s.type == 'd' || s.type == 'i';
    uint64_t magnitude;
    bool negative = false;
    if (s.size == 'L') {
        int64_t v = va_arg(*ap, int64_t);
        negative = isSigned && v < 0;
        // Negating as unsigned also works for the lowest int64_t, whose magnitude,
        // 9223372036854775808, has no signed form.
        magnitude = negative ? 0 - static_cast<uint64_t>(v) : static_cast<uint64_t>(v);
    } else if (s.type == 'p') {
        magnitude = reinterpret_cast<uintptr_t>(va_arg(*ap, void*));
    } else {
        int v = va_arg(*ap, int);
        // A short arrives promoted to int, so it is cut back to 16 bits: 65535 prints as -1 with
        // %hd, and -1 as 65535 with %hu.
        if (s.size == 'h') v = isSigned ? static_cast<short>(v) : static_cast<unsigned short>(v);
        negative = isSigned && v < 0;
        magnitude = isSigned ? (negative ? 0u - static_cast<uint32_t>(v) : static_cast<uint32_t>(v))
                             : static_cast<uint32_t>(v);
    }
    unsigned base = s.type == 'x' || s.type == 'X' || s.type == 'p' ? 16 : 10;
    const char* digits = s.type == 'x' ? "0123456789abcdef" : "0123456789ABCDEF";
    std::basic_string<C> num;
    // The body runs before the test so that 0 still yields one digit.
    do {
        num.insert(num.begin(), C(digits[magnitude % base]));
        magnitude /= base;
    } while (magnitude);
    // Pointers ignore the precision and show their full width, 16 digits where a pointer has 8
    // bytes.
    int minDigits = s.type == 'p' ? static_cast<int>(2 * sizeof(void*)) : s.precision;
    if (minDigits >= 0 && static_cast<int>(num.size()) < minDigits)
        num.insert(num.begin(), static_cast<size_t>(minDigits) - num.size(), C('0'));
    if (s.precision == 0 && num == std::basic_string<C>(1, C('0'))) num.clear();
    std::basic_string<C> prefix;
    if (negative)
        prefix = C('-');
    else if (isSigned && s.plus)
        prefix = C('+');
    else if (isSigned && s.space)
        prefix = C(' ');
    if (s.alt && base == 16 && s.type != 'p') prefix += {C('0'), C(s.type)};
    // Zeros go between prefix and digits: 42 with "%+06d" has 3 characters in use, gets 3 zeros
    // and becomes "+00042". Left alignment or a precision turns the zero flag off.
    if (s.zero && !s.left && s.precision < 0) {
        size_t used = prefix.size() + num.size();
        if (used < static_cast<size_t>(s.width)) num.insert(num.begin(), s.width - used, C('0'));
    }
    Pad(out, prefix + num, s);
}

// What %s, %c and their sized forms mean: in the W form the plain ones are
// wide, in the narrow forms they are narrow; h makes narrow, l and w wide.
template <typename C>
bool WideArgument(const Spec& s) {
    // The size is tested before the letter's case, so %hS is narrow and %ls wide in both forms.
    if (s.size == 'h') return false;
    if (s.size == 'l' || s.size == 'w') return true;
    bool upper = s.type == 'S' || s.type == 'C';
    // An upper-case letter flips the default: %S is narrow for wide output and wide for narrow
    // output.
    return std::is_same_v<C, char16_t> != upper;
}

template <typename P, typename C = typename P::Char>
void TextArgument(std::basic_string<C>& out, const Spec& s, va_list* ap) {
    bool wide = WideArgument<C>(s);
    std::basic_string<C> body;
    if (s.type == 'c' || s.type == 'C') {
        // Characters passed through "..." are promoted to int, so they must be read as one.
        int c = va_arg(*ap, int);
        if (wide) {
            const char16_t w[2] = {static_cast<char16_t>(c), 0};
            body = P::Wide(w);
        } else {
            const char a[2] = {static_cast<char>(c), 0};
            body = P::Narrow(a);
        }
    } else if (wide) {
        const auto* w = va_arg(*ap, const char16_t*);
        // The substitute text obeys precision and width too: a null pointer with "%.3s" prints
        // "(nu".
        body = P::Wide(w ? w : u"(null)");
    } else {
        const auto* a = va_arg(*ap, const char*);
        body = P::Narrow(a ? a : "(null)");
    }
    // The cut comes after conversion, so precision counts units of the output, and before padding,
    // so the width still holds.
    if (s.precision >= 0 && body.size() > static_cast<size_t>(s.precision))
        body.resize(s.precision);
    Pad(out, body, s);
}

template <typename P, typename F, typename C = typename P::Char>
std::basic_string<C> Format(const F* f, va_list args) {
    // The helpers need a va_list*. Where va_list is an array type, the parameter has decayed to a
    // pointer and its address has the wrong type; a local copy avoids that.
    va_list ap;
    va_copy(ap, args);
    std::basic_string<C> out;
    while (*f) {
        if (*f != '%') {
            out += C(*f++);
            continue;
        }
        // A fresh Spec for each conversion keeps flags from carrying over to the next.
        Spec s;
        f = ParseSpec(f + 1, &s);
        switch (s.type) {
        case 'd':
        case 'i':
        case 'u':
        case 'x':
        case 'X':
        case 'p': Number(out, s, &ap); break;
        case 's':
        case 'S':
        case 'c':
        case 'C': TextArgument<P>(out, s, &ap); break;
        // The format ended inside a conversion; nothing is printed for it.
        case 0: break;
        default: out += C(s.type); break;  // "%%" and unknown types print the character
        }
    }
    va_end(ap);
    return out;
}

// The caller's buffer must hold the text and its terminator, up to 1024 characters. A text of 2000
// is cut to 1023, and the returned count leaves the terminator out.
template <typename C>
int CopyLimited(const std::basic_string<C>& text, C* out) {
    size_t n = text.size() < kWsprintfLimit - 1 ? text.size() : kWsprintfLimit - 1;
    std::memcpy(out, text.data(), n * sizeof(C));
    out[n] = 0;
    return static_cast<int>(n);
}

// lock guards lines; code that touches lines must hold it.
struct DebugLog {
    std::mutex lock;
    std::vector<std::string> lines;
};

DebugLog& TheLog() {
    // Never deleted, so static destructors can still log.
    static DebugLog* log = new DebugLog;
    return *log;
}

// An empty variable counts as unset. The "%s" keeps percent signs in the text from being read as
// conversions. The echo happens before the lock is taken, so threads may appear on stderr in
// another order than in the log.
void Record(const std::string& text) {
    if (const char* env = std::getenv("WINPLAT_DEBUG"); env && *env)
        std::fprintf(stderr, "%s", text.c_str());
    DebugLog& log = TheLog();
    std::lock_guard<std::mutex> guard(log.lock);
    log.lines.push_back(text);
}

}  // namespace

namespace k32 {

std::vector<std::string> DebugLines() {
    DebugLog& log = TheLog();
    std::lock_guard<std::mutex> guard(log.lock);
    // The copy is made while the guard is still held, so the caller can read it without the lock.
    return log.lines;
}

void DebugClear() {
    DebugLog& log = TheLog();
    std::lock_guard<std::mutex> guard(log.lock);
    log.lines.clear();
}

}  // namespace k32
}  // namespace winplat

using namespace winplat;

WINBASEAPI int wvsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, va_list arglist) {
    // Format reads a copy of arglist, and ending the original is left to the caller.
    return CopyLimited(Format<WideOut>(lpFmt, arglist), lpOut);
}

WINBASEAPI int wsprintfW(LPWSTR lpOut, LPCWSTR lpFmt, ...) {
    va_list ap;
    va_start(ap, lpFmt);
    int n = wvsprintfW(lpOut, lpFmt, ap);
    va_end(ap);
    return n;
}

WINBASEAPI int wsprintfA(LPSTR lpOut, LPCSTR lpFmt, ...) {
    va_list ap;
    va_start(ap, lpFmt);
    int n = CopyLimited(Format<AnsiOut>(lpFmt, ap), lpOut);
    va_end(ap);
    return n;
}

WINBASEAPI int lstrlenW(LPCWSTR lpString) {
    // A null string has length 0.
    return lpString ? static_cast<int>(std::char_traits<char16_t>::length(lpString)) : 0;
}

WINBASEAPI int lstrlenA(LPCSTR lpString) {
    return lpString ? static_cast<int>(std::strlen(lpString)) : 0;
}

// Recorded as UTF-8; echoed to stderr when WINPLAT_DEBUG is set.
WINBASEAPI ULONG DbgPrint(PCSTR Format, ...) {
    va_list ap;
    va_start(ap, Format);
    // The parameter named Format hides the function template, hence the qualified name.
    std::string text = winplat::Format<Utf8Out>(Format, ap);
    va_end(ap);
    Record(text);
    return 0;
}

WINBASEAPI void WINAPI OutputDebugStringW(LPCWSTR lpOutputString) {
    // The text is recorded without formatting, so percent signs in it stay as they are.
    Record(Utf16ToUtf8(WideOrEmpty(lpOutputString)));
}
