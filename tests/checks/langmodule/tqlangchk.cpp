// A language library whose texts name themselves: string N (language codes 0
// and 0xF000, the domestic language of single-language models) reads "N", and
// each format that the checks fill reads "N:" followed by its
// conversions, so that a test reads back which message showed with which
// numbers and names. Under language code 0x1000 each format carries two
// conversions more than its callers pass ("N:" the conversions ",%d,%s").
// The strings fetched by their bare numbers (names of values, sections,
// keys, bitmaps and icons) carry their real names instead, as every language
// library holds them: at the bare number, and at N OR 0xF000 where the
// libraries give a name under the language code too. It exports EnableModule, so that it can stand
// in for any language library of the driver directory.
// Under 0x2000 the formats of kWideFormats write some 1,000 characters;
// under 0x4000 every string reads its number, names included; under 0x8000
// the form-file dialog's filter and title are overlong and its second filter
// empty.
#include <cstdio>

#include "modproto.h"
#include "windows.h"

#include "langnames.h"

namespace {

constexpr UINT kFirst = 0;
constexpr UINT kLast = 4099;
constexpr int kCount = kLast - kFirst + 1;
constexpr int kChars = 96;

struct FORMATTEXT {
    UINT id;
    const char* conversions;
};

// The formats and the conversions the checks pass to them.
const FORMATTEXT kFormats[] = {
    {1534, "%d,%d;"},
    {1535, "%d,%d,%d,%d;"},
    {1538, "%d;"},
    {3005, "%s|%s"},
    {3007, "%s|%s"},
    {3008, "%s|%s"},
    {3013, "%d,%d"},
    {3014, "%d,%d,%d"},
    {3015, "%d,%d"},
    {3037, "%d,%d"},
    {3038, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d"},
    {3186, "%d,%d"},
    {3187, "%d,%d,%d"},
    {3191, "%d,%d"},
    {3192, "%d,%d,%d"},
    {3196, "%d,%d"},
    {3198, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d"},
    {3272, "%d,%d"},
};
// The Duplex page's range labels: millimetres, tenths of an inch.
const FORMATTEXT kDuplexFormats[] = {
    {2732, "%d,%d"},
    {2733, "%d,%d,%d,%d"},
    {2735, "%d,%d"},
    {2736, "%d,%d,%d,%d"},
};

// The Option page's memory texts: the total, and the total with the added
// memory.
const FORMATTEXT kOptionPageFormats[] = {
    {1180, "%d"},
    {1181, "%d,%d"},
    {1182, "%d"},
};

// The user-size dialog's range labels: millimetres, hundredths of an inch.
const FORMATTEXT kUserSizeFormats[] = {
    {1320, "%d,%d,%d,%d"},
    {1321, "%d,%d,%d,%d"},
    {1322, "%d,%d,%d,%d"},
    {1323, "%d,%d,%d,%d"},
};

// The range texts of the watermark edit dialogs.
const FORMATTEXT kWatermarkFormats[] = {
    {2794, "%d,%d"},
    {2795, "%d,%d,%d,%d"},
};

// The Scaling page's zoom range.
const FORMATTEXT kScalingFormats[] = {
    {1330, "%d,%d"},
};

// The Booklet page's gutter range: millimetres, tenths of an inch.
const FORMATTEXT kBookletFormats[] = {
    {47, "%d,%d"},
    {48, "%d,%d,%d,%d"},
};

// The Layout page's enlargement labels and overlap ranges: millimetres,
// tenths of an inch.
const FORMATTEXT kLayoutFormats[] = {
    {10, "%d"}, {11, "%d"}, {19, "%d,%d"}, {20, "%d,%d,%d,%d"}, {22, "%d,%d"}, {23, "%d,%d,%d,%d"},
};

struct FORMATTABLE {
    const FORMATTEXT* rows;
    int count;
};
constexpr FORMATTABLE kFormatTables[] = {
    {kFormats, sizeof kFormats / sizeof kFormats[0]},
    {kDuplexFormats, sizeof kDuplexFormats / sizeof kDuplexFormats[0]},
    {kOptionPageFormats, sizeof kOptionPageFormats / sizeof kOptionPageFormats[0]},
    {kUserSizeFormats, sizeof kUserSizeFormats / sizeof kUserSizeFormats[0]},
    {kWatermarkFormats, sizeof kWatermarkFormats / sizeof kWatermarkFormats[0]},
    {kScalingFormats, sizeof kScalingFormats / sizeof kScalingFormats[0]},
    {kBookletFormats, sizeof kBookletFormats / sizeof kBookletFormats[0]},
    {kLayoutFormats, sizeof kLayoutFormats / sizeof kLayoutFormats[0]},
};

constexpr int CountFormats() {
    int n = 0;
    for (const FORMATTABLE& t : kFormatTables) n += t.count;
    return n;
}
constexpr int kFormatCount = CountFormats();

// Format n of all the tables, in table order.
const FORMATTEXT& FormatAt(int n) {
    for (const FORMATTABLE& t : kFormatTables) {
        if (n < t.count) return t.rows[n];
        n -= t.count;
    }
    return kFormats[0];
}
constexpr UINT kOverlongCode = 0x1000;
constexpr UINT kDomesticCode = 0xF000;
constexpr UINT kWideCode = 0x2000;
// Every string its number, names included, so that texts that share their
// numbers with names can be told apart.
constexpr UINT kNumbersCode = 0x4000;

// Formats that write some 1,000 characters, more than a description line
// holds.
const WINPLAT_STRING kWideFormats[] = {
    {3272 | kWideCode, TEXT("3272:%01000d,%d")},
};
constexpr int kWideCount = sizeof kWideFormats / sizeof kWideFormats[0];

// Under 0x8000 the form-file dialog's texts are longer than the parts of
// the block they are copied into (260 characters), and the second filter
// is empty.
constexpr UINT kLongDialogCode = 0x8000;
#define TQ_REPEAT10(s) s s s s s s s s s s
#define TQ_REPEAT100(s) TQ_REPEAT10(TQ_REPEAT10(s))
const WINPLAT_STRING kLongDialogTexts[] = {
    {1342 | kLongDialogCode,
     TEXT("") TQ_REPEAT100("F") TQ_REPEAT100("F") "|*.vof|" TQ_REPEAT100("G") "|*.*|"},
    {1343 | kLongDialogCode, TEXT("")},
    {1925 | kLongDialogCode, TEXT("") TQ_REPEAT100("T") TQ_REPEAT100("T") TQ_REPEAT100("T")},
};
#undef TQ_REPEAT100
#undef TQ_REPEAT10
constexpr int kLongDialogCount = sizeof kLongDialogTexts / sizeof kLongDialogTexts[0];
constexpr int kEntries = 3 * kCount + kFormatCount + kWideCount + kLongDialogCount;

WCHAR g_texts[kCount + kFormatCount][kChars];

PVOID kNoFunctions[1] = {nullptr};

}  // namespace

extern "C" DECLSPEC_EXPORT BOOL WINAPI EnableModule(DWORD version, LPDWORD count, PVOID* table) {
    if (!ModuleLevelAccepted(version) || !count || !table) return FALSE;
    *count = 0;
    *table = kNoFunctions;
    return TRUE;
}

extern "C" DECLSPEC_EXPORT void WINAPI DisableModule(void) {}

extern "C" DECLSPEC_EXPORT WINPLAT_STRING WinplatStringTable[kEntries + 1];
WINPLAT_STRING WinplatStringTable[kEntries + 1];

namespace {

void Widen(WCHAR* out, const char* text) {
    int i = 0;
    for (; text[i] && i < kChars - 1; ++i) out[i] = static_cast<WCHAR>(text[i]);
    out[i] = 0;
}

const LANGNAME* NameOf(UINT id) {
    for (const LANGNAME* n = kLangNames; n->text; ++n)
        if (n->id == id) return n;
    return nullptr;
}

const char* ConversionsOf(UINT id) {
    for (int i = 0; i < kFormatCount; ++i)
        if (FormatAt(i).id == id) return FormatAt(i).conversions;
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
            const LANGNAME* name = NameOf(id);
            WinplatStringTable[i] = {id, name ? name->text : g_texts[i]};
            WinplatStringTable[kCount + i] = {id | kDomesticCode,
                                              name && name->shared ? name->text : g_texts[i]};
        }
        for (int i = 0; i < kFormatCount; ++i) {
            char text[kChars];
            const FORMATTEXT& f = FormatAt(i);
            std::snprintf(text, sizeof text, "%u:%s,%%d,%%s", f.id, f.conversions);
            Widen(g_texts[kCount + i], text);
            WinplatStringTable[2 * kCount + i] = {f.id | kOverlongCode, g_texts[kCount + i]};
        }
        for (int i = 0; i < kWideCount; ++i)
            WinplatStringTable[2 * kCount + kFormatCount + i] = kWideFormats[i];
        for (int i = 0; i < kCount; ++i)
            WinplatStringTable[2 * kCount + kFormatCount + kWideCount + i] = {
                (kFirst + static_cast<UINT>(i)) | kNumbersCode, g_texts[i]};
        for (int i = 0; i < kLongDialogCount; ++i)
            WinplatStringTable[3 * kCount + kFormatCount + kWideCount + i] = kLongDialogTexts[i];
        WinplatStringTable[kEntries] = {0, nullptr};
    }
} g_filler;

}  // namespace
