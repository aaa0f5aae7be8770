// The fields of QUALITYPRESET in the order of their INI keys, with the
// settings field each one moves to and from.
#pragma once

#include <windows.h>

#include <cstddef>

#include "presets.h"

enum PresetKind : BYTE { PK_TEXT, PK_SIGNED, PK_UNSIGNED };

// pfFlags.
#define PF_QUALITY 0x01  // fixed by the standard settings of a mode
#define PF_TONER 0x02    // moved only on the simple Quality page
#define PF_NOSETTING 0xFFFF

typedef struct _PRESETFIELD {
    LPCWSTR pfKey;
    WORD pfOffset;    // in QUALITYPRESET
    WORD pfSize;      // bytes of a number, characters of a text
    BYTE pfKind;      // PresetKind
    WORD pfSettings;  // offset in DRVDEVMODE, or PF_NOSETTING
    BYTE pfFlags;     // PF_*
} PRESETFIELD;

#define PRESETFIELD_COUNT 31
extern const PRESETFIELD kPresetFields[PRESETFIELD_COUNT];

// A numeric field's value as the INI file holds it: signed or unsigned by
// its kind, in its width.
LONG PresetNumber(const QUALITYPRESET* preset, const PRESETFIELD& field);
// Stores the low bytes of value in the field's width.
void SetPresetNumber(QUALITYPRESET* preset, const PRESETFIELD& field, LONG value);
