/*
 * Builds and frees the context that a UI_ function holds for the length of one call, and gives the
 * merge its module-specific hooks for the environment file and the session limits. The byte
 * helpers carry the first two state-file bytes between the overlay and watermark rules and the
 * file.
 */
#include "callctx.h"

#include "defaults.h"
#include "statefileio.h"

UI_CALLCTX* OpenCallContext(void) {
    auto* context = static_cast<UI_CALLCTX*>(GlobalAlloc(GPTR, sizeof(UI_CALLCTX)));
    if (!context) return nullptr;
    auto* model = static_cast<MODELREC*>(GlobalAlloc(GPTR, sizeof(MODELREC)));
    if (!model) {
        GlobalFree(context);
        return nullptr;
    }
    // The module's record keeps the language code and unit flags 0.
    DmInitModelRecord(model);
    context->globals.pModelRec = model;
    return context;
}

void CloseCallContext(UI_CALLCTX* context) {
    if (!context) return;
    GlobalFree(context->globals.pModelRec);
    GlobalFree(context);
}

namespace {

int ReadEnvFile(DRVGLOBALS*, BYTE* buffer, DWORD count) { return EnvFileIO(buffer, count, 0); }

}  // namespace

DRVDEVMODE* ModuleSessionLimits(DRVDEVMODE* record) {
    if (ReadSessionDigit() == 0) return nullptr;
    DmSetOverlayWatermarkDefaults(record);
    return record;
}

const MERGEHOOKS kModuleMergeHooks = {ReadEnvFile, ModuleSessionLimits};

void ReadSynBytes(BYTE (&bytes)[2]) {
    bytes[0] = bytes[1] = 0;
    SynFileIO(bytes, sizeof bytes, 0);
}

void WriteSynBytes(const BYTE (&bytes)[2]) {
    // SynFileIO takes one writable buffer type for both directions, so the constant bytes go
    // through a local copy.
    BYTE copy[2] = {bytes[0], bytes[1]};
    SynFileIO(copy, sizeof copy, 1);
}
