// The quality presets: the standard image settings of every quality mode,
// the eight presets of DRVGLOBALS.pPresets built from and copied into the
// settings, and their INI file keslqtys.ini, common or per user.
#pragma once

#include <windows.h>

#include "presets.h"
#include "uicontext.h"

// pdQualityMode: bits 0-1 the mode, bit 4 the second choice, bit 7 custom.
#define QM_MODEMASK 0x03
#define QM_SECOND 0x10
#define QM_CUSTOM 0x80
// mrQualityFlags: the simple Quality page, which alone moves pdSaveToner.
#define MRQF_SIMPLEPAGE 0x80000000u
// Characters of the Winlogon user name read for section names.
#define PRESET_USER_CHARS 64

// Writes the standard settings of the current mode into the working record
// (not when custom), then recomputes the paper fields. 1.
int SetStandardQuality(PUICONTEXT context);
// 1 when custom, or when the quality fields equal the standard settings of
// the current mode; else 0.
int IsStandardQuality(PUICONTEXT context);
// A preset of the working settings; SettingName and SettingMessage are kept.
PQUALITYPRESET StoreQualityPreset(PUICONTEXT context, PQUALITYPRESET preset);
// Every settings-backed field of the preset into the record, no paper step.
void CopyPresetToSettings(const DRVGLOBALS* globals, const QUALITYPRESET* preset,
                          PDRVDEVMODE settings);
// The preset of the current mode's slot into the working settings. 1.
int ApplyQualityPreset(PUICONTEXT context, PVOID presets);
// The preset of slot 0 to 7 made from the standard settings.
PQUALITYPRESET BuildDefaultPreset(PUICONTEXT context, PQUALITYPRESET preset, int slot);

// The eight slots from keslqtys.ini, built from the standard settings when
// the file does not load. 1, or 0 without a block.
int LoadPresets(PUICONTEXT context, PVOID presets);
// The eight slots into keslqtys.ini. 1, or 0 without a block.
int SavePresets(PUICONTEXT context, PVOID presets);
// 1 when all eight sections of the model (and, per user, of the Winlogon
// user) were read, else 0; a file that cannot be opened leaves the block.
int LoadPresetFile(PVOID presets, LPCWSTR path, LPCWSTR modelName, BOOL perUser);
// Writes the eight sections; FALSE (with the write's last error) at the
// first write that fails.
BOOL SavePresetFile(PVOID presets, LPCWSTR path, BOOL perUser);
// The Winlogon value "DefaultUserName" into a buffer of bytes bytes, always
// terminated within it; "" when it cannot be read or is not REG_SZ.
void GetDefaultUserName(LPWSTR buffer, DWORD bytes);
