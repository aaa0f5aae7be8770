/*
 * Replays a decoded page's commands on a bitmap. Painter::Run passes them in stream order to
 * Command, which changes the graphics state, stores a pattern or an object, or paints. Fills get
 * their colour from FillColour and images from their own data, and both reach the bitmap through
 * Put, which applies the clip, the picture's bounds and the raster operation. State lasts from
 * band to band, and the first command that fails ends the page with its reason in the report and
 * the pixels painted so far left in place.
 */
#include "page_painter.h"

#include <map>
#include <optional>

#include "kesl_images.h"
#include "kesl_raster.h"
#include "rowpack_decode.h"

namespace tqtest {

size_t PagePicture::Differences(const PagePicture& other) const {
    // Pictures of different sizes count as different in every pixel of this one.
    if (width != other.width || height != other.height) return pixels.size();
    size_t n = 0;
    for (size_t i = 0; i < pixels.size(); i++) n += pixels[i] != other.pixels[i];
    return n;
}

namespace {

struct Pattern {
    bool colour = false;  // 24 bits per pixel, else one bit
    int edge = 0;
    std::vector<uint8_t> bytes;
};

// What the printer holds while it reads a page.
struct GraphicsState {
    // Background 1 leaves the clear bits of a one-bit pattern unpainted; other values paint them
    // in colourB.
    uint8_t background = 2;
    uint8_t rop = 0xCC;
    uint32_t colourA = 0, colourB = 0xFFFFFF;
    int pattern = 0;  // selected id, 0 none
    int originX = 0, originY = 0;
};

struct Rect {
    int left, top, right, bottom;  // right and bottom exclusive
};

// Keeps the state in force when the object was stored, so later changes of colour or pattern
// selection do not affect it.
struct StoredObject {
    kesl::Command command;
    GraphicsState state;
    bool painted = false;
};

// A 0x46 colour (little-endian COLORREF) as 0x00RRGGBB.
uint32_t FromColorref(const kesl::Command& c, size_t at) {
    // The bytes 11 22 33 read as 0x332211 and come out as 0x112233.
    uint32_t v = uint32_t(c.U8(at)) | uint32_t(c.U8(at + 1)) << 8 | uint32_t(c.U8(at + 2)) << 16;
    return (v & 0xFF) << 16 | (v & 0xFF00) | (v >> 16 & 0xFF);
}

uint32_t FromBgr(const uint8_t* p) { return uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0]; }

// A raster operation of source and destination, bit by bit.
uint32_t Combine(uint8_t rop, uint32_t s, uint32_t d) {
    // The low four bits of rop are a truth table over source and destination. 0xCC has bits 2 and
    // 3 set, which together give the source; 0x66 has bits 1 and 2, which give exclusive or.
    uint32_t out = 0;
    if (rop & 1) out |= ~s & ~d;
    if (rop & 2) out |= ~s & d;
    if (rop & 4) out |= s & ~d;
    if (rop & 8) out |= s & d;
    // The complements also set the top byte, which has to stay 0 for pixels to compare equal.
    return out & 0xFFFFFF;
}

// Whether drawing the same source twice leaves what drawing it once does,
// so that an object drawn again in a later band need not be painted again.
bool Idempotent(uint8_t rop) {
    // Each bit is combined on its own, so four one-bit cases decide it. 0xCC passes; 0x66 fails,
    // as source 1 over 0 gives 1 once and 0 twice.
    for (uint32_t s = 0; s < 2; s++)
        for (uint32_t d = 0; d < 2; d++)
            if ((Combine(rop, s, Combine(rop, s, d)) & 1) != (Combine(rop, s, d) & 1)) return false;
    return true;
}

// Holds the state for one page. The picture and the report belong to the caller and must outlive
// it.
class Painter {
public:
    Painter(PagePicture* p, PaintReport* r) : pic_(p), report_(r) {}
    bool Run(const kesl::Page& page);

private:
    bool Fail(const std::string& why) {
        // Keeps the first reason if several are given.
        if (report_->error.empty()) report_->error = why;
        return false;
    }
    bool Command(const kesl::Command& c);
    bool DefinePattern(const kesl::Command& c);
    bool DrawObject(uint16_t id);
    bool Rectangle(const kesl::Command& c, const GraphicsState& st);
    bool Spans(const kesl::Command& c);
    bool Image(const kesl::Command& c);
    // The fill's source colour at a page pixel; nullopt where a pattern's
    // clear bit is transparent.
    std::optional<uint32_t> FillColour(const GraphicsState& st, int x, int y) const;
    void Put(int x, int y, uint32_t s, uint8_t rop);
    bool Fill(const GraphicsState& st, int x, int y);

    PagePicture* pic_;
    PaintReport* report_;
    GraphicsState st_;
    std::map<int, Pattern> patterns_;
    std::map<uint16_t, StoredObject> objects_;  // with whether it was painted
    std::optional<uint16_t> defining_;
    std::optional<Rect> clip_;
};

bool Painter::Run(const kesl::Page& page) {
    for (const kesl::Band& b : page.bands)
        for (const kesl::Command& c : b.commands)
            if (!Command(c)) return false;
    for (const kesl::Command& c : page.trailing)
        if (!Command(c)) return false;
    return true;
}

bool Painter::Command(const kesl::Command& c) {
    // After 0x68 the next command, whatever its opcode, is stored under the announced id instead
    // of being carried out, so this test must come before the switch.
    if (defining_) {
        objects_[*defining_] = {c, st_, false};
        defining_.reset();
        return true;
    }
    switch (c.op) {
    case 0x40: st_.rop = c.U8(1); return true;
    case 0x45: st_.background = c.U8(1); return true;
    case 0x46:
        st_.colourA = FromColorref(c, 2);
        st_.colourB = FromColorref(c, 6);
        return true;
    case 0x43:
        st_.originX = c.U8(1);
        st_.originY = c.U8(2);
        return true;
    case 0x44: clip_.reset(); return true;
    case 0x66: return DefinePattern(c);
    case 0x67:
        // Selecting pattern 0 with a second byte of 1 also forgets all stored patterns.
        if (c.U8(1) == 0 && c.U8(2) == 1) patterns_.clear();
        st_.pattern = c.U8(1);
        return true;
    case 0x68: defining_ = c.U16(1); return true;
    case 0x69: objects_.clear(); return true;
    case 0x6A: return DrawObject(c.U16(1));
    case 0x24: return Rectangle(c, st_);
    case 0x27: return Spans(c);
    case 0x29: return Image(c);
    case 0x41:
    case 0x42:
    case 0x47:
    case 0x48:
    case 0x60:
    case 0x61:
    case 0x62:
    case 0x64:
    case 0x65: return true;  // line and font state: nothing painted
    default: return Fail("command " + std::to_string(c.op) + " is not painted");
    }
}

bool Painter::DefinePattern(const kesl::Command& c) {
    Pattern p;
    p.colour = c.U8(2) != 0;
    p.edge = c.U8(3);
    if (p.edge != 16 && p.edge != 32 && p.edge != 64) return Fail("pattern edge");
    // Rows are packed without padding: an edge of 16 takes 32 bytes at one bit per pixel and 768
    // in colour.
    const size_t n = c.U16(4),
                 size = size_t(p.edge) * p.edge * (p.colour ? 3 : 1) / (p.colour ? 1 : 8);
    if (c.bytes.size() < 6 + n) return Fail("cut pattern");
    // A count of 0 defines a pattern whose bytes are all zero.
    if (n == 0) {
        p.bytes.assign(size, 0);
    } else {
        RowDecodeResult r = DecodeRowRuns(c.bytes.data() + 6, n, size);
        if (!r.ok) return Fail("pattern data: " + r.error);
        p.bytes = r.row;
        // FillColour indexes by edge alone, so the buffer must have the full size whatever the
        // decoder returned.
        p.bytes.resize(size);
    }
    patterns_[c.U8(1)] = p;
    return true;
}

bool Painter::DrawObject(uint16_t id) {
    auto it = objects_.find(id);
    if (it == objects_.end()) return Fail("object " + std::to_string(id) + " drawn undefined");
    const kesl::Command& c = it->second.command;
    if (c.op != 0x24) return Fail("stored object of command " + std::to_string(c.op));
    if (c.U8(1) == 3) {
        // Replaces the earlier clip rather than intersecting with it. Coordinates are signed:
        // 0xFFFF is -1.
        clip_ = Rect{int16_t(c.U16(2)), int16_t(c.U16(4)), int16_t(c.U16(6)), int16_t(c.U16(8))};
        return true;
    }
    // Drawn again in a later band: the same pixels again.
    if (it->second.painted && Idempotent(it->second.state.rop)) return true;
    it->second.painted = true;
    // Colours and raster operation come from the stored state, but the clip is the one in force
    // now, because Put reads clip_.
    return Rectangle(c, it->second.state);
}

std::optional<uint32_t> Painter::FillColour(const GraphicsState& st, int x, int y) const {
    // Without a pattern, or with an id that was never defined, the fill is solid in colourA.
    if (!st.pattern) return st.colourA;
    auto it = patterns_.find(st.pattern);
    if (it == patterns_.end()) return st.colourA;
    const Pattern& p = it->second;
    // In C++ the remainder of a negative number is negative, so the edge is added and the
    // remainder taken again. For x 3, origin 5 and edge 16 that is -2, then 14.
    const int px = (((x - st.originX) % p.edge) + p.edge) % p.edge;
    const int py = (((y - st.originY) % p.edge) + p.edge) % p.edge;
    if (p.colour) return FromBgr(&p.bytes[(size_t(py) * p.edge + px) * 3]);
    // The leftmost pixel is the highest bit: px 10 lies in the row's second byte, shifted down by
    // 5.
    const bool set = p.bytes[size_t(py) * p.edge / 8 + size_t(px) / 8] >> (7 - px % 8) & 1;
    if (set) return st.colourA;
    if (st.background == 1) return std::nullopt;
    return st.colourB;
}

void Painter::Put(int x, int y, uint32_t s, uint8_t rop) {
    // The clip comes first, so a clipped pixel is not counted in pixelsOff even when it lies
    // outside the picture.
    if (clip_ && (x < clip_->left || x >= clip_->right || y < clip_->top || y >= clip_->bottom))
        return;
    if (x < 0 || y < 0 || x >= pic_->width || y >= pic_->height) {
        report_->pixelsOff++;
        return;
    }
    uint32_t& d = pic_->pixels[size_t(y) * size_t(pic_->width) + size_t(x)];
    d = Combine(rop, s, d);
}

bool Painter::Fill(const GraphicsState& st, int x, int y) {
    std::optional<uint32_t> s = FillColour(st, x, y);
    if (s) Put(x, y, *s, st.rop);
    return true;
}

bool Painter::Rectangle(const kesl::Command& c, const GraphicsState& st) {
    const uint8_t mode = c.U8(1);
    if (mode != 1 && mode != 2) return Fail("rectangle mode " + std::to_string(mode));
    // The two halves of a ternary raster operation are its results with the pattern bit set and
    // clear; when they are equal the pattern does not matter. Combine looks only at the low half,
    // so 0xF0, for example, has to be refused here.
    if ((st.rop >> 4) != (st.rop & 0x0F)) return Fail("a pattern raster operation");
    const Rect r = {int16_t(c.U16(2)), int16_t(c.U16(4)), int16_t(c.U16(6)), int16_t(c.U16(8))};
    // An empty or reversed rectangle paints nothing but still counts as a fill.
    for (int y = r.top; y < r.bottom; y++)
        for (int x = r.left; x < r.right; x++) Fill(st, x, y);
    report_->fills++;
    return true;
}

bool Painter::Spans(const kesl::Command& c) {
    if ((st_.rop >> 4) != (st_.rop & 0x0F)) return Fail("a pattern raster operation");
    std::vector<kesl::Span> spans;
    std::string error;
    // The size is tested first because the subtraction is unsigned and would wrap for a command
    // under 4 bytes.
    if (c.bytes.size() < 4 ||
        !kesl::DecodeSpans(c.bytes.data() + 4, c.bytes.size() - 4, &spans, &error))
        return Fail("spans: " + error);
    for (const kesl::Span& s : spans)
        for (int x = s.x; x < s.x + s.length; x++) Fill(st_, x, s.y);
    report_->fills++;
    return true;
}

bool Painter::Image(const kesl::Command& c) {
    kesl::ImageCommand img;
    std::string error;
    if (!kesl::ParseImage(c, &img, &error)) return Fail("image: " + error);
    if ((st_.rop >> 4) != (st_.rop & 0x0F)) return Fail("a pattern raster operation");
    kesl::ImageLines lines = kesl::DecodeImage(img);
    if (!lines.ok) return Fail("image data: " + lines.error);
    const int depth = kesl::ImageDepth(img.flags);
    const bool grey = (img.flags & kesl::kImgGray) != 0;
    for (int j = 0; j < img.dstCy; j++) {
        // Nearest neighbour by integer division: 2 source rows over 4 destination rows give rows
        // 0, 0, 1, 1.
        const std::vector<uint8_t>& line = lines.lines[size_t(j) * img.srcCy / img.dstCy];
        for (int i = 0; i < img.dstCx; i++) {
            const size_t sx = size_t(i) * img.srcCx / img.dstCx;
            uint32_t colour;
            if (depth == 24) {
                colour = FromBgr(&line[3 * sx]);
            } else {
                const size_t bit = sx * size_t(depth);
                // Indexes are packed from the high bits down. At depth 4, sx 3 starts at bit 12,
                // so the second byte is shifted by 0 and its low half remains.
                const unsigned index = line[bit / 8] >> (8 - depth - bit % 8) & ((1u << depth) - 1);
                if (grey) {
                    // Repeats the value in all three channels: 0x80 becomes 0x808080.
                    colour = index * 0x010101u;
                } else if (3 * index + 2 < img.palette.size()) {
                    colour = FromBgr(&img.palette[3 * index]);
                } else {
                    // The pixels before this one stay painted, but the image is not counted.
                    return Fail("image index past its palette");
                }
            }
            Put(img.dstX + i, img.dstY + j, colour, st_.rop);
        }
    }
    report_->images++;
    return true;
}

}  // namespace

PaintReport PaintPage(const kesl::Page& page, PagePicture* picture) {
    PaintReport report;
    // The result of Run can be dropped, since Fail has already put the reason in the report.
    Painter(picture, &report).Run(page);
    return report;
}

}  // namespace tqtest
