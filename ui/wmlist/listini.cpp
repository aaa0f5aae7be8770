// The context language's watermark list read from and written to its INI
// file.
#include <windows.h>

#include "entry.h"
#include "utils.h"
#include "wmlist.h"

PWATERMARKREC ReadWatermarkList(PUICONTEXT context, LPCWSTR iniPath, WORD* count, int maximum) {
    if (count) *count = 0;
    if (!context || !iniPath || !count || maximum <= 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    WMSECTIONS sections;
    WmSectionNames(context->ucLangCode, &sections);
    // "Num" is taken as a 16-bit count; without it the list has one entry.
    WORD entries =
        static_cast<WORD>(GetPrivateProfileIntW(sections.wsNum, TEXT("Num"), 1, iniPath));
    if (entries > maximum) entries = static_cast<WORD>(maximum);
    auto* list = static_cast<PWATERMARKREC>(GlobalAlloc(GPTR, sizeof(WATERMARKREC) * maximum));
    if (!list) return nullptr;
    WCHAR value[WMLIST_VALUE_CHARS];
    // An empty value ends the reading; the entries behind it stay zero.
    for (int i = 0; i < entries && ReadWatermarkValue(sections.wsType, i, value, iniPath); ++i)
        ParseWatermarkEntry(value, &list[i]);
    *count = entries;
    return list;
}

BOOL WriteWatermarkList(PUICONTEXT context, const WATERMARKREC* list, const WORD* countRef,
                        LPCWSTR iniPath) {
    if (!list) return TRUE;
    if (!context || !countRef || !iniPath) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    int count = *countRef < WMLIST_ENTRIES ? *countRef : WMLIST_ENTRIES;
    WMSECTIONS sections;
    WmSectionNames(context->ucLangCode, &sections);
    WCHAR number[12];
    IntToWStr(count, number);
    if (!WritePrivateProfileStringW(sections.wsNum, TEXT("Num"), number, iniPath) ||
        !WritePrivateProfileStringW(sections.wsType, nullptr, nullptr, iniPath))
        return FALSE;
    WCHAR line[WMLIST_LINE_CHARS];
    for (int i = 0; i < count; ++i) {
        FormatWatermarkEntry(&list[i], line, WMLIST_LINE_CHARS);
        if (!WriteWatermarkValue(sections.wsType, i, line, iniPath)) return FALSE;
    }
    return TRUE;
}
