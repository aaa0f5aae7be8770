// Reading the model data file whole into the arenas.
#include <cstring>

#include "arena.h"
#include "modeldata.h"

namespace {

bool ReadExactly(HANDLE h, BYTE* buffer, DWORD cb) {
    DWORD got = 0;
    if (!ReadFile(h, buffer, cb, &got, nullptr)) return false;
    if (got != cb) {
        SetLastError(ERROR_HANDLE_EOF);
        return false;
    }
    return true;
}

DWORD BlockCount(const MODELDATA* file) {
    DWORD count = ModelDataDword(file, MDF_BLOCK_COUNT);
    return count > MDF_MAX_BLOCKS ? MDF_MAX_BLOCKS : count;
}

DWORD MatrixBlock(const MODELDATA* file, int c, int p) {
    return ModelDataDword(file, MDF_MATRIX_BLOCKS + 0x10 * c + 4 * p);
}

bool PowerOfTwo(DWORD v) { return v && !(v & (v - 1)); }

// A dither matrix of A columns and B rows holds one pattern of B rows of
// (A + 7) / 8 bytes per level, in 128 bytes; the halftoning masks positions
// with A - 1 and B - 1.
bool MatrixFits(const MODELDATA* file, int c, int p) {
    DWORD at = MDF_MATRIX_SIZES + 0x20 * c + 8 * p;
    DWORD a = ModelDataDword(file, at) & 0xFFFF;
    DWORD b = ModelDataDword(file, at + 4) & 0xFFFF;
    return PowerOfTwo(a) && PowerOfTwo(b) && a <= MDF_MATRIX_MAX_COLUMNS &&
           (a + 7) / 8 * b <= MDF_MATRIX_LEVEL_BYTES;
}

// Values the driver would misuse: more memory entries than the table has,
// no band, paths too short for a figure (both read as signed 16-bit), a
// matrix that does not fit the block it names.
bool HeaderAccepted(const MODELDATA* file) {
    if (ModelDataDword(file, MDF_MEMORY_COUNT) > MDF_MEMORY_ENTRIES) return false;
    if (static_cast<SHORT>(ModelDataWord(file, MDF_BAND_SIZE)) < 1) return false;
    if (static_cast<SHORT>(ModelDataWord(file, MDF_PATH_POINTS)) < MDF_MIN_PATH_POINTS)
        return false;
    DWORD count = BlockCount(file);
    for (int c = 0; c < MDF_CLASSES; c++) {
        for (int p = 0; p < MDF_PLANES; p++) {
            DWORD n = MatrixBlock(file, c, p);
            if (n >= 1 && n <= count && !MatrixFits(file, c, p)) return false;
        }
    }
    return true;
}

bool ReadHeader(HANDLE h, MODELDATA* file) {
    if (!ReadExactly(h, file->abHeader, MDF_HEADER_SIZE)) return false;
    if (HeaderAccepted(file)) return true;
    SetLastError(ERROR_INVALID_DATA);
    return false;
}

void FreeBlocks(MODELDATA* file) {
    for (BYTE*& block : file->apBlocks) {
        DrvFree(block);
        block = nullptr;
    }
}

bool ReadBlocks(HANDLE h, MODELDATA* file) {
    DWORD count = BlockCount(file);
    for (DWORD i = 0; i < count; i++) {
        file->apBlocks[i] = static_cast<BYTE*>(DrvAlloc(MDF_BLOCK_SIZE));
        if (!file->apBlocks[i]) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return false;
        }
        if (!ReadExactly(h, file->apBlocks[i], MDF_BLOCK_SIZE)) return false;
    }
    return true;
}

// Each class and plane names the block (from 1) of its dither matrix.
void ResolveMatrixBlocks(MODELDATA* file) {
    DWORD count = BlockCount(file);
    for (int c = 0; c < MDF_CLASSES; c++) {
        for (int p = 0; p < MDF_PLANES; p++) {
            DWORD n = MatrixBlock(file, c, p);
            file->apMatrix[c][p] = n >= 1 && n <= count ? file->apBlocks[n - 1] : nullptr;
        }
    }
}

}  // namespace

DWORD ModelDataDword(const MODELDATA* file, DWORD offset) {
    const BYTE* b = file->abHeader + offset;
    return b[0] | b[1] << 8 | b[2] << 16 | static_cast<DWORD>(b[3]) << 24;
}

WORD ModelDataWord(const MODELDATA* file, DWORD offset) {
    const BYTE* b = file->abHeader + offset;
    return static_cast<WORD>(b[0] | b[1] << 8);
}

MODELDATA* LoadModelDataFile(LPCWSTR path) {
    auto* file = static_cast<MODELDATA*>(DrvAlloc(sizeof(MODELDATA)));
    if (!file) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    std::memset(file, 0, sizeof *file);
    HANDLE h = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        DrvFree(file);
        return nullptr;
    }
    bool read = ReadHeader(h, file) && ReadBlocks(h, file);
    DWORD error = GetLastError();
    CloseHandle(h);
    if (!read) {
        FreeModelDataFile(file);
        SetLastError(error);
        return nullptr;
    }
    ResolveMatrixBlocks(file);
    return file;
}

void FreeModelDataFile(MODELDATA* file) {
    if (!file) return;
    FreeBlocks(file);
    DrvFree(file);
}
