// Number texts: parsing in the spin formats' smallest unit, saturated at
// the range of int, and formatting through the value's magnitude.
#include "ctlproto.h"
#include "glyph/glyph.h"
#include "textutil.h"

namespace ctls {
namespace {

// The spin formats with decimals or a unit; any other is a plain integer.
struct NumberFormat {
    DWORD format;
    int decimals;
    LPCWSTR suffix;
};
const NumberFormat kFormats[] = {
    {ZSF_MM1, 1, TEXT(" mm")}, {ZSF_INCH2, 2, TEXT(" inch")}, {ZSF_PERCENT, 0, TEXT(" %")},
    {ZSF_MM, 0, TEXT(" mm")},  {ZSF_DEC1, 1, TEXT("")},       {ZSF_DEC2, 2, TEXT("")},
};

const NumberFormat* Find(DWORD format) {
    for (const NumberFormat& f : kFormats)
        if (f.format == format) return &f;
    return nullptr;
}

}  // namespace

int FormatDecimals(DWORD format) {
    const NumberFormat* f = Find(format);
    return f ? f->decimals : 0;
}

LPCWSTR FormatSuffix(DWORD format) {
    const NumberFormat* f = Find(format);
    return f ? f->suffix : TEXT("");
}

}  // namespace ctls

namespace {

using ctls::FormatDecimals;

// One more than INT_MAX: the magnitude of the most negative int.
constexpr unsigned long long kMagnitudeCap = 0x80000000ull;

bool IsDigit(WCHAR c) { return c >= u'0' && c <= u'9'; }

bool IsDecimalFormat(DWORD format) { return FormatDecimals(format) > 0; }

unsigned long long Shifted(unsigned long long magnitude, unsigned digit) {
    unsigned long long next = magnitude * 10 + digit;
    return next > kMagnitudeCap ? kMagnitudeCap : next;
}

// Digits up to the first other character; -1 without a first digit.
long long ReadInteger(LPCWSTR text) {
    if (!IsDigit(*text)) return -1;
    unsigned long long magnitude = 0;
    for (; IsDigit(*text); ++text) magnitude = Shifted(magnitude, unsigned(*text - u'0'));
    return static_cast<long long>(magnitude);
}

// Digits and one '.', at most the format's decimals after it, scaled to
// that many decimals; -1 without a digit.
long long ReadDecimal(LPCWSTR text, int decimals) {
    unsigned long long magnitude = 0;
    bool digitSeen = false, pointSeen = false;
    int taken = 0;
    for (; IsDigit(*text) || *text == u'.'; ++text) {
        if (*text == u'.') {
            if (pointSeen) break;
            pointSeen = true;
            continue;
        }
        if (pointSeen && taken == decimals) break;
        magnitude = Shifted(magnitude, unsigned(*text - u'0'));
        digitSeen = true;
        if (pointSeen) ++taken;
    }
    if (!digitSeen) return -1;
    for (; taken < decimals; ++taken) magnitude = Shifted(magnitude, 0);
    return static_cast<long long>(magnitude);
}

}  // namespace

int ZmlParseNumber(LPCWSTR text, DWORD format) {
    if (!text) return -1;
    bool negative = *text == u'-';
    if (negative && !IsDigit(*(++text))) return -1;  // a '-' needs a digit after it
    long long magnitude =
        IsDecimalFormat(format) ? ReadDecimal(text, FormatDecimals(format)) : ReadInteger(text);
    if (magnitude < 0) return -1;
    if (negative) return static_cast<int>(-magnitude);
    return static_cast<int>(magnitude < 0x7FFFFFFFll ? magnitude : 0x7FFFFFFFll);
}

int ZmlFormatInt(int value, LPWSTR out) {
    if (!out) return 0;
    unsigned magnitude =
        value < 0 ? 0u - static_cast<unsigned>(value) : static_cast<unsigned>(value);
    int length = 0;
    do {
        out[length++] = static_cast<WCHAR>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) out[length++] = u'-';
    out[length] = 0;
    WStrReverse(out);
    return length;
}
