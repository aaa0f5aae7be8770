// Watermarks of another INI file added to a destination INI file: per
// language, each source entry whose type and name the destination lacks is
// appended while the destination has room.
#include <windows.h>

#include "entry.h"
#include "utils.h"
#include "wmlist.h"

namespace {

// Languages in the order they are merged.
const DWORD kMergeLanguages[] = {0x1000, 0,      0x2000, 0x3000, 0x4000,
                                 0x5000, 0x6000, 0x7000, 0x8000, 0xF000};

// The five work buffers of a merge, freed when it ends.
struct MergeBuffers {
    LPWSTR sourceValue = nullptr;
    LPWSTR destValue = nullptr;
    LPWSTR sourceName = nullptr;
    LPWSTR destName = nullptr;
    WMSECTIONS* sections = nullptr;

    bool Allocate() {
        sourceValue = Chars(WMLIST_VALUE_CHARS);
        destValue = Chars(WMLIST_VALUE_CHARS);
        sourceName = Chars(WR_NAME_CHARS);
        destName = Chars(WR_NAME_CHARS);
        sections = static_cast<WMSECTIONS*>(GlobalAlloc(GPTR, sizeof(WMSECTIONS)));
        return sourceValue && destValue && sourceName && destName && sections;
    }
    ~MergeBuffers() {
        for (PVOID p : {static_cast<PVOID>(sourceValue), static_cast<PVOID>(destValue),
                        static_cast<PVOID>(sourceName), static_cast<PVOID>(destName),
                        static_cast<PVOID>(sections)})
            if (p) GlobalFree(p);
    }
    static LPWSTR Chars(int n) { return static_cast<LPWSTR>(GlobalAlloc(GPTR, sizeof(WCHAR) * n)); }
};

// The destination's entry count, at most WMLIST_ENTRIES: a larger "Num"
// is a full list.
int DestinationCount(const WMSECTIONS* s, LPCWSTR destination) {
    int count = static_cast<int>(GetPrivateProfileIntW(s->wsNum, TEXT("Num"), 0, destination));
    if (count < 0) return 0;
    return count < WMLIST_ENTRIES ? count : WMLIST_ENTRIES;
}

// Whether one of the destination's first count entries has the type and
// the name.
bool DestinationHolds(MergeBuffers& b, int count, int type, LPCWSTR destination) {
    for (int i = 0; i < count; ++i) {
        int destType = 0;
        // A missing key reads as the default entry.
        ReadWatermarkValue(b.sections->wsType, i, b.destValue, destination);
        WatermarkEntryKey(b.destValue, &destType, b.destName);
        if (destType == type && WStrCmp(b.destName, b.sourceName) == 0) return true;
    }
    return false;
}

bool AppendEntry(MergeBuffers& b, int count, LPCWSTR destination) {
    WCHAR number[12];
    IntToWStr(count + 1, number);
    return WriteWatermarkValue(b.sections->wsType, count, b.sourceValue, destination) &&
           WritePrivateProfileStringW(b.sections->wsNum, TEXT("Num"), number, destination);
}

// One language; false when a write failed.
bool MergeLanguage(MergeBuffers& b, DWORD langCode, LPCWSTR destination, LPCWSTR source) {
    WmSectionNames(langCode, b.sections);
    int sourceCount =
        static_cast<int>(GetPrivateProfileIntW(b.sections->wsNum, TEXT("Num"), -1, source));
    for (int i = 0; i < sourceCount; ++i) {
        if (!ReadWatermarkValue(b.sections->wsType, i, b.sourceValue, source) ||
            WStrCmp(b.sourceValue, WMLIST_DEFAULT_ENTRY) == 0)
            break;
        int type = 0;
        WatermarkEntryKey(b.sourceValue, &type, b.sourceName);
        int count = DestinationCount(b.sections, destination);
        if (DestinationHolds(b, count, type, destination)) continue;
        if (count >= WMLIST_ENTRIES) break;
        if (!AppendEntry(b, count, destination)) return false;
    }
    return true;
}

}  // namespace

BOOL MergeWatermarkIni(LPCWSTR destination, LPCWSTR source) {
    if (!destination || !source) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    MergeBuffers buffers;
    if (!buffers.Allocate()) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return FALSE;
    }
    for (DWORD code : kMergeLanguages)
        if (!MergeLanguage(buffers, code, destination, source)) return FALSE;
    return TRUE;
}
