// A table of writer functions that records every call made on it, so that
// the player's calls can be compared with the calls the records promise.
#pragma once

#include <string>
#include <vector>

#include "dlapi.h"
#include "writer.h"

namespace tqtest {

// Each writer function here appends one DlCall to a single static list, and a test then reads that
// list in call order. DlCall is one flat record shared by all entries, so a function fills just
// the fields its call has and the others keep their defaults. Making a FakeTarget empties the list
// and resets the preset answers, so one instance should live at a time. The code under test is
// handed ctx() and Table().
struct DlCall {
    std::string fn;
    RECTL rect{};
    std::vector<POINTL> points;
    std::vector<DL_SPAN> spans;
    HDLCLIP clip = nullptr;
    DWORD kind = 0;
    LONG x = 0, y = 0;
    // Just whether a pen or brush pointer was passed; what it pointed to is not kept.
    bool pen = false, brush = false;
    std::string text;
    DL_BLTINFO blt{};
    DWORD headerSize = 0;
    WORD code = 0;
};

// The state is static because the table holds plain function pointers, which have no object to
// reach it through.
struct FakeTarget {
    static inline std::vector<DlCall> calls;
    static inline LONG fontQueryAnswer = 0;
    static inline LONG clipCount = 0;
    static inline bool refuseClips = false;
    // A direct writer whose head is the context itself.
    DL_WRITER writer{};
    FakeTarget() {
        calls.clear();
        fontQueryAnswer = 0;
        clipCount = 0;
        refuseClips = false;
        writer.head.pWriter = &writer;
    }
    DLCONTEXT* ctx() { return &writer.head; }

    // The reference stays valid until the next Add, since push_back may move the whole list. Each
    // function therefore adds one record and fills it at once.
    static DlCall& Add(const char* fn) {
        calls.push_back(DlCall{fn});
        return calls.back();
    }
    // The handles are made-up numbers to compare and must not be dereferenced. The first clip gets
    // 0x1001, so an accepted clip is never mistaken for null.
    static HDLCLIP Handle(LONG n) {
        return reinterpret_cast<HDLCLIP>(static_cast<intptr_t>(0x1000 + n));
    }

    static HDLCLIP ClipPath(DLCONTEXT*, DWORD kind, LONG n, const POINTL* pts, const BYTE*) {
        DlCall& c = Add("ClipPath");
        c.kind = kind;
        c.points.assign(pts, pts + n);
        // A rectangle arrives as two points, read here as left, top and right, bottom, so this
        // kind needs at least two points.
        if (kind == DLPATH_RECT) c.rect = *reinterpret_cast<const RECTL*>(pts);
        // A refused clip is still recorded, with a null handle, and does not use up a number.
        if (refuseClips) return nullptr;
        return c.clip = Handle(++clipCount);
    }
    static LONG Rectangle(DLCONTEXT*, const RECTL* r, DL_PEN* pen, DL_BRUSH* br, DL_ATTR*,
                          HDLCLIP h) {
        DlCall& c = Add("Rectangle");
        c.rect = *r, c.pen = pen, c.brush = br, c.clip = h;
        return 0;
    }
    static LONG FillRect(DLCONTEXT*, const RECTL* r, DL_BRUSH* br, DL_ATTR*, HDLCLIP h) {
        DlCall& c = Add("FillRect");
        c.rect = *r, c.brush = br, c.clip = h;
        return 0;
    }
    static LONG Polyline(DLCONTEXT*, LONG n, const POINTL* pts, DL_PEN* pen, DL_ATTR*, HDLCLIP h) {
        DlCall& c = Add("Polyline");
        c.points.assign(pts, pts + n), c.pen = pen, c.clip = h;
        return 0;
    }
    static LONG Polygon(DLCONTEXT*, LONG n, const POINTL* pts, DL_PEN* pen, DL_BRUSH* br, DL_ATTR*,
                        HDLCLIP h, DWORD mode) {
        DlCall& c = Add("Polygon");
        c.points.assign(pts, pts + n), c.pen = pen, c.brush = br, c.clip = h, c.kind = mode;
        return 0;
    }
    static LONG Bezier(DLCONTEXT*, LONG n, const POINTL* pts, DL_PEN* pen, DL_BRUSH* br, DL_ATTR*,
                       HDLCLIP h, const BYTE* types, DWORD) {
        DlCall& c = Add("PolyBezier");
        c.points.assign(pts, pts + n), c.pen = pen, c.brush = br, c.clip = h;
        // One type byte per point, kept by length because the bytes may be zero. No types leaves
        // the text empty.
        if (types) c.text.assign(reinterpret_cast<const char*>(types), size_t(n));
        return 0;
    }
    static LONG BeginNscan(DLCONTEXT*, DL_PEN*, DL_BRUSH* br, DL_ATTR*, const RECTL* r) {
        DlCall& c = Add("BeginNscan");
        c.brush = br;
        if (r) c.rect = *r;
        return 0;
    }
    static LONG Scanline(DLCONTEXT*, LONG n, const DL_SPAN* s, LONG_PTR) {
        // The spans are copied, so the caller may reuse its array for the next line.
        Add("Scanline").spans.assign(s, s + n);
        return 0;
    }
    static LONG EndNscan(DLCONTEXT*) {
        Add("EndNscan");
        return 0;
    }
    static LONG Pixel(DLCONTEXT*, LONG x, LONG y, DL_ATTR*) {
        DlCall& c = Add("Pixel");
        c.x = x, c.y = y;
        return 0;
    }
    static LONG CharOut(DLCONTEXT*, LONG x, LONG y, const RECTL* box, HDLCLIP h, WORD code,
                        DL_FONTINFO*, DL_ATTR*) {
        DlCall& c = Add("CharOut");
        c.x = x, c.y = y, c.rect = *box, c.clip = h, c.code = code;
        return 0;
    }
    static LONG StringOut(DLCONTEXT*, LONG x, LONG y, const RECTL* box, HDLCLIP h,
                          const void* codes, LONG n, DL_FONTINFO* font, DL_ATTR*) {
        DlCall& c = Add("StringOut");
        c.x = x, c.y = y, c.rect = *box, c.clip = h, c.kind = font->wKind;
        c.text.assign(static_cast<const char*>(codes), size_t(n));
        return 0;
    }
    static LONG StretchBlt(DLCONTEXT*, DL_BLTINFO* blt, const BITMAPINFOHEADER* h, const void*,
                           DL_BRUSH*, DL_ATTR*, HDLCLIP clip) {
        DlCall& c = Add("StretchBlt");
        c.blt = *blt, c.headerSize = h->biSize, c.clip = clip;
        // Reads bytes 44 to 47 counted from the header's start, whatever biSize says, so the
        // header needs at least two DWORDs after its 40 bytes.
        c.x = static_cast<LONG>(reinterpret_cast<const DWORD*>(h + 1)[1]);  // second palette entry
        return 0;
    }
    static LONG BitBltEx(DLCONTEXT*, DL_BLTINFO* blt, DL_SURFACE*, DL_BRUSH*, DL_ATTR*,
                         HDLCLIP clip) {
        DlCall& c = Add("BitBltEx");
        c.blt = *blt, c.clip = clip;
        return 0;
    }
    static LONG FontQuery(DLCONTEXT*, DL_GLYPHINFO* g) {
        // Only the preset answer goes back; the caller's glyph record is left unchanged.
        Add("FontQuery").code = g->wCode;
        return fontQueryAnswer;
    }
    static LONG FontCache(DLCONTEXT*, DL_GLYPHINFO* g) {
        DlCall& c = Add("FontCache");
        c.code = g->wCode;
        // Always copies 20 bytes, so a glyph played here needs a bitmap of at least that size.
        c.text.assign(reinterpret_cast<const char*>(g->pjBits), 20);
        return 0;
    }

    static const DLFUNCTIONS* Table() {
        // Built once, on the first call, and shared by all tests. Entries not assigned below stay
        // null and must not be called.
        static DLFUNCTIONS t = [] {
            DLFUNCTIONS f{};
            f.pfnDlClipPath = ClipPath;
            f.pfnDlRectangle = Rectangle;
            f.pfnDlFillRect = FillRect;
            f.pfnDlPolyline = Polyline;
            f.pfnDlPolygon = Polygon;
            f.pfnDlPolyBezier = Bezier;
            f.pfnDlBeginNscan = BeginNscan;
            f.pfnDlScanline = Scanline;
            f.pfnDlEndNscan = EndNscan;
            f.pfnDlPixel = Pixel;
            f.pfnDlCharOut = CharOut;
            f.pfnDlStringOut = StringOut;
            f.pfnDlStretchBlt = StretchBlt;
            f.pfnDlBitBltEx = BitBltEx;
            f.pfnDlFontQuery = FontQuery;
            f.pfnDlFontCache = FontCache;
            return f;
        }();
        return &t;
    }
};

}  // namespace tqtest
