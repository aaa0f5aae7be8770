// Libraries over dlopen. A file loaded twice is one module with a reference
// count; its entry point (the exported WinplatDllEntry) sees the first load
// and the last free. An HMODULE is the address of the module's record.
#include <dlfcn.h>
#include <link.h>
#include <sys/stat.h>

#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "kernel32/control.h"
#include "kernel32/paths.h"
#include "kernel32/resources.h"
#include "windows.h"

namespace winplat {
namespace {

// The record behind an HMODULE. The entry, strings and resources pointers lead into the library's
// own image, so they are good only until dlclose.
struct Module {
    void* dl;
    std::u16string windowsPath;
    // Device and inode together identify the host file, so LoadLibraryW recognises a loaded
    // library even when it is reached by another path.
    dev_t dev;
    ino_t ino;
    int refs;
    PDLL_ENTRY entry;
    const WINPLAT_STRING* strings;
    const WINPLAT_RESOURCE* resources;
};

// The one lock guards both lists and the reference counts inside the modules.
struct Loader {
    // Recursive: an entry point may load other libraries, as under the
    // Windows loader lock.
    std::recursive_mutex lock;
    std::vector<Module*> modules;
    // Exports the test control hides: folded module file name and function.
    std::vector<std::pair<std::u16string, std::string>> hidden;
};

Loader& TheLoader() {
    static Loader* loader = new Loader;
    return *loader;
}

// The process's own image, for GetModuleFileNameW(NULL).
constexpr const char16_t* kProcessImage = u"C:\\WINDOWS\\system32\\spoolsv.exe";

// Compares addresses without reading through h, so a value that is not in the list just gives
// nullptr. The caller must hold the lock.
Module* Find(Loader& l, HMODULE h) {
    for (Module* m : l.modules)
        if (reinterpret_cast<HMODULE>(m) == h) return m;
    return nullptr;
}

// A bare name is looked for in the system and Windows folders; a name
// without extension gets ".dll".
std::u16string Resolve(const std::u16string& name, struct stat* st) {
    std::u16string file = name;
    // The colon counts as a separator, so "C:name" is taken as a path and not searched for.
    size_t slash = file.find_last_of(u"\\/:");
    std::u16string last = slash == std::u16string::npos ? file : file.substr(slash + 1);
    // Only the last component is checked, so a dot in a folder name does not stop ".dll" from
    // being added. A name that ends in a dot already has one and stays as it is.
    if (last.find(u'.') == std::u16string::npos) file += u".dll";
    if (slash != std::u16string::npos)
        return ::stat(MapPath(file).c_str(), st) == 0 ? file : std::u16string();
    // The system folder is tried first and wins when both hold the file. On success st describes
    // the file returned, and LoadLibraryW relies on that to identify it.
    for (const char16_t* folder : {u"C:\\WINDOWS\\system32\\", u"C:\\WINDOWS\\"}) {
        std::u16string candidate = folder + file;
        if (::stat(MapPath(candidate).c_str(), st) == 0) return candidate;
    }
    return {};
}

// Does not call the entry point; callers send DLL_PROCESS_DETACH first, while the code is still
// mapped. The record leaves the list before dlclose, so a library's own exit code can no longer
// find it. After this m is gone.
void Unload(Loader& l, Module* m) {
    for (auto it = l.modules.begin(); it != l.modules.end(); ++it) {
        if (*it == m) {
            l.modules.erase(it);
            break;
        }
    }
    ::dlclose(m->dl);
    delete m;
}

Module* Open(Loader& l, const std::u16string& windowsPath, const struct stat& st) {
    // RTLD_NOW makes an unresolved symbol fail here instead of at a later call; RTLD_LOCAL keeps
    // the module's symbols from being used to resolve those of libraries loaded later.
    void* dl = ::dlopen(MapPath(windowsPath).c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!dl) {
        SetLastError(ERROR_BAD_EXE_FORMAT);
        return nullptr;
    }
    // The export is a variable holding the function's address, so it is dereferenced once more
    // below. The two tables are used where they lie. All three exports may be absent.
    auto* entry = static_cast<const PDLL_ENTRY*>(::dlsym(dl, "WinplatDllEntry"));
    auto* strings = static_cast<const WINPLAT_STRING*>(::dlsym(dl, "WinplatStringTable"));
    auto* resources = static_cast<const WINPLAT_RESOURCE*>(::dlsym(dl, "WinplatResourceTable"));
    auto* m = new (std::nothrow) Module{
        dl, windowsPath, st.st_dev, st.st_ino, 1, entry ? *entry : nullptr, strings, resources};
    if (!m) {
        ::dlclose(dl);
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    // Listed before the entry point runs, so that the entry point can already use its own handle,
    // for example with LoadStringW. The recursive lock lets the same thread back in.
    l.modules.push_back(m);
    HINSTANCE self = reinterpret_cast<HINSTANCE>(m);
    // A module that refuses to attach is told to detach and unloaded.
    if (m->entry && !m->entry(self, DLL_PROCESS_ATTACH, nullptr)) {
        m->entry(self, DLL_PROCESS_DETACH, nullptr);
        // Frees m, so self is no longer valid. The error is set afterwards so that nothing run
        // during detach or dlclose can overwrite it.
        Unload(l, m);
        SetLastError(ERROR_DLL_INIT_FAILED);
        return nullptr;
    }
    return m;
}

// Whether sym lies in the module itself rather than in a library it uses.
bool DefinedBy(void* dl, void* sym) {
    // dlsym on a handle also searches the libraries the module depends on, so the base address of
    // the image holding sym is compared with the module's load address. If either lookup fails,
    // the symbol counts as foreign.
    Dl_info info;
    link_map* map = nullptr;
    if (!::dladdr(sym, &info) || ::dlinfo(dl, RTLD_DI_LINKMAP, &map) != 0 || !map) return false;
    return reinterpret_cast<ElfW(Addr)>(info.dli_fbase) == map->l_addr;
}

// The last component in folded form, so that case does not matter: "C:\WINDOWS\system32\foo.dll"
// gives "FOO.DLL".
std::u16string FileNameOf(const std::u16string& path) {
    size_t slash = path.find_last_of(u"\\/:");
    return FoldPath(slash == std::u16string::npos ? path : path.substr(slash + 1));
}

// The module name is compared folded, the function name exactly, as export names are
// case-sensitive.
bool IsHidden(const Loader& l, const Module& m, const char* name) {
    if (l.hidden.empty()) return false;
    std::u16string file = FileNameOf(m.windowsPath);
    for (const auto& [module, function] : l.hidden)
        if (module == file && function == name) return true;
    return false;
}

// The result points into the module's table and the lock is released on return, so the caller must
// keep the module loaded while using it.
const WINPLAT_STRING* FindString(HINSTANCE h, UINT id) {
    Loader& l = TheLoader();
    std::lock_guard<std::recursive_mutex> guard(l.lock);
    Module* m = Find(l, h);
    if (!m) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // The table ends at an entry with a null pszText. A module without a table skips the loop and
    // reports the same error as a missing id.
    for (const WINPLAT_STRING* s = m->strings; s && s->pszText; ++s)
        if (s->uId == id) return s;
    SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
    return nullptr;
}

// An identifier below 0x10000 is a number carried in the pointer, as MAKEINTRESOURCE makes it, and
// must not be read as a string.
bool IsNumber(LPCWSTR id) { return reinterpret_cast<ULONG_PTR>(id) >> 16 == 0; }

// Numbers equal as numbers, strings without regard to case.
bool SameId(LPCWSTR a, LPCWSTR b) {
    // Comparing the pointers compares the numbers; a number never equals a string, even one that
    // spells it.
    if (IsNumber(a) || IsNumber(b)) return a == b;
    for (; *a && *b; ++a, ++b) {
        // Only ASCII letters are folded; other characters must match exactly.
        char16_t x = *a >= u'a' && *a <= u'z' ? char16_t(*a - 32) : *a;
        char16_t y = *b >= u'a' && *b <= u'z' ? char16_t(*b - 32) : *b;
        if (x != y) return false;
    }
    // At least one string has ended here, so they are equal only if both have: "AB" and "ABC"
    // differ.
    return *a == *b;
}

}  // namespace

// Accepts a full path or a bare file name, since only the last component is kept. GetProcAddress
// checks the list at each call, so addresses already handed out keep working.
void k32::LoaderHideExport(const std::u16string& moduleFile, const std::string& function) {
    Loader& l = TheLoader();
    std::lock_guard<std::recursive_mutex> guard(l.lock);
    l.hidden.emplace_back(FileNameOf(moduleFile), function);
}

void k32::LoaderShowAllExports() {
    Loader& l = TheLoader();
    std::lock_guard<std::recursive_mutex> guard(l.lock);
    l.hidden.clear();
}

std::vector<std::pair<std::u16string, int>> k32::ModulesLoaded() {
    Loader& l = TheLoader();
    std::lock_guard<std::recursive_mutex> guard(l.lock);
    std::vector<std::pair<std::u16string, int>> loaded;
    for (const Module* m : l.modules) loaded.emplace_back(m->windowsPath, m->refs);
    return loaded;
}

const WINPLAT_RESOURCE* FindModuleResource(HMODULE hModule, LPCWSTR type, LPCWSTR name) {
    Loader& l = TheLoader();
    std::lock_guard<std::recursive_mutex> guard(l.lock);
    Module* m = Find(l, hModule);
    if (!m || !type || !name) {
        SetLastError(m ? ERROR_INVALID_PARAMETER : ERROR_INVALID_HANDLE);
        return nullptr;
    }
    if (!m->resources) {
        SetLastError(ERROR_RESOURCE_DATA_NOT_FOUND);
        return nullptr;
    }
    // Tells apart the two failures at the end: the type is absent, or the type exists but has no
    // such name.
    bool typeSeen = false;
    // A null pvData ends the table, while an entry that merely lacks a type or name is skipped.
    for (const WINPLAT_RESOURCE* r = m->resources; r->pvData; ++r) {
        if (!r->lpType || !r->lpName || !SameId(r->lpType, type)) continue;
        typeSeen = true;
        if (SameId(r->lpName, name)) return r;
    }
    SetLastError(typeSeen ? ERROR_RESOURCE_NAME_NOT_FOUND : ERROR_RESOURCE_TYPE_NOT_FOUND);
    return nullptr;
}

}  // namespace winplat

using namespace winplat;

WINBASEAPI HMODULE WINAPI LoadLibraryW(LPCWSTR lpLibFileName) {
    if (!lpLibFileName || !*lpLibFileName) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    struct stat st;
    std::u16string path = Resolve(lpLibFileName, &st);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    Loader& l = TheLoader();
    std::lock_guard<std::recursive_mutex> guard(l.lock);
    // A file already loaded only gains a reference; its entry point is not called again, and each
    // such load needs its own FreeLibrary.
    for (Module* m : l.modules) {
        if (m->dev == st.st_dev && m->ino == st.st_ino) {
            ++m->refs;
            return reinterpret_cast<HMODULE>(m);
        }
    }
    return reinterpret_cast<HMODULE>(Open(l, path, st));
}

WINBASEAPI BOOL WINAPI FreeLibrary(HMODULE hLibModule) {
    Loader& l = TheLoader();
    std::lock_guard<std::recursive_mutex> guard(l.lock);
    Module* m = Find(l, hLibModule);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    if (--m->refs == 0) {
        // The module is still listed during detach, so its entry point can use its handle. Unload
        // must come after, because it unmaps that code.
        if (m->entry) m->entry(hLibModule, DLL_PROCESS_DETACH, nullptr);
        Unload(l, m);
    }
    return TRUE;
}

// Ordinals are not supported: the stand-in's modules export by name.
WINBASEAPI FARPROC WINAPI GetProcAddress(HMODULE hModule, LPCSTR lpProcName) {
    Loader& l = TheLoader();
    std::lock_guard<std::recursive_mutex> guard(l.lock);
    Module* m = Find(l, hModule);
    if (!m) {
        SetLastError(ERROR_INVALID_HANDLE);
        return nullptr;
    }
    // A value below 0x10000 is an ordinal, and dlsym would read it as a string pointer. The null
    // sym then also ends the next test before IsHidden can touch the name.
    void* sym =
        reinterpret_cast<uintptr_t>(lpProcName) >= 0x10000 ? ::dlsym(m->dl, lpProcName) : nullptr;
    if (!sym || !DefinedBy(m->dl, sym) || IsHidden(l, *m, lpProcName)) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return reinterpret_cast<FARPROC>(sym);
}

// Threads never call entry points here, so there is nothing to turn off.
WINBASEAPI BOOL WINAPI DisableThreadLibraryCalls(HMODULE hLibModule) {
    Loader& l = TheLoader();
    std::lock_guard<std::recursive_mutex> guard(l.lock);
    if (Find(l, hLibModule)) return TRUE;
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
}

// A short buffer gets the path cut to nSize - 1 and terminated; the call
// returns nSize with ERROR_INSUFFICIENT_BUFFER.
WINBASEAPI DWORD WINAPI GetModuleFileNameW(HMODULE hModule, LPWSTR lpFilename, DWORD nSize) {
    std::u16string path;
    {
        Loader& l = TheLoader();
        std::lock_guard<std::recursive_mutex> guard(l.lock);
        Module* m = hModule ? Find(l, hModule) : nullptr;
        if (hModule && !m) {
            SetLastError(ERROR_MOD_NOT_FOUND);
            return 0;
        }
        // Copied under the lock, because another thread's FreeLibrary could delete the record once
        // it is released.
        path = m ? m->windowsPath : kProcessImage;
    }
    if (!lpFilename || nSize == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    // Equality is too short as well, since the terminator needs a place. The process image path
    // has 31 characters: nSize 31 stores 30 of them and returns 31, while nSize 32 stores them all
    // and also returns 31, so only the last error tells the two apart.
    if (path.size() >= nSize) {
        path.copy(lpFilename, nSize - 1);
        lpFilename[nSize - 1] = 0;
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return nSize;
    }
    path.copy(lpFilename, path.size());
    lpFilename[path.size()] = 0;
    return static_cast<DWORD>(path.size());
}

// With cchBufferMax 0 the buffer receives a read-only pointer to the string.
WINBASEAPI int WINAPI LoadStringW(HINSTANCE hInstance, UINT uID, LPWSTR lpBuffer,
                                  int cchBufferMax) {
    if (!lpBuffer || cchBufferMax < 0) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const WINPLAT_STRING* s = FindString(hInstance, uID);
    if (!s) {
        // Leaves an empty string for callers that ignore the result; with size 0 the buffer is not
        // touched.
        if (cchBufferMax > 0) lpBuffer[0] = 0;
        return 0;
    }
    int len = static_cast<int>(std::char_traits<char16_t>::length(s->pszText));
    // Here lpBuffer is really the address of a pointer variable. The string stored there lives in
    // the module and lasts only while it is loaded.
    if (cchBufferMax == 0) {
        *reinterpret_cast<LPCWSTR*>(lpBuffer) = s->pszText;
        return len;
    }
    // Keeps one place for the terminator: a 5-character string in a buffer of 4 is cut to 3, and 3
    // is returned without an error.
    int n = len < cchBufferMax - 1 ? len : cchBufferMax - 1;
    std::char_traits<char16_t>::copy(lpBuffer, s->pszText, static_cast<size_t>(n));
    lpBuffer[n] = 0;
    return n;
}
