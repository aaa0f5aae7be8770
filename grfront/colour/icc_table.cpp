// Loading the colour engine's table from a profile's "B2A0" lut8 tag.
#include "icc.h"

namespace {

const DWORD kB2A0 = ICC_SIG('B', '2', 'A', '0');
const DWORD kMatrixTags[6] = {ICC_SIG('r', 'X', 'Y', 'Z'), ICC_SIG('g', 'X', 'Y', 'Z'),
                              ICC_SIG('b', 'X', 'Y', 'Z'), ICC_SIG('r', 'T', 'R', 'C'),
                              ICC_SIG('g', 'T', 'R', 'C'), ICC_SIG('b', 'T', 'R', 'C')};

bool Refuse() {
    SetLastError(ERROR_INVALID_DATA);
    return false;
}

bool HasTag(const BYTE* file, const ICCPROFILE* header, DWORD signature) {
    for (DWORD i = 0; i < header->dwTagCount; i++)
        if (IccDword(file + ICC_TAG_TABLE + ICC_TAG_ENTRY_SIZE * i) == signature) return true;
    return false;
}

// The curves must pass values through: only their first entries are checked.
bool IsIdentityStart(const BYTE* curve) {
    for (int v = 0; v < 5; v++)
        if (curve[v] != v) return false;
    return true;
}

// The planes hold exactly 17 nodes per axis, node n standing for input
// 16 * n: a tag of any other grid is refused rather than written past the
// planes or left with black nodes.
void FillPlanes(const BYTE* grid, ICCTABLE* table) {
    for (int node = 0; node < ICC_PLANE_SIZE; node++)
        for (int c = 0; c < 3; c++) table->abPlane[c][node] = grid[3 * node + c];
}

bool ReadLut8(const BYTE* tag, DWORD cb, ICCTABLE* table) {
    const DWORD curves = 3 * ICC_LUT8_CURVE_SIZE;
    if (cb < ICC_LUT8_CURVES + curves || IccDword(tag) != ICC_LUT8_TYPE) return Refuse();
    int g = tag[10];
    if (tag[8] != 3 || tag[9] != 3 || g != ICC_NODES) return Refuse();
    const DWORD gridBytes = 3u * ICC_PLANE_SIZE;
    if (cb < ICC_LUT8_CURVES + curves + gridBytes + curves) return Refuse();
    const BYTE* grid = tag + ICC_LUT8_CURVES + curves;
    if (!IsIdentityStart(tag + ICC_LUT8_CURVES) || !IsIdentityStart(grid + gridBytes))
        return Refuse();
    table->bGrid = static_cast<BYTE>(g);
    FillPlanes(grid, table);
    return true;
}

bool ReadB2A0(const BYTE* file, DWORD size, const ICCPROFILE* header, ICCTABLE* table) {
    if (header->dwConnection != ICC_SPACE_RGB) return Refuse();
    BYTE* tag = nullptr;
    DWORD cb = 0;
    if (!FindIccTag(file, size, header, kB2A0, &tag, &cb)) return false;
    bool ok = ReadLut8(tag, cb, table);
    IccFree(tag);
    return ok;
}

// A matrix and curves profile: accepted with every tag present and inside
// the file, its table left empty (grid count 0).
bool CheckMatrixTags(const BYTE* file, DWORD size, const ICCPROFILE* header) {
    if (header->dwConnection != ICC_SPACE_XYZ) return Refuse();
    for (DWORD sig : kMatrixTags) {
        BYTE* tag = nullptr;
        DWORD cb = 0;
        if (!FindIccTag(file, size, header, sig, &tag, &cb))
            return HasTag(file, header, sig) ? false : Refuse();
        IccFree(tag);
    }
    return true;
}

bool FillTable(const BYTE* file, DWORD size, const ICCPROFILE* header, ICCTABLE* table) {
    if (HasTag(file, header, kB2A0)) return ReadB2A0(file, size, header, table);
    return CheckMatrixTags(file, size, header);
}

}  // namespace

ICCTABLE* NewIccTable() { return static_cast<ICCTABLE*>(IccAlloc(sizeof(ICCTABLE))); }

void FreeIccTable(ICCTABLE* table) { IccFree(table); }

ICCTABLE* LoadIccTableFrom(const BYTE* file, DWORD size) {
    if (size < ICC_TAG_TABLE) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    ICCPROFILE* header = ParseIccHeader(file, size);
    if (!header) return nullptr;
    ICCTABLE* table = NewIccTable();
    if (table && !FillTable(file, size, header, table)) {
        FreeIccTable(table);
        table = nullptr;
    }
    IccFree(header);
    return table;
}

ICCTABLE* LoadIccTable(LPCWSTR path) {
    DWORD size = 0;
    BYTE* file = ReadIccFile(path, &size);
    if (!file) return nullptr;
    ICCTABLE* table = LoadIccTableFrom(file, size);
    IccFree(file);
    return table;
}

ICCTABLE* CombineIccTables(ICCTABLE*, ICCTABLE* dest) { return dest; }
