// Writes record files for the player's tests from the record layouts: each
// record is its u32 type, its fixed body and its variable data, all
// little-endian. A form wraps the records in its header and page record.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "dlapi.h"

namespace tqtest {

// Appends records to one byte vector, in the order of the calls. Each record method writes its
// type and fixed fields first, then the points, pens, brushes or bitmaps whose lengths those
// fields announced, so a length and the data behind it must change together. Optional parts are
// left out by writing a length of 0. FormFile then takes the finished bytes and puts the header
// and page record around them. The player's tests patch fields by absolute offset, so moving a
// field here shifts their targets.
class RecordBuilder {
public:
    std::vector<uint8_t> bytes;

    void U32(uint32_t v) {
        for (int i = 0; i < 4; i++) bytes.push_back(uint8_t(v >> (8 * i)));
    }
    void Raw(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    void Zeros(size_t n) { bytes.insert(bytes.end(), n, 0); }
    void Rect(const RECTL& r) {
        U32(uint32_t(r.left)), U32(uint32_t(r.top)), U32(uint32_t(r.right)),
            U32(uint32_t(r.bottom));
    }
    void Points(const std::vector<POINTL>& pts) {
        for (const POINTL& p : pts) U32(uint32_t(p.x)), U32(uint32_t(p.y));
    }
    // Five values, 20 bytes, in the fixed body of the drawing records.
    void Attr(uint32_t color = 0xFF) { U32(13), U32(1), U32(color), U32(0), U32(0); }
    // Eight values, 32 bytes: the pen length that Rectangle, Polyline and Bezier announce.
    void Pen() {
        U32(0), U32(0), U32(0), U32(3), U32(0), U32(0x400), U32(0xFFFFFFFF), U32(0x00FF00);
    }
    // A solid brush, or a 16 x 16 one-bit pattern of 32 bytes.
    void Brush(bool pattern = false) {
        // The last of the eight values is the pattern size: 16 rows of 2 bytes make the 32 bytes
        // that follow.
        U32(pattern ? DLBR_MONOPAT : DLBR_SOLID), U32(0), U32(0), U32(0xFF0000), U32(0);
        U32(1), U32(16), U32(pattern ? 32 : 0);
        if (pattern) bytes.insert(bytes.end(), 32, 0xAA);
    }
    // Must agree with what Brush writes: 0 without a brush, 32 for a solid one, 64 with a pattern.
    static uint32_t BrushLength(bool brush, bool pattern = false) {
        return brush ? 32 + (pattern ? 32 : 0) : 0;
    }

    // The point count and the byte length are stored separately, 8 bytes to a point, so a test can
    // make them disagree.
    void Clip(uint32_t id, uint32_t kind, const std::vector<POINTL>& pts) {
        U32(32), U32(id), U32(kind), U32(uint32_t(pts.size())), U32(uint32_t(8 * pts.size())),
            U32(0);
        Points(pts);
    }
    // A rectangle travels as two points, its upper left and lower right corners.
    void RectClip(uint32_t id, const RECTL& r) {
        Clip(id, DLPATH_RECT, {{r.left, r.top}, {r.right, r.bottom}});
    }
    void Rectangle(const RECTL& r, bool pen, bool brush, uint32_t clip = 0) {
        // Both lengths come before the attributes, and the data keeps the same order: pen, then
        // brush.
        U32(37), Rect(r), U32(pen ? 32 : 0), U32(BrushLength(brush)), Attr(), U32(clip);
        if (pen) Pen();
        if (brush) Brush();
    }
    void FillRect(const RECTL& r, uint32_t clip = 0, bool pattern = false) {
        U32(41), Rect(r), Attr(), U32(clip), U32(BrushLength(true, pattern));
        Brush(pattern);
    }
    void Polyline(const std::vector<POINTL>& pts, uint32_t clip = 0) {
        U32(38), U32(uint32_t(pts.size())), U32(uint32_t(8 * pts.size())), U32(32), Attr(),
            U32(clip);
        Points(pts);
        Pen();
    }
    void Polygon(const std::vector<POINTL>& pts, uint32_t clip = 0) {
        U32(39), U32(uint32_t(pts.size())), U32(uint32_t(8 * pts.size())), U32(0), U32(32), Attr();
        U32(clip), U32(2);
        Points(pts);
        Brush();
    }
    // The count appears twice, once for the points and once for the type bytes, one per point,
    // which come last, after the pen.
    void Bezier(const std::vector<POINTL>& pts, uint32_t clip = 0) {
        U32(40), U32(uint32_t(pts.size())), U32(uint32_t(8 * pts.size())), U32(32), U32(0), Attr();
        U32(clip), U32(uint32_t(pts.size())), U32(0);
        Points(pts);
        Pen();
        for (size_t i = 0; i < pts.size(); i++) bytes.push_back(i == 1 ? 1 : 0);
    }
    void BeginScan(const RECTL& clip) {
        U32(42), U32(0), U32(32), Attr(), Rect(clip);
        Brush();
    }
    void Scanline(LONG y, const std::vector<DL_SPAN>& spans) {
        // The count is one more than the spans because the pair of 0 and y counts as the first
        // entry.
        U32(43), U32(uint32_t(spans.size() + 1)), U32(0), U32(uint32_t(y));
        for (const DL_SPAN& s : spans) U32(uint32_t(s.x0)), U32(uint32_t(s.x1));
    }
    void EndScan() { U32(44); }
    void Pixel(LONG x, LONG y) { U32(48), U32(uint32_t(x)), U32(uint32_t(y)), Attr(); }
    void Font(uint32_t kind) {
        U32(kind), U32(12), U32(0), U32(88), U32(0), U32(0), U32(44), U32(88), U32(0), U32(0);
        U32(76), U32(0), U32(400), U32(0), U32(0), U32(0), U32(0), U32(0), U32(128), U32(0);
        // The array is zero-filled behind the name, so all 32 bytes can be copied.
        char face[32] = "Mincho";
        Raw(face, 32), Zeros(4);
    }
    void Text(uint32_t type, LONG x, LONG y, const RECTL& box, uint32_t clip, uint32_t code,
              uint32_t count, uint32_t kind) {
        U32(type), U32(uint32_t(x)), U32(uint32_t(y)), Rect(box), U32(clip), U32(code), U32(count);
        Font(kind), Attr();
    }
    // Here code is the character itself and count is 0; in StringOut both hold the byte length.
    void CharOut(LONG x, LONG y, const RECTL& box, uint32_t clip = 0) {
        Text(33, x, y, box, clip, 'A', 0, DLFONT_NAMED);
    }
    void StringOut(LONG x, LONG y, const RECTL& box, const std::string& s, uint32_t clip = 0) {
        Text(34, x, y, box, clip, uint32_t(s.size()), uint32_t(s.size()), DLFONT_DEVICE);
        Raw(s.data(), s.size());
    }
    // An 8-bit image of w x h pixels with a palette of 2 entries.
    void Stretch(LONG x, LONG y, LONG w, LONG h, uint32_t clip = 0) {
        // Rows are padded to 4 bytes: a width of 4 gives 63 / 32 * 4 = 4 and a width of 40 gives
        // 40, so a 4 x 4 image has 16 bytes.
        uint32_t row = (uint32_t(w) * 8 + 31) / 32 * 4;
        U32(45), U32(uint32_t(x)), U32(uint32_t(y)), U32(uint32_t(w)), U32(uint32_t(h)), U32(0),
            U32(0);
        U32(uint32_t(w)), U32(uint32_t(h));
        U32(40), U32(uint32_t(w)), U32(uint32_t(h)), U32(1), U32(8), U32(0), U32(row * uint32_t(h));
        U32(0), U32(0), U32(2), U32(0);
        // Palette and image lengths, at offsets 76 and 80 of the body. Two entries of 4 bytes make
        // the 8.
        U32(8), U32(row * uint32_t(h)), U32(0xCC0020), U32(0), Attr(), U32(clip);
        U32(0x000000), U32(0xFFFFFF);
        for (uint32_t i = 0; i < row * uint32_t(h); i++) bytes.push_back(uint8_t(i & 1));
    }
    // A 10 x 10 downloaded glyph: 20 bitmap bytes.
    void Glyph(uint32_t code) {
        U32(114), U32(DLFONT_DOWNLOAD);
        // Fills the nine fields after the font kind; the seventh and eighth become 10.
        for (int i = 1; i < 10; i++) U32(i == 7 || i == 8 ? 10 : 0);
        U32(0);
        char face[32] = "Gothic";
        Raw(face, 32), Zeros(4);
        // The last three values are width, height and byte count, at offsets 104, 108 and 112. Ten
        // pixels need 2 bytes a row, so 10 rows take 20.
        U32(code), U32(8), U32(0), U32(8), U32(10), U32(10), U32(10), U32(10), U32(20);
        bytes.insert(bytes.end(), 20, 0x5A);
    }
    void PageEnd() { U32(1); }
};

// The defaults describe the same page as PlayerTest::Page, which the page check compares.
struct FormPage {
    uint32_t paper = 9, angle = 0, orient = 1, dpi = 600, color = 2, bits = 8;
};

// The records behind a finished form header, a page end, the page record.
inline std::string FormFile(const RecordBuilder& records, uint32_t clips, FormPage page = {},
                            uint32_t version = 0x101) {
    RecordBuilder f;
    char sig[32] = "VORDA ZMLC Overlay File";
    f.Raw(sig, 32);
    // The page record follows the header, the records and the 4-byte page end: with a single pixel
    // record, 512 + 32 + 4 = 548.
    uint32_t pageAt = 512 + uint32_t(records.bytes.size()) + 4;
    // These start at 0x20, behind the signature: version at 0x20, the page record's offset at 0x38
    // and the clip count at 0x44.
    for (uint32_t v : {version, 0x101u, 2u, 0x01010200u, 0u, 1u, pageAt, 0u, 0u, clips}) f.U32(v);
    // Pads the 72 bytes written so far to 512, where the first record must begin.
    f.Zeros(512 - f.bytes.size());
    f.Raw(records.bytes.data(), records.bytes.size());
    f.PageEnd();
    // The 512 is the offset of the first record, and the resolution is stored twice.
    for (uint32_t v : {0u, 512u, page.paper, page.angle, page.orient, page.dpi, page.dpi,
                       page.color, page.bits, 0u})
        f.U32(v);
    return std::string(f.bytes.begin(), f.bytes.end());
}

}  // namespace tqtest
