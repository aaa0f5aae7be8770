// The model data file of each printer model of the family: one row of
// values per model, and the file's bytes built from a row.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "modeldata.h"
#include "modelrec.h"

namespace tqtools {

#define MODELDATA_MAX_MEMORY 7

// Bytes of each writer store per KB of printer memory.
struct StoreScale {
    DWORD objectStore;   // objects defined in the printer's object store
    DWORD fontBudget;    // downloaded glyphs
    DWORD patternStore;  // patterns
    DWORD imageStrips;   // one image strip in the band buffer
};

struct DitherSize {
    WORD columns;  // A: a power of two up to 32
    WORD rows;     // B: a power of two, (A + 7) / 8 * B at most 128
};

struct ModelDataRow {
    int model;                             // MODEL_* index; the name is the model's
    DWORD memoryKB[MODELDATA_MAX_MEMORY];  // memory-table keys, 0 ends the list
    StoreScale scale;
    DWORD tagFlags;   // MDT_*
    DWORD features;   // MDX_*
    DWORD features2;  // MDY_*
    WORD maxPathPoints;
    WORD bandSize;
    DWORD deviceFonts;
    WORD jobWord;
    WORD modelWord;
    const char16_t* sourceProfile;
    const char16_t* destPrefix;      // destination profile names start with it
    WORD toneGamma[MDF_CLASSES];     // per resolution class, in hundredths
    DitherSize dither[MDF_CLASSES];  // colour planes; grey is always 32 by 32
    DWORD bold[6];                   // bold mode, two size limits in points, three widths
    DWORD logVersion;
};

// The rows in model-index order: kModelDataRows[i] serves model index i + 1.
extern const ModelDataRow kModelDataRows[MODEL_COUNT];

// The row of a model index (1 to 12), NULL for another.
const ModelDataRow* ModelDataRowOf(int model);
// The row of this build's model.
const ModelDataRow& BuildModelDataRow();
// The row a command's optional model argument names: this build's model
// without one, NULL for text that is no model index.
const ModelDataRow* ModelDataRowArgument(const char* arg);

// Name of destination profile 'index' (0 to 35) of a row.
std::u16string DestProfileName(const ModelDataRow& row, int index);

// The whole file: header and two matrix blocks per resolution class (the
// colour planes' and the grey plane's).
std::vector<BYTE> ModelDataBytes(const ModelDataRow& row);

// Writes the file; false with a message when it cannot.
bool WriteModelData(const ModelDataRow& row, const std::string& path, std::string* error);

}  // namespace tqtools
