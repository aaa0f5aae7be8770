// Span data read back for tests: an independent decoder of the span format
// (the data of command 0x27 and of glyph runs) and a coverage bitmap of the
// printer's page that decoded spans are drawn into.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kesl_decoder.h"

namespace kesl {

struct Span {
    int x = 0;
    int y = 0;
    int length = 0;  // 0 only for the empty first row of a row skip
};

// Decodes one span stream; false, with the reason, on malformed data (a row
// left open at the end, a repeat without a reference row, cut values).
bool DecodeSpans(const uint8_t* p, size_t n, std::vector<Span>* out, std::string* error);
inline bool DecodeSpans(const std::vector<uint8_t>& d, std::vector<Span>* out, std::string* error) {
    return DecodeSpans(d.data(), d.size(), out, error);
}

// One 0x27 command of a page: the band it was sent in and its spans.
struct SpanRegion {
    uint16_t band = 0;
    std::vector<Span> spans;
};

// Every 0x27 of the page's bands, decoded; false on the first bad one.
bool PageSpanRegions(const Page& page, std::vector<SpanRegion>* out, std::string* error);

// How often each pixel of a width x height page was drawn.
class Coverage {
public:
    Coverage(int width, int height)
        : width_(width), height_(height), hits_(size_t(width) * size_t(height)) {}
    void Draw(const Span& s);
    void Draw(const std::vector<Span>& spans) {
        for (const Span& s : spans) Draw(s);
    }
    int At(int x, int y) const;
    size_t Covered() const;                      // pixels drawn at least once
    size_t Twice() const;                        // pixels drawn more than once
    size_t Outside() const { return outside_; }  // pixels drawn off the page
    // Whether exactly the pixels of the inclusive rectangle are covered, each once.
    bool IsRect(int left, int top, int right, int bottom) const;

private:
    int width_, height_;
    std::vector<uint16_t> hits_;
    size_t outside_ = 0;
};

}  // namespace kesl
