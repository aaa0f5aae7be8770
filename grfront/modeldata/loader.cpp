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

void FreeBlocks(MODELDATA* file) {
    for (BYTE*& block : file->apBlocks) {
        DrvFree(block);
        block = nullptr;
    }
}

bool ReadBlocks(HANDLE h, MODELDATA* file) {
    DWORD count = ModelDataDword(file, MDF_BLOCK_COUNT);
    if (count > MDF_MAX_BLOCKS) count = MDF_MAX_BLOCKS;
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
    DWORD count = ModelDataDword(file, MDF_BLOCK_COUNT);
    if (count > MDF_MAX_BLOCKS) count = MDF_MAX_BLOCKS;
    for (int c = 0; c < MDF_CLASSES; c++) {
        for (int p = 0; p < MDF_PLANES; p++) {
            DWORD n = ModelDataDword(file, MDF_MATRIX_BLOCKS + 0x10 * c + 4 * p);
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
    bool read = ReadExactly(h, file->abHeader, MDF_HEADER_SIZE) && ReadBlocks(h, file);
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
