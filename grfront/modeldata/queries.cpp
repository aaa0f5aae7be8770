// What the other parts of the driver ask of the model data file.
#include <string>

#include "arena.h"
#include "modeldata.h"

namespace {

// Value 0 of an entry is its key and values 1 to 5 are the limits, each a DWORD. The entry number
// is not checked here; it comes from MemoryEntry.
DWORD MemoryValue(const MODELDATA* file, DWORD entry, int value) {
    return ModelDataDword(file, MDF_MEMORY_TABLE + MDF_MEMORY_ENTRY_SIZE * entry + 4 * value);
}

// The first entry whose key is the memory size, else entry 0.
DWORD MemoryEntry(const MODELDATA* file, DWORD key) {
    DWORD count = ModelDataDword(file, MDF_MEMORY_COUNT);
    // HeaderAccepted already refuses a larger count at load; this keeps the search inside the
    // table by itself.
    if (count > MDF_MEMORY_ENTRIES) count = MDF_MEMORY_ENTRIES;
    for (DWORD i = 0; i < count; i++)
        if (MemoryValue(file, i, 0) == key) return i;
    return 0;
}

// A file name of the header, at most 'chars' characters, as text.
std::u16string HeaderName(const MODELDATA* file, DWORD offset, DWORD chars) {
    std::u16string name;
    // A name that fills its field has no terminating zero, so the length and the end of the header
    // also stop the loop.
    for (DWORD i = 0; i < chars && offset + 2 * i + 1 < MDF_HEADER_SIZE; i++) {
        char16_t c = ModelDataWord(file, offset + 2 * i);
        if (!c) break;
        name += c;
    }
    return name;
}

bool MakeProfilePath(const DRVDEVMODE* pdm, const std::u16string& name, LPWSTR out) {
    const WCHAR* dir = pdm->pd.pdDriverDir;
    size_t n = 0;
    while (n < MAX_PATH && dir[n]) n++;
    std::u16string path(dir, n);
    path += u"\\" + name;
    // Leaves room for the terminating zero: 259 characters pass, 260 do not. 'out' must therefore
    // hold MAX_PATH characters.
    if (name.empty() || path.size() >= MAX_PATH) return false;
    DrvWStrCopy(out, path.c_str());
    return true;
}

}  // namespace

// A null 'out' asks only for the number of values. An unknown memory size is answered from entry
// 0, not with an error.
int GetMemoryLimits(const MODELDATA* file, const DRVDEVMODE*, DWORD key, DWORD* out) {
    if (!out) return MDF_LIMIT_COUNT;
    DWORD entry = MemoryEntry(file, key);
    // The writer takes the font budget first, then the object store.
    static const int kOrder[MDF_LIMIT_COUNT] = {2, 1, 3, 4, 5};
    for (int i = 0; i < MDF_LIMIT_COUNT; i++) out[i] = MemoryValue(file, entry, kOrder[i]);
    return MDF_LIMIT_COUNT;
}

void GetDeviceFeatures(const MODELDATA* file, const DRVDEVMODE* pdm, DEVFEATURES* out) {
    DWORD own = ModelDataDword(file, MDF_FEATURES);
    DWORD f = own;
    if (pdm->pd.pdEtcOption2) f &= ~MDX_NO_JOURNAL;
    if ((pdm->pd.pdImageCorrect & 0x80) || (pdm->pd.pdFunctionFlags & 0x04))
        f &= ~(MDX_BIT5 | MDX_BIT7);
    // Looks at the file's own bits, not at those already changed above. The two flags are swapped
    // only when the file has MDX_BIT28 without MDX_EXCLUSIVE_EDGES.
    if ((pdm->pd.pdFunctionFlags & 0x02) && (own & MDX_BIT28) && !(own & MDX_EXCLUSIVE_EDGES))
        f = (f & ~MDX_BIT28) | MDX_EXCLUSIVE_EDGES;
    out->dwFeatures = f;
    out->sMaxPathPoints = static_cast<SHORT>(ModelDataWord(file, MDF_PATH_POINTS));
    out->sBandSize = static_cast<SHORT>(ModelDataWord(file, MDF_BAND_SIZE));
}

int GetDeviceFontCount(const MODELDATA* file, const DRVDEVMODE* pdm) {
    if (pdm->pd.pdReserved250) return 0;
    DWORD n = ModelDataDword(file, MDF_DEVICE_FONTS);
    return n > 4 ? 4 : static_cast<int>(n);
}

// Numbers the 36 slots with media outermost, then mode, resolution and colour bits. Media type 2,
// mode 2, a quality other than 300 and 4 bits give ((1 * 2 + 1) * 2 + 1) * 3 + 2 = 23. The mode
// must be 1 or 2, which GetColorProfiles checks first.
int DestProfileIndex(const DRVDEVMODE* pdm, int mode) {
    int g = pdm->pd.pdMediaType == 1 ? 0 : pdm->pd.pdMediaType == 2 ? 1 : 2;
    int r = pdm->dm.dmPrintQuality == 300 ? 0 : 1;
    int bits = pdm->pd.pdColorBits & 0x0F;
    int b = bits == 2 ? 1 : bits == 4 ? 2 : 0;
    return ((g * 2 + (mode - 1)) * 2 + r) * 3 + b;
}

int GetColorProfiles(const MODELDATA* file, const DRVDEVMODE* pdm, int mode, LPWSTR srcPath,
                     LPWSTR dstPath) {
    if (pdm->pd.pdColorMatchSystem != 1 || (mode != 1 && mode != 2)) return -1;
    std::u16string src =
        HeaderName(file, MDF_SOURCE_PROFILE, (MDF_DEST_PROFILES - MDF_SOURCE_PROFILE) / 2);
    DWORD at = MDF_DEST_PROFILES + 2 * MDF_PROFILE_CHARS * DestProfileIndex(pdm, mode);
    std::u16string dst = HeaderName(file, at, MDF_PROFILE_CHARS);
    // srcPath may already be written when the second path fails, so callers must go by the return
    // value.
    if (!MakeProfilePath(pdm, src, srcPath) || !MakeProfilePath(pdm, dst, dstPath)) return -1;
    return 0;
}

void GetBoldValues(const MODELDATA* file, LONG out[6]) {
    // The sixth value of the table comes out first, and the first five follow as out[1] to out[5].
    out[0] = static_cast<LONG>(ModelDataDword(file, MDF_BOLD + 0x14));
    for (int i = 1; i < 6; i++)
        out[i] = static_cast<LONG>(ModelDataDword(file, MDF_BOLD + 4 * (i - 1)));
}
