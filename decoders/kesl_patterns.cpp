// Reader of the pattern store: 0x66 carries a pattern id, the colour flag,
// the edge and the pattern compressed as one row of byte runs (no bytes
// for an all-zero pattern); 0x67 (id, 0) selects it, (0, 0) selects none
// and (0, 1) clears the store; 0x43 sets the origin; 0x46 the colours.
#include "kesl_patterns.h"

#include <map>

#include "rowpack_decode.h"

namespace kesl {

uint32_t StoredPattern::At(int x, int y) const {
    x %= edge;
    y %= edge;
    // The leftmost pixel is the top bit of its byte. With edge 16, (10, 1) is bit 5 of byte 3: row
    // 1 starts at byte 2 and x 10 lies in its second byte.
    if (!color) return (bits.at(size_t(y) * size_t(edge / 8) + size_t(x / 8)) >> (7 - x % 8)) & 1;
    const uint8_t* p = &bits.at((size_t(y) * size_t(edge) + size_t(x)) * 3);
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

namespace {

uint32_t LE32(const Command& c, size_t at) {
    return uint32_t(c.U8(at)) | uint32_t(c.U8(at + 1)) << 8 | uint32_t(c.U8(at + 2)) << 16 |
           uint32_t(c.U8(at + 3)) << 24;
}

bool Define(const Command& c, uint16_t band, StoredPattern* p, std::string* error) {
    p->band = band;
    p->id = c.U8(1);
    p->color = c.U8(2) != 0;
    p->edge = c.U8(3);
    const size_t n = c.U16(4);
    // Tested before the edge is used for the size. Id 0 is refused because Select takes it as no
    // pattern.
    if (p->id == 0 || p->id > 253 || (p->edge != 16 && p->edge != 32 && p->edge != 64)) {
        *error = "pattern " + std::to_string(p->id) + " of edge " + std::to_string(p->edge);
        return false;
    }
    // Edge 16 gives 768 bytes in colour and 32 with one bit per pixel.
    const size_t size = p->color ? size_t(p->edge) * p->edge * 3 : size_t(p->edge) * p->edge / 8;
    if (n == 0) {
        p->bits.assign(size, 0);
        return true;
    }
    tqtest::RowDecodeResult r = tqtest::DecodeRowRuns(c.bytes.data() + 6, n, size);
    if (!r.ok) {
        *error = "pattern " + std::to_string(p->id) + ": " + r.error;
        return false;
    }
    p->bits = std::move(r.row);
    return true;
}

// Lives for one page and carries over from band to band. The store holds indexes into the output
// list, which only grows, so fills recorded earlier keep their pattern when an id is defined again
// or the store is cleared.
struct FillState {
    PatternFill current;
    std::map<uint8_t, int> store;  // id to pattern index
};

bool Select(const Command& c, FillState* s, std::string* error) {
    const uint8_t id = c.U8(1), flag = c.U8(2);
    // Id 0 also puts the origin back to (0, 0), whatever the flag; colours and ROP stay.
    if (id == 0) {
        s->current.pattern = -1;
        s->current.x = s->current.y = 0;
        if (flag == 1) s->store.clear();
        return true;
    }
    auto it = s->store.find(id);
    if (it == s->store.end()) {
        *error = "pattern " + std::to_string(id) + " selected before it is defined";
        return false;
    }
    s->current.pattern = it->second;
    return true;
}

bool Walk(const Command& c, uint16_t band, FillState* s, PagePatternsRead* out,
          std::string* error) {
    switch (c.op) {
    case 0x66: {
        StoredPattern p;
        if (!Define(c, band, &p, error)) return false;
        // Taken before push_back, so the size is the index the new pattern will get.
        s->store[p.id] = int(out->patterns.size());
        out->patterns.push_back(std::move(p));
        break;
    }
    case 0x67: return Select(c, s, error);
    case 0x43: s->current.x = c.U8(1), s->current.y = c.U8(2); break;
    case 0x40: s->current.rop = c.U8(1); break;
    case 0x46: s->current.colorA = LE32(c, 2), s->current.colorB = LE32(c, 6); break;
    case 0x24:
    case 0x25:
    case 0x26:
    case 0x27: {
        // A copy, so later state changes do not reach it. A shape stored by 0x68 gets the state in
        // force where it is defined, and drawing it by 0x6A adds no fill.
        PatternFill f = s->current;
        f.band = band;
        f.op = c.op;
        out->fills.push_back(f);
        break;
    }
    default: break;
    }
    return true;
}

}  // namespace

// On failure, out keeps the patterns and fills read before the bad command.
bool ReadPagePatterns(const Page& page, PagePatternsRead* out, std::string* error) {
    FillState s;
    for (const Band& b : page.bands)
        for (const Command& c : b.commands)
            if (!Walk(c, b.index, &s, out, error)) return false;
    return true;
}

}  // namespace kesl
