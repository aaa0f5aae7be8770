// Presets built from the working settings and copied back into settings.
#include <cstring>

#include "presetfields.h"
#include "qualitypresets.h"
#include "utils.h"

namespace {

bool SimplePage(const DRVGLOBALS* globals) {
    return globals->pModelRec->mrQualityFlags & MRQF_SIMPLEPAGE;
}

// Whether a settings-backed field moves on this model's Quality page.
bool Moves(const DRVGLOBALS* globals, const PRESETFIELD& f) {
    // The marker test comes first because PF_NOSETTING is no offset; both copy loops would
    // otherwise use 0xFFFF as a place in the settings record.
    if (f.pfSettings == PF_NOSETTING) return false;
    return !(f.pfFlags & PF_TONER) || SimplePage(globals);
}

// Model name, the model record's word at mrModelFlags and the user name.
void PutIdentity(const DRVGLOBALS* globals, PQUALITYPRESET preset) {
    const MODELREC* model = globals->pModelRec;
    WStrNCpy(preset->DeviceName, model->mrModelName, QUALITYPRESET_NAME_CHARS);
    preset->DeviceName[QUALITYPRESET_NAME_CHARS - 1] = 0;
    std::memcpy(&preset->CountryID, &model->mrModelFlags, sizeof preset->CountryID);
    GetDefaultUserName(preset->UserName, sizeof preset->UserName);
}

// Slots 0 to 3 are the modes without the second choice, 4 to 7 the same modes with it: mode byte
// 0x12 gives 2 + 4 = 6. The custom bit has no effect, and the result stays within the eight slots.
int SlotOfMode(BYTE mode) { return (mode & QM_MODEMASK) + ((mode & QM_SECOND) ? 4 : 0); }

// The inverse of SlotOfMode: slot 6 gives 2 | 0x10 = 0x12. The custom bit is always clear, which
// BuildDefaultPreset needs, since SetStandardQuality leaves the quality fields alone when it is
// set.
BYTE ModeOfSlot(int slot) {
    return static_cast<BYTE>((slot & QM_MODEMASK) | (slot >= 4 ? QM_SECOND : 0));
}

}  // namespace

PQUALITYPRESET StoreQualityPreset(PUICONTEXT context, PQUALITYPRESET preset) {
    const DRVGLOBALS* globals = context->ucGlobals;
    PutIdentity(globals, preset);
    // IsStandardQuality also answers 1 for custom settings, so those get 0 too.
    preset->IconID = IsStandardQuality(context) ? 0 : 1;
    const BYTE* from = reinterpret_cast<const BYTE*>(context->ucDevMode);
    BYTE* to = reinterpret_cast<BYTE*>(preset);
    for (const PRESETFIELD& f : kPresetFields)
        if (Moves(globals, f)) std::memcpy(to + f.pfOffset, from + f.pfSettings, f.pfSize);
    return preset;
}

void CopyPresetToSettings(const DRVGLOBALS* globals, const QUALITYPRESET* preset,
                          PDRVDEVMODE settings) {
    const BYTE* from = reinterpret_cast<const BYTE*>(preset);
    BYTE* to = reinterpret_cast<BYTE*>(settings);
    for (const PRESETFIELD& f : kPresetFields)
        if (Moves(globals, f)) std::memcpy(to + f.pfSettings, from + f.pfOffset, f.pfSize);
}

int ApplyQualityPreset(PUICONTEXT context, PVOID presets) {
    if (!presets) return 0;
    const QUALITYPRESET* slots = static_cast<const QUALITYPRESET*>(presets);
    int slot = SlotOfMode(context->ucDevMode->pd.pdQualityMode);
    CopyPresetToSettings(context->ucGlobals, &slots[slot], context->ucDevMode);
    return 1;
}

PQUALITYPRESET BuildDefaultPreset(PUICONTEXT context, PQUALITYPRESET preset, int slot) {
    PRIVDEVMODE& pd = context->ucDevMode->pd;
    std::memset(preset, 0, sizeof *preset);
    PutIdentity(context->ucGlobals, preset);
    // The working settings come back as they were, custom or not.
    BYTE mode = pd.pdQualityMode;
    QUALITYPRESET saved{};
    // The snapshot covers the fields of the table only; the mode byte is not among them and is
    // kept apart.
    StoreQualityPreset(context, &saved);
    pd.pdQualityMode = ModeOfSlot(slot);
    SetStandardQuality(context);
    // Taken before the mode is put back, because IconID is judged against the mode in the record.
    StoreQualityPreset(context, preset);
    pd.pdQualityMode = mode;
    CopyPresetToSettings(context->ucGlobals, &saved, context->ucDevMode);
    // Set here for models without the simple page too, where the table copy leaves SaveToner out.
    preset->SaveToner = pd.pdSaveToner;
    return preset;
}
