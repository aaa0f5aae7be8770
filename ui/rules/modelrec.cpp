// The model-description record: filling it from this build's constants and
// identifying the model by name.
#include "modelrec.h"

#include <cstring>

#include "capabilities.h"
#include "model_build.h"

namespace {

// Equal when the name, read no further than the record's name field, is the
// terminated literal.
bool NameEquals(const WCHAR* name, const WCHAR* literal) {
    // The mismatch test comes first, so a literal shorter than the name ends the loop at its
    // terminator and is not read beyond it.
    for (int i = 0; i < MR_NAMECHARS; ++i) {
        if (name[i] != literal[i]) {
            return false;
        }
        // Both characters are equal here, so a zero means that both strings end at the same place.
        if (name[i] == 0) {
            return true;
        }
    }
    // MR_NAMECHARS equal characters without a terminator count as no match, so a name that fills
    // its field completely is rejected.
    return false;
}

// The bytes from one field's offset up to another's.
void CopyRange(MODELREC* m, const MODELREC& k, size_t from, size_t to) {
    // Both offsets count from the start of MODELREC and the end is exclusive: whatever lies
    // between them is copied, including fields added there later.
    std::memcpy(reinterpret_cast<BYTE*>(m) + from, reinterpret_cast<const BYTE*>(&k) + from,
                to - from);
}

// N is deduced from both arrays, so fields of different lengths do not compile. For mrHelpFiles T
// is a row of 32 characters and N is 16, which copies the whole table.
template <typename T, size_t N>
void CopyField(T (&to)[N], const T (&from)[N]) {
    std::memcpy(to, from, sizeof(to));
}

// The first count entries of a list; entries behind the count stay.
template <typename T, size_t N>
void CopyList(T (&to)[N], const T (&from)[N], WORD count) {
    // The count is capped at the array size: a count of 30 for a list of 28 would copy 28 entries.
    std::memcpy(to, from, sizeof(T) * (count < N ? count : N));
}

// A count and the entries of its list up to the count.
#define COPY_COUNTED(list, count)           \
    do {                                    \
        m->count = k.count;                 \
        CopyList(m->list, k.list, k.count); \
    } while (0)

// COPY_COUNTED uses the names m and k directly, so each function that calls it must keep these
// parameter names.
void CopyPages(MODELREC* m, const MODELREC& k) {
    COPY_COUNTED(mrDocPages, mrDocPageCount);
    COPY_COUNTED(mrQualityPages, mrQualityPageCount);
    COPY_COUNTED(mrBasicPages, mrBasicPageCount);
    COPY_COUNTED(mrDevicePages, mrDevicePageCount);
    m->mrDocStartPage = k.mrDocStartPage;
    m->mrQualityStartPage = k.mrQualityStartPage;
    m->mrBasicStartPage = k.mrBasicStartPage;
    m->mrDeviceStartPage = k.mrDeviceStartPage;
}

// The eighteen flag words lie together, from mrBasicFlags to mrReservedOption.
void CopyFlags(MODELREC* m, const MODELREC& k) {
    const size_t from = offsetof(MODELREC, mrBasicFlags);
    // The end is exclusive, so the size of the last flag word is added to include it: offsets 368
    // to 440, 72 bytes.
    const size_t to = offsetof(MODELREC, mrReservedOption) + sizeof(DWORD);
    // Stops the build when a field is inserted among the flag words or removed from them.
    static_assert(to - from == 18 * sizeof(DWORD));
    CopyRange(m, k, from, to);
}

void CopyPaperLists(MODELREC* m, const MODELREC& k) {
    COPY_COUNTED(mrPaperSizeTexts, mrPaperSizeTextCount);
    COPY_COUNTED(mrPapers, mrPaperCount);
    COPY_COUNTED(mrOutputPapers, mrOutputPaperCount);
    // mrFeedEdge has no count of its own; it runs parallel to mrPapers and shares mrPaperCount.
    CopyList(m->mrFeedEdge, k.mrFeedEdge, k.mrPaperCount);
}

void CopyChoiceLists(MODELREC* m, const MODELREC& k) {
    COPY_COUNTED(mrMemorySizes, mrMemorySizeCount);
    COPY_COUNTED(mrMediaTypes, mrMediaTypeCount);
    COPY_COUNTED(mrResolutions, mrResolutionCount);
    COPY_COUNTED(mrTrayConfigs, mrTrayConfigCount);
    COPY_COUNTED(mrSmoothing, mrSmoothingCount);
    COPY_COUNTED(mrSaveToner, mrSaveTonerCount);
    COPY_COUNTED(mrImageQuality, mrImageQualityCount);
    COPY_COUNTED(mrColorMatching, mrColorMatchingCount);
    COPY_COUNTED(mrDitherTypes, mrDitherTypeCount);
    COPY_COUNTED(mrBitsPerColor, mrBitsPerColorCount);
    COPY_COUNTED(mrTrueGray, mrTrueGrayCount);
}

#undef COPY_COUNTED

// mrPersonality lies between mrColorDevice and mrPrintRate, so these fields are copied singly; one
// range over them would overwrite it.
void CopyLimits(MODELREC* m, const MODELREC& k) {
    m->mrCollate = k.mrCollate;
    m->mrColorDevice = k.mrColorDevice;
    m->mrPrintRate = k.mrPrintRate;
    m->mrPrintRatePpm = k.mrPrintRatePpm;
    m->mrPrintRateUnit = k.mrPrintRateUnit;
    // mrMaxUserLength to mrGutterIn hold only values, in one run.
    CopyRange(m, k, offsetof(MODELREC, mrMaxUserLength), offsetof(MODELREC, mrHelpFiles));
}

void CopyFileNames(MODELREC* m, const MODELREC& k) {
    CopyField(m->mrHelpFiles, k.mrHelpFiles);
    CopyField(m->mrHelpFileJpn, k.mrHelpFileJpn);
    CopyField(m->mrCoreIni, k.mrCoreIni);
    CopyField(m->mrDisplayIni, k.mrDisplayIni);
    CopyField(m->mrUiIni, k.mrUiIni);
    CopyField(m->mrWatermarkIni, k.mrWatermarkIni);
    CopyField(m->mrFormFileFixed, k.mrFormFileFixed);
    CopyField(m->mrFormFileFormat, k.mrFormFileFormat);
    CopyField(m->mrOverlayIni, k.mrOverlayIni);
    CopyField(m->mrSynFile, k.mrSynFile);
    CopyField(m->mrEnvFile, k.mrEnvFile);
    CopyField(m->mrLangIni, k.mrLangIni);
    CopyField(m->mrPresetIni, k.mrPresetIni);
    CopyField(m->mrSettingsTail, k.mrSettingsTail);
    CopyField(m->mrUserCodeIni, k.mrUserCodeIni);
    CopyField(m->mrInitFile, k.mrInitFile);
    CopyField(m->mrLogFileName, k.mrLogFileName);
}

}  // namespace

void DmInitModelRecord(MODELREC* model) {
    if (model == nullptr) {
        return;
    }
    const MODELREC& k = kBuildModel;
    CopyField(model->mrModelName, k.mrModelName);
    CopyPages(model, k);
    CopyFlags(model, k);
    CopyPaperLists(model, k);
    CopyChoiceLists(model, k);
    CopyLimits(model, k);
    CopyFileNames(model, k);
    // These four bytes are cleared, not taken from the constants, so unit flags and language code
    // must be set after this call; a second call loses them.
    model->mrModelFlags = 0;
    model->mrReservedByte = 0;
    model->mrUnitFlags = 0;
    model->mrLangCode = 0;
    // The geometry tables have no count and are copied whole, 40 entries each.
    CopyField(model->mrGeom300, k.mrGeom300);
    CopyField(model->mrGeom600, k.mrGeom600);
}

// The names are distinct and compared exactly, so the order they are tried in
// does not matter.
int DmModelIndexFromName(const WCHAR* name) {
    if (name == nullptr) {
        return MODEL_NONE;
    }
    // Indexes start at 1 because 0 is MODEL_NONE, so MODEL_COUNT is itself a valid index.
    for (int index = 1; index <= MODEL_COUNT; ++index) {
        if (NameEquals(name, DmModelCaps(index).capName)) {
            return index;
        }
    }
    return MODEL_NONE;
}

// The index is not stored: each call searches by the name now in the record.
int DmGetModelIndex(const DRVGLOBALS* globals) {
    if (globals == nullptr || globals->pModelRec == nullptr) {
        return MODEL_NONE;
    }
    return DmModelIndexFromName(globals->pModelRec->mrModelName);
}

// There is no range test here; the result for an index outside 1 to 12 comes from the entry
// DmModelCaps returns.
const WCHAR* DmModelName(int index) { return DmModelCaps(index).capName; }

DWORD DmModelCode(int index) { return DmModelCaps(index).capModelCode; }

WORD DmModelLangCode(const MODELREC* model) {
    // The mask removes the unit flags again: language byte 0x04 and unit flags 0x03 combine to
    // 0x0403 and give 0x0400.
    return static_cast<WORD>(((model->mrLangCode << 8) | model->mrUnitFlags) & 0xFF00);
}
