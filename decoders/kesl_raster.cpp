/*
 * Turns span streams into runs of pixels and counts them on a page bitmap. DecodeSpans reads bytes
 * through Reader and keeps a RowState between them, because the meaning of the next byte depends
 * on whether a row is open: inside a row a distance and a length follow, between rows a header
 * that moves to another row. PageSpanRegions does this for the 0x27 commands of a page, and
 * Coverage counts the hits on each pixel, so that overlaps can be told from single drawing.
 */
#include "kesl_raster.h"

namespace kesl {

namespace {

class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    bool AtEnd() const { return at_ >= n_; }
    size_t Offset() const { return at_; }
    bool Byte(uint8_t* b) {
        if (at_ >= n_) return false;
        *b = p_[at_++];
        return true;
    }
    uint8_t Peek() const { return p_[at_]; }
    // 0vvvvvvv, or 1vvvvvvv vvvvvvvv: 7 or 15 bits, two's complement.
    bool Signed(int* v) {
        // In one byte 0x3F is 63 and 0x7F is -1; in two, 0x81 0x00 is 256, high bits first.
        uint8_t b, c;
        if (!Byte(&b)) return false;
        if (!(b & 0x80)) {
            *v = (b & 0x40) ? int(b) - 0x80 : b;
            return true;
        }
        if (!Byte(&c)) return false;
        int raw = (b & 0x7F) << 8 | c;
        *v = (raw & 0x4000) ? raw - 0x8000 : raw;
        return true;
    }
    // 0Fllllll or 1Fllllll llllllll.
    bool Length(int* len, bool* last) {
        // 0x45 is the last span of its row, 5 pixels long; 0x81 0x00 is 256 pixels with more spans
        // to follow.
        uint8_t b, c;
        if (!Byte(&b)) return false;
        *last = (b & 0x40) != 0;
        if (!(b & 0x80)) {
            *len = b & 0x3F;
            return true;
        }
        if (!Byte(&c)) return false;
        *len = (b & 0x3F) << 8 | c;
        return true;
    }

private:
    const uint8_t* p_;
    size_t n_;
    size_t at_ = 0;
};

// What must be remembered between spans. ref is the last finished row that began with a header,
// for later rows to repeat; the first row of a stream has no header and so never becomes the
// reference.
struct RowState {
    bool started = false;
    bool open = false;    // inside a row: the last span had no F
    bool header = false;  // the current row began with a header
    int row = 0, firstX = 0, lastPixel = 0;
    std::vector<Span> current;  // x relative to firstX
    bool hasRef = false;
    std::vector<Span> ref;
};

void AddSpan(RowState& st, int x, int len, bool last, std::vector<Span>* out) {
    if (len > 0) out->push_back(Span{x, st.row, len});
    // Kept relative to firstX, so that a repeat can draw the same row from another start.
    st.current.push_back(Span{x - st.firstX, 0, len});
    st.lastPixel = x + len - 1;
    st.open = !last;
    if (last && st.header) {
        st.ref = st.current;
        st.hasRef = true;
    }
}

std::string At(const Reader& r, const std::string& what) {
    return what + " at " + std::to_string(r.Offset());
}

}  // namespace

bool DecodeSpans(const uint8_t* p, size_t n, std::vector<Span>* out, std::string* error) {
    Reader r(p, n);
    RowState st;
    while (!r.AtEnd()) {
        int v = 0, len = 0;
        bool last = false;
        if (!st.started) {
            int x = 0;
            if (!r.Signed(&x) || !r.Signed(&v) || !r.Length(&len, &last))
                return *error = At(r, "cut first span"), false;
            // A length of 0 is only the empty first row, which ends its row.
            if (len == 0 && !last)
                return *error = At(r, "empty first row without its end flag"), false;
            st = RowState{};
            st.started = true;
            st.row = v;
            st.firstX = x;
            AddSpan(st, x, len, last, out);
        } else if (st.open) {
            // The distance counts from the last pixel drawn: 5 after a span ending at 10 starts
            // the next at 15 and leaves 4 pixels blank.
            if (!r.Signed(&v) || !r.Length(&len, &last)) return *error = At(r, "cut span"), false;
            if (len == 0) return *error = At(r, "empty span inside a row"), false;
            AddSpan(st, st.lastPixel + v, len, last, out);
        } else {
            uint8_t h = 0;
            r.Byte(&h);
            // Read as row headers these would mean a step of minus zero, so they are free to mark
            // a skip, 0x20 down and 0xA0 up.
            if (h == 0x20 || h == 0xA0) {
                uint8_t b = 0, c = 0;
                if (!r.Byte(&b) || !(b & 0x40)) return *error = At(r, "bad row skip"), false;
                int skip = (b & 0x80) ? ((b & 0x3F) << 8 | (r.Byte(&c) ? c : 0)) : (b & 0x3F);
                // The next row's header still moves one row itself. From row 10, 0x20 0x42 goes to
                // 13 and the next row lands on 14, leaving 3 rows blank.
                st.row += (h == 0x20 ? 1 : -1) * (skip + 1);
                // After a skip a row must be sent with its spans before another can repeat it.
                st.hasRef = false;
                continue;
            }
            // Steps 0 to 30 fit in the header, and 31 announces a 16-bit step. Header 0x25 goes
            // one row down and starts 5 pixels left of the previous row's start.
            int step = h & 0x1F;
            if (step == 31) {
                uint8_t hi = 0, lo = 0;
                if (!r.Byte(&hi) || !r.Byte(&lo)) return *error = At(r, "cut x step"), false;
                step = hi << 8 | lo;
            }
            st.row += (h & 0x80) ? -1 : 1;
            st.firstX += (h & 0x20) ? -step : step;
            st.current.clear();
            // A repeat carries no spans and leaves ref alone, so several can follow each other,
            // each shifted from the row before.
            if (h & 0x40) {
                if (!st.hasRef) return *error = At(r, "repeat without a reference row"), false;
                for (const Span& s : st.ref)
                    if (s.length > 0) out->push_back(Span{st.firstX + s.x, st.row, s.length});
                continue;
            }
            st.header = true;
            if (!r.Length(&len, &last)) return *error = At(r, "cut row"), false;
            if (len == 0) return *error = At(r, "empty span in a row"), false;
            AddSpan(st, st.firstX, len, last, out);
        }
    }
    if (st.open) return *error = "row not ended at the end of the data", false;
    return true;
}

bool PageSpanRegions(const Page& page, std::vector<SpanRegion>* out, std::string* error) {
    for (const Band& b : page.bands) {
        for (const Command& c : b.commands) {
            if (c.op != 0x27) continue;
            if (c.bytes.size() < 4 || c.U8(3) != 1) return *error = "bad span header", false;
            SpanRegion region;
            region.band = b.index;
            if (!DecodeSpans(c.bytes.data() + 4, c.bytes.size() - 4, &region.spans, error))
                return false;
            out->push_back(std::move(region));
        }
    }
    return true;
}

void Coverage::Draw(const Span& s) {
    for (int x = s.x; x < s.x + s.length; x++) {
        // Pixels off the page are counted rather than dropped, which lets IsRect refuse a drawing
        // that spills over an edge.
        if (x < 0 || x >= width_ || s.y < 0 || s.y >= height_) {
            outside_++;
            continue;
        }
        hits_[size_t(s.y) * size_t(width_) + size_t(x)]++;
    }
}

int Coverage::At(int x, int y) const {
    if (x < 0 || x >= width_ || y < 0 || y >= height_) return 0;
    return hits_[size_t(y) * size_t(width_) + size_t(x)];
}

size_t Coverage::Covered() const {
    size_t n = 0;
    for (uint16_t h : hits_) n += h > 0;
    return n;
}

size_t Coverage::Twice() const {
    size_t n = 0;
    for (uint16_t h : hits_) n += h > 1;
    return n;
}

// Once each pixel inside is known to have a count of 1, an equal Covered() total proves that none
// lies elsewhere.
bool Coverage::IsRect(int left, int top, int right, int bottom) const {
    size_t inside = 0;
    for (int y = top; y <= bottom; y++)
        for (int x = left; x <= right; x++) {
            if (At(x, y) != 1) return false;
            inside++;
        }
    return outside_ == 0 && Covered() == inside && Twice() == 0;
}

}  // namespace kesl
