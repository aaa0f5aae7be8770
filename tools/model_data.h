// The model data file of a printer model: its values as a record, and the
// file's bytes built from them.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "modeldata.h"

namespace tqtools {

struct MemoryLimits {
    DWORD memoryKB;     // printer memory the entry serves
    DWORD objectStore;  // bytes the writer may define in the object store
    DWORD fontBudget;   // bytes of downloaded glyphs
    DWORD patternStore;
    DWORD imageStrips;
};

struct ModelData {
    std::vector<MemoryLimits> memory;
    DWORD tagFlags;   // MDT_*
    DWORD features;   // MDX_*
    DWORD features2;  // MDY_*
    WORD maxPathPoints;
    WORD bandSize;
    DWORD deviceFonts;
    WORD jobWord;
    WORD modelWord;
    std::string modelName;
    // Colour profile file names in the driver directory.
    std::u16string sourceProfile;
    std::u16string destProfiles[MDF_DEST_PROFILE_COUNT];
    // Dither matrix width and height (equal, a power of two up to 16) per
    // resolution class; one block per class serves every plane.
    int matrixSize[MDF_CLASSES];
    DWORD bold[6];  // bold mode, two size limits in points, three widths
    DWORD logVersion;
};

// The values of this build's model.
ModelData BuildModelData();

// The whole file: header and matrix blocks.
std::vector<BYTE> ModelDataBytes(const ModelData& data);

// Writes the file; false with a message when it cannot.
bool WriteModelData(const ModelData& data, const std::string& path, std::string* error);

}  // namespace tqtools
