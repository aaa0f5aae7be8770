// Stock objects and GetObjectW.
#include <algorithm>
#include <cstring>
#include <new>

#include "gdi32/gdiobj/gdiobj.h"

namespace winplat::gdi {
namespace {

// Copies at most LF_FACESIZE - 1 characters and no terminator, so lf must be zeroed beforehand, as
// Font's log is.
void SetFace(LOGFONTW& lf, const char16_t* face) {
    size_t n = std::char_traits<char16_t>::length(face);
    std::copy_n(face, std::min<size_t>(n, LF_FACESIZE - 1), lf.lfFaceName);
}

// Returns an object not yet in the handle table; Stock marks and adds it. It allocates directly
// and not through Make, so the fault countdown is not touched.
Object* MakeStock(int index) {
    switch (index) {
    case WHITE_BRUSH:
    case LTGRAY_BRUSH:
    case GRAY_BRUSH:
    case DKGRAY_BRUSH:
    case BLACK_BRUSH:
    case NULL_BRUSH:
    case DC_BRUSH: {
        static const COLORREF kGreys[] = {0xFFFFFF, 0xC0C0C0, 0x808080, 0x404040, 0};
        auto* b = new (std::nothrow) Brush;
        if (!b) return nullptr;
        b->type = OBJ_BRUSH;
        // kGreys is indexed by the stock number, WHITE_BRUSH 0 to BLACK_BRUSH 4, so NULL_BRUSH and
        // DC_BRUSH must be picked out first. GRAY_BRUSH, 2, gives 0x808080.
        b->log = index == NULL_BRUSH ? LOGBRUSH{BS_NULL, 0, 0}
                 : index == DC_BRUSH ? LOGBRUSH{BS_SOLID, 0xFFFFFF, 0}
                                     : LOGBRUSH{BS_SOLID, kGreys[index], 0};
        return b;
    }
    case WHITE_PEN:
    case BLACK_PEN:
    case NULL_PEN:
    case DC_PEN: {
        auto* p = new (std::nothrow) Pen;
        if (!p) return nullptr;
        p->type = OBJ_PEN;
        p->log = {static_cast<UINT>(index == NULL_PEN ? PS_NULL : PS_SOLID),
                  {1, 0},
                  index == WHITE_PEN ? 0xFFFFFFu : 0u};
        return p;
    }
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case SYSTEM_FIXED_FONT:
    case DEFAULT_GUI_FONT: {
        auto* f = new (std::nothrow) Font;
        if (!f) return nullptr;
        f->type = OBJ_FONT;
        f->log.lfWeight = FW_NORMAL;
        if (index == DEFAULT_GUI_FONT) {
            // A negative height asks for the character height, while the positive 16 below is the
            // cell height.
            f->log.lfHeight = -12;
            f->log.lfCharSet = SHIFTJIS_CHARSET;
            SetFace(f->log, u"ＭＳ Ｐゴシック");
        } else {
            f->log.lfHeight = 16;
            f->log.lfWeight = index == SYSTEM_FONT ? FW_BOLD : FW_NORMAL;
            f->log.lfPitchAndFamily = index == ANSI_VAR_FONT || index == SYSTEM_FONT
                                          ? VARIABLE_PITCH | FF_SWISS
                                          : FIXED_PITCH | FF_MODERN;
            SetFace(f->log, index == SYSTEM_FONT ? u"System" : u"Fixedsys");
        }
        return f;
    }
    case DEFAULT_PALETTE: {
        // PALETTEENTRY stores red first, unlike RGBQUAD, so {128, 0, 0, 0} is dark red.
        static const PALETTEENTRY kSystem[20] = {
            {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
            {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
            {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
            {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
            {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0}};
        auto* p = new (std::nothrow) Palette;
        if (!p) return nullptr;
        p->type = OBJ_PAL;
        try {
            p->entries.assign(std::begin(kSystem), std::end(kSystem));
        } catch (const std::bad_alloc&) {
            delete p;
            return nullptr;
        }
        return p;
    }
    default: return nullptr;
    }
}

}  // namespace

HGDIOBJ Stock(int index) {
    static HGDIOBJ stock[DC_PEN + 1] = {};
    if (index < 0 || index > DC_PEN) return nullptr;
    Guard guard(Lock());
    if (!stock[index]) {
        Object* o = MakeStock(index);
        // A failure is not remembered, so the next call tries again.
        if (!o) return nullptr;
        // Must come before AddObject, which would otherwise count the object as live.
        o->stock = true;
        stock[index] = AddObject(o);
    }
    return stock[index];
}

}  // namespace winplat::gdi

using namespace winplat::gdi;

WINBASEAPI HGDIOBJ WINAPI GetStockObject(int i) {
    HGDIOBJ h = Stock(i);
    // Covers indexes out of range and gaps inside it, such as 9, for which MakeStock has no case.
    if (!h) SetLastError(ERROR_INVALID_PARAMETER);
    return h;
}

namespace {

// With no buffer it returns the size needed; otherwise it copies as much as fits and returns that
// count. A 4-byte buffer for a LOGPEN receives just lopnStyle, and a size of zero or less gives 0.
template <class T>
int Give(const T& value, int c, LPVOID pv) {
    if (!pv) return sizeof(T);
    int n = std::min<int>(c, sizeof(T));
    if (n <= 0) return 0;
    std::memcpy(pv, &value, static_cast<size_t>(n));
    return n;
}

int GiveBitmap(const Bitmap& b, int c, LPVOID pv) {
    BITMAP bm{0, b.cx, b.cy, b.stride, 1, b.bpp, b.dibSection ? b.bits : nullptr};
    // A DIB section is described in full only when the buffer holds a DIBSECTION or the size is
    // being asked for. A caller with room for just a BITMAP gets that part, with the address of
    // the bits.
    if (!b.dibSection || (pv && c < static_cast<int>(sizeof(DIBSECTION)))) return Give(bm, c, pv);
    DIBSECTION ds{};
    ds.dsBm = bm;
    ds.dsBmih = {sizeof(BITMAPINFOHEADER),
                 b.cx,
                 b.bottomUp ? b.cy : -b.cy,
                 1,
                 b.bpp,
                 BI_RGB,
                 static_cast<DWORD>(b.stride * b.cy),
                 0,
                 0,
                 static_cast<DWORD>(b.colors.size()),
                 0};
    return Give(ds, c, pv);
}

}  // namespace

WINBASEAPI int WINAPI GetObjectW(HANDLE h, int c, LPVOID pv) {
    Guard guard(Lock());
    Object* o = FindObject(h);
    if (!o) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    switch (o->type) {
    case OBJ_PEN: return Give(static_cast<Pen*>(o)->log, c, pv);
    case OBJ_BRUSH: {
        auto* b = static_cast<Brush*>(o);
        LOGBRUSH lb = b->log;
        // The system colour may have changed since the brush was made, so the current one is
        // reported.
        if (b->sysColor >= 0) lb.lbColor = GetSysColor(b->sysColor);
        return Give(lb, c, pv);
    }
    case OBJ_FONT: return Give(static_cast<Font*>(o)->log, c, pv);
    // A palette reports only its entry count, as a WORD; the colours come from GetPaletteEntries.
    case OBJ_PAL: return Give(static_cast<WORD>(static_cast<Palette*>(o)->entries.size()), c, pv);
    case OBJ_BITMAP: return GiveBitmap(*static_cast<Bitmap*>(o), c, pv);
    // Regions end here, having no structure to give.
    default: SetLastError(ERROR_INVALID_PARAMETER); return 0;
    }
}
