// The font-substitution table in the printer data: the built-in defaults,
// reading, writing, and the codes of the listed faces.
#include <winspool.h>

#include <algorithm>
#include <climits>

#include "fontsubst.h"

const PRINTERFONT PrinterFonts[FONTSUBST_PRINTER_FONTS] = {
    {FONTSUBST_NONE, 1590},
    {0, 1591},
    {4, 1592},
    {8, 1593},
    {12, 1594},
    {16, 1595},
    {20, 1596},
    {24, 1597},
    {32, 1598},
    {36, 1599},
    {40, 1600},
};

namespace {

// Value names, fetched by their bare numbers.
constexpr UINT kCountName = 3614;  // REG_DWORD: entries of the table
constexpr UINT kTableName = 3615;  // REG_BINARY: the entries
constexpr UINT kFirstDefaultFace = 1570;
constexpr WORD kDefaultCodes[FONTSUBST_DEFAULTS] = {0, 4, 8, 12, 16, 20, 24, 32, 36, 40};
constexpr int kNameChars = 64;

struct ValueNames {
    WCHAR count[kNameChars];
    WCHAR table[kNameChars];
};

bool LoadValueNames(HMODULE module, ValueNames* names) {
    return module && LoadStringW(module, kCountName, names->count, kNameChars) > 0 &&
           LoadStringW(module, kTableName, names->table, kNameChars) > 0;
}

// What the printer data holds: the entries to read (0: none stored) and
// the table value's size, or the built-in defaults.
struct StoredTable {
    bool defaults;
    DWORD count;
    DWORD bytes;
};

bool ReadCount(HANDLE printer, LPWSTR name, DWORD* count) {
    BYTE value[4] = {};
    DWORD type = 0, needed = 0;
    if (GetPrinterDataW(printer, name, &type, value, sizeof value, &needed) != ERROR_SUCCESS ||
        needed != sizeof value)
        return false;
    *count = value[0] | value[1] << 8 | value[2] << 16 | static_cast<DWORD>(value[3]) << 24;
    return true;
}

bool TableValueBytes(HANDLE printer, LPWSTR name, DWORD* bytes) {
    DWORD type = 0, needed = 0;
    DWORD st = GetPrinterDataW(printer, name, &type, nullptr, 0, &needed);
    if (st != ERROR_MORE_DATA && st != ERROR_SUCCESS) return false;
    *bytes = st == ERROR_SUCCESS ? 0 : needed;
    return true;
}

// The stored count is trusted only as far as the table value holds whole
// entries, so that count x 66 never passes the stored bytes.
StoredTable ProbeStoredTable(HANDLE printer, ValueNames* names) {
    StoredTable t{true, FONTSUBST_DEFAULTS, 0};
    DWORD count = 0;
    if (!ReadCount(printer, names->count, &count)) return t;
    if (count == 0) return {false, 0, 0};
    DWORD bytes = 0;
    if (!TableValueBytes(printer, names->table, &bytes)) return t;
    DWORD whole = bytes / FONTSUBST_ENTRY_BYTES;
    if (whole == 0) return t;
    return {false, std::min(count, whole), bytes};
}

int PutDefaults(PDRVGLOBALS globals, FONTSUBSTENTRY* table, int capacity) {
    if (capacity < FONTSUBST_DEFAULTS) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    return GetDefaultFontSubst(globals, table);
}

// Whole entries of the stored table into table; 0 when the value cannot be
// had for want of memory, the defaults when it cannot be read otherwise.
int ReadEntries(PDRVGLOBALS globals, HANDLE printer, const StoredTable& t, ValueNames* names,
                FONTSUBSTENTRY* table, int capacity) {
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, t.bytes);
    if (!block) return 0;
    auto* bytes = static_cast<BYTE*>(block);
    DWORD type = 0, needed = 0;
    DWORD st = GetPrinterDataW(printer, names->table, &type, bytes, t.bytes, &needed);
    int n = 0;
    if (st == ERROR_SUCCESS) {
        DWORD whole = std::min(needed, t.bytes) / FONTSUBST_ENTRY_BYTES;
        n = static_cast<int>(std::min<DWORD>({t.count, whole, static_cast<DWORD>(capacity)}));
        for (int i = 0; i < n; ++i)
            DecodeFontSubstEntry(bytes + static_cast<size_t>(i) * FONTSUBST_ENTRY_BYTES, &table[i]);
    } else if (st != ERROR_NOT_ENOUGH_MEMORY) {
        n = PutDefaults(globals, table, capacity);
    }
    GlobalFree(block);
    return n;
}

// Face names compared within their 32 characters: a stored name need not
// be terminated.
bool SameFace(const WCHAR* listed, const WCHAR* stored) {
    for (int i = 0; i < FONTSUBST_FACE_CHARS; ++i) {
        if (listed[i] != stored[i]) return false;
        if (!listed[i]) return true;
    }
    return true;
}

void ApplyEntries(const FontSubstBlocks& blocks, const FONTSUBSTENTRY* table, int entries) {
    std::fill_n(blocks.codes(), blocks.count(), static_cast<WORD>(FONTSUBST_NONE));
    for (int e = 0; e < entries; ++e) {
        for (int f = 0; f < blocks.count(); ++f) {
            if (!SameFace(blocks.Face(f), table[e].fsFaceName)) continue;
            blocks.codes()[f] = table[e].fsDeviceFont;
            break;
        }
    }
}

// count x 66 bytes, refused when the product passes what a table may hold.
bool TableBytes(int count, SIZE_T* bytes) {
    if (count <= 0 || static_cast<DWORD>(count) > 0xFFFFFFFFu / FONTSUBST_ENTRY_BYTES) return false;
    *bytes = static_cast<SIZE_T>(count) * sizeof(FONTSUBSTENTRY);
    return true;
}

int SubstitutedFaces(const FontSubstBlocks& blocks) {
    int n = 0;
    for (int f = 0; f < blocks.count(); ++f)
        if (blocks.codes()[f] != FONTSUBST_NONE) ++n;
    return n;
}

// The faces with a substitute, in list order, as the stored bytes.
void BuildStoredTable(const FontSubstBlocks& blocks, BYTE* bytes) {
    for (int f = 0; f < blocks.count(); ++f) {
        if (blocks.codes()[f] == FONTSUBST_NONE) continue;
        FONTSUBSTENTRY entry{};
        std::copy_n(blocks.Face(f), FONTSUBST_FACE_CHARS, entry.fsFaceName);
        entry.fsDeviceFont = blocks.codes()[f];
        EncodeFontSubstEntry(&entry, bytes);
        bytes += FONTSUBST_ENTRY_BYTES;
    }
}

int Refused(DWORD status) {
    SetLastError(status);
    return 0;
}

}  // namespace

FontSubstBlocks::FontSubstBlocks(PUICONTEXT context)
    : faceBlock_(context ? static_cast<HGLOBAL>(context->ucFontSubst) : nullptr),
      codeBlock_(context ? static_cast<HGLOBAL>(context->ucFontSubstAux) : nullptr) {
    if (!faceBlock_ || !codeBlock_) return;
    faces_ = static_cast<WCHAR*>(GlobalLock(faceBlock_));
    codes_ = static_cast<WORD*>(GlobalLock(codeBlock_));
    // The count never passes what the blocks hold.
    SIZE_T faces = GlobalSize(faceBlock_) / (FONTSUBST_FACE_CHARS * sizeof(WCHAR));
    SIZE_T codes = GlobalSize(codeBlock_) / sizeof(WORD);
    SIZE_T held = std::min(faces, codes);
    count_ = static_cast<int>(std::min<SIZE_T>(std::max(context->ucFontSubstCount, 0), held));
}

FontSubstBlocks::~FontSubstBlocks() {
    if (faces_) GlobalUnlock(faceBlock_);
    if (codes_) GlobalUnlock(codeBlock_);
}

void EncodeFontSubstEntry(const FONTSUBSTENTRY* entry, BYTE* bytes) {
    for (int c = 0; c < FONTSUBST_FACE_CHARS; ++c) {
        bytes[2 * c] = static_cast<BYTE>(entry->fsFaceName[c] & 0xFF);
        bytes[2 * c + 1] = static_cast<BYTE>(entry->fsFaceName[c] >> 8);
    }
    bytes[64] = static_cast<BYTE>(entry->fsDeviceFont & 0xFF);
    bytes[65] = static_cast<BYTE>(entry->fsDeviceFont >> 8);
}

void DecodeFontSubstEntry(const BYTE* bytes, FONTSUBSTENTRY* entry) {
    for (int c = 0; c < FONTSUBST_FACE_CHARS; ++c)
        entry->fsFaceName[c] = static_cast<WCHAR>(bytes[2 * c] | bytes[2 * c + 1] << 8);
    entry->fsDeviceFont = static_cast<WORD>(bytes[64] | bytes[65] << 8);
}

int GetDefaultFontSubst(PDRVGLOBALS globals, FONTSUBSTENTRY* table) {
    if (!table) return FONTSUBST_DEFAULTS;
    HMODULE module = globals ? globals->hLangModule : nullptr;
    for (int i = 0; i < FONTSUBST_DEFAULTS; ++i) {
        FONTSUBSTENTRY& e = table[i];
        e = FONTSUBSTENTRY{};
        // One character more than the field, so that a 32-character face
        // keeps all of them.
        WCHAR face[FONTSUBST_FACE_CHARS + 1] = {};
        if (module)
            LoadStringW(module, kFirstDefaultFace + static_cast<UINT>(i), face,
                        FONTSUBST_FACE_CHARS + 1);
        std::copy_n(face, FONTSUBST_FACE_CHARS, e.fsFaceName);
        e.fsDeviceFont = kDefaultCodes[i];
    }
    return FONTSUBST_DEFAULTS;
}

int ReadFontSubst(PDRVGLOBALS globals, HANDLE printer, FONTSUBSTENTRY* table, int capacity) {
    ValueNames names;
    StoredTable t{true, FONTSUBST_DEFAULTS, 0};
    if (LoadValueNames(globals ? globals->hLangModule : nullptr, &names))
        t = ProbeStoredTable(printer, &names);
    if (!table) return static_cast<int>(std::min<DWORD>(t.count, INT_MAX));
    if (t.defaults) return PutDefaults(globals, table, capacity);
    if (t.count == 0 || capacity <= 0) return 0;
    return ReadEntries(globals, printer, t, &names, table, capacity);
}

int WriteFontSubst(PUICONTEXT context) {
    FontSubstBlocks blocks(context);
    if (!blocks.ok()) return Refused(ERROR_NOT_ENOUGH_MEMORY);
    ValueNames names;
    if (!LoadValueNames(context->ucLangModule, &names))
        return Refused(ERROR_RESOURCE_NAME_NOT_FOUND);
    DWORD n = static_cast<DWORD>(SubstitutedFaces(blocks));
    // The whole table is built before anything is written; a table that
    // cannot be written leaves the stored count and table as they were.
    if (n > 0) {
        DWORD size = n * FONTSUBST_ENTRY_BYTES;
        HGLOBAL block = GlobalAlloc(GMEM_FIXED, size);
        if (!block) return 0;
        BuildStoredTable(blocks, static_cast<BYTE*>(block));
        DWORD st = SetPrinterDataW(context->ucPrinter, names.table, REG_BINARY,
                                   static_cast<LPBYTE>(block), size);
        GlobalFree(block);
        if (st != ERROR_SUCCESS) return Refused(st);
    }
    BYTE count[4] = {static_cast<BYTE>(n), static_cast<BYTE>(n >> 8), static_cast<BYTE>(n >> 16),
                     static_cast<BYTE>(n >> 24)};
    DWORD st = SetPrinterDataW(context->ucPrinter, names.count, REG_DWORD, count, sizeof count);
    return st == ERROR_SUCCESS ? 1 : Refused(st);
}

BOOL LoadFontSubst(PUICONTEXT context, BOOL builtIn) {
    FontSubstBlocks blocks(context);
    if (!blocks.ok()) return FALSE;
    PDRVGLOBALS globals = context->ucGlobals;
    int count = builtIn ? GetDefaultFontSubst(globals, nullptr)
                        : ReadFontSubst(globals, context->ucPrinter, nullptr, 0);
    if (count == 0) {
        std::fill_n(blocks.codes(), blocks.count(), static_cast<WORD>(FONTSUBST_NONE));
        return TRUE;
    }
    SIZE_T bytes = 0;
    if (!TableBytes(count, &bytes)) return FALSE;
    HGLOBAL block = GlobalAlloc(GMEM_FIXED, bytes);
    if (!block) return FALSE;
    auto* table = static_cast<FONTSUBSTENTRY*>(block);
    int entries = builtIn ? GetDefaultFontSubst(globals, table)
                          : ReadFontSubst(globals, context->ucPrinter, table, count);
    if (entries > 0) ApplyEntries(blocks, table, entries);
    GlobalFree(block);
    return entries > 0;
}
