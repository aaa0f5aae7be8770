// The keys of section SfSettings in the order the file holds them.
#include "setvalues.h"
#include "utils.h"

namespace {

// Describes each key of the settings section as a row of data, so that reading and copying can
// loop over the rows instead of naming every member. The macros derive a value's width, sign and
// offset from the declarations of SETTINGSVALUES and DRVDEVMODE, so a row follows its member when
// a type changes. The functions at the end take a row and move the bytes it describes: the number
// pair converts between a value and a LONG, and the copy pair moves a value between the values
// record and the device settings unchanged. None of them looks at skRestore; which rows to handle
// is the caller's decision.
template <typename T>
constexpr BYTE IsSignedField() {
    return std::is_signed<T>::value ? 1 : 0;
}

// A value and its settings field must be of one width.
#define SK_SAME_WIDTH(v, f)                                                                        \
    static_cast<WORD>(sizeof(char[sizeof(SETTINGSVALUES::v) == sizeof(DRVDEVMODE{}.f) ? 1 : -1]) * \
                      offsetof(DRVDEVMODE, f))
// Fills skWidth, skSigned and skOffset in that order, so it must stay in step with the member
// order of SETTINGSKEY. For svCopies, a SHORT, it gives width 2 and sign 1; for svMediaType, a
// DWORD, width 4 and sign 0.
#define SK_VALUE(v)                                                             \
    static_cast<WORD>(sizeof(SETTINGSVALUES::v)),                               \
        IsSignedField<std::remove_reference_t<decltype(SETTINGSVALUES{}.v)>>(), \
        static_cast<WORD>(offsetof(SETTINGSVALUES, v))
// For a number with a counterpart in DRVDEVMODE. SK_SAME_WIDTH multiplies the field's offset by
// the size of a one-char array, that is by 1; if the widths differ the array size becomes -1 and
// the build stops. The check matters because the copy functions use the one skWidth for both
// sides.
#define NUM(n, v, f, r) \
    { n, 0, SK_VALUE(v), SK_SAME_WIDTH(v, f), r }
// For a number without a counterpart of its own in the table: SK_NOFIELD makes both copy functions
// pass over it, so other code has to fill and apply the value.
#define OWN(n, v, r) \
    { n, 0, SK_VALUE(v), SK_NOFIELD, r }
// Here skWidth counts characters, not bytes: svModelName gets 32 though it takes 64 bytes.
// ReadText hands that number to GetPrivateProfileStringW, which expects its buffer size in
// characters.
#define TXT(n, v, r)                                                           \
    {                                                                          \
        n, 1, static_cast<WORD>(sizeof(SETTINGSVALUES::v) / sizeof(WCHAR)), 0, \
            static_cast<WORD>(offsetof(SETTINGSVALUES, v)), SK_NOFIELD, r      \
    }

}  // namespace

// SETTINGSKEY_ROWS must match the number of rows. One row too many does not compile, but one too
// few leaves a zeroed row at the end that the loops would still visit. The numbers 3413 to 3553
// are 141, less 3416 to 3418 and 3422, which have no row: 137. Because of these gaps a row's index
// is not its svBlank slot: 3419 stands at index 3 but has slot 3419 - 3413 = 6.
const SETTINGSKEY SettingsKeyTable[SETTINGSKEY_ROWS] = {
    TXT(3413, svModelName, SR_CHECKED),
    TXT(3414, svTechnology, SR_CHECKED),
    TXT(3415, svDriverVersion, SR_UNUSED),
    OWN(3419, svSpooled, SR_UNUSED),
    OWN(3420, svPrintWhileSpooling, SR_UNUSED),
    OWN(3421, svRawOnly, SR_UNUSED),
    NUM(3423, svPaperSize, dm.dmPaperSize, SR_OWN),
    NUM(3424, svOrientation, dm.dmOrientation, SR_PLAIN),
    NUM(3425, svCopies, dm.dmCopies, SR_PLAIN),
    NUM(3426, svUnitFlags, pd.pdUnitFlags, SR_PLAIN),
    OWN(3427, svUserLength, SR_OWN),
    OWN(3428, svUserWidth, SR_OWN),
    NUM(3429, svSource, dm.dmDefaultSource, SR_PLAIN),
    NUM(3430, svMediaType, pd.pdMediaType, SR_PLAIN),
    NUM(3431, svColor, dm.dmColor, SR_PLAIN),
    NUM(3432, svBanding, pd.pdBanding, SR_PLAIN),
    NUM(3433, svSurfaceFormat, pd.pdSurfaceFormat, SR_PLAIN),
    NUM(3434, svFinisherWord, pd.pdFinisherWord, SR_UNUSED),
    NUM(3435, svSortStack, pd.pdSortStack, SR_PLAIN),
    NUM(3436, svOutputUnitOff, pd.pdOutputUnitOff, SR_PLAIN),
    NUM(3437, svResolution, dm.dmYResolution, SR_CUSTOM),
    NUM(3438, svQualityMode, pd.pdQualityMode, SR_PLAIN),
    NUM(3439, svImageQuality, pd.pdImageQuality, SR_CUSTOM),
    NUM(3440, svTrueTypeMode, pd.pdTrueTypeMode, SR_CUSTOM),
    NUM(3441, svSaveToner, pd.pdSaveToner, SR_PLAIN),
    NUM(3442, svSmoothing, pd.pdSmoothing, SR_SMOOTH),
    NUM(3443, svColorMatchSystem, pd.pdColorMatchSystem, SR_CUSTOM),
    NUM(3444, svColorMatchMode, pd.pdColorMatchMode, SR_CUSTOM),
    NUM(3445, svColorDither, pd.pdColorDither, SR_CUSTOM),
    NUM(3446, svColorBits, pd.pdColorBits, SR_CUSTOM),
    NUM(3447, svTrueGray, pd.pdTrueGray, SR_CUSTOM),
    NUM(3448, svBrightness, pd.pdBrightness, SR_CUSTOM),
    NUM(3449, svContrast, pd.pdContrast, SR_CUSTOM),
    NUM(3450, svSaturation, pd.pdSaturation, SR_CUSTOM),
    NUM(3451, svRedLevel, pd.pdRedLevel, SR_CUSTOM),
    NUM(3452, svGreenLevel, pd.pdGreenLevel, SR_CUSTOM),
    NUM(3453, svBlueLevel, pd.pdBlueLevel, SR_CUSTOM),
    NUM(3454, svMonoDither, pd.pdMonoDither, SR_CUSTOM),
    NUM(3455, svMonoBits, pd.pdMonoBits, SR_CUSTOM),
    NUM(3456, svMonoBrightness, pd.pdMonoBrightness, SR_CUSTOM),
    NUM(3457, svMonoContrast, pd.pdMonoContrast, SR_CUSTOM),
    OWN(3458, svCollate, SR_OWN),
    NUM(3459, svFinishOn, pd.pdFinishOn, SR_PLAIN),
    NUM(3460, svFinishKind, pd.pdFinishKind, SR_PLAIN),
    NUM(3461, svFinishPosition, pd.pdFinishPosition, SR_PLAIN),
    NUM(3462, svFinishExtra, pd.pdFinishExtra, SR_PLAIN),
    NUM(3463, svFinish287, pd.pdReserved287, SR_PLAIN),
    NUM(3464, svFinish288, pd.pdReserved288, SR_PLAIN),
    NUM(3465, svFinish289, pd.pdReserved289, SR_PLAIN),
    OWN(3466, svFinish290, SR_UNUSED),
    NUM(3467, svScaleOn, pd.pdScaleOn, SR_PLAIN),
    NUM(3468, svScaleMode, pd.pdScaleMode, SR_PLAIN),
    NUM(3469, svScalePaper, pd.pdScalePaper, SR_PLAIN),
    NUM(3470, svScalePercent, pd.pdScalePercent, SR_PLAIN),
    NUM(3471, svNupOn, pd.pdNupOn, SR_PLAIN),
    OWN(3472, svNupBorder0, SR_OWN),
    OWN(3473, svNupBorder1, SR_OWN),
    OWN(3474, svNupBorder2, SR_OWN),
    NUM(3475, svNupStyle, pd.pdNupStyle, SR_PLAIN),
    NUM(3476, svNupFlag1, pd.pdNupFlag1, SR_PLAIN),
    NUM(3477, svNupFlag2, pd.pdNupFlag2, SR_PLAIN),
    NUM(3478, svNupColumns, pd.pdNupColumns, SR_PLAIN),
    NUM(3479, svNupRows, pd.pdNupRows, SR_PLAIN),
    NUM(3480, svNupLayout, pd.pdNupLayout, SR_PLAIN),
    NUM(3481, svNupOrder, pd.pdNupOrder, SR_PLAIN),
    NUM(3482, svNupPaper, pd.pdNupPaper, SR_PLAIN),
    NUM(3483, svDuplexFlags, pd.pdDuplexFlags, SR_PLAIN),
    NUM(3484, svBindEdge, pd.pdBindEdge, SR_PLAIN),
    NUM(3485, svDuplexOption, pd.pdDuplexOption, SR_PLAIN),
    NUM(3486, svBindMargin1, pd.pdBindMargin1, SR_PLAIN),
    NUM(3487, svBindMargin2, pd.pdBindMargin2, SR_PLAIN),
    NUM(3488, svOverlayOn, pd.pdOverlayOn, SR_PLAIN),
    NUM(3489, svOverlayMode, pd.pdOverlayMode, SR_PLAIN),
    NUM(3490, svOverlaySide, pd.pdOverlaySide, SR_PLAIN),
    OWN(3491, svOverlay319, SR_UNUSED),
    NUM(3492, svOverlayPages, pd.pdOverlayPages, SR_PLAIN),
    NUM(3493, svOverlayFirst, pd.pdOverlayFirst, SR_PLAIN),
    NUM(3494, svOverlayLast, pd.pdOverlayLast, SR_PLAIN),
    TXT(3495, svOverlayFile, SR_OWN),
    NUM(3496, svOverlayOnce, pd.pdOverlayOnce, SR_PLAIN),
    NUM(3497, svWatermarkOn, pd.pdWatermarkOn, SR_PLAIN),
    NUM(3498, svWatermarkIndex, pd.pdWatermarkIndex, SR_PLAIN),
    NUM(3499, svWatermarkReserved, pd.pdWatermarkReserved, SR_PLAIN),
    NUM(3500, svWatermarkPages, pd.pdWatermarkPages, SR_PLAIN),
    NUM(3501, svWatermarkFirst, pd.pdWatermarkFirst, SR_PLAIN),
    NUM(3502, svWatermarkLast, pd.pdWatermarkLast, SR_PLAIN),
    NUM(3503, svWatermarkAngle, pd.pdWatermarkAngle, SR_PLAIN),
    NUM(3504, svWatermarkFont, pd.pdWatermarkFont, SR_PLAIN),
    NUM(3505, svWatermarkStyle, pd.pdWatermarkStyle, SR_PLAIN),
    NUM(3506, svWatermarkSize, pd.pdWatermarkSize, SR_PLAIN),
    NUM(3507, svWatermarkRgb, pd.pdWatermarkRgb, SR_PLAIN),
    NUM(3508, svWatermarkColor, pd.pdWatermarkColor, SR_PLAIN),
    NUM(3509, svWatermarkDensity, pd.pdWatermarkDensity, SR_PLAIN),
    NUM(3510, svWatermarkTile, pd.pdWatermarkTile, SR_PLAIN),
    NUM(3511, svWatermarkFrame, pd.pdWatermarkFrame, SR_PLAIN),
    NUM(3512, svWatermarkPosition, pd.pdWatermarkPosition, SR_PLAIN),
    NUM(3513, svColorPlanes, pd.pdColorPlanes, SR_PLAIN),
    OWN(3514, svPaperVariant, SR_OWN),
    NUM(3515, svEtcOption1, pd.pdEtcOption1, SR_PLAIN),
    OWN(3516, svUserPreset, SR_OWN),
    OWN(3517, svOptions, SR_INSTALL),
    OWN(3518, svOutputOptions, SR_INSTALL),
    OWN(3519, svTray1Paper, SR_INSTALL),
    OWN(3520, svTray2Paper, SR_INSTALL),
    OWN(3521, svTray3Paper, SR_INSTALL),
    OWN(3522, svTray4Paper, SR_INSTALL),
    OWN(3523, svBypassPaper, SR_INSTALL),
    OWN(3524, svTray1Feed, SR_INSTALL),
    OWN(3525, svOptionTrayFeed, SR_INSTALL),
    OWN(3526, svBypassFeed, SR_INSTALL),
    NUM(3527, svTotalMemory, pd.pdTotalMemory, SR_INSTALL),
    NUM(3528, svDitherAlt, pd.pdDitherAlt, SR_PLAIN),
    NUM(3529, svRotateOption1, pd.pdRotateOption1, SR_PLAIN),
    NUM(3530, svEtcOption3, pd.pdEtcOption3, SR_PLAIN),
    NUM(3531, svRotate180, pd.pdRotate180, SR_PLAIN),
    NUM(3532, svEtcOption2, pd.pdEtcOption2, SR_PLAIN),
    NUM(3533, svReverseOrder, pd.pdReverseOrder, SR_PLAIN),
    OWN(3534, svPaperOption, SR_OWN),
    NUM(3535, svColorMatchText, pd.pdColorMatchText, SR_CUSTOM),
    NUM(3536, svColorMatchGraphic, pd.pdColorMatchGraphic, SR_CUSTOM),
    NUM(3537, svColorMatchImage, pd.pdColorMatchImage, SR_CUSTOM),
    NUM(3538, svDuplexExtra, pd.pdDuplexExtra, SR_PLAIN),
    NUM(3539, svPosterMode, pd.pdPosterMode, SR_PLAIN),
    NUM(3540, svPosterPaper, pd.pdPosterPaper, SR_PLAIN),
    NUM(3541, svRotateOption2, pd.pdRotateOption2, SR_PLAIN),
    OWN(3542, svTray5Paper, SR_INSTALL),
    OWN(3543, svTray2Media, SR_INSTALL),
    OWN(3544, svTray3Media, SR_INSTALL),
    OWN(3545, svTray4Media, SR_INSTALL),
    NUM(3546, svWatermarkX, pd.pdWatermarkX, SR_PLAIN),
    NUM(3547, svWatermarkY, pd.pdWatermarkY, SR_PLAIN),
    NUM(3548, svWatermarkXPx, pd.pdWatermarkXPx, SR_PLAIN),
    NUM(3549, svWatermarkYPx, pd.pdWatermarkYPx, SR_PLAIN),
    NUM(3550, svWatermarkGapX, pd.pdWatermarkGapX, SR_PLAIN),
    NUM(3551, svWatermarkGapY, pd.pdWatermarkGapY, SR_PLAIN),
    NUM(3552, svWatermarkWidth, pd.pdWatermarkWidth, SR_PLAIN),
    NUM(3553, svWatermarkHeight, pd.pdWatermarkHeight, SR_PLAIN),
};

namespace {

// Offsets count bytes, hence the cast to BYTE before adding; on the record's own type the sum
// would step by whole records.
BYTE* At(SETTINGSVALUES* values, const SETTINGSKEY& key) {
    return reinterpret_cast<BYTE*>(values) + key.skOffset;
}

const BYTE* At(const SETTINGSVALUES* values, const SETTINGSKEY& key) {
    return reinterpret_cast<const BYTE*>(values) + key.skOffset;
}

}  // namespace

// Only for number keys. A text key's width, such as 32, would fall into the default case and
// return the first four bytes of the text as a number.
LONG GetSettingsNumber(const SETTINGSVALUES* values, const SETTINGSKEY& key) {
    const BYTE* p = At(values, key);
    switch (key.skWidth) {
    case 1: return key.skSigned ? static_cast<CHAR>(*p) : *p;
    case 2: {
        WORD w;
        MemCopy(&w, p, 2);
        // Both arms widen to int, so the sign survives: the bytes of 0xFFFE give -2 for a signed
        // key and 65534 for an unsigned one.
        return key.skSigned ? static_cast<SHORT>(w) : w;
    }
    // Four-byte values ignore skSigned, as LONG has no room for the upper half of a DWORD.
    // 0xFFFFFFFF comes back as -1, and SetSettingsNumber turns -1 into the same bits again.
    default: {
        DWORD d;
        MemCopy(&d, p, 4);
        return static_cast<LONG>(d);
    }
    }
}

// Keeps the low bits and checks no range: 300 stored in a one-byte value becomes 300 - 256 = 44,
// and -1 in a WORD becomes 65535. ReadAndApply calls CheckSettingsValues only after the values are
// stored, so that check sees the cut number.
void SetSettingsNumber(SETTINGSVALUES* values, const SETTINGSKEY& key, LONG number) {
    DWORD bits = static_cast<DWORD>(number);
    BYTE* p = At(values, key);
    if (key.skWidth == 1) {
        *p = static_cast<BYTE>(bits);
    } else if (key.skWidth == 2) {
        WORD w = static_cast<WORD>(bits);
        MemCopy(p, &w, 2);
    } else {
        MemCopy(p, &bits, 4);
    }
}

void CopyFieldToValues(const DRVDEVMODE* record, SETTINGSVALUES* values, const SETTINGSKEY& key) {
    // SK_NOFIELD is a mark, not an offset; used as one it would point 65535 bytes into the record.
    // Text keys are turned away as well, since their width is in characters and would be the wrong
    // byte count.
    if (key.skField == SK_NOFIELD || key.skText) return;
    MemCopy(At(values, key), reinterpret_cast<const BYTE*>(record) + key.skField, key.skWidth);
}

// Writes every row that has a field, whatever its skRestore says: svFinisherWord (SR_UNUSED) and
// svTotalMemory (SR_INSTALL) would be copied too. A caller restoring settings must choose the rows
// first.
void CopyValuesToField(const SETTINGSVALUES* values, DRVDEVMODE* record, const SETTINGSKEY& key) {
    if (key.skField == SK_NOFIELD || key.skText) return;
    MemCopy(reinterpret_cast<BYTE*>(record) + key.skField, At(values, key), key.skWidth);
}
