// The channel to the printer through the bidirectional-communication
// library: loaded from the system directory for the time of one query,
// its table filled anew at every load.
#include "bidi.h"
#include "frame.h"
#include "utils.h"

namespace {

#define BIDI_LIBRARY_TAIL TEXT("\\vxbidint.dll")
#define BIDI_PRINTER_CHARS MAX_PATH

// Shared by every sheet of the process.
BIDIAPI g_bidiApi;

// The library by its full path, so that no file of its name elsewhere on
// the search path is run.
HMODULE LoadBidiLibrary() {
    WCHAR path[CONF_PATH_CHARS];
    return SystemPath(path, BIDI_LIBRARY_TAIL) ? LoadLibraryW(path) : nullptr;
}

// Fills the table from the library; false when it has no such export or
// leaves an entry the driver calls empty.
bool FillBidiApi(HMODULE library) {
    g_bidiApi = BIDIAPI{};
    auto init = reinterpret_cast<PFN_VORDAINITIALIZEBIDIAPIW>(
        reinterpret_cast<void*>(GetProcAddress(library, VXBIDI_INIT_EXPORT)));
    if (!init) return false;
    init(&g_bidiApi);
    const BIDIAPI& a = g_bidiApi;
    return a.pfnBidiOpen && a.pfnBidiClose && a.pfnBidiRequest && a.pfnBidiGetDeviceName &&
           a.pfnBidiQuery;
}

void FreeBidiLibrary(PUICONTEXT c) {
    FreeLibrary(c->ucBidiModule);
    c->ucBidiModule = nullptr;
    c->ucBidiHandle = nullptr;
}

bool IsUsableStatus(DWORD status) {
    return status == VXBIDI_STATUS_READY || status == VXBIDI_STATUS_READY_BUSY;
}

// The configuration request; a request already under way counts as sent.
bool RequestConfiguration(PUICONTEXT c) {
    DWORD reply = 0;
    SetLastError(ERROR_SUCCESS);
    if (c->ucBidiApi->pfnBidiRequest(c->ucBidiHandle, &c->ucBidiSession, VXBIDI_REQUEST_CONFIG,
                                     &reply))
        return true;
    return GetLastError() == ERROR_SEM_IS_SET;
}

// The model name the printer must report, from the display INI file.
bool ExpectedModelName(PUICONTEXT c, WCHAR (&name)[BIDI_MODEL_CHARS]) {
    WCHAR path[CONF_PATH_CHARS];
    if (!SystemPath(path, c->ucGlobals->pModelRec->mrDisplayIni)) return false;
    GetPrivateProfileStringW(BIDI_MODEL_SECTION, BIDI_MODEL_KEY, TEXT("NoEntry"), name,
                             BIDI_MODEL_CHARS, path);
    return true;
}

// The device's name, terminated even when it fills the library's 256
// characters, equals the expected one.
bool IsExpectedDevice(PUICONTEXT c, LPCWSTR expected) {
    WCHAR device[VXBIDI_NAME_CHARS + 1];
    if (!c->ucBidiApi->pfnBidiGetDeviceName(c->ucBidiHandle, 0, device, VXBIDI_NAME_CHARS))
        return false;
    device[VXBIDI_NAME_CHARS] = 0;
    return WStrCmp(device, expected) == 0;
}

}  // namespace

int OpenBidiChannel(PUICONTEXT c) {
    WCHAR printer[BIDI_PRINTER_CHARS];
    if (!GetPrinterName(c->ucPrinter, printer, BIDI_PRINTER_CHARS)) return 0;
    if (IsBidiEnabled(c->ucPrinter) != 1) return 0;
    c->ucBidiHandle = nullptr;
    c->ucBidiModule = LoadBidiLibrary();
    if (!c->ucBidiModule) return 0;
    if (!FillBidiApi(c->ucBidiModule)) {
        FreeBidiLibrary(c);
        return 0;
    }
    c->ucBidiApi = &g_bidiApi;
    HANDLE channel = nullptr;
    if (!g_bidiApi.pfnBidiOpen(printer, &channel, &c->ucBidiStatus)) {
        FreeBidiLibrary(c);
        return 0;
    }
    c->ucBidiHandle = channel;
    if (IsUsableStatus(c->ucBidiStatus)) return 1;
    CloseBidiChannel(c);
    return 0;
}

int ConnectBidiPrinter(PUICONTEXT c) {
    WCHAR expected[BIDI_MODEL_CHARS];
    if (!ExpectedModelName(c, expected)) return 0;
    if (!OpenBidiChannel(c)) return 0;
    c->ucBidiSession = 0;
    if (IsExpectedDevice(c, expected) && RequestConfiguration(c)) return 1;
    CloseBidiChannel(c);
    return 0;
}

int SendBidiRequest(PUICONTEXT c) { return c->ucBidiModule && RequestConfiguration(c) ? 1 : 0; }

int CloseBidiChannel(PUICONTEXT c) {
    if (!c->ucBidiModule) return 1;
    if (c->ucBidiHandle) c->ucBidiApi->pfnBidiClose(c->ucBidiHandle);
    FreeBidiLibrary(c);
    return 1;
}
