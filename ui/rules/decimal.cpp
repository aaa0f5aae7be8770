#include <climits>

#include "utils.h"

namespace {

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

// Past this the value is clamped; it stays far inside 64 bits even after
// the fraction digits are scaled in.
constexpr LONGLONG kCap = LONGLONG(INT_MAX) + 1;

LONGLONG Shift(LONGLONG value, int digit) {
    value = value * 10 + digit;
    return value > kCap ? kCap : value;
}

// "-digits.fraction" as value x 10^decimals, keeping at most `decimals`
// fraction digits.
int ParseFixed(LPCWSTR text, int decimals) {
    bool negative = *text == u'-';
    if (negative) ++text;
    LONGLONG value = 0;
    for (; IsDigit(*text); ++text) value = Shift(value, *text - u'0');
    int kept = 0;
    if (decimals > 0 && *text == u'.') {
        for (++text; kept < decimals && IsDigit(*text); ++kept, ++text)
            value = Shift(value, *text - u'0');
    }
    for (; kept < decimals; ++kept) value = Shift(value, 0);
    if (negative) value = -value;
    if (value > INT_MAX) return INT_MAX;
    return static_cast<int>(value);  // -kCap is INT_MIN
}

}  // namespace

int IntToWStr(int value, LPWSTR dest) {
    // The magnitude as unsigned, so that INT_MIN has one too.
    UINT magnitude = value < 0 ? 0u - static_cast<UINT>(value) : static_cast<UINT>(value);
    int n = 0;
    do {
        dest[n++] = static_cast<WCHAR>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) dest[n++] = u'-';
    dest[n] = 0;
    WStrReverse(dest);
    return n;
}

int WStrToInt(LPCWSTR text) { return ParseFixed(text, 0); }

int WStrToTenths(LPCWSTR text) { return ParseFixed(text, 1); }

int WStrToHundredths(LPCWSTR text) { return ParseFixed(text, 2); }
