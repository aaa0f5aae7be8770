// A language library whose texts name themselves: string N (language code 0)
// reads "N", and each format that the checks fill reads "N:" followed by its
// conversions, so that a test reads back which message showed with which
// numbers and names. Under language code 0x1000 each format carries two
// conversions more than its callers pass ("N:" the conversions ",%d,%s").
#include <cstdio>

#include "windows.h"

namespace {

constexpr UINT kFirst = 0;
constexpr UINT kLast = 3999;
constexpr int kCount = kLast - kFirst + 1;
constexpr int kChars = 96;

struct FORMATTEXT {
    UINT id;
    const char* conversions;
};

// The formats and the conversions the checks pass to them.
const FORMATTEXT kFormats[] = {
    {3005, "%s|%s"},    {3007, "%s|%s"},
    {3008, "%s|%s"},    {3013, "%d,%d"},
    {3014, "%d,%d,%d"}, {3015, "%d,%d"},
    {3037, "%d,%d"},    {3038, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d"},
    {3186, "%d,%d"},    {3187, "%d,%d,%d"},
    {3191, "%d,%d"},    {3192, "%d,%d,%d"},
    {3196, "%d,%d"},    {3198, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d"},
};
constexpr int kFormatCount = sizeof kFormats / sizeof kFormats[0];
constexpr UINT kOverlongCode = 0x1000;

WCHAR g_texts[kCount + kFormatCount][kChars];

}  // namespace

extern "C" DECLSPEC_EXPORT WINPLAT_STRING WinplatStringTable[kCount + kFormatCount + 1];
WINPLAT_STRING WinplatStringTable[kCount + kFormatCount + 1];

namespace {

void Widen(WCHAR* out, const char* text) {
    int i = 0;
    for (; text[i] && i < kChars - 1; ++i) out[i] = static_cast<WCHAR>(text[i]);
    out[i] = 0;
}

const char* ConversionsOf(UINT id) {
    for (const FORMATTEXT& f : kFormats)
        if (f.id == id) return f.conversions;
    return nullptr;
}

struct Filler {
    Filler() {
        for (int i = 0; i < kCount; ++i) {
            UINT id = kFirst + static_cast<UINT>(i);
            char text[kChars];
            const char* conversions = ConversionsOf(id);
            if (conversions)
                std::snprintf(text, sizeof text, "%u:%s", id, conversions);
            else
                std::snprintf(text, sizeof text, "%u", id);
            Widen(g_texts[i], text);
            WinplatStringTable[i] = {id, g_texts[i]};
        }
        for (int i = 0; i < kFormatCount; ++i) {
            char text[kChars];
            std::snprintf(text, sizeof text, "%u:%s,%%d,%%s", kFormats[i].id,
                          kFormats[i].conversions);
            Widen(g_texts[kCount + i], text);
            WinplatStringTable[kCount + i] = {kFormats[i].id | kOverlongCode, g_texts[kCount + i]};
        }
        WinplatStringTable[kCount + kFormatCount] = {0, nullptr};
    }
} g_filler;

}  // namespace
