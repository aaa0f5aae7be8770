// SendImage and SendRopImage: one image of a transfer prepared for the
// image writers and handed to the dispatch.
#include <algorithm>
#include <cstring>
#include <memory>

#include "arena.h"
#include "blits/blitsteps.h"
#include "coloradjust.h"
#include "dispatch.h"
#include "drvmodules.h"
#include "imageanalysis.h"
#include "modeldata.h"
#include "pdev.h"

namespace {

using blits::ColourScan;

constexpr LONG kMaxSize = 65535;
constexpr LONGLONG kGreyCopyPixels = 343;  // smaller colour images stay 24-bit
constexpr DWORD kColourPrinting = 0x80;
constexpr BYTE kTrueGreyOn = 64;

// Settings and model bits the analysis reads.
struct Rules {
    // Switches worked out once per image, from the device's settings and the model data file.
    bool colour, greyPalettes, planar, block, f000, greyMaps;
    BYTE trueGray, banding, imageCorrect;
    DWORD functions;

    Rules(const DRVMODULES* m, const PDEV* dev) {
        const PRIVDEVMODE& pd = dev->dvDevmode.pd;
        const DWORD features = blits::DataFileDword(m, MDF_FEATURES2);
        const DWORD tags = blits::DataFileDword(m, MDF_TAG_FLAGS);
        colour = dev->dvBitsFlags & kColourPrinting;
        trueGray = pd.pdTrueGray;
        banding = pd.pdBanding;
        imageCorrect = pd.pdImageCorrect;
        functions = pd.pdFunctionFlags;
        greyPalettes = (features & MDY_GREY_PALETTES) && trueGray == kTrueGreyOn;
        // The setting's bit reverses the model's default: with both set or both clear the result
        // is false, with just one set it is true. block and greyMaps follow the same pattern.
        planar = bool(features & MDY_PLANAR_IMAGES) != bool(functions & 0x20);
        block = bool(features & MDY_BLOCK_IMAGES) != bool(functions & 0x100);
        f000 = tags & MDT_IMAGE_F000;
        greyMaps = bool(tags & MDT_GREY_MAPS) != bool(functions & 0x40);
    }
};

struct HeaderDeleter {
    void operator()(BITMAPINFO* p) const { DrvFree(p); }
};
struct BytesDeleter {
    void operator()(BYTE* p) const { DrvFree(p); }
};

// Everything one image holds until it is sent.
struct ImageJob {
    DRVMODULES* m;
    PDEV* dev;
    SURFOBJ* src;
    Rules rules;
    DL_ATTR attr;
    // Stays at the source's depth even when the image sent becomes an 8-bit grey copy or a 1-bit
    // reduction; the header holds the current depth.
    ULONG srcBits = 0;  // of the source surface
    LONG dx = 0, dy = 0, dw = 0, dh = 0, sx = 0, sy = 0, sw = 0, sh = 0;
    ULONG orient = 0;
    int greyClass = 0;
    // The colours that a reduction to 1 bit turns into its colour table.
    ColourScan found;
    bool counted = false;  // counted on a monochrome page before the header
    // Distinct values found, where 3 or more means many. It is set back to 0 where the count must
    // not make the image a photo.
    ULONG colourCount = 0;
    // The owning members live as long as the job, which must therefore outlast the dispatch.
    std::unique_ptr<BITMAPINFO, HeaderDeleter> info;
    std::unique_ptr<blits::TempBitmap> grey;
    std::unique_ptr<BYTE, BytesDeleter> reordered, reduced;
    // Borrowed, never freed through this pointer. It moves from the source's pixels to the grey
    // copy, the reordered rows or the reduced image, whichever was made last.
    BYTE* bits = nullptr;

    // Building the rules reads through both m_ and dev_, so neither may be null.
    ImageJob(DRVMODULES* m_, PDEV* dev_, SURFOBJ* src_, const DL_ATTR& a)
        : m(m_), dev(dev_), src(src_), rules(m_, dev_), attr(a) {}
    BITMAPINFOHEADER& Header() { return info->bmiHeader; }
    RGBQUAD* Colours() { return info->bmiColors; }  // room for 256
};

// Caps only the upper end, so 100000 becomes 65535; zero and negative sizes pass through and are
// refused in Send.
LONG Limit(LONG v) { return std::min(v, kMaxSize); }

// For SendImage an inverted target mirrors or flips the image. The
// source rectangle is reflected with the rows it names.
void Orient(ImageJob& j, const RECTL& t, const RECTL& r, bool fromTarget) {
    // Without fromTarget an inverted rectangle keeps its negative size, and Send then refuses the
    // image.
    j.dx = t.left, j.dw = t.right - t.left;
    j.dy = t.top, j.dh = t.bottom - t.top;
    j.sx = r.left, j.sw = r.right - r.left;
    j.sy = r.top, j.sh = r.bottom - r.top;
    if (fromTarget && t.right < t.left) {
        j.orient |= IMAGE_MIRROR;
        j.dx = t.right, j.dw = t.left - t.right;
        // The rows will be reversed, so the same pixels are found counting from the other edge: in
        // a source 100 wide, columns 10 to 29 start at 70 afterwards.
        j.sx = j.src->sizlBitmap.cx - r.right;
    }
    if (fromTarget && t.bottom < t.top) {
        j.orient |= IMAGE_FLIP;
        j.dy = t.bottom, j.dh = t.top - t.bottom;
        j.sy = j.src->sizlBitmap.cy - r.bottom;
    }
    j.dw = Limit(j.dw), j.dh = Limit(j.dh), j.sw = Limit(j.sw), j.sh = Limit(j.sh);
}

// The header of the source and the grey analysis of its palette.
void BuildHeader(ImageJob& j, XLATEOBJ* pxlo) {
    BITMAPINFOHEADER& h = j.Header();
    h.biSize = sizeof(BITMAPINFOHEADER);
    h.biWidth = j.src->sizlBitmap.cx;
    h.biHeight = j.src->sizlBitmap.cy;
    h.biPlanes = 1;
    h.biBitCount = WORD(j.srcBits);
    h.biCompression = pxlo && (pxlo->iSrcType & PAL_BITFIELDS) ? BI_BITFIELDS : BI_RGB;
    h.biSizeImage = DWORD(h.biWidth) * DWORD(h.biHeight);
    // A palette can hold no more entries than the depth can name, 16 for 4 bits; extra ones are
    // dropped. This also keeps the loop inside the 256 entries of the header block.
    const ULONG room = j.srcBits <= 8 ? 1u << j.srcBits : 0;
    const ULONG entries = pxlo && pxlo->pulXlate && j.srcBits <= 15 ? pxlo->cEntries : 0;
    h.biClrUsed = std::min(entries, room);
    for (ULONG i = 0; i < h.biClrUsed; i++) {
        const ULONG e = pxlo->pulXlate[i];
        // The translated colour has red in its low byte, while RGBQUAD starts with blue: 0x0000FF
        // becomes rgbRed 255.
        j.Colours()[i] = {BYTE(e >> 16), BYTE(e >> 8), BYTE(e), 0};
    }
    if (j.rules.greyPalettes) j.greyClass = blits::PaletteGreyClass(j.Colours(), h.biClrUsed);
}

// On monochrome pages: the colour image as an 8-bit grey copy.
bool MakeGreyCopy(ImageJob& j) {
    // Held by the job, because bits points into this surface until the image is dispatched.
    j.grey = std::make_unique<blits::TempBitmap>(j.dev, j.src->sizlBitmap.cx, j.src->sizlBitmap.cy,
                                                 BMF_8BPP);
    if (!j.grey->Ok() || ConvertToGrey8(j.m, j.dev, j.grey->Surface(), j.src, j.info.get()) != 0)
        return false;
    if (j.rules.greyMaps) j.attr.fsImage |= DLIMG_GRAYMAP;
    // The grey copy no longer counts as an image of many colours.
    j.colourCount = 0;
    j.bits = static_cast<BYTE*>(j.grey->Surface()->pvBits);
    return true;
}

// The header, the grey copy and the rows; false when memory
// ran out.
bool Prepare(ImageJob& j, XLATEOBJ* pxlo) {
    // A starting value only: monochrome pages begin with the flag, colour pages without it, and
    // the analysis and corrections may change it.
    if (j.rules.colour)
        j.attr.fsImage &= ~DLIMG_PLAIN;
    else
        j.attr.fsImage |= DLIMG_PLAIN;
    const SIZEL size = j.src->sizlBitmap;
    j.bits = static_cast<BYTE*>(j.src->pvBits);
    // Counted this early because the number of colours decides below whether a grey copy is made.
    if (!j.rules.colour && j.srcBits == 24) {
        j.found = blits::CountColours24(j.bits, size.cx, size.cy);
        j.counted = true;
        j.colourCount = j.found.Total();
    }
    j.info.reset(static_cast<BITMAPINFO*>(DrvAlloc(IMAGE_HEADER_SIZE)));
    if (!j.info) return false;
    // BuildHeader fills only some of the fields; the others and the unused colour entries must
    // read as zero.
    std::memset(j.info.get(), 0, IMAGE_HEADER_SIZE);
    // A grey copy needs a monochrome page, a 24-bit source, at least three colours and enough
    // pixels: 18 x 19 = 342 stays as it is, 7 x 49 = 343 is converted.
    if (j.rules.colour || j.srcBits != 24 || j.colourCount < 3 ||
        LONGLONG(size.cx) * size.cy < kGreyCopyPixels)
        BuildHeader(j, pxlo);
    else if (!MakeGreyCopy(j))
        return false;
    // The writer wants the rows bottom-up. A top-down source needs one flip, and an inverted
    // target cancels it, hence the exclusive or.
    if (j.src->fjBitmap & BMF_TOPDOWN) j.orient ^= IMAGE_FLIP;
    if (j.orient) {
        // Runs after the header is complete, as it takes width, height and depth from there.
        j.reordered.reset(FlipMirrorBits(j.bits, j.info.get(), j.orient));
        if (!j.reordered) return false;
        j.bits = j.reordered.get();
    }
    return true;
}

// 24 bits: the colours, and images of fewer than three reduced.
void Analyse24(ImageJob& j) {
    const BITMAPINFOHEADER& h = j.Header();
    if (!j.counted) {
        // With banding, greys count as colours, so this branch cannot tell an all-grey image and
        // the flag below is not set for it.
        j.found = j.rules.banding ? blits::CountColours24(j.bits, h.biWidth, h.biHeight)
                                  : blits::CountGreysAndColours24(j.bits, h.biWidth, h.biHeight);
        j.colourCount = j.found.Total();
        if (!j.rules.banding && j.rules.trueGray == kTrueGreyOn && j.found.colours.n == 0)
            j.attr.fsImage |= DLIMG_PLAIN;
    }
    // Images counted in Prepare are left at 24 bits here, even with fewer than three colours.
    if (j.counted || j.found.Total() >= 3) return;
    // Only the job's own reordered rows may be overwritten. The source surface belongs to the
    // caller, so its pixels are reduced into a new block.
    BYTE* out = j.bits == j.reordered.get() ? j.bits : nullptr;
    if (!out) {
        // Sized for 1-bit rows: a width of 100 needs 16 bytes a row instead of 300.
        j.reduced.reset(
            blits::AllocImageBytes(blits::RowBytes(ULONG(h.biWidth), 1) * ULONGLONG(h.biHeight)));
        if (!(out = j.reduced.get())) return;  // sent unreduced
    }
    // Also rewrites the header, so from here on biBitCount is 1 and ChooseFamily treats the image
    // as one of low depth.
    blits::ReduceTo1Bit(j.bits, out, j.found, j.info.get());
    j.bits = out;
}

// What the content tells.
void Analyse(ImageJob& j) {
    const BITMAPINFOHEADER& h = j.Header();
    // Without the grey palette rule only 24-bit images are examined.
    if (!j.rules.greyPalettes && h.biBitCount != 24) return;
    const bool allowed = j.rules.greyMaps;
    switch (h.biBitCount) {
    case 1:
        // Any grey pair makes the image plain, but only black with white, in either order, may
        // also use the grey map.
        if (j.greyClass) j.attr.fsImage |= DLIMG_PLAIN;
        if ((j.greyClass == 1 || j.greyClass == 2) && allowed) j.attr.fsImage |= DLIMG_GRAYMAP;
        break;
    case 4:
    case 8:
        // Class 1 already means a grey palette, which saves the scan of the pixels. Otherwise a
        // palette with colours still passes if no pixel uses them.
        if (j.greyClass != 1 && !blits::EveryPixelGrey(j.bits, h, j.Colours())) break;
        j.attr.fsImage |= DLIMG_PLAIN;
        if (h.biBitCount == 8 && allowed) j.attr.fsImage |= DLIMG_GRAYMAP;
        break;
    case 24: Analyse24(j); break;
    default: break;
    }
}

// Corrections of the flags by the settings and the model.
void CorrectFlags(ImageJob& j) {
    if (j.rules.banding == 1) j.attr.fsImage &= ~DLIMG_PLAIN;
    // Tests the source's depth, so images already reduced or turned grey are corrected as well.
    if (j.srcBits != 24) return;
    // Without this model bit the count becomes 0, and the image can no longer be taken for a photo
    // below.
    if (!(blits::DataFileDword(j.m, MDF_FEATURES2) & MDY_GREY_PALETTES)) {
        j.colourCount = 0;
        j.attr.fsImage &= ~DLIMG_PLAIN;
    }
    // On colour pages a 24-bit source keeps the flag only if this setting is on.
    if (j.rules.colour && !(j.rules.functions & 0x800)) j.attr.fsImage &= ~DLIMG_PLAIN;
}

// The compression family: true when the image is to be sent at once.
bool ChooseFamily(ImageJob& j, ULONG rop) {
    bool chosen = false, now = false;
    if (j.rules.colour && j.rules.block && j.Header().biBitCount >= 16) {
        // Clears the high byte to make room for the family's flags and keeps the low one.
        j.attr.fsImage &= 0x00FF;
        // A photo is a plain copy (0xCC0020 gives 0xCC) of many colours that is not enlarged much:
        // a target 1000 wide needs at least 333 source pixels.
        const bool photo = (rop >> 16 & 0xFF) == 0xCC && j.sw >= j.dw / 3 && j.sh >= j.dh / 3 &&
                           j.colourCount >= 3 && !(j.attr.fsImage & DLIMG_PLAIN);
        IMAGEFAMILY f = BlockFamily(j.rules.functions & 0x80, photo, j.dev->dvImageQuality);
        j.attr.fsImage |= f.fsFamily;
        // A family of 0, as for a quality outside 1 to 3, counts as no choice and lets the planar
        // rule below apply.
        chosen = f.fsFamily != 0;
        now = f.fSendNow;
    }
    if (!chosen && (j.rules.planar || j.rules.f000)) {
        j.attr.fsImage &= ~DLIMG_KINDMASK;
        // Planar wins when both rules hold; otherwise all the kind bits are set.
        j.attr.fsImage |= j.rules.planar ? DLIMG_PLANAR : DLIMG_KINDMASK;
    }
    return now;
}

LONG Dispatch(ImageJob& j, ULONG rop, DL_BRUSH* brush, CLIPREC* clip, const IMAGERES& res) {
    // The device goes along as user data only when a colour adjustment is set.
    PVOID user = j.dev->dvColorAdjust ? j.dev : nullptr;
    if (!res.fScaled)
        return DispatchImage(j.m, j.dev, user, j.dx, j.dy, j.dw, j.dh, j.sx, j.sy, j.sw, j.sh,
                             j.info.get(), j.bits, rop, brush, &j.attr, clip);
    return DispatchScaledImage(j.m, j.dev, user, j.dx, j.dy, j.dw, j.dh, j.sx, j.sy, j.sw, j.sh,
                               j.info.get(), j.bits, rop, brush, &j.attr, clip,
                               SHORT(res.lImageRes), SHORT(res.lDeviceRes));
}

int Send(DRVMODULES* m, PDEV* dev, SURFOBJ* src, XLATEOBJ* pxlo, const RECTL* t, const RECTL* r,
         CLIPREC* clip, DL_BRUSH* brush, const DL_ATTR* attr, ULONG rop, bool plain) {
    // Checked before the job is built, since its rules read from the device. pxlo, clip and brush
    // may be null.
    if (!m || !dev || !src || !t || !r || !attr || src->iType != STYPE_BITMAP || !src->pvBits)
        return SENDIMAGE_NOT_SENT;
    // Takes a copy of the attributes, so flags set for this image do not leak into the caller's,
    // which may serve several clip pieces.
    ImageJob j(m, dev, src, *attr);
    // Run-length formats also report 4 or 8 bits, which is why the format itself is tested as
    // well.
    j.srcBits = FormatBits(src->iBitmapFormat);
    // Run-length and 16- and 32-bit sources are converted by the callers.
    if (src->iBitmapFormat > BMF_32BPP ||
        (j.srcBits != 1 && j.srcBits != 4 && j.srcBits != 8 && j.srcBits != 24))
        return SENDIMAGE_NOT_SENT;
    Orient(j, *t, *r, plain);
    if (j.dw <= 0 || j.dh <= 0 || j.sw <= 0 || j.sh <= 0) return SENDIMAGE_NOT_SENT;
    // The only step whose lack of memory is reported; a failed reduction later just sends the
    // image unreduced.
    if (!Prepare(j, pxlo)) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return SENDIMAGE_NO_MEMORY;
    }
    Analyse(j);
    CorrectFlags(j);
    IMAGERES res = {FALSE, 0, 0};
    // ChooseFamily stands first because it must run for both senders, as it sets flags. A
    // resolution is picked only for SendImage and only if the family does not ask for immediate
    // sending. For quality 1 below 600 dpi, 2000 x 1000 pixels onto 1000 x 1000 exceed the
    // target's area and go out at 300.
    if (!ChooseFamily(j, rop) && plain)
        res = ImageResolution(j.sw, j.sh, j.dw, j.dh, dev->dvImageQuality, dev->dvDpi,
                              j.rules.imageCorrect & 0x4);
    return Dispatch(j, rop, brush, clip, res) == 0 ? SENDIMAGE_SENT : SENDIMAGE_NOT_SENT;
}

}  // namespace

// Handles inverted targets and may pick an image resolution. The target surface is not used; the
// device holds what is needed.
int SendImage(DRVMODULES* m, PDEV* dev, SURFOBJ*, SURFOBJ* psoSrc, XLATEOBJ* pxlo,
              const RECTL* prclTrg, const RECTL* prclSrc, CLIPREC* clip, DL_BRUSH* brush,
              DL_ATTR* attr, ULONG rop) {
    return Send(m, dev, psoSrc, pxlo, prclTrg, prclSrc, clip, brush, attr, rop, true);
}

// Takes the target rectangle as it stands: an inverted one is not sent, and the image keeps its
// resolution.
int SendRopImage(DRVMODULES* m, PDEV* dev, SURFOBJ*, SURFOBJ* psoSrc, XLATEOBJ* pxlo,
                 const RECTL* prclTrg, const RECTL* prclSrc, CLIPREC* clip, DL_BRUSH* brush,
                 DL_ATTR* attr, ULONG rop) {
    return Send(m, dev, psoSrc, pxlo, prclTrg, prclSrc, clip, brush, attr, rop, false);
}
