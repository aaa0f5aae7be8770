// Default settings records.
#include "defaults.h"

#include "capabilities.h"
#include "utils.h"

namespace {

// Passed to GetPrivateProfileStringW as the buffer size, terminator included, so a text is cut to
// 31 characters. It must not exceed the length of either field.
const int kStampChars = 32;  // pdStampUserText and pdStampDateText
const int kPaperKeyChars = 32;

// dmDeviceName is left as supplied. PaperFromLanguageIni reads it later as the INI section name,
// so the caller must fill it in before the build.
void SetPublicDefaults(DEVMODEW& dm) {
    dm.dmSpecVersion = DRVDM_SPECVERSION;
    dm.dmDriverVersion = DRVDM_DRIVERVERSION;
    dm.dmSize = DRVDM_PUBLICSIZE;
    dm.dmDriverExtra = DRVDM_EXTRASIZE;
    // Assigned and not ORed, so bits the caller had set are dropped. SetModelDefaults may add
    // DM_DUPLEX and therefore has to run later.
    dm.dmFields = DRVDM_DEFAULTFIELDS;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperLength = 0;
    dm.dmPaperWidth = 0;
    dm.dmScale = 0;
    dm.dmCopies = 1;
    dm.dmDefaultSource = DRVSRC_AUTO;
    dm.dmPrintQuality = 600;
    dm.dmColor = 2;
    dm.dmYResolution = 600;
    dm.dmCollate = 0;
    dm.dmLogPixels = 600;
    dm.dmDitherType = 1;
    dm.dmICMMethod = 1;
    dm.dmICMIntent = 0;
}

// Output, finishing, N-up, scaling, duplex, poster and booklet options; the
// papers among them are set with the default paper.
void SetLayoutDefaults(PRIVDEVMODE& pd) {
    // Provisional for a model of the family: SetModelDefaults replaces it with capDefaultMedia,
    // which is 257 on the P90.
    pd.pdMediaType = DRVMEDIA_PLAIN;
    pd.pdReserved232 = 0;
    pd.pdMark1 = DRVDM_MARK;
    pd.pdMark2 = DRVDM_MARK;
    pd.pdFinisherWord = DRVFINISHER_NONE;
    pd.pdSortStack = 0;
    pd.pdReverseOrder = 0;
    pd.pdFinishOn = 0;
    pd.pdFinishKind = 0;
    pd.pdFinishPosition = 0;
    pd.pdFinishExtra = 1;
    pd.pdReserved287 = 0;
    pd.pdReserved288 = 3;
    pd.pdReserved289 = 2;
    pd.pdReserved290 = 0;
    pd.pdNupOn = 0;
    pd.pdNupStyle = 0;
    pd.pdNupColumns = 1;
    pd.pdNupRows = 1;
    pd.pdNupLayout = 1;
    pd.pdNupOrder = 4;
    pd.pdNupBorder = 0;
    pd.pdNupFlag1 = 1;
    pd.pdNupFlag2 = 1;
    pd.pdScaleOn = 0;
    pd.pdScaleMode = DRVSCALE_FIT;
    pd.pdScalePercent = 0;
    pd.pdDuplexFlags = 0;
    pd.pdDuplexOption = 0;
    pd.pdBindMargin1 = 0;
    pd.pdBindMargin2 = 0;
    pd.pdBindEdge = 3;
    pd.pdDuplexExtra = 1;
    pd.pdTrayMismatch = 0;
    pd.pdPosterMode = 0;
    pd.pdPosterOverlapX = 15;
    pd.pdPosterOverlapY = 15;
    pd.pdBookletFlags = 0;
    pd.pdBookletType = 4;
    pd.pdBookletBinding = 1;
    pd.pdBookletEarlyStop = 0;
    pd.pdBookletGutterOn = 0;
    pd.pdBookletGutter = 0;
    pd.pdStampUserOn = 0;
    pd.pdStampDateOn = 0;
    pd.pdStampPosition = 1;
}

// Must run before SetModelDefaults, which ORs its mode bits into the pdQualityMode cleared here
// and overwrites three more of these fields when the row has its own quality defaults.
void SetQualityDefaults(const MODELREC* model, PRIVDEVMODE& pd) {
    pd.pdQualityMode = 0;
    pd.pdImageQuality = 1;
    pd.pdSaveToner = 0;
    pd.pdSmoothing = 2;
    pd.pdTrueTypeMode = (model->mrModelFlags & MRMF_MULTILANG) ? 2 : 1;
    pd.pdColorMatchSystem = 1;
    pd.pdColorMatchMode = 1;
    pd.pdColorMatchText = 1;
    pd.pdColorMatchGraphic = 1;
    pd.pdColorMatchImage = 2;
    pd.pdColorDither = 259;
    pd.pdTrueGray = 64;
    pd.pdBrightness = pd.pdContrast = pd.pdSaturation = 50;
    pd.pdRedLevel = pd.pdGreenLevel = pd.pdBlueLevel = 50;
    pd.pdMonoDither = 259;
    pd.pdMonoBrightness = 50;
    pd.pdMonoContrast = 50;
    pd.pdSurfaceFormat = DRVSURF_COLOR24;
    pd.pdBanding = 0;
    pd.pdColorPlanes = 15;
    pd.pdPaperBits = DRVPB_NORMAL;
    pd.pdEtcOption1 = 0;
    pd.pdEtcOption3 = 0;
    pd.pdUserPreset = 0;
    pd.pdUseUserCode = 0;
    pd.pdColorSlider = 0;
    pd.pdIcmMethod = 2;
    pd.pdIcmIntent = 0;
}

// Tray 1 installed and fed with feed code 1; no paper known but tray 1's,
// plain paper everywhere.
void SetTrayDefaults(PRIVDEVMODE& pd) {
    // The entries follow the tray indexes: tray 1, DRVTRAY_OPTION, DRVTRAY_SPECIAL.
    // SetModelDefaults later replaces the last two in pdTrayField but not in pdTrayFeed, so on a
    // K30 the fields become 7 and 1 while their feed entries stay 0.
    const WORD kTrays[3] = {DRVTRAY_TRAY1, 0, 0};
    for (int i = 0; i < 3; ++i) {
        pd.pdTrayField[i] = kTrays[i];
        pd.pdTrayFeed[i] = kTrays[i];
    }
    for (int i = 0; i < 16; ++i) {
        // Entry 0 keeps what the caller supplied, since no other step of the build writes it.
        if (i > 0) {
            pd.pdBaseTrayPaper[i] = 0;
        }
        pd.pdOptionTrayPaper[i] = 0;
        pd.pdSpecialTrayPaper[i] = 0;
        pd.pdBaseTrayMedia[i] = DRVMEDIA_PLAIN;
        pd.pdOptionTrayMedia[i] = DRVMEDIA_PLAIN;
        pd.pdSpecialTrayMedia[i] = DRVMEDIA_PLAIN;
    }
}

void SetCommonDefaults(const DRVGLOBALS* globals, DRVDEVMODE* record, const MODELCAPS& caps) {
    PRIVDEVMODE& pd = record->pd;
    SetLayoutDefaults(pd);
    DmSetOverlayWatermarkDefaults(record);
    SetQualityDefaults(globals->pModelRec, pd);
    SetTrayDefaults(pd);
    // Set here as well as in SetModelDefaults because that function returns early for a name
    // outside the family; row 0 then gives 0.
    pd.pdSourceOption = caps.capDefaultSourceOption;
    pd.pdOutputOption = 0;
    pd.pdFunctionFlags = 0;
    pd.pdDitherAlt = 0;
    pd.pdRotateOption1 = 0;
    pd.pdRotateOption2 = 0;
}

// The values of the model's row; a name outside the family (no model code)
// keeps the fields as supplied.
void SetModelDefaults(DRVDEVMODE* record, const MODELCAPS& caps) {
    // By now pdMediaType, pdTrayField and dmDefaultSource already hold the common defaults. The
    // fields left as supplied are those that no other step writes, such as pdTotalMemory,
    // pdColorBits and pdModelCode.
    if (caps.capModelCode == 0) {
        return;
    }
    PRIVDEVMODE& pd = record->pd;
    pd.pdOutputUnitOff = caps.capDefaultUnitOff;
    pd.pdTrayField[DRVTRAY_OPTION] = caps.capDefaultOptionTrays;
    pd.pdTrayField[DRVTRAY_SPECIAL] = caps.capDefaultBypassTray;
    pd.pdColorBits = caps.capDefaultColorBits;
    pd.pdMonoBits = caps.capDefaultMonoBits;
    pd.pdTotalMemory = caps.capDefaultMemory;
    pd.pdSourceOption = caps.capDefaultSourceOption;
    pd.pdModelCode = caps.capModelCode;
    record->dm.dmDefaultSource = caps.capDefaultSource;
    pd.pdMediaType = caps.capDefaultMedia;
    // Among the rows only the C20D has a built-in unit. For a model with an optional unit dmDuplex
    // is not written, so it stays as supplied.
    if (caps.capDuplexUnit == CAPDUP_BUILTIN) {
        record->dm.dmFields |= DM_DUPLEX;
        record->dm.dmDuplex = DMDUP_SIMPLEX;
    }
    if (const QUALITYDEFAULTS* q = caps.capDefaultQuality) {
        pd.pdQualityMode |= q->qualityModeBits;
        pd.pdImageQuality = q->imageQuality;
        pd.pdTrueGray = q->trueGray;
        pd.pdEtcOption3 = q->etcOption3;
    }
}

int LocalePaper() { return DmGetLocaleDefault(DMLD_PAPER); }

// The user's choice for this printer in kesllang.ini: "Letter" exactly, any
// other text A4; none, the locale's paper.
int PaperFromLanguageIni(const MODELREC* model, const DEVMODEW& dm) {
    WCHAR path[MAX_PATH];
    GetWorkFolder(nullptr, path, MAX_PATH);
    int folder = WStrLen(path);
    // The length excludes the terminator, so a joined path of 259 characters still fits into
    // MAX_PATH (260) and one of 260 does not. A path that cannot be built counts as no choice
    // made.
    if (folder == 0 || folder + WStrLen(model->mrLangIni) >= MAX_PATH) {
        return LocalePaper();
    }
    WStrCat(path, model->mrLangIni);
    // The device name need not hold a terminator.
    WCHAR section[CCHDEVICENAME + 1];
    WStrNCpy(section, dm.dmDeviceName, CCHDEVICENAME);
    section[CCHDEVICENAME] = 0;
    WCHAR value[kPaperKeyChars];
    // The empty default lets the test below tell a missing file, section or key from a choice that
    // was stored.
    GetPrivateProfileStringW(section, TEXT("Paper"), TEXT(""), value, kPaperKeyChars, path);
    if (value[0] == 0) {
        return LocalePaper();
    }
    return WStrCmp(value, TEXT("Letter")) == 0 ? DMPAPER_LETTER : DMPAPER_A4;
}

// One code goes into the page paper and the N-up, scaling, poster and booklet papers, so none of
// these features starts out with a paper other than the page's.
void SetDefaultPaper(DRVDEVMODE* record, int paper) {
    SHORT code = static_cast<SHORT>(paper);
    record->dm.dmPaperSize = code;
    record->pd.pdNupPaper = code;
    record->pd.pdScalePaper = code;
    record->pd.pdPosterSrcPaper = code;
    record->pd.pdPosterPaper = code;
    record->pd.pdBookletPaper = code;
}

// Section prefix + language name, key "0", into a field of kStampChars.
void ReadStampText(LPCWSTR prefix, LPCWSTR language, LPCWSTR file, LPWSTR field) {
    WCHAR section[64];
    // The longest prefix has 16 characters and the language buffer of DmReadStampTexts holds at
    // most 15 and a terminator, so 32 of the 64 places are enough. A longer prefix or language
    // buffer has to be checked against this size.
    WStrCat(WStrCpy(section, prefix), language);
    // An empty name is how DmReadStampTexts reports a path it could not build. The literal matches
    // the INI default below, so both kinds of failure leave the same text in the record.
    if (file[0] == 0) {
        WStrCpy(field, TEXT("Not Found"));
        return;
    }
    GetPrivateProfileStringW(section, TEXT("0"), TEXT("Not Found"), field, kStampChars, file);
}

// Uses the language of the model record, whereas LoadStampTexts passes the language code of the
// sheet to the same reader.
void SetStampTexts(const MODELREC* model, DRVDEVMODE* record) {
    DmReadStampTexts(model, DmModelLangCode(model), record);
}

void SetLastDefaults(PRIVDEVMODE& pd) {
    pd.pdPerUserGroups = 0;
    pd.pdSummaryValid = 0;
    pd.pdSummaryFinish = 0;
    pd.pdSummaryOutput = 0;
    pd.pdSummaryDuplex = 1;
    pd.pdIcmOn = 0;
    pd.pdFeedEdgeCache = 2;
}

// Steps common to both builders; useIni chooses the paper from kesllang.ini
// and reads the stamp texts.
void BuildDefaults(const DRVGLOBALS* globals, DRVDEVMODE* record, bool useIni) {
    // A missing argument leaves the record untouched, and the caller is not told, because both
    // public builders return nothing.
    if (globals == nullptr || globals->pModelRec == nullptr || record == nullptr) {
        return;
    }
    const MODELREC* model = globals->pModelRec;
    const MODELCAPS& caps = DmGetModelCaps(globals);
    // The order is part of the result: SetModelDefaults overwrites common values and adds bits to
    // dmFields and pdQualityMode, so running it ahead of the other two would lose the model's
    // values.
    SetPublicDefaults(record->dm);
    SetCommonDefaults(globals, record, caps);
    SetModelDefaults(record, caps);
    int paper = DMPAPER_A4;
    // Only a multi-language model consults the locale or the INI; the others get A4 whatever
    // useIni says.
    if (model->mrModelFlags & MRMF_MULTILANG) {
        paper = useIni ? PaperFromLanguageIni(model, record->dm) : LocalePaper();
    }
    SetDefaultPaper(record, paper);
    // Without the INI the stamp texts are not written at all, so the record keeps those it came
    // with.
    if (useIni) {
        SetStampTexts(model, record);
    }
    SetLastDefaults(record->pd);
}

}  // namespace

void DmSetOverlayWatermarkDefaults(DRVDEVMODE* record) {
    PRIVDEVMODE& pd = record->pd;
    pd.pdOverlayOn = 0;
    pd.pdOverlayMode = DRVOVL_PRINT;
    pd.pdOverlaySide = DRVOVL_FRONT;
    pd.pdOverlay319 = 0;
    pd.pdOverlayPages = DRVPAGES_ALL;
    pd.pdOverlayOnce = 1;
    pd.pdOverlayFirst = 0;
    pd.pdOverlayLast = 0;
    pd.pdWatermarkOn = 0;
    // pdWatermarkOn and the two gaps are set outside this call, so code that resets only the look
    // leaves them alone.
    DmSetWatermarkLookDefaults(pd);
    pd.pdWatermarkGapX = 0;
    pd.pdWatermarkGapY = 0;
}

void DmSetWatermarkLookDefaults(PRIVDEVMODE& pd) {
    pd.pdWatermarkIndex = 0;
    pd.pdWatermarkReserved = 0;
    pd.pdWatermarkPages = DRVPAGES_ALL;
    pd.pdWatermarkFirst = 1;
    pd.pdWatermarkLast = 999;
    pd.pdWatermarkAngle = 0;
    pd.pdWatermarkFont = 4;
    pd.pdWatermarkStyle = 0;
    pd.pdWatermarkSize = 100;
    pd.pdWatermarkRgb = 0;
    pd.pdWatermarkColor = 0;
    pd.pdWatermarkDensity = 255;
    pd.pdWatermarkTile = 0;
    pd.pdWatermarkFrame = 0;
    pd.pdWatermarkPosition = 0;
}

void DmBuildDefaultDevMode(const DRVGLOBALS* globals, DRVDEVMODE* record) {
    BuildDefaults(globals, record, true);
}

void DmBuildDefaultDevModeNoIni(const DRVGLOBALS* globals, DRVDEVMODE* record) {
    BuildDefaults(globals, record, false);
}

int DmGetLocaleDefault(int what) {
    DWORD language = 0;
    // Starting from 0 makes A4 the answer when the call below stores no units.
    DWORD units = 0;
    GetLocaleDefaults(&language, &units, nullptr);
    bool letter = (units & DRVUNIT_LETTER) != 0;
    switch (what) {
    case DMLD_PAPER: return letter ? DMPAPER_LETTER : DMPAPER_A4;
    // Tenths of a millimetre: Letter is 215.9 x 279.4 mm and A4 is 210 x 297 mm. The paper, width
    // and length cases must test the same flag, or the size would not belong to the paper.
    case DMLD_WIDTH: return letter ? 2159 : 2100;
    case DMLD_LENGTH: return letter ? 2794 : 2970;
    default: return 0;
    }
}

void DmReadStampTexts(const MODELREC* model, DWORD langCode, DRVDEVMODE* record) {
    WCHAR language[16];
    LanCodeToName(language, langCode);
    WCHAR file[MAX_PATH];
    UINT length = GetSystemDirectoryW(file, MAX_PATH);
    // GetSystemDirectoryW returns 0 on failure and the size it needs when the buffer is too small.
    // That size is at least MAX_PATH, so this one test catches both cases as well as a joined path
    // without room for its terminator.
    if (length == 0 || length + WStrLen(model->mrUiIni) >= MAX_PATH) {
        file[0] = 0;
    } else {
        // GetSystemDirectoryW ends its result with a backslash only for a root directory and none
        // is added here, so mrUiIni has to begin with one.
        WStrCat(file, model->mrUiIni);
    }
    ReadStampText(TEXT("Status Date "), language, file, record->pd.pdStampDateText);
    ReadStampText(TEXT("Status UserName "), language, file, record->pd.pdStampUserText);
}
