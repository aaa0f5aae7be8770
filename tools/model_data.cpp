#include "model_data.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "capabilities.h"
#include "model_build.h"

namespace tqtools {
namespace {

constexpr int kGreyPlane = 3;
constexpr DitherSize kGreyDither = {32, 32};
constexpr DWORD kHalftoneBlocks = 2 * MDF_CLASSES;

void Put32(std::vector<BYTE>& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; i++) b[at + i] = static_cast<BYTE>(v >> (8 * i));
}

void Put16(std::vector<BYTE>& b, size_t at, WORD v) {
    b[at] = static_cast<BYTE>(v);
    b[at + 1] = static_cast<BYTE>(v >> 8);
}

void PutName(std::vector<BYTE>& b, size_t at, const std::u16string& name, size_t chars) {
    for (size_t i = 0; i < name.size() && i + 1 < chars; i++) Put16(b, at + 2 * i, name[i]);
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

// Order of the cells of an A-by-B matrix: their thresholds in the square
// matrix of the larger side, ranked 0 to A*B - 1.
std::vector<int> CellRanks(int a, int b) {
    int n = std::max(a, b);
    std::vector<int> cells(static_cast<size_t>(a * b));
    for (int i = 0; i < a * b; i++) cells[i] = i;
    std::sort(cells.begin(), cells.end(), [&](int p, int q) {
        return Threshold(n, p % a, p / a) < Threshold(n, q % a, q / a);
    });
    std::vector<int> rank(cells.size());
    for (size_t r = 0; r < cells.size(); r++) rank[cells[r]] = static_cast<int>(r);
    return rank;
}

// 256 patterns of 128 bytes: pattern L lights the cells whose rank lies
// below L / 255 of the matrix, so level 0 lights none, level 255 all, and
// every cell lit at one level stays lit at the next.
void PutMatrixBlock(std::vector<BYTE>& b, size_t at, DitherSize size) {
    int a = size.columns, rows = size.rows, rowBytes = (a + 7) / 8;
    std::vector<int> rank = CellRanks(a, rows);
    for (int level = 0; level < 256; level++) {
        for (int y = 0; y < rows; y++) {
            for (int x = 0; x < a; x++) {
                if (rank[y * a + x] * 255 < level * a * rows)
                    b[at + MDF_MATRIX_LEVEL_BYTES * level + rowBytes * y + x / 8] |=
                        static_cast<BYTE>(0x80 >> (x % 8));
            }
        }
    }
}

void PutMemoryTable(std::vector<BYTE>& b, const ModelDataRow& row) {
    DWORD count = 0;
    for (; count < MODELDATA_MAX_MEMORY && row.memoryKB[count]; count++) {
        DWORD kb = row.memoryKB[count];
        const StoreScale& s = row.scale;
        const DWORD values[6] = {
            kb, kb * s.objectStore, kb * s.fontBudget, kb * s.patternStore, kb * s.imageStrips, 0};
        for (int v = 0; v < 6; v++)
            Put32(b, MDF_MEMORY_TABLE + MDF_MEMORY_ENTRY_SIZE * count + 4 * v, values[v]);
    }
    Put32(b, MDF_MEMORY_COUNT, count);
}

std::string AnsiName(const char16_t* name) {
    std::string out;
    for (; name && *name; name++) out += *name < 0x80 ? static_cast<char>(*name) : '?';
    return out;
}

void PutHeader(std::vector<BYTE>& b, const ModelDataRow& row) {
    PutMemoryTable(b, row);
    Put32(b, MDF_TAG_FLAGS, row.tagFlags);
    Put32(b, MDF_FEATURES, row.features);
    Put16(b, MDF_PATH_POINTS, row.maxPathPoints);
    Put16(b, MDF_BAND_SIZE, row.bandSize);
    Put32(b, MDF_DEVICE_FONTS, row.deviceFonts);
    Put16(b, MDF_JOB_WORD, row.jobWord);
    Put16(b, MDF_MODEL_WORD, row.modelWord);
    PutName(b, MDF_SOURCE_PROFILE, row.sourceProfile, (MDF_DEST_PROFILES - MDF_SOURCE_PROFILE) / 2);
    for (int i = 0; i < MDF_DEST_PROFILE_COUNT; i++)
        PutName(b, MDF_DEST_PROFILES + 2 * MDF_PROFILE_CHARS * i, DestProfileName(row, i),
                MDF_PROFILE_CHARS);
    std::string name = AnsiName(DmModelCaps(row.model).capName);
    for (size_t i = 0; i < name.size() && i + 1 < MDF_MODEL_NAME_SIZE; i++)
        b[MDF_MODEL_NAME + i] = static_cast<BYTE>(name[i]);
    Put32(b, MDF_BOLD + 0x14, row.bold[0]);
    for (int i = 1; i < 6; i++) Put32(b, MDF_BOLD + 4 * (i - 1), row.bold[i]);
    Put32(b, MDF_LOG_VERSION, row.logVersion);
    Put32(b, MDF_FEATURES2, row.features2);
}

void PutMatrix(std::vector<BYTE>& b, int c, int p, DitherSize size, DWORD block) {
    Put32(b, MDF_MATRIX_SIZES + 0x20 * c + 8 * p, size.columns);
    Put32(b, MDF_MATRIX_SIZES + 0x20 * c + 8 * p + 4, size.rows);
    Put32(b, MDF_MATRIX_BLOCKS + 0x10 * c + 4 * p, block);
}

// Tone tables rise with the class's gamma, the same for every plane. The
// colour planes of class c share the class's matrix in block 2c + 1; the
// grey plane has a 32-by-32 matrix in block 2c + 2, which holds the 24-cell
// grey reading inside every pattern.
void PutHalftone(std::vector<BYTE>& b, const ModelDataRow& row) {
    Put32(b, MDF_BLOCK_COUNT, kHalftoneBlocks);
    for (int c = 0; c < MDF_CLASSES; c++) {
        double gamma = row.toneGamma[c] / 100.0;
        for (int p = 0; p < MDF_PLANES; p++) {
            for (int v = 0; v < 256; v++)
                b[MDF_TONE_TABLES + 0x300 * p + 0x100 * c + v] =
                    static_cast<BYTE>(std::lround(255.0 * std::pow(v / 255.0, gamma)));
            if (p == kGreyPlane)
                PutMatrix(b, c, p, kGreyDither, 2 * c + 2);
            else
                PutMatrix(b, c, p, row.dither[c], 2 * c + 1);
        }
        PutMatrixBlock(b, MDF_HEADER_SIZE + MDF_BLOCK_SIZE * (2 * c), row.dither[c]);
        PutMatrixBlock(b, MDF_HEADER_SIZE + MDF_BLOCK_SIZE * (2 * c + 1), kGreyDither);
    }
}

}  // namespace

const ModelDataRow* ModelDataRowOf(int model) {
    return model >= 1 && model <= MODEL_COUNT ? &kModelDataRows[model - 1] : nullptr;
}

const ModelDataRow& BuildModelDataRow() {
    for (const ModelDataRow& row : kModelDataRows)
        if (std::u16string(DmModelCaps(row.model).capName) == kBuildModel.mrModelName) return row;
    return kModelDataRows[MODEL_K10 - 1];
}

const ModelDataRow* ModelDataRowArgument(const char* arg) {
    if (!arg) return &BuildModelDataRow();
    char* end = nullptr;
    long model = std::strtol(arg, &end, 10);
    return end == arg || *end ? nullptr : ModelDataRowOf(static_cast<int>(model));
}

// Media group, mode, resolution and bits spelled out after the prefix.
std::u16string DestProfileName(const ModelDataRow& row, int index) {
    static const char16_t kMedia[] = u"pto", kMode[] = u"12", kRes[] = u"lh", kBits[] = u"124";
    int b = index % 3, r = index / 3 % 2, m = index / 6 % 2, g = index / 12;
    return std::u16string(row.destPrefix) + kMedia[g] + kMode[m] + kRes[r] + kBits[b] + u".icm";
}

std::vector<BYTE> ModelDataBytes(const ModelDataRow& row) {
    std::vector<BYTE> b(MDF_HEADER_SIZE + MDF_BLOCK_SIZE * kHalftoneBlocks, 0);
    PutHeader(b, row);
    PutHalftone(b, row);
    return b;
}

bool WriteModelData(const ModelDataRow& row, const std::string& path, std::string* error) {
    std::vector<BYTE> bytes = ModelDataBytes(row);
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
