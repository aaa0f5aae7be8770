// The snapshot stack: a level per open modal dialog, level 0 the sheet's
// working copy.
#include <cstring>

#include "context.h"

// Gives each modal dialog its own heap copies of the two working records, so cancelling is a pop
// and confirming is a copy downwards. The stack owns the copies, while ucDevMode and ucExtRec
// alias its top level, so pointers taken from them go stale after a push or pop. Both allocations
// succeed before the context changes.
int PushSnapshot(PUICONTEXT c) {
    if (c->ucStackTop >= UC_SNAPSHOT_LEVELS - 1) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return 0;
    }
    auto* record = static_cast<PDRVDEVMODE>(GlobalAlloc(GMEM_FIXED, sizeof(DRVDEVMODE)));
    auto* ext = static_cast<PUIEXTREC>(GlobalAlloc(GMEM_FIXED, sizeof(UIEXTREC)));
    if (!record || !ext) {
        if (record) GlobalFree(record);
        if (ext) GlobalFree(ext);
        return 0;
    }
    std::memcpy(record, c->ucDevMode, sizeof *record);
    std::memcpy(ext, c->ucExtRec, sizeof *ext);
    ++c->ucStackTop;
    c->ucDevModeStack[c->ucStackTop] = c->ucDevMode = record;
    c->ucExtStack[c->ucStackTop] = c->ucExtRec = ext;
    return 1;
}

void PopSnapshot(PUICONTEXT c) {
    // Level 0 stays allocated here, so the working pointers still have a target.
    if (c->ucStackTop < 1) return;
    GlobalFree(c->ucDevModeStack[c->ucStackTop]);
    GlobalFree(c->ucExtStack[c->ucStackTop]);
    c->ucDevModeStack[c->ucStackTop] = nullptr;
    c->ucExtStack[c->ucStackTop] = nullptr;
    --c->ucStackTop;
    c->ucDevMode = c->ucDevModeStack[c->ucStackTop];
    c->ucExtRec = c->ucExtStack[c->ucStackTop];
}

void ConfirmSnapshot(PUICONTEXT c) {
    bool below = c->ucStackTop >= 1;
    PDRVDEVMODE record = below ? c->ucDevModeStack[c->ucStackTop - 1] : &c->ucCommittedDevMode;
    PUIEXTREC ext = below ? c->ucExtStack[c->ucStackTop - 1] : &c->ucCommittedExt;
    // The working pointer may already be the destination, and memcpy must not get overlapping
    // buffers.
    if (record != c->ucDevMode) std::memcpy(record, c->ucDevMode, sizeof *record);
    if (ext != c->ucExtRec) std::memcpy(ext, c->ucExtRec, sizeof *ext);
    PopSnapshot(c);
}
