// Loading the device settings into a context.
#include <cstring>

#include "devdata.h"
#include "devsettings.h"
#include "paper.h"
#include "overlaypage.h"
#include "records.h"
#include "qualitypresets.h"
#include "statefiles.h"
#include "utils.h"

namespace {

// Printer memory in KB when "TotalMemory" is missing; 0 keeps the value.
DWORD DefaultMemory(int model) {
    switch (model) {
    case MODEL_A10: return 16384;
    case MODEL_C10:
    case MODEL_C20:
    case MODEL_A20:
    case MODEL_A30: return 32768;
    case MODEL_C20D: return 65536;
    case MODEL_K10:
    case MODEL_K20:
    case MODEL_P90: return 98304;
    case MODEL_K30: return 131072;
    // LoadMemoryAndFunctions takes 0 as no fallback and leaves uxTotalMemory alone.
    default: return 0;
    }
}

// Steps 2 and 3: the session flag and the form-used byte of zntc40.syn.
void LoadSynState(PUICONTEXT c) {
    const DRVGLOBALS* core = c->ucGlobals;
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    DmStoreSessionFlag(core);
    // Character zeros, not zero bytes: if the file cannot be read, the form counts as not yet
    // used.
    BYTE syn[2] = {'0', '0'};
    DmAccessSynFile(core, syn, sizeof syn, 0);
    // With the watermark on, the form-used mark is cleared in the file and in syn. This must come
    // before the test below, which then leaves the overlay on.
    if (pd.pdWatermarkOn == 1) {
        syn[SYN_FORMUSED] = '0';
        DmAccessSynFile(core, syn, sizeof syn, 1);
    }
    // An overlay meant for one use is switched off once the file says that it has been used.
    if (pd.pdOverlayOnce == 1 && syn[SYN_FORMUSED] == '1') pd.pdOverlayOn = 0;
}

// Step 4: the user paper size, or the locale's default paper.
void LoadUserPaper(PUICONTEXT c) {
    DWORD length = 0, width = 0;
    // Both values must be readable. If either is missing, the pair is replaced by the default
    // paper, so a stored length is never combined with a default width.
    if (ReadNumberedData(c, DS_USERPAPERLENGTH, &length, 4) &&
        ReadNumberedData(c, DS_USERPAPERWIDTH, &width, 4)) {
        c->ucExtRec->uxUserPaperLength = static_cast<LONG>(length & 0xFFFF);
        c->ucExtRec->uxUserPaperWidth = static_cast<LONG>(width);
        return;
    }
    int paper = (c->ucDevMode->pd.pdUnitFlags & DRVUNIT_LETTER) ? DMPAPER_LETTER : DMPAPER_A4;
    PAPERPAIR size = DmGetPaperSize(c->ucGlobals, c->ucDevMode, paper, DMORIENT_PORTRAIT);
    c->ucExtRec->uxUserPaperLength = size.y;
    c->ucExtRec->uxUserPaperWidth = size.x;
}

// Step 9: a user code that the server holds.
void LoadServerUserCode(PUICONTEXT c) {
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    BYTE state = c->ucExtRec->uxUserCodeState;
    c->ucUserCodeFlag = 1;
    c->ucUserCodeSet = (state & UXUC_SET) != 0;
    pd.pdUseUserCode = state & UXUC_SEND;
    // Cleared first because a failed read leaves the field unchanged, and the code already in the
    // record would otherwise pass for the server's.
    std::memset(pd.pdUserCode, 0, sizeof pd.pdUserCode);
    ReadNumberedData(c, DS_USERCODESTRING, pd.pdUserCode, sizeof pd.pdUserCode);
    // Printer data are plain bytes and may come without a terminator, so the last character is
    // forced to zero.
    pd.pdUserCode[UC_USERCODE_CHARS - 1] = 0;
    c->ucLastUserCode[0] = 0;
}

// Step 9: the user code of keslc.ini.
void LoadIniUserCode(PUICONTEXT c, LPCWSTR section) {
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    // The flag can be 1 here as well: a local printer with UXUC_SERVER set also takes its code
    // from the file.
    c->ucUserCodeFlag = (c->ucExtRec->uxUserCodeState & UXUC_SERVER) != 0;
    // These defaults are set before the path is built, so the early return leaves no user code
    // from the record behind.
    c->ucUserCodeSet = 0;
    pd.pdUseUserCode = 0;
    pd.pdUserCode[0] = 0;
    c->ucLastUserCode[0] = 0;
    WCHAR path[MAX_PATH], key[DS_NAME_CHARS], common[DS_NAME_CHARS];
    if (!UserCodeIniPath(c, path)) return;
    if (DataName(c, DS_USERCODESET, key))
        c->ucUserCodeSet = GetPrivateProfileIntW(section, key, 0, path) & 0xFF;
    if (DataName(c, DS_USERCODE, key))
        pd.pdUseUserCode = static_cast<BYTE>(GetPrivateProfileIntW(section, key, 0, path));
    // Both texts hold 15 characters and the terminator.
    if (DataName(c, DS_INIUSERCODESTRING, key))
        GetPrivateProfileStringW(section, key, TEXT(""), pd.pdUserCode, UC_USERCODE_CHARS, path);
    // The last user code is read from a common section, not from the printer's own, so it can
    // stand in for a printer that has no code yet.
    if (DataName(c, DS_USERCODECOMMON, common) && DataName(c, DS_LASTUSERCODE, key))
        GetPrivateProfileStringW(common, key, TEXT(""), c->ucLastUserCode, UC_USERCODE_CHARS, path);
    if (!pd.pdUserCode[0]) WStrCpy(pd.pdUserCode, c->ucLastUserCode);
}

// Steps 7 to 9.
void LoadUserCode(PUICONTEXT c) {
    WCHAR section[MAX_PATH];
    // Has to run first: it supplies the section name for the file and the local flag that decides
    // between the two sources below.
    ReadSpoolerName(c->ucPrinter, section, MAX_PATH, &c->ucLocalPrinter);
    BYTE state = 0;
    if (!ReadNumberedData(c, DS_USERCODEFLAG, &state, 1)) state = 0;
    c->ucExtRec->uxUserCodeState = state;
    // The server's code is used only for a printer on a server that also has the flag set; all
    // other cases read the file.
    if (!c->ucLocalPrinter && (state & UXUC_SERVER))
        LoadServerUserCode(c);
    else
        LoadIniUserCode(c, section);
}

// Defaults of the tray values that could not be read.
void DefaultTrayValue(PUICONTEXT c, int index) {
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    switch (index) {
    case 0:
        pd.pdTrayField[DRVTRAY_BASE] = 1;
        // With 7 the K30 starts with option trays 1 to 3: LastTrayEntry gives 4, so
        // GetAvailableBins offers automatic selection, tray 1 and those three.
        pd.pdTrayField[DRVTRAY_OPTION] = DmGetModelIndex(c->ucGlobals) == MODEL_K30 ? 7 : 0;
        pd.pdTrayField[DRVTRAY_SPECIAL] = 1;
        break;
    case 1: pd.pdTrayFeed[DRVTRAY_OPTION] = pd.pdTrayFeed[DRVTRAY_SPECIAL] = 0; break;
    case 2: std::memset(pd.pdBaseTrayPaper, 0, sizeof pd.pdBaseTrayPaper); break;
    case 3: std::memset(pd.pdOptionTrayPaper, 0, sizeof pd.pdOptionTrayPaper); break;
    case 4: std::memset(pd.pdSpecialTrayPaper, 0, sizeof pd.pdSpecialTrayPaper); break;
    case 5:
    case 6:
    case 7: {
        // The three media fields are reached through the table's offset, so one loop serves them
        // all. Each must have room for 16 DWORDs.
        DWORD* media = reinterpret_cast<DWORD*>(reinterpret_cast<BYTE*>(c->ucDevMode) +
                                                kTrayValues[index].tvOffset);
        for (int i = 0; i < 16; ++i) media[i] = DRVMEDIA_PLAIN;
        break;
    }
    // Bit 0 is clear in both values, so no duplex unit is assumed. The 0x8 in the K30 value counts
    // as a finisher in RuleHolds, which gives that model stapling but not duplex by default.
    case 8: pd.pdSourceOption = DmGetModelIndex(c->ucGlobals) == MODEL_K30 ? 0x48 : 0x40; break;
    default: pd.pdOutputOption = 0; break;
    }
}

// The paper that the output function receives.
int EffectivePaper(const DRVDEVMODE* r) {
    const PRIVDEVMODE& pd = r->pd;
    // The first active function decides: with scaling and N-up both on, the scaling paper is
    // returned.
    if (pd.pdScaleOn) return pd.pdScalePaper;
    if (pd.pdNupOn) return pd.pdNupPaper;
    if (pd.pdPosterMode) return pd.pdPosterPaper;
    if (pd.pdBookletFlags & DRVBOOK_ON) return pd.pdBookletPaper;
    return r->dm.dmPaperSize;
}

// Step 12, "OutputOption": whether the output unit is off.
void ApplyOutputOption(PUICONTEXT c, DWORD previous) {
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    int model = DmGetModelIndex(c->ucGlobals);
    if (model == MODEL_K30) {
        // On this model the unit is only ever switched off here; with the finisher bit present the
        // record's setting stays.
        if (!(pd.pdOutputOption & DRVOUTOPT_FINISHER2)) pd.pdOutputUnitOff = 1;
        return;
    }
    // An unchanged option keeps the setting in the record. Only a change of equipment since the
    // record was made decides it anew.
    if (pd.pdOutputOption == previous) return;
    bool plain = pd.pdMediaType == DRVMEDIA_PLAIN || pd.pdMediaType == 272;
    bool on = (pd.pdOutputOption & DRVOUTOPT_OUTPUTFUNC) && pd.pdDuplexFlags != 1 && plain &&
              DmIsK30OutputPaper(c->ucGlobals, EffectivePaper(c->ucDevMode));
    pd.pdOutputUnitOff = on ? 0 : 1;
}

// Steps 10 to 12.
void LoadTrays(PUICONTEXT c) {
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    // On the K models this is provisional, since the "TrayField" row below replaces the whole
    // array, by a stored value or by defaults.
    ReadNumberedData(c, DS_TRAYINFO, &pd.pdTrayField[DRVTRAY_OPTION], 2);
    if (DmGetModelIndex(c->ucGlobals) == MODEL_A30) {
        ReadNumberedData(c, DS_SOURCEOPTION_A30, &pd.pdSourceOption, 4);
        if (!(pd.pdSourceOption & DRVSRCOPT_DUPLEX)) ResetSettingsGroup(c, GROUP_DUPLEX);
    }
    if (!IsKModel(c->ucGlobals)) return;
    // Must be taken before the loop, whose last row overwrites pdOutputOption; ApplyOutputOption
    // compares the two.
    DWORD previous = pd.pdOutputOption;
    BYTE* record = reinterpret_cast<BYTE*>(c->ucDevMode);
    for (int i = 0; i < TRAYVALUE_COUNT; ++i) {
        const TRAYVALUE& v = kTrayValues[i];
        if (!ReadData(c, v.tvName, record + v.tvOffset, v.tvSize)) DefaultTrayValue(c, i);
        // True for i = 8, just after "SourceOption" has been read or defaulted. The duplex group
        // is thus reset before ApplyOutputOption looks at pdDuplexFlags.
        if (i == TRAYVALUE_COUNT - 2 && !(pd.pdSourceOption & DRVSRCOPT_DUPLEX))
            ResetSettingsGroup(c, GROUP_DUPLEX);
    }
    ApplyOutputOption(c, previous);
}

// Steps 13 and 14.
void LoadMemoryAndFunctions(PUICONTEXT c) {
    PRIVDEVMODE& pd = c->ucDevMode->pd;
    DWORD memory = 0;
    if (ReadNumberedData(c, DS_TOTALMEMORY, &memory, 4))
        c->ucExtRec->uxTotalMemory = memory;
    else if (DWORD fallback = DefaultMemory(DmGetModelIndex(c->ucGlobals)))
        c->ucExtRec->uxTotalMemory = fallback;
    // Copied in every case, so the record and uxTotalMemory agree even when neither a stored value
    // nor a fallback was found.
    pd.pdTotalMemory = c->ucExtRec->uxTotalMemory;
    DWORD flags = 0;
    // If the file cannot be read, the record's own flags stay. AnswerResolutions later uses them
    // to decide on the optional last resolution.
    if (DmAccessEnvFile(c->ucGlobals, &flags, ENV_BYTES, 0)) pd.pdFunctionFlags = flags;
}

}  // namespace

// The context needs its printer, record pointers and language library beforehand, because most
// value names are texts of that library; QueryCapability calls LoadContextLanguage first for this
// reason.
int LoadDeviceSettings(PUICONTEXT c) {
    LoadPresets(c, c->ucGlobals->pPresets);
    LoadSynState(c);
    LoadUserPaper(c);
    LoadOverlayHistory(nullptr, c);
    DWORD one = 1;
    // Write access is found out by really writing a test value, so even a capability query
    // attempts this write. A refusal only clears ucMayChange and loading goes on.
    c->ucMayChange = WriteNumberedData(c, DS_WRITEACCESSTEST, REG_DWORD, &one, 4) == ERROR_SUCCESS;
    LoadUserCode(c);
    LoadTrays(c);
    LoadMemoryAndFunctions(c);
    return 1;
}
