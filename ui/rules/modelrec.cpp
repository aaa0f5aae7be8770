// The model-description record: filling it from this build's constants and
// identifying the model by name.
#include "modelrec.h"

#include <cstring>

#include "model_build.h"

namespace {

struct MODELID {
    int index;
    const WCHAR* name;
    DWORD code;
};

// In the order the names are tried: K30 first.
const MODELID kModels[MODEL_COUNT] = {
    {MODEL_K30, TEXT("VORDA oxbrin Color K30"), DRVCODE_K20},
    {MODEL_C10, TEXT("VORDA ZANTO Color C10"), DRVCODE_C10},
    {MODEL_C20, TEXT("VORDA ZANTO Color C20"), DRVCODE_C20},
    {MODEL_C20D, TEXT("VORDA ZANTO Color C20D"), DRVCODE_C20D},
    {MODEL_B10, TEXT("VORDA ZANTO Color B10"), DRVCODE_B10},
    {MODEL_B20, TEXT("VORDA ZANTO Color B20"), DRVCODE_B10},
    {MODEL_A10, TEXT("VORDA ZANTO Color A10"), DRVCODE_A10},
    {MODEL_A20, TEXT("VORDA ZANTO Color A20"), DRVCODE_A20},
    {MODEL_A30, TEXT("VORDA ZANTO Color A30"), DRVCODE_A20},
    {MODEL_K10, TEXT("VORDA oxbrin Color K10"), DRVCODE_K10},
    {MODEL_K20, TEXT("VORDA oxbrin Color K20"), DRVCODE_K20},
    {MODEL_P90, TEXT("VORDA ZANTO Color P90"), DRVCODE_P90},
};

const MODELID* FindModel(int index) {
    for (const MODELID& model : kModels) {
        if (model.index == index) {
            return &model;
        }
    }
    return nullptr;
}

// Equal when the name, read no further than the record's name field, is the
// terminated literal.
bool NameEquals(const WCHAR* name, const WCHAR* literal) {
    for (int i = 0; i < MR_NAMECHARS; ++i) {
        if (name[i] != literal[i]) {
            return false;
        }
        if (name[i] == 0) {
            return true;
        }
    }
    return false;
}

// The bytes from one field's offset up to another's.
void CopyRange(MODELREC* m, const MODELREC& k, size_t from, size_t to) {
    std::memcpy(reinterpret_cast<BYTE*>(m) + from, reinterpret_cast<const BYTE*>(&k) + from,
                to - from);
}

template <typename T, size_t N>
void CopyField(T (&to)[N], const T (&from)[N]) {
    std::memcpy(to, from, sizeof(to));
}

// The first count entries of a list; entries behind the count stay.
template <typename T, size_t N>
void CopyList(T (&to)[N], const T (&from)[N], WORD count) {
    std::memcpy(to, from, sizeof(T) * (count < N ? count : N));
}

// A count and the entries of its list up to the count.
#define COPY_COUNTED(list, count)           \
    do {                                    \
        m->count = k.count;                 \
        CopyList(m->list, k.list, k.count); \
    } while (0)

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
    const size_t to = offsetof(MODELREC, mrReservedOption) + sizeof(DWORD);
    static_assert(to - from == 18 * sizeof(DWORD));
    CopyRange(m, k, from, to);
}

void CopyPaperLists(MODELREC* m, const MODELREC& k) {
    COPY_COUNTED(mrPaperSizeTexts, mrPaperSizeTextCount);
    COPY_COUNTED(mrPapers, mrPaperCount);
    COPY_COUNTED(mrOutputPapers, mrOutputPaperCount);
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
    model->mrModelFlags = 0;
    model->mrReservedByte = 0;
    model->mrUnitFlags = 0;
    model->mrLangCode = 0;
    CopyField(model->mrGeom300, k.mrGeom300);
    CopyField(model->mrGeom600, k.mrGeom600);
}

int DmModelIndexFromName(const WCHAR* name) {
    if (name == nullptr) {
        return MODEL_NONE;
    }
    for (const MODELID& model : kModels) {
        if (NameEquals(name, model.name)) {
            return model.index;
        }
    }
    return MODEL_NONE;
}

int DmGetModelIndex(const DRVGLOBALS* globals) {
    if (globals == nullptr || globals->pModelRec == nullptr) {
        return MODEL_NONE;
    }
    return DmModelIndexFromName(globals->pModelRec->mrModelName);
}

int DmIsKModel(int index) { return index == MODEL_K10 || index == MODEL_K20 || index == MODEL_K30; }

const WCHAR* DmModelName(int index) {
    const MODELID* model = FindModel(index);
    return model != nullptr ? model->name : nullptr;
}

DWORD DmModelCode(int index) {
    const MODELID* model = FindModel(index);
    return model != nullptr ? model->code : 0;
}

WORD DmModelLangCode(const MODELREC* model) {
    return static_cast<WORD>(((model->mrLangCode << 8) | model->mrUnitFlags) & 0xFF00);
}
