/*
 * Turns a form file held in memory into records, refusing it at the first length that does not add
 * up. ReadFormFile takes the header fields, hands the rest to WalkRecords and then matches the
 * page record against the place where the walk stopped. For each record the walk copies the fixed
 * body, and RecordPieces reads the lengths in it and moves a Pieces cursor over the variable data.
 * The cursor's end position becomes both the end of the record's data and the start of the next
 * record. The cursor keeps its first error and stands still from then on, so the checks can run on
 * without testing for failure after each step.
 */
#include "record_file.h"

#include <cstring>
#include <utility>

namespace recfile {

namespace {

// Built from single bytes, so neither the alignment of p nor the byte order of the host matters.
// The caller must have made sure that four bytes are there.
uint32_t Le32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
           static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Fixed body sizes by record type; -1 for a type no record file holds.
long BodySize(uint32_t type) {
    switch (type) {
    // These two are a bare type word; size 0 is valid here and must stay distinct from the -1 for
    // unknown types.
    case 1:
    case 44: return 0;
    case 32: return 20;
    case 33:
    case 34:
    case 35:
    case 36: return 172;
    case 37: return 48;
    case 38: return 36;
    case 39: return 44;
    case 40: return 48;
    case 41: return 44;
    case 42: return 44;
    case 43: return 4;
    case 45: return 116;
    case 46: return 124;
    case 47: return 88;
    case 48: return 28;
    case 114: return 116;
    default: return -1;
    }
}

// Pattern bytes a brush form must announce when it announces any. An edge of 32 gives 32 * 32 / 8
// = 128 bytes at one bit and 32 * 32 * 3 = 3,072 at 24 bits. Kind 2 ignores the depth. Any other
// edge, kind or depth gives 0, so a nonzero count in such a form is refused.
uint32_t PatternRule(uint32_t kind, uint32_t bpp, uint32_t cx) {
    uint32_t edge = (cx == 16 || cx == 32 || cx == 64) ? cx : 0;
    if (kind == 2) return edge * edge / 8;
    if (kind != 3) return 0;
    if (bpp == 1) return edge * edge / 8;
    if (bpp == 24) return edge * edge * 3;
    return 0;
}

// The pieces of variable data a record announces, in file order. A pen
// length must be 0 or 32; a brush length 0 or 32 plus the pattern bytes
// that its form (read from the file) announces.
class Pieces {
public:
    // Keeps a reference, so the file must outlive the cursor. dataStart is the first byte behind
    // the record's body.
    Pieces(const std::vector<uint8_t>& file, size_t dataStart) : file_(file), at_(dataStart) {}
    // The only place that moves at_, and it moves only while no error is held, so at_ never passes
    // the end of the file. A piece ending exactly at the end of the file is accepted.
    void Bytes(uint64_t n, const char* what) {
        if (!error_.empty()) return;
        if (at_ + n > file_.size())
            error_ = std::string(what) + " past the end of the file";
        else
            at_ += n;
    }
    // A bad length is noted only if nothing failed before; the Bytes call below then does nothing.
    void Pen(uint32_t len) {
        if (len != 0 && len != 32)
            error_ = error_.empty() ? "pen form length " + std::to_string(len) : error_;
        Bytes(len, "pen form");
    }
    void Brush(uint32_t len) {
        if (len == 0 || !error_.empty()) return;
        // The 32 fixed bytes must lie in the file before the fields in them are read to work out
        // the full length.
        if (len < 32 || at_ + 32 > file_.size()) {
            error_ = "brush form length " + std::to_string(len);
            return;
        }
        const uint8_t* f = &file_[at_];
        uint32_t count = Le32(f + 28), rule = PatternRule(Le32(f), Le32(f + 20), Le32(f + 24));
        // A count of 0 passes for every kind. Otherwise both tests must agree: a one-bit pattern
        // with edge 32 needs a count of 128 and a length of 160.
        if (len != 32 + count || (count != 0 && count != rule))
            error_ = "brush pattern bytes " + std::to_string(count) + " in a length of " +
                     std::to_string(len);
        Bytes(len, "brush form");
    }
    size_t at() const { return at_; }
    const std::string& error() const { return error_; }
    void Fail(const std::string& e) {
        if (error_.empty()) error_ = e;
    }

private:
    const std::vector<uint8_t>& file_;
    size_t at_;
    std::string error_;
};

// Bytes of an image row rounded up to whole 32-bit words: 5 pixels at 24 bits are 120 bits, (120 +
// 31) / 32 = 4 words, 16 bytes.
uint64_t DibRow(uint64_t cx, uint32_t bpp) { return (cx * bpp + 31) / 32 * 4; }

// Offsets written as 32 + n are fields of the image header, which starts at byte 32 of the body.
// All checks come before the first Bytes call, so a mismatch is reported instead of a piece
// running past the end.
void StretchPieces(const Record& r, Pieces& p) {
    uint32_t width = r.U32(24), rows = r.U32(28), bpp = r.U32(32 + 16), clrUsed = r.U32(32 + 36);
    uint32_t compression = r.U32(32 + 20);
    if (r.U32(16) != 0 || r.U32(20) != 0) p.Fail("stored image not at the source origin");
    if (r.U32(32 + 4) != width || r.U32(32 + 8) != rows)
        p.Fail("header size differs from the stored size");
    uint64_t palette = 0;
    if (bpp == 1 || bpp == 4 || bpp == 8) {
        uint32_t most = 1u << bpp;
        // Four bytes an entry. At 8 bits a clrUsed of 16 gives 64 bytes, while 0 or anything from
        // 256 up gives the full 1,024.
        palette = 4ull * (clrUsed && clrUsed < most ? clrUsed : most);
    } else if (bpp == 16 || bpp == 24 || bpp == 32) {
        palette = (bpp != 24 && compression == 3) ? 12 : 0;
    } else {
        p.Fail("bit depth " + std::to_string(bpp));
    }
    if (r.U32(76) != palette) p.Fail("palette bytes " + std::to_string(r.U32(76)));
    if (r.U32(80) != DibRow(width, bpp) * rows) p.Fail("image bytes " + std::to_string(r.U32(80)));
    // The calls follow the order of the pieces in the file; the brush form is read at the cursor,
    // so it must come after palette and image.
    p.Bytes(r.U32(76), "palette");
    p.Bytes(r.U32(80), "image");
    p.Brush(r.U32(88));
}

void ListPieces(const Record& r, Pieces& p, bool hasBrush) {
    uint32_t n = r.U32(0);
    // The product is taken in 64 bits: in 32 bits a count of 0x20000001 would wrap to 8 bytes and
    // match a false length. An empty list is refused.
    if (n == 0 || r.U32(4) != 8ull * n)
        p.Fail("point bytes " + std::to_string(r.U32(4)) + " for " + std::to_string(n));
    p.Bytes(r.U32(4), "points");
    p.Pen(r.U32(8));
    // The caller says whether the type has a brush length at offset 12, since type 38 is walked
    // without one.
    if (hasBrush) p.Brush(r.U32(12));
}

// Checks a record's lengths and consumes its variable data.
void RecordPieces(const Record& r, Pieces& p) {
    switch (r.type) {
    case 32: {
        uint32_t n = r.U32(8);
        if (r.U32(12) != 8ull * n) p.Fail("clip point bytes");
        // The type bytes are optional, but when present there is one for each point.
        if (r.U32(16) != 0 && r.U32(16) != n) p.Fail("clip type bytes");
        p.Bytes(r.U32(12), "clip points");
        p.Bytes(r.U32(16), "clip types");
        break;
    }
    case 34:
    case 36: {
        // Two bytes per code when the field at 36 is 2, else one: 5 codes then take 10 bytes. The
        // 64-bit factor keeps the product from wrapping.
        uint64_t perCode = r.U32(36) == 2 ? 2 : 1;
        if (r.U32(28) != perCode * r.U32(32)) p.Fail("code bytes");
        p.Bytes(r.U32(28), "codes");
        break;
    }
    case 37:
        p.Pen(r.U32(16));
        p.Brush(r.U32(20));
        break;
    case 38: ListPieces(r, p, false); break;
    case 39: ListPieces(r, p, true); break;
    case 40:
        ListPieces(r, p, true);
        if (r.U32(40) != 0 && r.U32(40) != r.U32(0)) p.Fail("bezier type bytes");
        p.Bytes(r.U32(40), "point types");
        break;
    case 41: p.Brush(r.U32(40)); break;
    case 42:
        p.Pen(r.U32(0));
        p.Brush(r.U32(4));
        break;
    // The largest count that passes is 8,191, which makes 65,528 bytes.
    case 43:
        // The span bytes must fit a 16-bit length.
        if (r.U32(0) == 0 || 8ull * r.U32(0) > 0xFFFF)
            p.Fail("span count " + std::to_string(r.U32(0)));
        p.Bytes(8ull * r.U32(0), "spans");
        break;
    case 45:
    case 46: StretchPieces(r, p); break;
    case 47:
        p.Bytes(r.U32(52), "surface bits");
        p.Brush(r.U32(60));
        break;
    case 114: {
        // At escapements 90 and 270 the bitmap lies with width and rows
        // exchanged: cx rows of cy pixels.
        int32_t cx = int16_t(r.U32(104)), cy = int16_t(r.U32(108));
        int16_t esc = int16_t(r.U32(20));
        if (esc == 90 || esc == 270) std::swap(cx, cy);
        // An empty glyph must announce 0 bytes. Ruling out sizes of 0 and below here also keeps
        // the unsigned arithmetic below from seeing a negative number.
        bool empty = (r.U32(0) & 0xFFFF) == 1 || cx <= 0 || cy <= 0;
        // Rows are padded to whole bytes only. With cx 13 and cy 20 that is 2 * 20 = 40 bytes; at
        // escapement 90 the exchanged sizes give 3 * 13 = 39.
        uint32_t want = empty ? 0 : uint32_t(cx + 7) / 8 * uint32_t(cy);
        if (r.U32(112) != want) p.Fail("glyph bitmap bytes " + std::to_string(r.U32(112)));
        p.Bytes(r.U32(112), "glyph bitmap");
        break;
    }
    // The remaining known types have no variable data, so the cursor stays where it started.
    default: break;
    }
}

}  // namespace

// Reads past the end give 0 instead of failing, so a 0 can also mean that the field is not there.
uint32_t Record::U32(size_t at) const { return at + 4 <= body.size() ? Le32(&body[at]) : 0; }
uint32_t Record::DataU32(size_t at) const { return at + 4 <= data.size() ? Le32(&data[at]) : 0; }

// On failure the records already accepted stay in out, and pos is left inside the bad record or at
// its start, so it is of use to the caller only after success.
std::string WalkRecords(const std::vector<uint8_t>& file, size_t& pos, std::vector<Record>& out) {
    for (;;) {
        if (pos + 4 > file.size())
            return "no page end before the end of the file at " + std::to_string(pos);
        Record r;
        r.offset = pos;
        r.type = Le32(&file[pos]);
        long cb = BodySize(r.type);
        if (cb < 0)
            return "unknown record type " + std::to_string(r.type) + " at " + std::to_string(pos);
        if (pos + 4 + cb > file.size())
            return "body of record " + std::to_string(r.type) + " cut short";
        r.body.assign(file.begin() + pos + 4, file.begin() + pos + 4 + cb);
        pos += 4 + cb;
        // pos has already moved behind the page end, which is returned on before anything is added
        // to out.
        if (r.type == 1) return "";
        Pieces p(file, pos);
        RecordPieces(r, p);
        if (!p.error().empty())
            return "record " + std::to_string(r.type) + " at " + std::to_string(r.offset) + ": " +
                   p.error();
        // Taken only after the error test, so the range from pos to the cursor lies within the
        // file.
        r.data.assign(file.begin() + pos, file.begin() + p.at());
        pos = p.at();
        out.push_back(std::move(r));
    }
}

FormFile ReadFormFile(const std::vector<uint8_t>& file) {
    FormFile f;
    if (file.size() < 512) {
        f.error = "shorter than the header";
        return f;
    }
    const uint8_t* h = file.data();
    // The signature may fill all 32 bytes without a terminator, so the search for one is bounded.
    f.signature.assign(reinterpret_cast<const char*>(h),
                       strnlen(reinterpret_cast<const char*>(h), 32));
    bool zero = true;
    // Bytes behind the signature's text count as reserved, as do the gaps between the fields and
    // the header's tail. A nonzero one only clears reservedZero and is not an error.
    for (size_t i = f.signature.size(); i < 32; i++) zero = zero && h[i] == 0;
    f.format = Le32(h + 0x20);
    f.level = Le32(h + 0x24);
    f.jobWord = Le32(h + 0x28);
    f.version = Le32(h + 0x2C);
    f.pages = Le32(h + 0x34);
    f.pageOffset = Le32(h + 0x38);
    f.clipCount = Le32(h + 0x44);
    zero = zero && Le32(h + 0x30) == 0 && Le32(h + 0x3C) == 0 && Le32(h + 0x40) == 0;
    for (size_t i = 0x148; i < 512; i++) zero = zero && h[i] == 0;
    f.reservedZero = zero;
    f.jobName.assign(h + 0x48, h + 0x148);
    size_t pos = 512;
    f.error = WalkRecords(file, pos, f.records);
    if (!f.ok()) return f;
    // The header's offset must agree with where the walk ended, and exactly 40 bytes must follow.
    // Only then are the ten page words read; otherwise page stays zero.
    if (f.pageOffset != pos)
        f.error = "page record offset " + std::to_string(f.pageOffset) + ", records end at " +
                  std::to_string(pos);
    else if (file.size() != pos + 40)
        f.error = "file of " + std::to_string(file.size()) + " bytes after the page record";
    else
        for (int i = 0; i < 10; i++) f.page[i] = Le32(&file[pos + 4 * i]);
    return f;
}

std::vector<Span> Spans(const Record& r) {
    std::vector<Span> out;
    // Takes whole pairs of 8 bytes, so 24 bytes give 3 elements and a shorter rest is ignored.
    for (size_t at = 0; at + 8 <= r.data.size(); at += 8)
        out.push_back(
            {static_cast<int32_t>(r.DataU32(at)), static_cast<int32_t>(r.DataU32(at + 4))});
    return out;
}

}  // namespace recfile
