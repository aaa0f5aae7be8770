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

// Grid point (i, j, k) of a tag with g points per axis: its three outputs.
const BYTE* GridPoint(const BYTE* grid, int g, int i, int j, int k) {
    return grid + 3 * ((i * g + j) * g + k);
}

// Node n of the table stands for input 16 * n, and so does point n * 16 /
// (g - 1) of the tag's grid: a grid of 17 points is copied as it stands,
// any other is sampled at the nodes with trilinear weights in sixteenths.
struct Axis {
    int lo, hi, f;
};

Axis NodeAxis(int n, int g) {
    int p = n * (g - 1);
    int lo = p / 16;
    return {lo, lo + 1 < g ? lo + 1 : lo, p % 16};
}

BYTE SampleGrid(const BYTE* grid, int g, const Axis a[3], int channel) {
    int sum = 0;
    for (int corner = 0; corner < 8; corner++) {
        int w = 1, idx[3];
        for (int axis = 0; axis < 3; axis++) {
            bool upper = corner >> (2 - axis) & 1;
            idx[axis] = upper ? a[axis].hi : a[axis].lo;
            w *= upper ? a[axis].f : 16 - a[axis].f;
        }
        if (w) sum += w * GridPoint(grid, g, idx[0], idx[1], idx[2])[channel];
    }
    return static_cast<BYTE>((sum + 2048) >> 12);
}

void FillPlanes(const BYTE* grid, int g, ICCTABLE* table) {
    for (int i = 0; i < ICC_NODES; i++) {
        for (int j = 0; j < ICC_NODES; j++) {
            for (int k = 0; k < ICC_NODES; k++) {
                const Axis a[3] = {NodeAxis(i, g), NodeAxis(j, g), NodeAxis(k, g)};
                for (int c = 0; c < 3; c++)
                    table->abPlane[c][ICC_NODE(i, j, k)] = SampleGrid(grid, g, a, c);
            }
        }
    }
}

bool ReadLut8(const BYTE* tag, DWORD cb, ICCTABLE* table) {
    const DWORD curves = 3 * ICC_LUT8_CURVE_SIZE;
    if (cb < ICC_LUT8_CURVES + curves || IccDword(tag) != ICC_LUT8_TYPE) return Refuse();
    int g = tag[10];
    if (tag[8] != 3 || tag[9] != 3 || g < ICC_MIN_GRID || g > ICC_MAX_GRID) return Refuse();
    DWORD gridBytes = 3u * g * g * g;
    if (cb < ICC_LUT8_CURVES + curves + gridBytes + curves) return Refuse();
    const BYTE* grid = tag + ICC_LUT8_CURVES + curves;
    if (!IsIdentityStart(tag + ICC_LUT8_CURVES) || !IsIdentityStart(grid + gridBytes))
        return Refuse();
    table->bGrid = static_cast<BYTE>(g);
    FillPlanes(grid, g, table);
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

ICCTABLE* LoadIccTable(LPCWSTR path) {
    DWORD size = 0;
    BYTE* file = ReadIccFile(path, &size);
    if (!file) return nullptr;
    ICCTABLE* table = nullptr;
    if (ICCPROFILE* header = ParseIccHeader(file, size)) {
        table = NewIccTable();
        if (table && !FillTable(file, size, header, table)) {
            FreeIccTable(table);
            table = nullptr;
        }
        IccFree(header);
    }
    IccFree(file);
    return table;
}

ICCTABLE* CombineIccTables(ICCTABLE*, ICCTABLE* dest) { return dest; }
