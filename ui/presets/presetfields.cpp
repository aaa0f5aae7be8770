// The key table of keslqtys.ini over QUALITYPRESET and the settings record.
#include "presetfields.h"

#include <cstring>

#include "devmode.h"

#define PRESET_AT(field) static_cast<WORD>(offsetof(QUALITYPRESET, field))
#define PRESET_SIZE(field) static_cast<WORD>(sizeof(QUALITYPRESET::field))
// The key is the member's own spelling, so renaming a QUALITYPRESET member changes the key looked
// up in existing files. pfSize counts characters here, but bytes in NUMBER_FIELD.
#define TEXT_FIELD(field) \
    { TEXT(#field), PRESET_AT(field), PRESET_SIZE(field) / sizeof(WCHAR), PK_TEXT, PF_NOSETTING, 0 }
// The width comes from the preset member alone and is used for copying in both directions, so the
// settings member has to be equally wide; a narrower one would let the copy run into its
// neighbour.
#define NUMBER_FIELD(field, kind, setting, flags)                   \
    {                                                               \
        TEXT(#field), PRESET_AT(field), PRESET_SIZE(field), kind,   \
            static_cast<WORD>(offsetof(DRVDEVMODE, setting)), flags \
    }

// The rows are written to the INI file in this order. PF_QUALITY has to mark just the fields
// PutStandardQuality writes: IsStandardQuality compares the flagged ones with a copy of the
// record, so a flagged field not written there would only equal itself. A row added without
// raising PRESETFIELD_COUNT does not compile; one removed without lowering it leaves a zeroed row
// with a null key.
const PRESETFIELD kPresetFields[PRESETFIELD_COUNT] = {
    TEXT_FIELD(DeviceName),
    {TEXT("CountryID"), PRESET_AT(CountryID), 4, PK_SIGNED, PF_NOSETTING, 0},
    TEXT_FIELD(UserName),
    TEXT_FIELD(SettingName),
    TEXT_FIELD(SettingMessage),
    {TEXT("IconID"), PRESET_AT(IconID), 2, PK_UNSIGNED, PF_NOSETTING, 0},
    NUMBER_FIELD(PrintQuality, PK_SIGNED, dm.dmPrintQuality, PF_QUALITY),
    NUMBER_FIELD(YResolution, PK_SIGNED, dm.dmYResolution, PF_QUALITY),
    NUMBER_FIELD(ColorMatchingSystem, PK_SIGNED, pd.pdColorMatchSystem, 0),
    NUMBER_FIELD(ColorMatchingMode, PK_SIGNED, pd.pdColorMatchMode, PF_QUALITY),
    NUMBER_FIELD(ColorMatchingModeText, PK_SIGNED, pd.pdColorMatchText, 0),
    NUMBER_FIELD(ColorMatchingModeGraphic, PK_SIGNED, pd.pdColorMatchGraphic, 0),
    NUMBER_FIELD(ColorMatchingModeImage, PK_SIGNED, pd.pdColorMatchImage, 0),
    NUMBER_FIELD(ColorDitherType, PK_SIGNED, pd.pdColorDither, PF_QUALITY),
    NUMBER_FIELD(BitPerColor, PK_UNSIGNED, pd.pdColorBits, PF_QUALITY),
    NUMBER_FIELD(TrueGray, PK_UNSIGNED, pd.pdTrueGray, PF_QUALITY),
    NUMBER_FIELD(Brightness, PK_UNSIGNED, pd.pdBrightness, PF_QUALITY),
    NUMBER_FIELD(Contrast, PK_UNSIGNED, pd.pdContrast, PF_QUALITY),
    NUMBER_FIELD(Satulation, PK_UNSIGNED, pd.pdSaturation, PF_QUALITY),
    NUMBER_FIELD(RedIntensity, PK_UNSIGNED, pd.pdRedLevel, PF_QUALITY),
    NUMBER_FIELD(GreenIntensity, PK_UNSIGNED, pd.pdGreenLevel, PF_QUALITY),
    NUMBER_FIELD(BlueIntensity, PK_UNSIGNED, pd.pdBlueLevel, PF_QUALITY),
    NUMBER_FIELD(MonoDitherType, PK_SIGNED, pd.pdMonoDither, PF_QUALITY),
    NUMBER_FIELD(MonoBitPerColor, PK_UNSIGNED, pd.pdMonoBits, PF_QUALITY),
    NUMBER_FIELD(MonoBrightness, PK_UNSIGNED, pd.pdMonoBrightness, PF_QUALITY),
    NUMBER_FIELD(MonoContrast, PK_UNSIGNED, pd.pdMonoContrast, PF_QUALITY),
    NUMBER_FIELD(ImageQuality, PK_UNSIGNED, pd.pdImageQuality, PF_QUALITY),
    NUMBER_FIELD(TrueType, PK_UNSIGNED, pd.pdTrueTypeMode, PF_QUALITY),
    NUMBER_FIELD(SaveToner, PK_UNSIGNED, pd.pdSaveToner, PF_TONER),
    NUMBER_FIELD(Smoothing, PK_UNSIGNED, pd.pdSmoothing, PF_QUALITY),
    NUMBER_FIELD(ImageCorrect, PK_UNSIGNED, pd.pdImageCorrect, PF_QUALITY),
};

LONG PresetNumber(const QUALITYPRESET* preset, const PRESETFIELD& field) {
    const BYTE* at = reinterpret_cast<const BYTE*>(preset) + field.pfOffset;
    if (field.pfSize == 1) return *at;
    if (field.pfSize == 2) {
        WORD w;
        std::memcpy(&w, at, 2);
        // Both arms widen to int, so the bytes FF FF read as -1 for PK_SIGNED and as 65535 for
        // PK_UNSIGNED. One-byte fields are taken as unsigned whatever their kind.
        return field.pfKind == PK_SIGNED ? static_cast<SHORT>(w) : w;
    }
    LONG l;
    std::memcpy(&l, at, 4);
    return l;
}

// Higher bytes are dropped: 300 in a one-byte field becomes 44, and -1 in a two-byte field becomes
// FF FF, which PresetNumber reads back by the field's kind.
void SetPresetNumber(QUALITYPRESET* preset, const PRESETFIELD& field, LONG value) {
    BYTE* at = reinterpret_cast<BYTE*>(preset) + field.pfOffset;
    DWORD bits = static_cast<DWORD>(value);
    if (field.pfSize == 1) *at = static_cast<BYTE>(bits);
    if (field.pfSize == 2) {
        WORD w = static_cast<WORD>(bits);
        std::memcpy(at, &w, 2);
    }
    if (field.pfSize == 4) std::memcpy(at, &bits, 4);
}
