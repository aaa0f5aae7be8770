// One quality preset: a complete set of image settings of a quality mode.
// The user interface keeps eight in DRVGLOBALS.pPresets.
#pragma once

#include <windows.h>

#define QUALITYPRESET_COUNT 8
#define QUALITYPRESET_NAME_CHARS 64

typedef struct _QUALITYPRESET {
    WCHAR DeviceName[QUALITYPRESET_NAME_CHARS];
    DWORD CountryID;
    WCHAR UserName[32];
    WCHAR SettingName[32];
    WCHAR SettingMessage[256];
    WORD IconID;
    SHORT PrintQuality;
    SHORT YResolution;
    DWORD ColorMatchingSystem;
    DWORD ColorMatchingMode;
    DWORD ColorMatchingModeText;
    DWORD ColorMatchingModeGraphic;
    DWORD ColorMatchingModeImage;
    DWORD ColorDitherType;
    BYTE BitPerColor;
    BYTE TrueGray;
    BYTE Brightness;
    BYTE Contrast;
    BYTE Satulation;
    BYTE RedIntensity;
    BYTE GreenIntensity;
    BYTE BlueIntensity;
    DWORD MonoDitherType;
    BYTE MonoBitPerColor;
    BYTE MonoBrightness;
    BYTE MonoContrast;
    BYTE ImageQuality;
    BYTE TrueType;
    BYTE SaveToner;
    BYTE Smoothing;
    BYTE ImageCorrect;
} QUALITYPRESET, *PQUALITYPRESET;
