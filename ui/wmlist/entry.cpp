// The INI line of one watermark: 19 fields separated by commas, numbers in
// decimal, texts as they stand.
#include "entry.h"

#include <cstddef>
#include <cstring>
#include <iterator>

#include "utils.h"
#include "wmlist.h"

namespace {

enum FIELDKIND { FIELD_BYTE, FIELD_WORD, FIELD_LONG, FIELD_TEXT };

// One field of the line: where it lives in the entry and the characters
// the reader copies at most, terminator included.
struct WMFIELD {
    FIELDKIND kind;
    size_t offset;
    int maximum;
};

#define WMF(kind, field, maximum) \
    { kind, offsetof(WATERMARKREC, field), maximum }

// The fields in the order of the line.
const WMFIELD kFields[] = {
    WMF(FIELD_BYTE, wrType, 4),
    WMF(FIELD_TEXT, wrName, WR_NAME_CHARS),
    WMF(FIELD_TEXT, wrText, WR_TEXT_CHARS),
    WMF(FIELD_TEXT, wrFontName, WR_FONT_CHARS),
    WMF(FIELD_BYTE, wrStyle, 4),
    WMF(FIELD_BYTE, wrFrame, 4),
    WMF(FIELD_BYTE, wrColor, 4),
    WMF(FIELD_BYTE, wrDensity, 4),
    WMF(FIELD_WORD, wrSize, 6),
    WMF(FIELD_WORD, wrSizeMax, 6),
    WMF(FIELD_WORD, wrAngle, 6),
    WMF(FIELD_BYTE, wrAnchor, 4),
    WMF(FIELD_LONG, wrPosX, 12),
    WMF(FIELD_LONG, wrPosY, 12),
    WMF(FIELD_LONG, wrTileGapX, 12),
    WMF(FIELD_LONG, wrTileGapY, 12),
    WMF(FIELD_BYTE, wrTile, 4),
    WMF(FIELD_BYTE, wrExtra, 4),
    WMF(FIELD_BYTE, wrPages, 4),
};

// Copies the next field and steps past it and its delimiter. A field cut at
// its maximum also loses the character after it, which is read as its
// delimiter; the end of the line is never passed.
LPCWSTR NextField(LPCWSTR p, LPWSTR dest, int maximum) {
    int n = ReadCommaField(p, dest, ',', maximum);
    return p[n] ? p + n + 1 : p + n;
}

BYTE* FieldOf(WATERMARKREC* entry, const WMFIELD& f) {
    return reinterpret_cast<BYTE*>(entry) + f.offset;
}

void StoreNumber(WATERMARKREC* entry, const WMFIELD& f, int value) {
    BYTE* field = FieldOf(entry, f);
    if (f.kind == FIELD_BYTE) {
        *field = static_cast<BYTE>(value);
    } else if (f.kind == FIELD_WORD) {
        WORD w = static_cast<WORD>(value);
        std::memcpy(field, &w, sizeof w);
    } else {
        LONG l = value;
        std::memcpy(field, &l, sizeof l);
    }
}

int NumberOf(const WATERMARKREC* entry, const WMFIELD& f) {
    const BYTE* field = reinterpret_cast<const BYTE*>(entry) + f.offset;
    if (f.kind == FIELD_BYTE) return *field;
    if (f.kind == FIELD_WORD) {
        WORD w;
        std::memcpy(&w, field, sizeof w);
        return w;
    }
    LONG l;
    std::memcpy(&l, field, sizeof l);
    return l;
}

// The output line: characters past its end are dropped.
struct LineSink {
    LPWSTR out;
    int room;
    int used = 0;
    void Put(LPCWSTR text, int limit) {
        for (int i = 0; i < limit && text[i] && used < room; ++i) out[used++] = text[i];
    }
};

}  // namespace

int ReadCommaField(LPCWSTR source, LPWSTR dest, WCHAR delimiter, int maximum) {
    if (!dest || maximum <= 0) return 0;
    int n = 0;
    if (source)
        for (; n < maximum - 1 && source[n] && source[n] != delimiter; ++n) dest[n] = source[n];
    dest[n] = 0;
    return n;
}

void WmSectionNames(DWORD langCode, WMSECTIONS* sections) {
    WCHAR language[16];
    LanCodeToName(language, langCode);
    WStrCpy(sections->wsNum, TEXT("Watermark Num "));
    WStrCat(sections->wsNum, language);
    WStrCpy(sections->wsType, TEXT("Watermark Type "));
    WStrCat(sections->wsType, language);
}

bool ReadWatermarkValue(LPCWSTR section, int index, LPWSTR value, LPCWSTR iniPath) {
    WCHAR key[12];
    IntToWStr(index, key);
    GetPrivateProfileStringW(section, key, WMLIST_DEFAULT_ENTRY, value, WMLIST_VALUE_CHARS,
                             iniPath);
    return value[0] != 0;
}

bool WriteWatermarkValue(LPCWSTR section, int index, LPCWSTR value, LPCWSTR iniPath) {
    WCHAR key[12];
    IntToWStr(index, key);
    return WritePrivateProfileStringW(section, key, value, iniPath) != FALSE;
}

void ParseWatermarkEntry(LPCWSTR value, WATERMARKREC* entry) {
    LPCWSTR p = value;
    for (const WMFIELD& f : kFields) {
        WCHAR number[16];
        if (f.kind == FIELD_TEXT) {
            p = NextField(p, reinterpret_cast<LPWSTR>(FieldOf(entry, f)), f.maximum);
            continue;
        }
        p = NextField(p, number, f.maximum);
        StoreNumber(entry, f, WStrToInt(number));
    }
    if (entry->wrColor >= std::size(kWatermarkColors)) entry->wrColor = 0;
}

void WatermarkEntryKey(LPCWSTR value, int* type, LPWSTR name) {
    WCHAR number[16];
    LPCWSTR p = NextField(value, number, kFields[0].maximum);
    *type = WStrToInt(number);
    NextField(p, name, kFields[1].maximum);
}

void FormatWatermarkEntry(const WATERMARKREC* entry, LPWSTR line, int chars) {
    if (!line || chars <= 0) return;
    LineSink sink{line, chars - 1};
    bool first = true;
    for (const WMFIELD& f : kFields) {
        if (!first) sink.Put(TEXT(","), 1);
        first = false;
        if (f.kind == FIELD_TEXT) {
            const BYTE* field = reinterpret_cast<const BYTE*>(entry) + f.offset;
            // Stored texts need not be terminated within their field.
            sink.Put(reinterpret_cast<LPCWSTR>(field), f.maximum);
            continue;
        }
        WCHAR number[16];
        IntToWStr(NumberOf(entry, f), number);
        sink.Put(number, 16);
    }
    line[sink.used] = 0;
}
