#include "model_data.h"

#include <fstream>

#include "model_build.h"
#include "profile_names.h"

namespace tqtools {
namespace {

void Put32(std::vector<BYTE>& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; i++) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

void Put16(std::vector<BYTE>& b, size_t at, WORD v) {
    b[at] = static_cast<BYTE>(v);
    b[at + 1] = static_cast<BYTE>(v >> 8);
}

// Threshold of cell (x, y) of an n-by-n ordered-dither matrix, 0 to n*n - 1:
// each doubling of the size places the four quadrant offsets 0, 2, 3, 1.
int Threshold(int n, int x, int y) {
    int t = 0;
    for (int half = n / 2, scale = 1; half >= 1; half /= 2, scale *= 4) {
        static const int kQuadrant[2][2] = {{0, 2}, {3, 1}};
        t += scale * kQuadrant[(y / half) % 2][(x / half) % 2];
    }
    return t;
}

// 256 patterns of 128 bytes: pattern L lights the cells whose threshold
// lies below L / 256 of the matrix.
void PutMatrixBlock(std::vector<BYTE>& b, size_t at, int n) {
    int rowBytes = (n + 7) / 8;
    for (int level = 0; level < 256; level++) {
        for (int y = 0; y < n; y++) {
            for (int x = 0; x < n; x++) {
                if (Threshold(n, x, y) * 256 < level * n * n)
                    b[at + 128 * level + rowBytes * y + x / 8] |=
                        static_cast<BYTE>(0x80 >> (x % 8));
            }
        }
    }
}

void PutHeader(std::vector<BYTE>& b, const ModelData& d) {
    Put32(b, MDF_MEMORY_COUNT, static_cast<DWORD>(d.memory.size()));
    for (size_t i = 0; i < d.memory.size() && i < MDF_MEMORY_ENTRIES; i++) {
        const MemoryLimits& m = d.memory[i];
        const DWORD values[6] = {m.memoryKB,     m.objectStore, m.fontBudget,
                                 m.patternStore, m.imageStrips, 0};
        for (int v = 0; v < 6; v++)
            Put32(b, MDF_MEMORY_TABLE + MDF_MEMORY_ENTRY_SIZE * i + 4 * v, values[v]);
    }
    Put32(b, MDF_TAG_FLAGS, d.tagFlags);
    Put32(b, MDF_FEATURES, d.features);
    Put16(b, MDF_PATH_POINTS, d.maxPathPoints);
    Put16(b, MDF_BAND_SIZE, d.bandSize);
    Put32(b, MDF_DEVICE_FONTS, d.deviceFonts);
    Put16(b, MDF_JOB_WORD, d.jobWord);
    Put16(b, MDF_MODEL_WORD, d.modelWord);
    for (size_t i = 0; i < d.modelName.size() && i + 1 < MDF_MODEL_NAME_SIZE; i++)
        b[MDF_MODEL_NAME + i] = static_cast<BYTE>(d.modelName[i]);
    Put32(b, MDF_BOLD + 0x14, d.bold[0]);
    for (int i = 1; i < 6; i++) Put32(b, MDF_BOLD + 4 * (i - 1), d.bold[i]);
    Put32(b, MDF_LOG_VERSION, d.logVersion);
    Put32(b, MDF_FEATURES2, d.features2);
}

// NUL-ended names of at most 'chars' characters, the NUL included.
void PutName(std::vector<BYTE>& b, size_t at, const std::u16string& name, size_t chars) {
    for (size_t i = 0; i < name.size() && i + 1 < chars; i++) Put16(b, at + 2 * i, name[i]);
}

void PutProfiles(std::vector<BYTE>& b, const ModelData& d) {
    PutName(b, MDF_SOURCE_PROFILE, d.sourceProfile, (MDF_DEST_PROFILES - MDF_SOURCE_PROFILE) / 2);
    for (int i = 0; i < MDF_DEST_PROFILE_COUNT; i++)
        PutName(b, MDF_DEST_PROFILES + 2 * MDF_PROFILE_CHARS * i, d.destProfiles[i],
                MDF_PROFILE_CHARS);
}

// Tone tables pass every value through; class c's matrices are block c + 1.
void PutHalftone(std::vector<BYTE>& b, const ModelData& d) {
    Put32(b, MDF_BLOCK_COUNT, MDF_CLASSES);
    for (int c = 0; c < MDF_CLASSES; c++) {
        for (int p = 0; p < MDF_PLANES; p++) {
            for (int v = 0; v < 256; v++)
                b[MDF_TONE_TABLES + 0x300 * p + 0x100 * c + v] = static_cast<BYTE>(v);
            Put32(b, MDF_MATRIX_SIZES + 0x20 * c + 8 * p, d.matrixSize[c]);
            Put32(b, MDF_MATRIX_SIZES + 0x20 * c + 8 * p + 4, d.matrixSize[c]);
            Put32(b, MDF_MATRIX_BLOCKS + 0x10 * c + 4 * p, c + 1);
        }
        PutMatrixBlock(b, MDF_HEADER_SIZE + MDF_BLOCK_SIZE * c, d.matrixSize[c]);
    }
}

std::string AnsiName(const char16_t* name) {
    std::string out;
    for (; *name; name++) out += *name < 0x80 ? static_cast<char>(*name) : '?';
    return out;
}

}  // namespace

ModelData BuildModelData() {
    ModelData d{};
    // One entry per memory size of the model; the writer's stores grow with
    // the printer's memory: per KB 8 bytes of objects, 32 of glyphs, 4 of
    // patterns and 32 of image strips.
    for (int i = 0; i < kBuildModel.mrMemorySizeCount; i++) {
        DWORD kb = kBuildModel.mrMemorySizes[i].miValue;
        d.memory.push_back({kb, kb * 8, kb * 32, kb * 4, kb * 32});
    }
    d.tagFlags = MDT_PAGE_C | MDT_JOB_W | MDT_PAGE_O | MDT_PAGE_D | MDT_JOB_S | MDT_JOB_M |
                 MDT_PAPER_FORM | MDT_PRINT_LOG | MDT_DIRECT_SCANLINES | MDT_TINY_POLYGONS |
                 MDT_MERGE_STRIPS | MDT_HALFTONE;
    d.features = MDX_WIDE_LINES | MDX_FILL_MODES | MDX_BEZIERS | MDX_HOOK_TEXT;
    d.features2 =
        MDY_TRUE_GREY | MDY_ORIENT_IS_PAPER | MDY_FEED_MARKS_PAGE | MDY_DUPLEX_FOLLOWS_PAPER;
    d.maxPathPoints = 4096;
    d.bandSize = 512;
    d.deviceFonts = 4;
    d.jobWord = 1;
    d.modelWord = 0x4B0A;
    d.modelName = AnsiName(kBuildModel.mrModelName);
    d.matrixSize[0] = 8;
    d.matrixSize[1] = 16;
    d.matrixSize[2] = 16;
    const DWORD bold[6] = {1, 12, 24, 1, 2, 3};
    for (int i = 0; i < 6; i++) d.bold[i] = bold[i];
    d.logVersion = 1;
    // Every model shares the profiles that tqprofiles makes.
    d.sourceProfile = tqtools::kSourceProfileName;
    for (int i = 0; i < MDF_DEST_PROFILE_COUNT; i++) d.destProfiles[i] = DestProfileName(i);
    return d;
}

std::vector<BYTE> ModelDataBytes(const ModelData& d) {
    std::vector<BYTE> b(MDF_HEADER_SIZE + MDF_BLOCK_SIZE * MDF_CLASSES, 0);
    PutHeader(b, d);
    PutHalftone(b, d);
    PutProfiles(b, d);
    return b;
}

bool WriteModelData(const ModelData& data, const std::string& path, std::string* error) {
    std::vector<BYTE> bytes = ModelDataBytes(data);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace tqtools
