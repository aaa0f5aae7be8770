// A graphics driver for the printer DC tests: its hook mask, capabilities
// and failures come from the control block a test sets, and each call it
// receives is written down there.
#include "testdrv.h"

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

namespace {

// Stands in for a printer driver: DrvEnableDriver hands the engine the kHooks table, and the
// engine then calls the hooks to make a device, give it a bitmap surface, run documents and pages
// on it, and draw. What the hooks do is steered by g_state, and what they receive is logged there;
// tests reach the same object through TestDriverControl. EnablePDEV, CompletePDEV and
// EnableSurface must run in that order, since the surface is tied to the HDEV that CompletePDEV
// stores. The blit hooks pass the painting on to the engine, while the path and text hooks only
// log. The lock in g_state guards the log, the counters and the planned failures; settings such as
// size and band are read without it, so they must not change while a hook reads them.
TestDriverState g_state;

// One per successful EnablePDEV, freed by DisablePDEV. The engine holds its address as the DHPDEV,
// and id is the device number that appears in the log.
struct Pdev {
    HDEV hdev;
    HPALETTE palette;
    HSURF surface;
    int id;
    // Number of hooks now running on this device; InHook raises and lowers it.
    std::atomic<int> busy;
    unsigned calls;  // unguarded: the engine serialises one device's calls
};

Pdev* Of(DHPDEV d) { return reinterpret_cast<Pdev*>(d); }
// Gives null for a null surface and for one without a dhpdev, so InHook and Device must both
// accept a null device.
Pdev* Of(SURFOBJ* pso) { return pso ? Of(pso->dhpdev) : nullptr; }

// Marks a device's hook as running, counting a hook that overlaps another.
class InHook {
public:
    // fetch_add returns the count before this hook: the first one in sees 0, a second one entering
    // meanwhile sees 1 and adds one overlap. A hook nested in another on the same thread would
    // count too.
    explicit InHook(Pdev* p) : p_(p) {
        if (!p_) return;
        if (p_->busy.fetch_add(1) > 0) {
            std::lock_guard<std::mutex> guard(g_state.lock);
            ++g_state.overlaps;
        }
        ++p_->calls;
    }
    ~InHook() {
        if (p_) p_->busy.fetch_sub(1);
    }

private:
    Pdev* p_;
};

// Each UTF-16 unit outside ASCII becomes one question mark, and a null string gives an empty one,
// so log lines stay plain ASCII.
std::string Utf8(LPCWSTR s) {
    std::string out;
    for (; s && *s; ++s) out += *s < 0x80 ? char(*s) : '?';
    return out;
}

// Takes the lock itself. The mutex is not recursive, so a caller already holding it would
// deadlock; the same goes for Count and Fails.
void Note(const std::string& line) {
    std::lock_guard<std::mutex> guard(g_state.lock);
    g_state.received.push_back(line);
}

void Count(int* counter, int delta) {
    std::lock_guard<std::mutex> guard(g_state.lock);
    *counter += delta;
}

// Gives the serial number of the device that owns the surface, or a question mark if there is
// none. The reset tests tell the old device from the new one by it.
std::string Device(SURFOBJ* pso) {
    Pdev* p = Of(pso);
    return p ? std::to_string(p->id) : "?";
}

// True when the named call is to fail; it then sets the driver's error.
bool Fails(const char* name) {
    std::lock_guard<std::mutex> guard(g_state.lock);
    if (g_state.fail != name) return false;
    // Only calls with the matching name count down. With failAfter = 2 the first two pass, leaving
    // 1 and then 0, and the third fails, as does each later one until the test changes fail.
    if (g_state.failAfter > 0) {
        --g_state.failAfter;
        return false;
    }
    SetLastError(g_state.error);
    return true;
}

DHPDEV WINAPI EnablePDEV(DEVMODEW* pdm, LPWSTR port, ULONG cPat, HSURF* patterns, ULONG cjCaps,
                         ULONG* caps, ULONG cjDevInfo, DEVINFO* pdi, HDEV, LPWSTR device,
                         HANDLE hDriver) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "DrvEnablePDEV devmode=%s port=%s cPat=%u patterns=%s cjCaps=%u cjDevInfo=%u "
                  "device=%s printer=%s",
                  pdm ? Utf8(pdm->dmDeviceName).c_str() : "null", Utf8(port).c_str(), cPat,
                  patterns ? "given" : "null", cjCaps, cjDevInfo, Utf8(device).c_str(),
                  hDriver ? "given" : "null");
    // Logged before any check, so an attempt that fails still shows up in the call record.
    Note(line);
    if (Fails("DrvEnablePDEV") || cjCaps < sizeof(GDIINFO) || cjDevInfo < sizeof(DEVINFO))
        return nullptr;
    // The nothrow form turns a failed allocation into the null return the engine expects, instead
    // of an exception crossing the driver interface.
    auto* p = new (std::nothrow) Pdev{};
    if (!p) return nullptr;
    {
        std::lock_guard<std::mutex> guard(g_state.lock);
        // A call made to fail returned earlier and uses up no number. Tests set serial back to 0
        // so that the next device is 1 again.
        p->id = ++g_state.serial;
    }
    // Blue, green, red is the byte order in which the reset tests read pixels back from the 24-bit
    // surface.
    p->palette = EngCreatePalette(PAL_BGR, 0, nullptr, 0, 0, 0);
    if (!p->palette) {
        delete p;
        return nullptr;
    }
    auto* g = reinterpret_cast<GDIINFO*>(caps);
    g->ulVersion = GDI_DRIVER_VERSION;
    g->ulTechnology = DT_RASPRINTER;
    // The size is given in micrometres, which the negative sign tells the engine; a positive value
    // would be millimetres. At 300 dpi, 64 pixels are 64 * 25400 / 300 = 5418 micrometres, stored
    // as -5418.
    g->ulHorzSize = ULONG(-LONG(g_state.size.cx * 25400 / 300));
    g->ulVertSize = ULONG(-LONG(g_state.size.cy * 25400 / 300));
    g->ulHorzRes = ULONG(g_state.size.cx);
    g->ulVertRes = ULONG(g_state.size.cy);
    g->cBitsPixel = 24;
    g->cPlanes = 1;
    g->ulLogPixelsX = g->ulLogPixelsY = 300;
    // The sheet is larger than the printable area by twice the offset set below, which leaves
    // equal margins on opposite sides: 64 x 48 pixels lie on a sheet of 84 x 78, starting at 10,
    // 15.
    g->szlPhysSize = {g_state.size.cx + 20, g_state.size.cy + 30};
    g->ptlPhysOffset = {10, 15};
    pdi->flGraphicsCaps = g_state.gcaps;
    pdi->cFonts = g_state.deviceFace.empty() ? 0 : 1;
    // The device keeps ownership of the palette; DisablePDEV deletes it.
    pdi->hpalDefault = p->palette;
    Count(&g_state.devices, 1);
    return reinterpret_cast<DHPDEV>(p);
}

// Keeps the engine's handle for the device, without which EnableSurface could not associate its
// bitmap.
VOID WINAPI CompletePDEV(DHPDEV d, HDEV hdev) {
    InHook hook(Of(d));
    Note(std::string("DrvCompletePDEV hdev=") + (hdev ? "given" : "null"));
    reinterpret_cast<Pdev*>(d)->hdev = hdev;
}

// Moves nothing from the old device to the new one; it logs both numbers and gives the planned
// answer. Only the old device is marked as busy.
BOOL WINAPI ResetPDEV(DHPDEV old, DHPDEV fresh) {
    InHook hook(Of(old));
    Note("DrvResetPDEV old=" + std::to_string(Of(old)->id) +
         " new=" + std::to_string(Of(fresh)->id));
    return !Fails("DrvResetPDEV");
}

VOID WINAPI DisablePDEV(DHPDEV d) {
    Note("DrvDisablePDEV device=" + std::to_string(Of(d)->id));
    auto* p = Of(d);
    {
        // The inner scope ends the guard before the delete below, because its destructor still
        // writes to p->busy.
        InHook hook(p);
        EngDeletePalette(p->palette);
    }
    delete p;
    Count(&g_state.devices, -1);
}

HSURF WINAPI EnableSurface(DHPDEV d) {
    InHook hook(Of(d));
    Note("DrvEnableSurface");
    if (Fails("DrvEnableSurface")) return nullptr;
    auto* p = reinterpret_cast<Pdev*>(d);
    // A band width above 0 makes the bitmap one band in size, to be reused down the page;
    // otherwise it covers the whole page.
    bool banding = g_state.band.cx > 0;
    HSURF s = reinterpret_cast<HSURF>(EngCreateBitmap(banding ? g_state.band : g_state.size, 0,
                                                      g_state.format, BMF_TOPDOWN, nullptr));
    if (!s) return nullptr;
    // The hook mask is fixed here for the life of the surface, so a test that changes hooks sees
    // the effect only on the next device, for instance after ResetDCW. If either step fails, the
    // bitmap is deleted before returning, as no device owns it yet.
    if (!EngAssociateSurface(s, p->hdev, g_state.hooks) || (banding && !EngMarkBandingSurface(s))) {
        EngDeleteSurface(s);
        return nullptr;
    }
    p->surface = s;
    {
        std::lock_guard<std::mutex> guard(g_state.lock);
        g_state.surface = s;
        ++g_state.surfaces;
    }
    return s;
}

VOID WINAPI DisableSurface(DHPDEV d) {
    InHook hook(Of(d));
    Note("DrvDisableSurface");
    auto* p = Of(d);
    EngDeleteSurface(p->surface);
    {
        std::lock_guard<std::mutex> guard(g_state.lock);
        // During a reset the new device's surface is made before the old one is closed. The handle
        // is cleared only if it is still this device's, or the test would lose the new surface.
        if (g_state.surface == p->surface) g_state.surface = nullptr;
        --g_state.surfaces;
    }
    p->surface = nullptr;
}

BOOL WINAPI StartDoc(SURFOBJ* pso, LPWSTR doc, DWORD job) {
    InHook hook(Of(pso));
    Note("DrvStartDoc doc=" + Utf8(doc) + " job=" + std::to_string(job) +
         (pso && pso->dhpdev ? " surface=ours" : " surface=?") + " device=" + Device(pso));
    // Runs after the line is logged and without the lock, so the callback may use g_state's lock
    // itself. The device still counts as busy meanwhile.
    if (g_state.onStartDoc) g_state.onStartDoc();
    return !Fails("DrvStartDoc");
}

BOOL WINAPI EndDoc(SURFOBJ* pso, FLONG fl) {
    InHook hook(Of(pso));
    // The flags are logged unchanged, so a test can tell an aborted document (ED_ABORTDOC) from
    // one that ended normally.
    Note("DrvEndDoc fl=" + std::to_string(fl));
    return !Fails("DrvEndDoc");
}

BOOL WINAPI StartPage(SURFOBJ* pso) {
    InHook hook(Of(pso));
    Note("DrvStartPage device=" + Device(pso));
    return !Fails("DrvStartPage");
}

BOOL WINAPI SendPage(SURFOBJ* pso) {
    InHook hook(Of(pso));
    Note("DrvSendPage");
    return !Fails("DrvSendPage");
}

bool Takes(ULONG esc) {
    for (ULONG e : g_state.escapes)
        if (e == esc) return true;
    return false;
}

// QUERYESCSUPPORT reads the queried escape as 16 bits; every other escape
// it takes copies as much of its input as its output holds.
ULONG WINAPI Escape(SURFOBJ* pso, ULONG esc, ULONG cjIn, PVOID in, ULONG cjOut, PVOID out) {
    InHook hook(Of(pso));
    Note("DrvEscape esc=" + std::to_string(esc) + " cjIn=" + std::to_string(cjIn) +
         " cjOut=" + std::to_string(cjOut) + " device=" + Device(pso) +
         (pso && pso->iType == STYPE_BITMAP ? " surface=ours" : " surface=device"));
    // As a signed number this is -1, an error, as opposed to 0 for an escape not taken and 1 for
    // success.
    if (Fails("DrvEscape")) return ULONG(-1);
    // Handled before the list is searched, so a query is answered even if QUERYESCSUPPORT itself
    // is not in escapes.
    if (esc == QUERYESCSUPPORT) {
        USHORT queried = 0;
        if (cjIn < sizeof queried) return 0;
        std::memcpy(&queried, in, sizeof queried);
        return Takes(queried) ? 1 : 0;
    }
    if (!Takes(esc)) return 0;
    // With 10 bytes in and room for 4, 4 are copied; with 4 in and room for 10, the last 6 output
    // bytes stay as they were.
    if (out && in) std::memcpy(out, in, cjIn < cjOut ? cjIn : cjOut);
    return 1;
}

// A drawing hook's line, with the device it drew on; then onDraw.
void Drawn(SURFOBJ* pso, const std::string& line) {
    Note(line + " device=" + Device(pso));
    if (g_state.onDraw) g_state.onDraw();
}

// Each band starts white.
BOOL Erase(SURFOBJ* pso) {
    RECTL all{0, 0, pso->sizlBitmap.cx, pso->sizlBitmap.cy};
    return EngEraseSurface(pso, &all, 0xFFFFFF);
}

BOOL WINAPI StartBanding(SURFOBJ* pso, POINTL* at) {
    InHook hook(Of(pso));
    Note("DrvStartBanding device=" + Device(pso));
    if (Fails("DrvStartBanding")) return FALSE;
    *at = {0, 0};
    return Erase(pso);
}

// On entry the point is the origin of the band just drawn, on return that of the next one. The
// return value only tells success; the end of the page is told by the point -1, -1.
BOOL WINAPI NextBand(SURFOBJ* pso, POINTL* at) {
    InHook hook(Of(pso));
    Note("DrvNextBand at=" + std::to_string(at->x) + "," + std::to_string(at->y));
    if (Fails("DrvNextBand")) return FALSE;
    const auto* bits = static_cast<const BYTE*>(pso->pvScan0);
    {
        std::lock_guard<std::mutex> guard(g_state.lock);
        // The pixels are copied now because Erase below wipes the same bitmap for the next band.
        // The surface is top-down, so lDelta is positive and pvScan0 is the start of the buffer.
        g_state.bands.push_back(
            {*at, pso->lDelta,
             std::vector<BYTE>(bits, bits + size_t(pso->lDelta) * size_t(pso->sizlBitmap.cy))});
    }
    // Goes across first, then down. For a 64 x 48 page in 64 x 16 bands, the origin 0,0 moves to x
    // = 64, which is past the edge and becomes 0,16; then come 0,32 and 0,48, and the last ends
    // the page.
    at->x += g_state.band.cx;
    if (at->x >= g_state.size.cx) *at = {0, at->y + g_state.band.cy};
    if (at->y >= g_state.size.cy) {
        *at = {-1, -1};
        return TRUE;
    }
    return Erase(pso);
}

// A drawing hook named to fail answers FALSE; else its given answer.
BOOL Answer(const char* name) {
    // Fails has released the lock when it returns, so taking it again below cannot deadlock.
    if (Fails(name)) return FALSE;
    std::lock_guard<std::mutex> guard(g_state.lock);
    auto it = g_state.answers.find(name);
    // An answer need not be TRUE or FALSE: a test may plan another value, such as an error code,
    // which is passed on as it is. That is why the blit hooks compare with TRUE instead of testing
    // for zero.
    BOOL answer = it == g_state.answers.end() ? TRUE : it->second;
    if (answer != TRUE) SetLastError(g_state.error);
    return answer;
}

const char* ClipKind(CLIPOBJ* pco) {
    if (!pco) return "none";
    switch (pco->iDComplexity) {
    case DC_TRIVIAL: return "trivial";
    case DC_RECT: return "rect";
    default: return "complex";
    }
}

// Writes at least four hex digits, so the ROP4 of a plain source copy reads CCCC and the mix of
// R2_COPYPEN reads 0D0D.
std::string Mix(MIX mix) {
    char text[16];
    std::snprintf(text, sizeof text, "%04X", mix);
    return text;
}

// The pattern's format and size and its translation's entries.
BOOL WINAPI RealizeBrush(BRUSHOBJ* bo, SURFOBJ*, SURFOBJ* pattern, SURFOBJ*, XLATEOBJ* xlo,
                         ULONG iHatch) {
    // Has no InHook, because it runs from within BitBlt, through BRUSHOBJ_pvGetRbrush, and a
    // nested guard would be counted as an overlap.
    std::string line = "DrvRealizeBrush hatch=" + std::to_string(iHatch);
    if (pattern)
        line += " format=" + std::to_string(pattern->iBitmapFormat) +
                " size=" + std::to_string(pattern->sizlBitmap.cx) + "x" +
                std::to_string(pattern->sizlBitmap.cy);
    // Only a table translation has entries to list; for other kinds the line ends after the size.
    if (xlo && (xlo->flXlate & XO_TABLE))
        for (ULONG i = 0; i < xlo->cEntries; ++i) {
            char entry[16];
            std::snprintf(entry, sizeof entry, " %06X", xlo->pulXlate[i]);
            line += entry;
        }
    Note(line);
    // Nothing is written into the 16 bytes; BitBlt only checks that a realisation exists.
    return BRUSHOBJ_pvAllocRbrush(bo, 16) != nullptr;
}

// A brush without a solid colour is realised first, as a driver that
// sends patterns would.
BOOL WINAPI BitBlt(SURFOBJ* trg, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* xlo,
                   RECTL* rc, POINTL* at, POINTL* maskAt, BRUSHOBJ* bo, POINTL* org, ROP4 rop4) {
    InHook hook(Of(trg));
    // An iSolidColor of 0xFFFFFFFF means that the brush is a pattern. Realising it here puts the
    // DrvRealizeBrush line before the DrvBitBlt line, and if that fails the blit is not logged at
    // all.
    if (bo && bo->iSolidColor == 0xFFFFFFFF && !BRUSHOBJ_pvGetRbrush(bo)) return FALSE;
    Drawn(trg, "DrvBitBlt rop4=" + Mix(rop4) + " clip=" + ClipKind(pco) +
                   " src=" + (src ? std::to_string(src->iBitmapFormat) : "none"));
    BOOL answer = Answer("DrvBitBlt");
    // Any answer but TRUE goes back before a pixel is touched; otherwise EngBitBlt paints the
    // driver's bitmap. CopyBits and StretchBlt work the same way.
    if (answer != TRUE) return answer;
    return EngBitBlt(trg, src, mask, pco, xlo, rc, at, maskAt, bo, org, rop4);
}

BOOL WINAPI CopyBits(SURFOBJ* dst, SURFOBJ* src, CLIPOBJ* pco, XLATEOBJ* xlo, RECTL* rc,
                     POINTL* at) {
    InHook hook(Of(dst));
    Drawn(dst, std::string("DrvCopyBits clip=") + ClipKind(pco));
    BOOL answer = Answer("DrvCopyBits");
    if (answer != TRUE) return answer;
    return EngCopyBits(dst, src, pco, xlo, rc, at);
}

BOOL WINAPI StretchBlt(SURFOBJ* dst, SURFOBJ* src, SURFOBJ* mask, CLIPOBJ* pco, XLATEOBJ* xlo,
                       COLORADJUSTMENT* ca, POINTL* ht, RECTL* rcDst, RECTL* rcSrc, POINTL* maskAt,
                       ULONG mode) {
    InHook hook(Of(dst));
    Drawn(dst,
          std::string("DrvStretchBlt clip=") + ClipKind(pco) + " mode=" + std::to_string(mode));
    BOOL answer = Answer("DrvStretchBlt");
    if (answer != TRUE) return answer;
    return EngStretchBlt(dst, src, mask, pco, xlo, ca, ht, rcDst, rcSrc, maskAt, mode);
}

// A null path reads as lines with 0 curves. The leading space lets callers append the text
// directly.
std::string PathText(PATHOBJ* ppo) {
    return std::string(ppo && (ppo->fl & PO_BEZIERS) ? " beziers" : " lines") +
           " curves=" + std::to_string(ppo ? ppo->cCurves : 0);
}

// Paints nothing, even when it answers TRUE, so a test must look for the stroke in the log and not
// in the bitmap. FillPath, StrokeAndFillPath and TextOut behave alike.
BOOL WINAPI StrokePath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ* bo, POINTL*,
                       LINEATTRS* la, MIX mix) {
    InHook hook(Of(pso));
    Drawn(pso, "DrvStrokePath mix=" + Mix(mix) + " clip=" + ClipKind(pco) + PathText(ppo) +
                   (la && (la->fl & LA_GEOMETRIC) ? " geometric" : " cosmetic") +
                   " color=" + std::to_string(bo ? bo->iSolidColor : 0));
    return Answer("DrvStrokePath");
}

BOOL WINAPI FillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, BRUSHOBJ* bo, POINTL*, MIX mix,
                     FLONG fl) {
    InHook hook(Of(pso));
    // A missing brush is logged as colour 0, the same as a solid brush with that value, and a
    // pattern brush as 4294967295.
    Drawn(pso, "DrvFillPath mix=" + Mix(mix) + " clip=" + ClipKind(pco) + PathText(ppo) + " mode=" +
                   std::to_string(fl) + " color=" + std::to_string(bo ? bo->iSolidColor : 0));
    return Answer("DrvFillPath");
}

BOOL WINAPI StrokeAndFillPath(SURFOBJ* pso, PATHOBJ* ppo, CLIPOBJ* pco, XFORMOBJ*, BRUSHOBJ*,
                              LINEATTRS*, BRUSHOBJ*, POINTL*, MIX mix, FLONG fl) {
    InHook hook(Of(pso));
    Drawn(pso, "DrvStrokeAndFillPath mix=" + Mix(mix) + " clip=" + ClipKind(pco) + PathText(ppo) +
                   " mode=" + std::to_string(fl));
    return Answer("DrvStrokeAndFillPath");
}

BOOL WINAPI TextOut(SURFOBJ* pso, STROBJ* pstro, FONTOBJ* pfo, CLIPOBJ* pco, RECTL*, RECTL* opaque,
                    BRUSHOBJ*, BRUSHOBJ*, POINTL*, MIX mix) {
    InHook hook(Of(pso));
    std::string face = "?", pos;
    // The family name is stored as a byte offset from the start of the metrics, hence the cast to
    // BYTE* before adding it. Without a font or its metrics the face stays a question mark.
    if (IFIMETRICS* ifi = pfo ? FONTOBJ_pifi(pfo) : nullptr)
        face = Utf8(reinterpret_cast<LPCWSTR>(reinterpret_cast<BYTE*>(ifi) + ifi->dpwszFamilyName));
    // pgp is null when the engine has not supplied the glyphs as one array; the line then ends in
    // "at" with no positions. Only x is logged.
    for (ULONG i = 0; pstro && pstro->pgp && i < pstro->cGlyphs; ++i)
        pos += " " + std::to_string(pstro->pgp[i].ptl.x);
    Drawn(pso, "DrvTextOut mix=" + Mix(mix) + " clip=" + ClipKind(pco) +
                   " glyphs=" + std::to_string(pstro ? pstro->cGlyphs : 0) +
                   " font=" + (pfo && (pfo->flFontType & DEVICE_FONTTYPE) ? "device" : "engine") +
                   " opaque=" + (opaque ? "yes" : "no") + " face=" + face + " at" + pos);
    return Answer("DrvTextOut");
}

// The device font: its metrics with the family name after them, and one
// run of glyphs whose handles are the characters.
struct DeviceFont {
    // Must stay in the same object as the name, since dpwszFamilyName is an offset counted from
    // here.
    IFIMETRICS ifi;
    WCHAR family[LF_FACESIZE];
};
// Static because the engine receives pointers to this and to g_glyphs. Both are shared by all
// devices and refilled on each query.
DeviceFont g_font;
FD_GLYPHSET g_glyphs;

PIFIMETRICS WINAPI QueryFont(DHPDEV, ULONG_PTR, ULONG iFace, ULONG_PTR* id) {
    *id = 0;
    if (g_state.deviceFace.empty()) return nullptr;
    // Face 0 asks how many fonts there are, and the number travels in the pointer itself. It must
    // match the cFonts that EnablePDEV reports.
    if (iFace == 0) return reinterpret_cast<PIFIMETRICS>(ULONG_PTR(1));  // the count
    if (iFace != 1) return nullptr;
    g_font = DeviceFont{};
    IFIMETRICS& ifi = g_font.ifi;
    ifi.cjThis = sizeof g_font;
    ifi.dpwszFamilyName = offsetof(DeviceFont, family);
    // copy adds no terminator; stopping one short of the array leaves the zero set by the reset of
    // g_font above.
    g_state.deviceFace.copy(g_font.family, LF_FACESIZE - 1);
    ifi.fwdUnitsPerEm = 1000;
    ifi.fwdWinAscender = 800;
    ifi.fwdWinDescender = 200;
    ifi.fwdAveCharWidth = ifi.fwdMaxCharInc = 500;
    ifi.usWinWeight = FW_NORMAL;
    // The range 0x20 to 0x7E holds 0x7E - 0x20 + 1 = 95 characters and must agree with the run in
    // QueryFontTree.
    ifi.wcFirstChar = 0x20;
    ifi.wcLastChar = 0x7E;
    ifi.wcDefaultChar = u'?';
    return &ifi;
}

PVOID WINAPI QueryFontTree(DHPDEV, ULONG_PTR, ULONG, ULONG iMode, ULONG_PTR* id) {
    *id = 0;
    if (iMode != QFT_GLYPHSET) return nullptr;
    g_glyphs = FD_GLYPHSET{};
    g_glyphs.cjThis = sizeof g_glyphs;
    g_glyphs.cGlyphsSupported = 95;
    g_glyphs.cRuns = 1;
    // The null handle list makes each glyph's handle its character code.
    g_glyphs.awcrun[0] = {0x20, 95, nullptr};
    return &g_glyphs;
}

// Advances in 1/16 pixel; no bitmaps, the printer draws the glyphs.
LONG WINAPI QueryFontData(DHPDEV, FONTOBJ*, ULONG iMode, HGLYPH hg, GLYPHDATA* gd, PVOID, ULONG) {
    if (iMode != QFD_GLYPHANDBITMAP) return -1;
    if (gd) {
        *gd = GLYPHDATA{};
        gd->hg = hg;
        // An advance of 10 pixels becomes 160. Every glyph gets the same width, so the positions
        // logged by TextOut are easy to predict.
        gd->fxD = gd->fxAB = g_state.advance * 16;
        gd->fxInkTop = 16 * 16;
        gd->fxInkBottom = -4 * 16;
        gd->ptqD.x.HighPart = gd->fxD;
    }
    return 0;
}

// PFN is one general function type, so each hook has to be cast to it. The compiler therefore
// cannot check that a function's parameters fit its index.
#define HOOK(index, fn) \
    { index, reinterpret_cast<PFN>(reinterpret_cast<void*>(fn)) }
// A new hook needs an entry here; DrvEnableDriver takes the count from the array. For drawing
// hooks the mask given to EngAssociateSurface also decides whether the engine calls them.
const DRVFN kHooks[] = {
    HOOK(INDEX_DrvEnablePDEV, EnablePDEV),
    HOOK(INDEX_DrvCompletePDEV, CompletePDEV),
    HOOK(INDEX_DrvResetPDEV, ResetPDEV),
    HOOK(INDEX_DrvDisablePDEV, DisablePDEV),
    HOOK(INDEX_DrvEnableSurface, EnableSurface),
    HOOK(INDEX_DrvDisableSurface, DisableSurface),
    HOOK(INDEX_DrvStartDoc, StartDoc),
    HOOK(INDEX_DrvEndDoc, EndDoc),
    HOOK(INDEX_DrvStartPage, StartPage),
    HOOK(INDEX_DrvSendPage, SendPage),
    HOOK(INDEX_DrvEscape, Escape),
    HOOK(INDEX_DrvStartBanding, StartBanding),
    HOOK(INDEX_DrvNextBand, NextBand),
    HOOK(INDEX_DrvBitBlt, BitBlt),
    HOOK(INDEX_DrvCopyBits, CopyBits),
    HOOK(INDEX_DrvStretchBlt, StretchBlt),
    HOOK(INDEX_DrvStrokePath, StrokePath),
    HOOK(INDEX_DrvFillPath, FillPath),
    HOOK(INDEX_DrvStrokeAndFillPath, StrokeAndFillPath),
    HOOK(INDEX_DrvTextOut, TextOut),
    HOOK(INDEX_DrvRealizeBrush, RealizeBrush),
    HOOK(INDEX_DrvQueryFont, QueryFont),
    HOOK(INDEX_DrvQueryFontTree, QueryFontTree),
    HOOK(INDEX_DrvQueryFontData, QueryFontData),
};
#undef HOOK

BOOL WINAPI Entry(HINSTANCE, DWORD, LPVOID) { return TRUE; }

}  // namespace

DLL_ENTRY_POINT(Entry);

extern "C" {

DECLSPEC_EXPORT TestDriverState* WINAPI TestDriverControl() { return &g_state; }

DECLSPEC_EXPORT BOOL WINAPI DrvQueryDriverInfo(DWORD mode, PVOID buffer, DWORD cb, PDWORD needed) {
    Note("DrvQueryDriverInfo mode=" + std::to_string(mode));
    if (Fails("DrvQueryDriverInfo")) return FALSE;
    // Set before the checks below, so a caller whose buffer is missing or too small still learns
    // the size it needs.
    if (needed) *needed = sizeof(DWORD);
    if (mode != DRVQUERY_USERMODE || !buffer || cb < sizeof(DWORD)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    *static_cast<DWORD*>(buffer) = g_state.userMode;
    return TRUE;
}

DECLSPEC_EXPORT BOOL WINAPI DrvEnableDriver(ULONG version, ULONG cj, DRVENABLEDATA* ded) {
    Note("DrvEnableDriver version=" + std::to_string(version) + " cj=" + std::to_string(cj));
    // A structure smaller than DRVENABLEDATA is refused before anything is written to it.
    if (Fails("DrvEnableDriver") || cj < sizeof(DRVENABLEDATA)) return FALSE;
    ded->iDriverVersion = DDI_DRIVER_VERSION_NT5;
    ded->c = sizeof kHooks / sizeof kHooks[0];
    // The field takes a non-const pointer, but the table is constant and may only be read through
    // it.
    ded->pdrvfn = const_cast<DRVFN*>(kHooks);
    return TRUE;
}

DECLSPEC_EXPORT VOID WINAPI DrvDisableDriver() { Note("DrvDisableDriver"); }
}
