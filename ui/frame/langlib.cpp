// The language libraries: the model's default library, loaded once per
// process, and the exports that load and free a sheet's library by code.
#include "frame.h"
#include "utils.h"

// Maps language codes to library paths and loads the libraries in two ways. LoadDefaultLangLibrary
// takes the model's code, enables the library and keeps it in the core until the last detach;
// LoadLangRes takes a caller's code and returns a module that the caller gives back through
// FreeLangRes. Each way has its own mapping to an index of this table, and they differ in the
// codes they accept. The order of the table is therefore fixed by both mappings.
const LPCWSTR kLangLibraries[LANGLIBRARY_COUNT] = {
    TEXT("\\spool\\drivers\\w32x86\\3\\tqlang0.dll"),
    TEXT("\\spool\\drivers\\w32x86\\3\\tqlang1.dll"),
    TEXT("\\spool\\drivers\\w32x86\\3\\tqlang2.dll"),
    TEXT("\\spool\\drivers\\w32x86\\3\\tqlang3.dll"),
    TEXT("\\spool\\drivers\\w32x86\\3\\tqlang4.dll"),
    TEXT("\\spool\\drivers\\w32x86\\3\\tqlang5.dll"),
    TEXT("\\spool\\drivers\\w32x86\\3\\tqlang6.dll"),
    TEXT("\\spool\\drivers\\w32x86\\3\\tqlang7.dll"),
    TEXT("\\spool\\drivers\\w32x86\\3\\tqlang8.dll"),
    TEXT("\\spool\\drivers\\w32x86\\3\\tqlangf.dll"),
};

namespace {

constexpr int kDomesticIndex = 9;

// The default library of a model's code: 0, 0x1000 to 0x8000 and 0xF000.
int DefaultLibraryIndex(WORD code) {
    // Tested first because 0xF000 lies above the range below. In that range the top digit is the
    // index: 0x3000 gives 3, tqlang3.dll; 0x9000 gives -1.
    if (code == 0xF000) return kDomesticIndex;
    if (code <= 0x8000 && (code & 0x0FFF) == 0) return code >> 12;
    return -1;
}

}  // namespace

int LangLibraryIndex(DWORD langCode) {
    // Must precede the low-bits test, which would reject 0xE100.
    if (langCode == 0xE000 || langCode == 0xE100 || langCode == 0xF000) return kDomesticIndex;
    if (langCode > 0xD000 || (langCode & 0x0FFF) != 0) return -1;
    // Codes 0x9000 to 0xD000 fall back to library 0, unlike in DefaultLibraryIndex; 0x2000 gives
    // 2.
    return langCode <= 0x8000 ? static_cast<int>(langCode >> 12) : 0;
}

void LoadDefaultLangLibrary(DRVGLOBALS* core, const LPCWSTR* table, int entries) {
    if (!core || !core->pModelRec || !table || entries != LANGLIBRARY_COUNT) return;
    int index = DefaultLibraryIndex(DmModelLangCode(core->pModelRec));
    if (index < 0) return;
    core->hLangModule = LoadEnabledModule(table[index], &core->pLangTable);
}

HMODULE WINAPI LoadLangRes(DWORD langCode, WORD) {
    int index = LangLibraryIndex(langCode);
    WCHAR path[CONF_PATH_CHARS];
    if (index < 0 || !SystemPath(path, kLangLibraries[index])) return nullptr;
    HMODULE module = LoadLibraryW(path);
    // Only the presence of the export is checked; EnableModule is not called, so the caller gets a
    // module without a table.
    if (module && !GetProcAddress(module, "EnableModule")) {
        FreeLibrary(module);
        return nullptr;
    }
    return module;
}

// Drops one load reference. A library that is also the core's default stays loaded through the
// core's own reference.
BOOL WINAPI FreeLangRes(WORD, HMODULE module) { return FreeLibrary(module); }
