// The spin box's value as text: decimal digits with the format's decimals
// and unit, as the dialog writes it into the buddy.
#include "frame/frame.h"
#include "glyph/glyph.h"
#include "spin/spin.h"
#include "textutil.h"

namespace ctls {
namespace {

// Room for a sign, ten digits, a point, a padding zero and the longest
// suffix: less than the caller's kSpinText.
constexpr int kFormatRoom = 24;
static_assert(kFormatRoom <= kSpinText);

// The last `decimals` digits become the fraction, with '0' for an empty
// integer part and zeros before the digits of a short fraction.
void WithDecimals(LPCWSTR digits, int decimals, LPWSTR out) {
    int n = 0;
    if (*digits == u'-') out[n++] = *digits++;
    int d = WStrLen(digits);
    int k = d < decimals ? d : decimals;
    for (int i = 0; i < d - k; ++i) out[n++] = digits[i];
    if (d == k) out[n++] = u'0';
    out[n++] = u'.';
    for (int i = k; i < decimals; ++i) out[n++] = u'0';
    for (int i = d - k; i < d; ++i) out[n++] = digits[i];
    out[n] = 0;
}

}  // namespace

int FormatSpinValue(HWND spin, WPARAM source, LPWSTR out) {
    DWORD format = static_cast<DWORD>(GetWindowLongW(spin, kSpinFormat));
    int value = source == 1 ? ReadBuddyValue(spin) : GetWindowLongW(spin, kSpinValue);
    WCHAR digits[kFormatRoom], text[kFormatRoom];
    ZmlFormatInt(value, digits);
    int decimals = FormatDecimals(format);
    if (decimals)
        WithDecimals(digits, decimals, text);
    else
        WStrCpy(text, digits);
    WStrCat(text, FormatSuffix(format));
    if (out) WStrCpy(out, text);
    return value;
}

}  // namespace ctls
