// Creation and closing of a user-interface context.
#include "context.h"

#include <cstring>

#include "devdata.h"
#include "devsettings.h"
#include "frame.h"
#include "langini.h"
#include "merge.h"
#include "paper.h"
#include "bidi.h"
#include "printfields.h"
#include "utils.h"
#include "winspool.h"

namespace {

// CreateUiContext uses this table; a caller of CreateUiContextWith can put another merge in its
// place.
const CONTEXTHOOKS kDefaultHooks = {DmMergeDevMode};
constexpr DWORD kDomesticLanguage = 0xF000;

// Step 5: the sheet's language from [printer] "Language".
DWORD ContextLanguage(const MODELREC* model, LPCWSTR value) {
    // A model without the flag has one language, so the ini value is not even looked at.
    if (!(model->mrModelFlags & MRMF_MULTILANG)) return kDomesticLanguage;
    int code = LanguageFromIniName(value);
    // A negative code for the ini name falls back to the model's own language.
    return code >= 0 ? static_cast<DWORD>(code) : DmModelLangCode(model);
}

// Step 8: the choices into the committed record.
void StoreLanguageChoices(PUICONTEXT c) {
    c->ucCommittedDevMode.pd.pdUnitFlags = static_cast<BYTE>(c->ucNewUnitFlags);
    c->ucCommittedDevMode.pd.pdLanguage = static_cast<SHORT>(c->ucNewLangCode);
}

// Step 9: the driver directory, "\3\" and the language's help file.
void SetHelpFile(PUICONTEXT c) {
    c->ucHelpFile[0] = 0;
    GetDriverDirectory(nullptr, c->ucHelpFile, sizeof c->ucHelpFile);
    // The three characters of "\3\" and the terminator must fit. If they do not, the field keeps
    // the directory alone, without a help file name.
    if (WStrLen(c->ucHelpFile) + 3 >= UC_PATH_CHARS) return;
    WStrCat(c->ucHelpFile, TEXT("\\3\\"));
    AppendHelpFileName(c->ucGlobals, c->ucLangCode, c->ucHelpFile);
}

// Every working copy on the stacks; the committed copies become current.
void DropWorkingCopies(PUICONTEXT c) {
    for (int level = 0; level < UC_SNAPSHOT_LEVELS; ++level) {
        if (c->ucDevModeStack[level]) GlobalFree(c->ucDevModeStack[level]);
        if (c->ucExtStack[level]) GlobalFree(c->ucExtStack[level]);
        c->ucDevModeStack[level] = nullptr;
        c->ucExtStack[level] = nullptr;
    }
    c->ucStackTop = 0;
    // The current pointers may refer to a block just freed, so they must move back to the
    // committed records before anything else uses them.
    c->ucDevMode = &c->ucCommittedDevMode;
    c->ucExtRec = &c->ucCommittedExt;
}

// The order matters: FreeSheetLanguage reads ucGlobals through the context, and the stacks lie
// inside it, so the context itself goes last. The globals and the printer handle are not released.
void FreeContext(PUICONTEXT c) {
    FreeSheetLanguage(c);
    DropWorkingCopies(c);
    GlobalFree(c);
}

// Step 12: level 0 of the stacks; false (nothing kept) when a copy fails.
bool MakeWorkingCopies(PUICONTEXT c) {
    auto* record = static_cast<PDRVDEVMODE>(GlobalAlloc(GMEM_FIXED, sizeof(DRVDEVMODE)));
    auto* ext = static_cast<PUIEXTREC>(GlobalAlloc(GMEM_FIXED, sizeof(UIEXTREC)));
    // Both copies or neither: a single successful block is freed again, so the stacks never hold
    // half a level.
    if (!record || !ext) {
        if (record) GlobalFree(record);
        if (ext) GlobalFree(ext);
        return false;
    }
    std::memcpy(record, &c->ucCommittedDevMode, sizeof *record);
    std::memcpy(ext, &c->ucCommittedExt, sizeof *ext);
    // Level 0 and the current pointer name the same block. It is freed through the stack only, in
    // DropWorkingCopies.
    c->ucDevModeStack[0] = c->ucDevMode = record;
    c->ucExtStack[0] = c->ucExtRec = ext;
    return true;
}

// Closing step 3: the committed choices become the ones to store.
void TakeCommittedChoices(PUICONTEXT c) {
    PRIVDEVMODE& pd = c->ucCommittedDevMode.pd;
    c->ucNewUnitFlags = pd.pdUnitFlags;
    // pdLanguage is a SHORT, so 0xF000 is held as -4096. The cast restores 0xF000 without sign
    // extension, which the comparison with ucLangCode relies on.
    c->ucNewLangCode = static_cast<WORD>(pd.pdLanguage);
    if (c->ucNewLangCode == c->ucLangCode) return;
    // The watermark list is kept per language.
    pd.pdWatermarkOn = 0;
    pd.pdWatermarkIndex = 0;
}

// Closing step 5.
int StoreResults(PUICONTEXT c) {
    if (!(c->ucFlags & UCF_USABLE)) return CLOSE_NOT_USABLE;
    int result = CLOSE_DONE;
    if (c->ucMode & DM_PROMPT) {
        // Device settings are saved only after a change, and the result tells the caller when they
        // were not; the language ini is written in both cases.
        if (c->ucFlags & UCF_DEVICECHANGED)
            SaveDeviceSettings(c);
        else
            result = CLOSE_NO_DEVICE_SETTINGS;
        WriteLanguageIni(c->ucGlobals->pModelRec, c->ucPrinterName, c->ucNewLangCode,
                         c->ucNewUnitFlags);
    }
    // Outside the DM_PROMPT branch, because CopyRecordOut makes its own test for DM_COPY.
    CopyRecordOut(c, &c->ucCommittedDevMode);
    return result;
}

void FreeWatermarks(PUICONTEXT c) {
    if (c->ucWatermarkBlock) GlobalFree(c->ucWatermarkBlock);
    if (c->ucWatermarkDraw) GlobalFree(c->ucWatermarkDraw);
    c->ucWatermarkBlock = nullptr;
    c->ucWatermarkList = nullptr;
    c->ucEditWatermark = nullptr;
    c->ucWatermarkDraw = nullptr;
    c->ucWatermarkCount = 0;
}

}  // namespace

// The printer name and the committed record must be filled in first, since the ini lookup uses the
// one and the unit flags start from the other.
void ReadContextLanguage(const DRVGLOBALS* core, const MODELREC* model, PUICONTEXT c,
                         DWORD localeUnits) {
    LANGINIVALUES values;
    ReadLanguageIni(model, c->ucPrinterName, values);
    c->ucLangCode = c->ucNewLangCode = ContextLanguage(model, values[LANGINI_LANGUAGE]);
    DWORD units = ApplyUnitValues(c->ucCommittedDevMode.pd.pdUnitFlags, values, localeUnits);
    c->ucUnitFlags = c->ucNewUnitFlags = units;
    // A module is loaded only for a language other than the model's. Otherwise, or when loading
    // fails, the context borrows the module of the globals.
    if (c->ucLangCode != DmModelLangCode(model)) c->ucLangModule = LoadLangRes(c->ucLangCode, 0);
    if (!c->ucLangModule) c->ucLangModule = core->hLangModule;
}

void FreeSheetLanguage(PUICONTEXT c) {
    // A borrowed module belongs to the globals and must outlive the sheet, so only one the context
    // loaded is freed.
    if (c->ucLangModule && c->ucLangModule != c->ucGlobals->hLangModule)
        FreeLangRes(0, c->ucLangModule);
    c->ucLangModule = nullptr;
}

void CopyRecordOut(PUICONTEXT c, const DRVDEVMODE* record) {
    if (!(c->ucMode & DM_COPY) || !c->ucOutDevMode || !record) return;
    DWORD bytes = sizeof(DRVDEVMODE);
    // A size of 0 means a full record; a smaller nonzero size cuts the copy so that the caller's
    // buffer is not overrun.
    if (c->ucOutSize != 0 && c->ucOutSize < bytes) bytes = c->ucOutSize;
    std::memcpy(c->ucOutDevMode, record, bytes);
}

DWORD ContextDefaultLanguage(const DRVGLOBALS* core) { return DmModelLangCode(core->pModelRec); }

// Works on the current record, so ucDevMode and ucExtRec must point to the committed pair when
// that is the one to bring up to date.
void RecomputePaperFields(PUICONTEXT c) {
    DRVGLOBALS* core = c->ucGlobals;
    DRVDEVMODE* r = c->ucDevMode;
    const PRIVDEVMODE& pd = r->pd;
    DmSetPaperSize(core, r, r->dm.dmPaperSize);
    // Read only after DmSetPaperSize, so that the extension record gets the dimensions that call
    // leaves in the record.
    c->ucExtRec->uxUserPaperLength = r->dm.dmPaperLength;
    c->ucExtRec->uxUserPaperWidth = r->dm.dmPaperWidth;
    int paper = pd.pdNupOn == 1 ? pd.pdNupPaper : r->dm.dmPaperSize;
    // Fit-to page overrides the N-up paper as output. The scale is then computed for the N-up or
    // plain paper when scaling is off, for pdScalePaper in fit mode, and left as it is in other
    // modes.
    DmSetOutputPaper(core, r, pd.pdScaleOn == 1 ? pd.pdScalePaper : paper);
    if (pd.pdScaleOn != 1)
        DmComputeScale(core, r, paper);
    else if (pd.pdScaleMode == DRVSCALE_FIT)
        DmComputeScale(core, r, pd.pdScalePaper);
}

PUICONTEXT CreateUiContext(PDRVGLOBALS core, HANDLE printer, LPCWSTR printerName,
                           PDRVDEVMODE callerRecord, DWORD mode) {
    return CreateUiContextWith(&kDefaultHooks, core, printer, printerName, callerRecord, mode);
}

PUICONTEXT CreateUiContextWith(const CONTEXTHOOKS* hooks, PDRVGLOBALS core, HANDLE printer,
                               LPCWSTR printerName, PDRVDEVMODE callerRecord, DWORD mode) {
    if (!hooks || !core || !core->pModelRec) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    DWORD localeLang = 0, localeUnits = 0;
    GetLocaleDefaults(&localeLang, &localeUnits, nullptr);
    auto* c = static_cast<PUICONTEXT>(GlobalAlloc(GPTR, sizeof(UICONTEXT)));
    if (!c) return nullptr;
    c->ucPrinter = printer;
    c->ucGlobals = core;
    c->ucMode = mode;
    c->ucFlags = UCF_CREATED;
    // The pointer refers into this very block, so a byte copy of the context would still point to
    // the original's count.
    c->ucWatermarkCountRef = &c->ucWatermarkCount;
    if (printerName) WStrNCpy(c->ucPrinterName, printerName, UC_PRINTER_CHARS - 1);
    // The printer's defaults come first and the caller's record is merged over them; without a
    // caller's record the defaults stand.
    GetPrinterDefaultDevMode(core, &c->ucCommittedDevMode, printerName, printer);
    if (callerRecord && hooks->pfnMerge(core, &c->ucCommittedDevMode, callerRecord, printer) != 1) {
        // Nothing but the context itself has been allocated yet, so a plain GlobalFree is enough
        // here; later failures need FreeContext.
        GlobalFree(c);
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    c->ucFlags |= UCF_USABLE;
    // Until MakeWorkingCopies runs, the committed records are the current ones, so the steps in
    // between change them directly.
    c->ucDevMode = &c->ucCommittedDevMode;
    c->ucExtRec = &c->ucCommittedExt;
    ReadContextLanguage(core, core->pModelRec, c, localeUnits);
    StoreLanguageChoices(c);
    SetHelpFile(c);
    LoadDeviceSettings(c);
    RecomputePaperFields(c);
    // This has to precede MakeWorkingCopies, so that the working copies start with its result.
    hooks->pfnMerge(core, &c->ucCommittedDevMode, nullptr, printer);
    if (!MakeWorkingCopies(c)) {
        FreeContext(c);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    return c;
}

int CloseDocContext(PUICONTEXT c) {
    if (!c) return CLOSE_NOT_USABLE;
    // Edits that were not committed are discarded first. The recomputation then acts on the
    // committed record, the choices are taken from it, and it is finalized before StoreResults
    // copies it out.
    DropWorkingCopies(c);
    RecomputePaperFields(c);
    TakeCommittedChoices(c);
    DmFinalizeDevMode(c->ucGlobals, &c->ucCommittedDevMode);
    int result = StoreResults(c);
    FreeWatermarks(c);
    // The channel is closed while the context and its globals are still reachable, before
    // FreeContext.
    if (IsKModel(c->ucGlobals)) CloseBidiChannel(c);
    FreeContext(c);
    return result;
}

// Ends a context without storing anything or copying a record out.
void ReleaseUiContext(PUICONTEXT c) {
    if (c) FreeContext(c);
}

int CloseDeviceContext(PUICONTEXT c) {
    if (!c) return -1;
    DropWorkingCopies(c);
    // Saves whenever the context is usable, without the test for UCF_DEVICECHANGED that
    // StoreResults makes.
    if (c->ucFlags & UCF_USABLE) SaveDeviceSettings(c);
    FreeContext(c);
    return 1;
}
