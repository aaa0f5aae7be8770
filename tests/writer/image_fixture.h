// A direct writer with one page set up for drawing images, test bitmaps
// and surfaces, and the strips of the page's display list read back.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "image.h"
#include "document_fixture.h"
#include "store.h"
#include "kesl_images.h"
#include "raster_rows.h"
#include "writer_records.h"

namespace tqtest {

// Opens a job with one page, lets a test draw an image on it and reads the resulting image nodes
// back out of the page's display list. A test calls Begin first, draws a TestBitmap with records
// from Blt and Attr, and then calls Strips, which copies the attributes, palette and data of the
// image nodes. Decode and SentPixel give the values that were sent, while Unturn leads from a
// printer position back to the driver's page and so to the source pixel in TestBitmap::Raw. Unturn
// relies on page_, the layout of the last Begin.
struct ImagePage {
    SHORT angle = 0;
    WORD cx = 600;
    WORD cy = 800;
    WORD band = 64;
    DWORD stripLimit = 1u << 20;
};

// A bottom-up bitmap of 1 to 32 bits with its header, masks or colour
// table; pixels addressed with y counted from the top.
struct TestBitmap {
    int bits = 24;
    LONG W = 0, H = 0;
    size_t stride = 0;
    std::vector<uint8_t> head;  // header, then masks or colour table
    std::vector<uint8_t> data;

    // The colour table and the rows are filled from the seed, row padding included. Because of
    // seed | 1, an even seed and the odd one after it, such as 2 and 3, give the same contents.
    TestBitmap(int depth, LONG w, LONG h, uint32_t seed = 1, DWORD clrUsed = 0)
        : bits(depth), W(w), H(h) {
        // Rows are rounded up to whole bytes and then to a multiple of 4: 45 pixels of 24 bits
        // take 135 bytes and get a stride of 136.
        stride = ((size_t(depth) * size_t(w) + 7) / 8 + 3) & ~size_t(3);
        data.assign(stride * size_t(h), 0);
        size_t colors = depth <= 8 ? (clrUsed ? clrUsed : 1u << depth) : 0;
        // Depths above 8 have no colours but still get 12 bytes here, so that Masks has room for
        // its three values.
        head.assign(sizeof(BITMAPINFOHEADER) + 4 * (colors ? colors : 3), 0);
        BITMAPINFOHEADER* b = Header();
        b->biSize = sizeof(BITMAPINFOHEADER);
        b->biWidth = w;
        b->biHeight = h;
        b->biPlanes = 1;
        b->biBitCount = WORD(depth);
        b->biClrUsed = clrUsed;
        uint32_t s = seed | 1;
        for (size_t i = 0; i < 4 * colors; i++)
            head[sizeof(BITMAPINFOHEADER) + i] = uint8_t(NextRandom(&s) >> 24);
        for (auto& v : data) v = uint8_t(NextRandom(&s) >> 24);
    }
    BITMAPINFOHEADER* Header() { return reinterpret_cast<BITMAPINFOHEADER*>(head.data()); }
    const RGBQUAD* Table() const {
        return reinterpret_cast<const RGBQUAD*>(head.data() + sizeof(BITMAPINFOHEADER));
    }
    void Masks(DWORD r, DWORD g, DWORD b) {
        Header()->biCompression = BI_BITFIELDS;
        const DWORD m[3] = {r, g, b};
        std::memcpy(head.data() + sizeof(BITMAPINFOHEADER), m, sizeof m);
    }
    // Row 0 is the top of the picture and lies last in memory: with H = 150 and a stride of 136 it
    // starts at byte 149 * 136 = 20264.
    uint8_t* Row(LONG y) { return data.data() + stride * size_t(H - 1 - y); }
    const uint8_t* Row(LONG y) const { return data.data() + stride * size_t(H - 1 - y); }
    // The raw value: an index, a 16- or 32-bit word, or blue | green << 8 | red << 16.
    uint32_t Raw(LONG x, LONG y) const {
        const uint8_t* r = Row(y);
        switch (bits) {
        case 1: return r[x / 8] >> (7 - x % 8) & 1;
        case 4: return x % 2 ? r[x / 2] & 15 : r[x / 2] >> 4;
        case 8: return r[x];
        case 16: return uint32_t(r[2 * x] | r[2 * x + 1] << 8);
        case 24: return uint32_t(r[3 * x] | r[3 * x + 1] << 8 | r[3 * x + 2] << 16);
        default:
            return uint32_t(r[4 * x] | r[4 * x + 1] << 8 | r[4 * x + 2] << 16 |
                            uint32_t(r[4 * x + 3]) << 24);
        }
    }
    // The value must fit the depth. At 4 bits a value above 15 at an odd x would be merged into
    // the left neighbour's nibble.
    void SetRaw(LONG x, LONG y, uint32_t v) {
        uint8_t* r = Row(y);
        switch (bits) {
        case 1: r[x / 8] = uint8_t((r[x / 8] & ~(0x80 >> x % 8)) | (v ? 0x80 >> x % 8 : 0)); break;
        case 4:
            r[x / 2] = uint8_t(x % 2 ? (r[x / 2] & 0xF0) | v : (r[x / 2] & 0x0F) | v << 4);
            break;
        case 8: r[x] = uint8_t(v); break;
        case 16: r[2 * x] = uint8_t(v), r[2 * x + 1] = uint8_t(v >> 8); break;
        case 24:
            r[3 * x] = uint8_t(v), r[3 * x + 1] = uint8_t(v >> 8), r[3 * x + 2] = uint8_t(v >> 16);
            break;
        default:
            for (int i = 0; i < 4; i++) r[4 * x + i] = uint8_t(v >> 8 * i);
        }
    }
};

// The value a sent line holds at pixel x: an index or bit, or
// blue | green << 8 | red << 16.
inline uint32_t SentPixel(const std::vector<uint8_t>& line, int depth, size_t x) {
    // at() makes a line that was sent too short throw instead of being read past its end.
    switch (depth) {
    case 1: return line.at(x / 8) >> (7 - x % 8) & 1;
    case 4: return x % 2 ? line.at(x / 2) & 15 : line.at(x / 2) >> 4;
    case 8: return line.at(x);
    default: return uint32_t(line.at(3 * x) | line.at(3 * x + 1) << 8 | line.at(3 * x + 2) << 16);
    }
}

// 5-5-5 pixels as the printer receives them: 5 bits shifted up 3, the top level 255.
inline uint32_t Rgb555(uint32_t px) {
    auto ch = [](uint32_t v) { return v >= 31 ? 255u : v << 3; };
    return ch(px & 31) | ch(px >> 5 & 31) << 8 | ch(px >> 10 & 31) << 16;
}

struct Strip {
    int band = 0;
    IMAGEATTR ia{};
    std::vector<uint8_t> palette;
    std::vector<uint8_t> data;
    const DL_NODE* node = nullptr;
    kesl::ImageLines Decode() const {
        return kesl::DecodeImageData(ia.bFlags, ia.wSrcCx, ia.wSrcCy, data.data(), data.size());
    }
};

class ImageTest : public DocumentTest {
protected:
    void Begin(const ImagePage& layout = ImagePage{}) {
        // Ends the writer of an earlier Begin, so a test can call Begin in a loop and start each
        // round with an empty page.
        if (w_) DirectTerminate(w_);
        page_ = layout;
        ASSERT_NO_FATAL_FAILURE(StartJob({1u << 20, 1u << 20, 1u << 20, layout.stripLimit, 0}));
        DL_PAGEINFO page = tqtools::PageRecord(9, layout.cx, layout.cy, layout.cx, layout.cy,
                                               layout.band, layout.angle);
        ASSERT_EQ(DirectPageStart(w_, &page), 0);
    }
    static DL_ATTR Attr(WORD fsImage = 0) { return DL_ATTR{13, 2, 0xFFFFFF, 0xFFFFFF, fsImage}; }
    // A destination size of 0 means the source size, which gives an unscaled copy. A test that
    // wants a destination of no width has to set the field itself.
    static DL_BLTINFO Blt(LONG xs, LONG ys, LONG cx, LONG cy, LONG xd, LONG yd, LONG cxd = 0,
                          LONG cyd = 0) {
        DL_BLTINFO b{};
        b.dwRop = 0x00CC0020;
        b.xSrc = xs, b.ySrc = ys, b.cxSrc = cx, b.cySrc = cy;
        b.xDst = xd, b.yDst = yd, b.cxDst = cxd ? cxd : cx, b.cyDst = cyd ? cyd : cy;
        return b;
    }
    // The record is a copy, but attr is passed on as a pointer, so a test can see what the call
    // changed in it.
    LONG Stretch(DL_BLTINFO b, TestBitmap& bm, DL_ATTR* attr, DL_BRUSH* brush = nullptr,
                 HDLCLIP clip = nullptr) {
        return ImageStretchBlt(w_, &b, bm.Header(), bm.data.data(), brush, attr, clip);
    }

    std::vector<uint8_t> Bytes(const DL_CHUNK* c) {
        std::vector<uint8_t> out;
        for (; c; c = c->pNext) {
            // A chunk's bytes are either in memory or in the store's file. Those from the file are
            // loaded into a block that belongs to this loop and is freed after copying.
            BYTE* owned =
                c->fInFile ? StoreLoad(&w_->channel, ChannelKey(&w_->channel, 0), c) : nullptr;
            const BYTE* p = c->fInFile ? owned : c->pData;
            EXPECT_TRUE(p || !c->cb);
            if (p) out.insert(out.end(), p, p + c->cb);
            PoolFree(owned);
        }
        return out;
    }
    // Image nodes band by band; each must be linked into one band only.
    std::vector<Strip> Strips() {
        std::vector<Strip> out;
        DL_PAGELIST* pl = &w_->list;
        for (LONG b = 0; b < pl->cBands; b++) {
            for (DL_BANDLINK* l = pl->pBands[b].pFirst; l; l = l->pNext) {
                if (l->pNode->wType != DLN_IMAGE) continue;
                // Compares the node with those already collected, so a node linked into two bands
                // is reported at its second appearance.
                for (const Strip& s : out) EXPECT_NE(s.node, l->pNode) << "strip in two bands";
                Strip s;
                s.band = int(b);
                s.node = l->pNode;
                s.ia = l->pNode->u.image;
                s.palette = Bytes(l->pNode->pData);
                s.data = Bytes(l->pNode->pData2);
                // cbData must equal the summed length of the whole chunk chain.
                EXPECT_EQ(size_t(l->pNode->cbData), s.data.size());
                out.push_back(std::move(s));
            }
        }
        return out;
    }
    // The driver-page point that a printer-page point comes from.
    void Unturn(LONG px, LONG py, LONG* x, LONG* y) const {
        // W and H are the driver's page. At 90 degrees with W = 600, printer point (10, 20) comes
        // from x = 600 - 1 - 20 = 579 and y = 10.
        LONG W = page_.cx, H = page_.cy;
        switch (page_.angle) {
        case 90: *x = W - 1 - py, *y = px; break;
        case 180: *x = W - 1 - px, *y = H - 1 - py; break;
        case 270: *x = py, *y = H - 1 - px; break;
        default: *x = px, *y = py; break;
        }
    }

    ImagePage page_;
};

}  // namespace tqtest
