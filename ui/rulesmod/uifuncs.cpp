// The UI_ functions other than the print-time copy.
#include <cstring>

#include "callctx.h"
#include "defaults.h"
#include "paper.h"
#include "rulesmod.h"
#include "winspool.h"

namespace {

// The printer's stored record when it is one of this driver's.
bool CopyStoredRecord(DRVDEVMODE* record, HANDLE printer) {
    DWORD needed = 0;
    // The first call only asks for the size, so it is expected to fail with
    // ERROR_INSUFFICIENT_BUFFER; success or another error means there is nothing to copy.
    if (GetPrinterW(printer, 2, nullptr, 0, &needed) ||
        GetLastError() != ERROR_INSUFFICIENT_BUFFER || needed < sizeof(PRINTER_INFO_2W))
        return false;
    auto* info = static_cast<PRINTER_INFO_2W*>(GlobalAlloc(GPTR, needed));
    if (!info) return false;
    // The second call overwrites needed. The saved size shows whether the printer's data changed
    // length between the two calls, in which case it is not used.
    DWORD size = needed;
    bool copied = GetPrinterW(printer, 2, reinterpret_cast<LPBYTE>(info), size, &needed) &&
                  needed == size &&
                  DmIsDriverDevMode(reinterpret_cast<const DRVDEVMODE*>(info->pDevMode));
    // pDevMode points into the info block, so the copy has to be made before the block is freed.
    if (copied) std::memcpy(record, info->pDevMode, sizeof(DRVDEVMODE));
    GlobalFree(info);
    return copied;
}

// While byte 1 of the state file is '1' the form was used: a one-time form
// overlay is switched off.
void SwitchUsedOverlayOff(DRVDEVMODE* record, const BYTE (&syn)[2]) {
    if (record->pd.pdOverlayOnce == 1 && syn[1] == '1') record->pd.pdOverlayOn = 0;
}

DRVDEVMODE* MarkOverlayDone(DRVDEVMODE* record) {
    BYTE syn[2];
    ReadSynBytes(syn);
    // Counts down and stops at '0': '2' becomes '1', and '0' stays. The signed comparison also
    // sends the 0 of a failed read and bytes from 0x80 up to '0'.
    syn[0] = static_cast<signed char>(syn[0]) <= '0' ? BYTE('0') : BYTE(syn[0] - 1);
    syn[1] = '1';
    WriteSynBytes(syn);
    if (record->pd.pdOverlayOnce == 1) record->pd.pdOverlayOn = 0;
    return record;
}

DRVDEVMODE* FilterOverlayOnce(DRVDEVMODE* record, int event) {
    if (event != UIF_JOBSTART) return record;
    BYTE syn[2];
    ReadSynBytes(syn);
    SwitchUsedOverlayOff(record, syn);
    return record;
}

// Bind codes by orientation and binding, for pdRotateOption2 1 and other.
const BYTE kBindCodes[2][3][2] = {
    {{3, 2}, {1, 4}, {4, 1}},
    {{2, 3}, {4, 1}, {1, 4}},
};

int GetDuplexBindCode(const DRVDEVMODE* record, int orientation, int binding, int flag) {
    // Only the low byte counts, so 257 is taken as binding 1.
    BYTE bind = static_cast<BYTE>(binding);
    if (record->pd.pdDuplexFlags == 0 || (orientation != 1 && orientation != 2) || bind < 1 ||
        bind > 3)
        return 0;
    // A non-zero low byte of flag asks for the plain binding, without the table.
    if (static_cast<BYTE>(flag) != 0) return bind;
    // Orientation 1 with binding 2 gives 1 when pdRotateOption2 is 1 and 4 otherwise; orientation
    // 2 gives the same two codes the other way round. The range checks above keep the indexes
    // inside the table.
    return kBindCodes[orientation - 1][bind - 1][record->pd.pdRotateOption2 == 1 ? 0 : 1];
}

}  // namespace

extern "C" int WINAPI UI_setdefault(DRVDEVMODE* record, LPVOID ignored, HANDLE printer) {
    if (!record) return 0;
    // Cleared before anything can fail, so a return of 0 leaves none of the caller's old bytes
    // behind.
    std::memset(record, 0, sizeof(DRVDEVMODE));
    if (CopyStoredRecord(record, printer)) return 1;
    CallContextScope scope;
    if (!scope.globals()) return 0;
    DmBuildDefaultDevModeNoIni(scope.globals(), record);
    return 1;
}

extern "C" DRVDEVMODE* WINAPI UI_modify(DRVDEVMODE* dest, DRVDEVMODE* source, HANDLE printer) {
    // A destination that is not a record of the driver (as UI_setdefault
    // leaves it when memory is short) cannot be merged into.
    if (!DmIsDriverDevMode(dest)) return nullptr;
    {
        // The inner block frees the context as soon as the merge is done, before the state file is
        // read.
        CallContextScope scope;
        if (!scope.globals()) return nullptr;
        DmMergeDevModeWith(&kModuleMergeHooks, scope.globals(), dest, source, printer);
    }
    BYTE syn[2];
    ReadSynBytes(syn);
    // Reads the watermark switch after the merge. Resetting byte 1 to '0' must come before
    // SwitchUsedOverlayOff, which then sees an unused form and leaves a one-time overlay on.
    if (dest->pd.pdWatermarkOn == 1) {
        syn[1] = '0';
        WriteSynBytes(syn);
    }
    SwitchUsedOverlayOff(dest, syn);
    return dest;
}

extern "C" DRVDEVMODE* WINAPI UI_check(DRVDEVMODE* record, HANDLE printer) {
    if (!record) return nullptr;
    CallContextScope scope;
    if (!scope.globals()) return nullptr;
    DmMergeDevModeWith(&kModuleMergeHooks, scope.globals(), record, nullptr, printer);
    return record;
}

extern "C" DRVDEVMODE* WINAPI UI_execoverlay(DRVDEVMODE* record, LPVOID ignored) {
    return record ? MarkOverlayDone(record) : nullptr;
}

extern "C" DRVDEVMODE* WINAPI UI_filter(DRVDEVMODE* record, int event) {
    if (!record) return nullptr;
    CallContextScope scope;
    if (!scope.globals()) return nullptr;
    return FilterOverlayOnce(record, event);
}

extern "C" int WINAPI UI_getpostermag(DRVDEVMODE* record) { return DmComputePosterScale(record); }

extern "C" int WINAPI UI_getduplexbind(DRVDEVMODE* record, int orientation, int binding, int flag) {
    return record ? GetDuplexBindCode(record, orientation, binding, flag) : 0;
}
