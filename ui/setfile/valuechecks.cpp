// The reader's checks of a settings file's values: silent range corrections
// against the model's lists and limits, then the consistency rules, whose
// changes the user is told of.
#include <cstring>

#include "messages.h"
#include "setvalues.h"
#include "utils.h"

namespace {

// Linear search for value among the first count entries. With a count of 0 the answer is false, so
// a value checked against an empty list takes its replacement.
bool InList(const MODELITEM* items, int count, LONG value) {
    for (int i = 0; i < count; ++i)
        if (static_cast<LONG>(items[i].miValue) == value) return true;
    return false;
}

// The caller works out valid before the call. The replacement is cast to the field's type and
// stored without being tested in turn.
template <typename T>
void Fix(T& field, bool valid, LONG replacement) {
    if (!valid) field = static_cast<T>(replacement);
}

template <typename T>
void FixFlag(T& field, LONG replacement = 0) {
    Fix(field, field == 0 || field == 1, replacement);
}

// Levels run from 0 to 100, and anything above goes to the middle: 101 becomes 50, not 100.
template <typename T>
void FixLevel(T& field) {
    Fix(field, field <= 100, 50);
}

void CheckPaperRanges(const MODELREC& m, PSETTINGSVALUES v) {
    Fix(v->svPaperSize, InList(m.mrPapers, m.mrPaperCount, v->svPaperSize), 9);
    Fix(v->svOrientation, IsOneOf(v->svOrientation, {1, 2}), 1);
    Fix(v->svCopies, InRange(v->svCopies, m.mrMinCopies, m.mrMaxCopies), 1);
    Fix(v->svUserLength, InRange(v->svUserLength, m.mrMinUserLength, m.mrMaxUserLength), 2970);
    Fix(v->svUserWidth, InRange(v->svUserWidth, m.mrMinUserWidth, m.mrMaxUserWidth), 2100);
    Fix(v->svMediaType, InList(m.mrMediaTypes, m.mrMediaTypeCount, v->svMediaType), 1);
    Fix(v->svColor, IsOneOf(v->svColor, {1, 2}), 2);
    Fix(v->svSurfaceFormat, IsOneOf(v->svSurfaceFormat, {776, 257}), 776);
    // Pointers are looped over so that a correction lands in the record itself. These three papers
    // are looked up in the output list, not in the one used for svPaperSize.
    for (SHORT* paper : {&v->svNupPaper, &v->svScalePaper, &v->svPosterPaper})
        Fix(*paper, InList(m.mrOutputPapers, m.mrOutputPaperCount, *paper), 9);
}

void CheckFlagRanges(PSETTINGSVALUES v) {
    for (BYTE* flag : {&v->svBanding, &v->svCollate, &v->svFinishOn, &v->svFinish287, &v->svNupOn,
                       &v->svNupStyle, &v->svScaleOn, &v->svOverlayOn, &v->svDuplexFlags,
                       &v->svDuplexOption, &v->svEtcOption1, &v->svEtcOption2, &v->svEtcOption3})
        FixFlag(*flag);
    // Unlike the flags above, a bad value here turns the flag on.
    FixFlag(v->svOverlayOnce, 1);
}

void CheckLayoutRanges(const MODELREC& m, PSETTINGSVALUES v) {
    Fix(v->svNupFlag1, InRange(v->svNupFlag1, 1, 3), 2);
    Fix(v->svNupFlag2, IsOneOf(v->svNupFlag2, {1, 2}), 1);
    Fix(v->svPosterMode, IsOneOf(v->svPosterMode, {0, 2, 4, 8, 9}), 0);
    Fix(v->svScalePercent, InRange(v->svScalePercent, m.mrMinZoom, m.mrMaxZoom), 100);
    Fix(v->svScaleMode, IsOneOf(v->svScaleMode, {1, 2}), 1);
    Fix(v->svBindEdge, InRange(v->svBindEdge, 1, 3), 3);
    // Entries 2 and 3 are the lower limits of the two margins, entries 0 and 1 the upper ones. A
    // margin outside its limits falls back to the lower one.
    const BYTE* margin = m.mrBindMarginMm;
    Fix(v->svBindMargin1, InRange(v->svBindMargin1, margin[2], margin[0]), margin[2]);
    Fix(v->svBindMargin2, InRange(v->svBindMargin2, margin[3], margin[1]), margin[3]);
    Fix(v->svDuplexExtra, IsOneOf(v->svDuplexExtra, {1, 2}), 1);
    Fix(v->svPaperVariant, IsOneOf(v->svPaperVariant, {1, 2}), 1);
    Fix(v->svRotate180, IsOneOf(v->svRotate180, {0, 3}), 0);
    // Any nonzero value passes; only 0 is replaced, by 15.
    Fix(v->svColorPlanes, v->svColorPlanes != 0, 15);
}

void CheckQualityRanges(PUICONTEXT c, const MODELREC& m, PSETTINGSVALUES v) {
    Fix(v->svResolution, InList(m.mrResolutions, m.mrResolutionCount, v->svResolution), 600);
    Fix(v->svSaveToner, InList(m.mrSaveToner, m.mrSaveTonerCount, v->svSaveToner), 0);
    Fix(v->svImageQuality, InList(m.mrImageQuality, m.mrImageQualityCount, v->svImageQuality), 1);
    // An export model gets mode 2 whatever the file says; on the others 1 to 4 are kept.
    if (IsExportModel(c))
        v->svTrueTypeMode = 2;
    else
        Fix(v->svTrueTypeMode, InRange(v->svTrueTypeMode, 1, 4), 1);
}

void CheckColorRanges(const MODELREC& m, PSETTINGSVALUES v) {
    Fix(v->svColorMatchSystem,
        InList(m.mrColorMatching, m.mrColorMatchingCount, static_cast<LONG>(v->svColorMatchSystem)),
        0);
    // 128 is kept beside the values up to 4, so 5 becomes 0 while 128 stays.
    Fix(v->svColorMatchMode, v->svColorMatchMode <= 4 || v->svColorMatchMode == 128, 0);
    for (DWORD* match : {&v->svColorMatchText, &v->svColorMatchGraphic, &v->svColorMatchImage})
        Fix(*match, *match <= 2, 0);
    Fix(v->svColorDither,
        InList(m.mrDitherTypes, m.mrDitherTypeCount, static_cast<LONG>(v->svColorDither)), 259);
    Fix(v->svColorBits, InList(m.mrBitsPerColor, m.mrBitsPerColorCount, v->svColorBits), 1);
    Fix(v->svTrueGray, InList(m.mrTrueGray, m.mrTrueGrayCount, v->svTrueGray), 64);
    for (BYTE* level :
         {&v->svBrightness, &v->svContrast, &v->svSaturation, &v->svRedLevel, &v->svGreenLevel,
          &v->svBlueLevel, &v->svMonoBrightness, &v->svMonoContrast})
        FixLevel(*level);
    Fix(v->svMonoDither, InRange(static_cast<LONG>(v->svMonoDither), 259, 262), 259);
}

// The accepted words depend on the model and match what the writer's OptionsWord packs. On
// MODEL_A30, 0x10001 is source option 1 in the high half and tray field 1 in the low half. Oxbrin
// models keep their word unchanged.
void CheckOptionRanges(PUICONTEXT c, const MODELREC& m, PSETTINGSVALUES v) {
    int model = SheetModel(c);
    if (model == MODEL_A30)
        Fix(v->svOptions, IsOneOf(static_cast<LONG>(v->svOptions), {1, 0x10001}), 0);
    else if (model == MODEL_C10 || model == MODEL_C20 || model == MODEL_C20D)
        Fix(v->svOptions, IsOneOf(static_cast<LONG>(v->svOptions), {1, 3}), 128);
    else if (!IsOxbrinModel(model))
        Fix(v->svOptions, IsOneOf(static_cast<LONG>(v->svOptions), {1, 3}), 0);
    // The fallback is the model's first listed size. With an empty list it is 0, and the lookup
    // below fails too, so the field ends as 0.
    LONG first = m.mrMemorySizeCount ? static_cast<LONG>(m.mrMemorySizes[0].miValue) : 0;
    Fix(v->svTotalMemory,
        InList(m.mrMemorySizes, m.mrMemorySizeCount, static_cast<LONG>(v->svTotalMemory)), first);
}

// An overlay path from outside: absolute (a drive or a share), no device
// prefix, no parent steps.
bool IsAcceptedOverlayPath(LPCWSTR path) {
    if (!path[0]) return true;
    // Setting bit 0x20 folds capitals to small letters, so C: and c: both pass. The tests run left
    // to right and stop at the first mismatch, which keeps them from reading past the terminator
    // of a short path.
    bool drive = ((path[0] | 0x20) >= u'a' && (path[0] | 0x20) <= u'z') && path[1] == u':' &&
                 path[2] == u'\\';
    // The third character must begin a server name. A question mark or a dot there would make it a
    // device prefix, and a third backslash is refused as well.
    bool share = path[0] == u'\\' && path[1] == u'\\' && path[2] && path[2] != u'?' &&
                 path[2] != u'.' && path[2] != u'\\';
    if (!drive && !share) return false;
    // The scan starts at index 2 to step over the drive's own colon; a colon found later is
    // refused.
    for (LPCWSTR p = path + 2; *p; ++p) {
        if (*p == u'/' || *p == u':' || *p == u'?' || *p == u'*') return false;
        // Only a whole parent step counts: C:\a\..\b is refused, while C:\a\..b passes because the
        // dots begin a longer name.
        if (p[0] == u'\\' && p[1] == u'.' && p[2] == u'.' && (p[3] == u'\\' || !p[3])) return false;
    }
    return true;
}

// Clears the margins to 0 even where the model's lower limit is higher. This has to come after
// CheckLayoutRanges, which would raise such a margin again.
void DuplexOff(PSETTINGSVALUES v) {
    v->svDuplexFlags = v->svDuplexOption = v->svBindMargin1 = v->svBindMargin2 = 0;
    v->svBindEdge = 3;
}

void FinishingOff(PSETTINGSVALUES v) {
    v->svFinishOn = v->svFinishKind = v->svFinishPosition = v->svFinishExtra = 0;
}

// Stack values 0x81 and 0x82 fall back to 1, others stay. Finishing is dropped only when it is
// switched on.
void ResetCollation(PSETTINGSVALUES v) {
    if (v->svSortStack == 0x81 || v->svSortStack == 0x82) v->svSortStack = 1;
    if (v->svFinishOn == 1) FinishingOff(v);
}

// Conflicting features are all switched off; none wins over the other. The flags are read once at
// the top, so the later rules judge the values as they came in. For example, scaling and N-up both
// at 1 without an overlay both end at 0.
void OverlayRules(PSETTINGSVALUES v) {
    bool scale = v->svScaleOn, nup = v->svNupOn, mark = v->svWatermarkOn, banding = v->svBanding;
    if (v->svOverlayOn && (scale || nup || mark || banding || v->svPosterMode)) {
        v->svOverlayOn = v->svScaleOn = v->svNupOn = v->svWatermarkOn = v->svBanding = 0;
        v->svPosterMode = 0;
    }
    if (scale && nup) v->svScaleOn = v->svNupOn = 0;
    if (mark && banding) v->svWatermarkOn = v->svBanding = 0;
    // A refused path is emptied even when the overlay is already off, and that alone makes
    // CheckSettingsConsistency report a change.
    if (!IsAcceptedOverlayPath(v->svOverlayFile)) {
        v->svOverlayFile[0] = 0;
        v->svOverlayOn = 0;
    }
}

void OxbrinRules(PUICONTEXT c, int model, PSETTINGSVALUES v) {
    const PRIVDEVMODE& pd = c->ucDevMode->pd;
    // Bit 0x1 stands for the duplex unit; either bit of 0xC is enough for the feed unit. Duplex
    // needs both units.
    bool duplexUnit = pd.pdSourceOption & 0x1, feedUnit = pd.pdSourceOption & 0xC;
    if ((!duplexUnit || !feedUnit) && v->svDuplexFlags) {
        DuplexOff(v);
        FinishingOff(v);
    }
    bool rule8 = true;
    if (model == MODEL_K30) {
        // With this bit set, MODEL_K30 keeps its collation and also skips the output unit rule at
        // the end.
        if (pd.pdOutputOption & 0x80) return;
        ResetCollation(v);
    } else {
        if (!(pd.pdOutputOption & 0xA0)) ResetCollation(v);
        if (pd.pdOutputOption & 0x200) {
            if (v->svReverseOrder == 1) v->svReverseOrder = 0;
        } else if (v->svOutputUnitOff == 0) {
            v->svOutputUnitOff = 1;
        }
        // Read after DuplexOff may have run, so duplex that was just removed no longer triggers
        // the rule. With 0x200 set and duplex at 1, svOutputUnitOff still goes from 0 to 1.
        rule8 = v->svDuplexFlags == 1;
    }
    if (rule8 && v->svOutputUnitOff == 0) v->svOutputUnitOff = 1;
}

}  // namespace

// Applies the rules that tie fields to each other and to the installed units. Returns 1 when the
// record is unchanged and 0 when a rule altered it.
int CheckSettingsConsistency(PSETTINGSVALUES v, PUICONTEXT c) {
    SETTINGSVALUES before;
    MemCopy(&before, v, sizeof before);
    OverlayRules(v);
    int model = SheetModel(c);
    if (IsOxbrinModel(model))
        OxbrinRules(c, model, v);
    else if (model == MODEL_A30 && !(c->ucDevMode->pd.pdSourceOption & 0x1) && v->svDuplexFlags)
        DuplexOff(v);
    // Comparing whole records means that clearing a field that was already 0 does not count as a
    // change.
    return memcmp(&before, v, sizeof before) == 0 ? 1 : 0;
}

// Ranges come first so that the rules work on corrected values. Only the result of the rules is
// returned; range corrections do not show in it.
int CheckSettingsValues(PUICONTEXT c, PSETTINGSVALUES v) {
    const MODELREC& m = *c->ucGlobals->pModelRec;
    CheckPaperRanges(m, v);
    CheckFlagRanges(v);
    CheckLayoutRanges(m, v);
    CheckQualityRanges(c, m, v);
    CheckColorRanges(m, v);
    CheckOptionRanges(c, m, v);
    return CheckSettingsConsistency(v, c);
}
