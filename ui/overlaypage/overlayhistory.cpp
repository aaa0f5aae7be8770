// The five form files used last: the recent list of the extension record
// and its INI file, znto40.ini in the work folder.
#include "overlaypage.h"

#include "utils.h"

namespace {

// Keeps the recent form file paths in uxRecentOverlays, newest first, and stores them in an INI
// file with one section per position and one key per printer. PushRecentOverlay does the shifting,
// and SelectRecentOverlay decides between moving an entry, pointing at it and adding a new one.
// Loading and saving both get the file path and key from HistoryFile and do nothing to the list or
// file when it fails.
constexpr int kRecent = UC_RECENT_OVERLAYS;
// Sections "OverLayFile1" to "OverLayFile5" hold entries 0 to 4.
const WCHAR* const kSections[kRecent] = {TEXT("OverLayFile1"), TEXT("OverLayFile2"),
                                         TEXT("OverLayFile3"), TEXT("OverLayFile4"),
                                         TEXT("OverLayFile5")};

// Cuts the text to UC_PATH_CHARS - 1 characters and always ends it; a null source gives an empty
// path.
void CopyPath(LPWSTR dest, LPCWSTR src) {
    int i = 0;
    for (; src && i < UC_PATH_CHARS - 1 && src[i]; ++i) dest[i] = src[i];
    dest[i] = 0;
}

// The INI file's path and the printer's key (the working record's device
// name); false when either is not known.
struct HISTORYFILE {
    WCHAR path[MAX_PATH];
    WCHAR key[CCHDEVICENAME + 1];
};

bool HistoryFile(PUICONTEXT c, HISTORYFILE* f) {
    if (!c || !c->ucGlobals || !c->ucGlobals->pModelRec || !c->ucDevMode || !c->ucExtRec)
        return false;
    GetWorkFolder(nullptr, f->path, MAX_PATH);
    const WCHAR* tail = c->ucGlobals->pModelRec->mrOverlayIni;
    int used = WStrLen(f->path), tailChars = 0;
    while (tailChars < MR_FILECHARS && tail[tailChars]) ++tailChars;
    // At most MAX_PATH - 1 characters are accepted, which leaves room for the NUL. An empty work
    // folder is refused.
    if (used == 0 || used + tailChars >= MAX_PATH) return false;
    for (int i = 0; i < tailChars; ++i) f->path[used + i] = tail[i];
    f->path[used + tailChars] = 0;
    LangCaption(c->ucDevMode, f->key);
    return true;
}

}  // namespace

void PushRecentOverlay(PUICONTEXT context, int count, LPCWSTR path) {
    WCHAR(&list)[kRecent][UC_PATH_CHARS] = context->ucExtRec->uxRecentOverlays;
    WCHAR copy[UC_PATH_CHARS];
    // The path may point into the list itself, which the shift below overwrites.
    CopyPath(copy, path);
    if (count > kRecent - 1) count = kRecent - 1;
    // Runs from the end down so that each entry is read before it is replaced. With count 2, entry
    // 1 goes to 2 and 0 to 1, the path becomes entry 0, and entries 3 and 4 stay.
    for (int i = count; i >= 1; --i) CopyPath(list[i], list[i - 1]);
    CopyPath(list[0], copy);
    if (context->ucDevMode->pd.pdOverlayOn == 1)
        CopyPath(context->ucDevMode->pd.pdOverlayFile, copy);
}

void SelectRecentOverlay(PUICONTEXT context, int index, LPCWSTR path) {
    if (index < 0 || index >= kRecent) return;
    WCHAR(&list)[kRecent][UC_PATH_CHARS] = context->ucExtRec->uxRecentOverlays;
    // A nonzero index ignores path and moves that entry to the front: A B C D E with index 2
    // becomes C A B D E.
    if (index != 0) {
        WCHAR entry[UC_PATH_CHARS];
        CopyPath(entry, list[index]);
        PushRecentOverlay(context, index, entry);
        return;
    }
    if (!path) return;
    for (int i = 0; i < kRecent; ++i) {
        if (WStrCmp(list[i], path) == 0) {
            // A listed path is only pointed at; the order changes later, when ApplyPage moves the
            // entry.
            context->ucOverlayIndex = i;
            return;
        }
    }
    PushRecentOverlay(context, kRecent - 1, path);
}

void LoadOverlayHistory(PVOID, PUICONTEXT context) {
    HISTORYFILE f;
    if (!HistoryFile(context, &f)) return;
    // A missing file, section or key leaves an empty entry.
    for (int i = 0; i < kRecent; ++i)
        GetPrivateProfileStringW(kSections[i], f.key, TEXT(""),
                                 context->ucExtRec->uxRecentOverlays[i], UC_PATH_CHARS, f.path);
}

BOOL SaveOverlayHistory(PVOID, PUICONTEXT context) {
    HISTORYFILE f;
    if (!HistoryFile(context, &f)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    // A null value deletes the key, so this printer's old entries go first while the keys of other
    // printers in the same sections stay.
    for (int i = 0; i < kRecent; ++i)
        if (!WritePrivateProfileStringW(kSections[i], f.key, nullptr, f.path)) return FALSE;
    for (int i = 0; i < kRecent; ++i) {
        WCHAR entry[UC_PATH_CHARS];
        CopyPath(entry, context->ucExtRec->uxRecentOverlays[i]);
        if (!WritePrivateProfileStringW(kSections[i], f.key, entry, f.path)) return FALSE;
    }
    return TRUE;
}
