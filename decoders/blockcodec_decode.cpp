#include "blockcodec_decode.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>

namespace tqtest {

namespace {

// A binary trie of the codes of one table.
class PrefixCode {
public:
    PrefixCode(int n, const char* lengths, const char* const fixed[7]) : n_(n), len_(n, 0) {
        std::istringstream in(lengths);
        std::string item;
        while (std::getline(in, item, ',')) {
            int lo, hi, l;
            if (std::sscanf(item.c_str(), " %d-%d:%d", &lo, &hi, &l) != 3) {
                std::sscanf(item.c_str(), " %d:%d", &lo, &l);
                hi = lo;
            }
            for (int i = lo; i <= hi; ++i) len_[i] = l;
        }
        nodes_.push_back({});
        const int fixedIndex[7] = {0, 1, n - 1, 2, n - 2, 3, n - 3};
        std::vector<bool> given(n, false);
        for (int k = 0; k < 7; ++k) {
            Insert(fixed[k], fixedIndex[k]);
            given[fixedIndex[k]] = true;
        }
        std::multimap<std::pair<int, int>, int> order;
        for (int i = 0; i < n; ++i) {
            if (!given[i]) order.insert({{len_[i], i}, i});
        }
        for (const auto& [key, i] : order) {
            std::string code;
            if (!Smallest(0, key.first, &code)) std::abort();
            Insert(code, i);
        }
    }

    // Index of the next code, or -1 for a bit pattern that is no code.
    template <typename NextBit>
    int Read(NextBit next) const {
        int node = 0;
        while (nodes_[node].index < 0) {
            int bit = next();
            if (bit < 0 || nodes_[node].child[bit] == 0) return -1;
            node = nodes_[node].child[bit];
        }
        return nodes_[node].index;
    }

    // The value coded by index i, in -n/2 .. n/2 - 1.
    int Signed(int i) const { return i >= n_ / 2 ? i - n_ : i; }

private:
    struct Node {
        int child[2] = {0, 0};
        int index = -1;
    };

    void Insert(const std::string& code, int index) {
        int node = 0;
        for (char c : code) {
            int b = c - '0';
            if (nodes_[node].child[b] == 0) {
                nodes_[node].child[b] = static_cast<int>(nodes_.size());
                nodes_.push_back({});
            }
            node = nodes_[node].child[b];
        }
        nodes_[node].index = index;
    }

    // Leftmost free code of the length below node, at depth depth.
    bool Smallest(int node, int remaining, std::string* pCode) const {
        if (nodes_[node].index >= 0) return false;
        if (remaining == 0) return nodes_[node].child[0] == 0 && nodes_[node].child[1] == 0;
        for (int b = 0; b < 2; ++b) {
            pCode->push_back(static_cast<char>('0' + b));
            int c = nodes_[node].child[b];
            if (c == 0 || Smallest(c, remaining - 1, pCode)) {
                if (c == 0) pCode->append(remaining - 1, '0');
                return true;
            }
            pCode->pop_back();
        }
        return false;
    }

    int n_;
    std::vector<int> len_;
    std::vector<Node> nodes_;
};

const char* const kFixed128[7] = {"1", "011", "010", "0010", "0001", "000011", "001100"};
const char* const kFixed256[7] = {"00", "101", "110", "1000", "1001", "11100", "11101"};
const char* const kFixed512[7] = {"10", "1111", "010", "0011", "0111", "11011", "11100"};
const char* const kFixed2048[7] = {"1111", "1011", "1100", "0010", "0111", "11011", "11100"};

const PrefixCode& Vlc(int n) {
    static const PrefixCode v128(
        128, "0:1, 1:3, 2:4, 3:6, 4:8, 5:9, 6-73:11, 74-122:10, 123:9, 124:8, 125:6, 126:4, 127:3",
        kFixed128);
    static const PrefixCode v256(
        256,
        "0:2, 1:3, 2:4, 3:5, 4:6, 5-6:7, 7:8, 8-9:9, 10:10, 11:9, 12-245:10, 246-248:9, 249:8, "
        "250-251:7, 252:6, 253:5, 254:4, 255:3",
        kFixed256);
    static const PrefixCode v512(
        512,
        "0:2, 1-2:4, 3-4:5, 5-7:6, 8-10:7, 11-13:8, 14-19:9, 20-23:10, 24-27:11, 28:12, 29-31:11, "
        "32-479:12, 480-487:11, 488-493:10, 494-498:9, 499-501:8, 502-504:7, 505-507:6, "
        "508-509:5, 510:4, 511:3",
        kFixed512);
    static const PrefixCode v2048(
        2048,
        "0-2:4, 3-5:5, 6-8:6, 9-12:7, 13-17:8, 18-23:9, 24-31:10, 32-38:11, 39-48:12, "
        "49-1997:13, 1998-2006:12, 2007-2016:11, 2017-2023:10, 2024-2029:9, 2030-2034:8, "
        "2035-2038:7, 2039-2042:6, 2043-2045:5, 2046-2047:4",
        kFixed2048);
    return n == 128 ? v128 : n == 256 ? v256 : n == 512 ? v512 : v2048;
}

// Inverse of a quantizer given by anchor points (index, level), linear in
// between and rounded half up: the middle of the indices of each level.
class Dequantizer {
public:
    Dequantizer(std::vector<std::pair<int, int>> anchors) {
        int n = anchors.back().first + 1;
        std::vector<int> q(n);
        for (size_t k = 0; k + 1 < anchors.size(); ++k) {
            auto [x0, y0] = anchors[k];
            auto [x1, y1] = anchors[k + 1];
            for (int i = x0; i <= x1; ++i)
                q[i] = static_cast<int>(
                    std::floor(y0 + (double)(i - x0) * (y1 - y0) / (x1 - x0) + 0.5));
        }
        for (int i = 0; i < n; ++i) {
            auto it = range_.find(q[i]);
            if (it == range_.end())
                range_[q[i]] = {i, i};
            else
                it->second.second = i;
        }
    }

    // Representative index of a level, or false when no index has it.
    bool Value(int level, double* pv) const {
        auto it = range_.find(level);
        if (it == range_.end()) return false;
        *pv = (it->second.first + it->second.second) / 2.0;
        return true;
    }

private:
    std::map<int, std::pair<int, int>> range_;
};

const Dequantizer& Quant(int which) {
    static const Dequantizer qy({{0, 0}, {10, 0}, {11, 1}, {128, 45}, {200, 88}, {255, 127}});
    static const Dequantizer qcr({{0, 0}, {127, 13}, {255, 45}, {319, 65}, {510, 127}});
    static const Dequantizer qcb({{0, 0}, {127, 19}, {255, 56}, {319, 76}, {510, 127}});
    static const Dequantizer qy5({{0, 0}, {64, 4}, {128, 11}, {200, 22}, {255, 31}});
    static const Dequantizer qcr5({{0, 0}, {255, 11}, {510, 31}});
    static const Dequantizer qcb5({{0, 0}, {255, 14}, {510, 31}});
    const Dequantizer* all[6] = {&qy, &qcr, &qcb, &qy5, &qcr5, &qcb5};
    return *all[which];
}

struct Stream {
    const uint8_t* p;
    size_t cb;
    size_t bit = 0;
    std::vector<int>* pTrace;
    bool bad = false;

    int Bit() {
        if (bit >= 8 * cb) return -1;
        int b = p[bit / 8] >> (7 - bit % 8) & 1;
        ++bit;
        return b;
    }

    int Bits(int n) {
        int v = 0;
        for (int k = 0; k < n; ++k) {
            int b = Bit();
            if (b < 0) {
                bad = true;
                return 0;
            }
            v = v << 1 | b;
        }
        pTrace->push_back(v);
        return v;
    }

    // A signed code value of the table of n entries.
    int Code(int n) {
        const PrefixCode& t = Vlc(n);
        int i = t.Read([this] { return Bit(); });
        if (i < 0) {
            bad = true;
            return 0;
        }
        int v = t.Signed(i);
        pTrace->push_back(v);
        return v;
    }
};

// One decoded block: four pixels TL, TR, BL, BR as real B, G, R values.
struct Pixels {
    double x[4][3];
};

enum { B = 0, G = 1, R = 2 };

void Flat(Pixels* px, double y, double dr, double db) {
    // y = (B + 2G + R) / 4 with R = G + dr, B = G + db.
    double g = y - (dr + db) / 4;
    for (auto& p : px->x) {
        p[B] = g + db;
        p[G] = g;
        p[R] = g + dr;
    }
}

struct QuantState {
    int py = 19, pcr = 47, pcb = 52, qy = 21, qcr = 14, qcb = 11;
};

// Methods 1 and 2: block means; edge blocks from their coarse levels.
bool QuantBlock(int method, bool fRow, Stream* ps, QuantState* pq, Pixels* px, bool* pEdge) {
    bool fEdge = ps->Bits(1) == 1;
    *pEdge = fEdge;
    double y, dr, db;
    if (!fEdge) {
        int n = method == 1 ? 256 : 512;
        pq->py = (pq->py + ps->Code(n)) & (n - 1);
        pq->pcr = pq->pcr + ps->Code(n);
        pq->pcb = pq->pcb + ps->Code(n);
        if (method == 1) {
            if (!Quant(0).Value(pq->py, &y) || !Quant(1).Value(pq->pcr, &dr) ||
                !Quant(2).Value(pq->pcb, &db))
                return false;
            dr -= 255, db -= 255;
        } else {
            // Symbols: Y exact, colour differences of the four-pixel sums / 8.
            // (SR - SG) / 8 truncates toward zero: the mean difference lies
            // within 2 of twice the symbol, on the symbol's side.
            auto mid = [](int s) { return 2.0 * s + (s > 0) - (s < 0); };
            y = pq->py + 0.5;
            dr = mid(pq->pcr), db = mid(pq->pcb);
        }
    } else {
        int n = method == 1 ? 256 : 128;
        pq->qy = (pq->qy + ps->Code(n)) & (n - 1);
        pq->qcr = (pq->qcr + ps->Code(n)) & (n - 1);
        pq->qcb = (pq->qcb + ps->Code(n)) & (n - 1);
        ps->Bits(fRow ? 3 : 8);
        if (!Quant(3).Value(pq->qy, &y) || !Quant(4).Value(pq->qcr, &dr) ||
            !Quant(5).Value(pq->qcb, &db))
            return false;
        dr -= 255, db -= 255;
    }
    Flat(px, y, dr, db);
    return true;
}

struct TransformState {
    int py = 63, pcr = 0, pcb = 0;
};

// Per-channel terms: mean, top - bottom, left - right (halved sums) and the
// full diagonal, back to the four pixels.
void FromTerms(const double avg[3], const double vert[3], const double horiz[3],
               const double full[3], Pixels* px) {
    for (int c = 0; c < 3; ++c) {
        px->x[0][c] = avg[c] + vert[c] / 2 + horiz[c] / 2 + full[c] / 4;
        px->x[1][c] = avg[c] + vert[c] / 2 - horiz[c] / 2 - full[c] / 4;
        px->x[2][c] = avg[c] - vert[c] / 2 + horiz[c] / 2 - full[c] / 4;
        px->x[3][c] = avg[c] - vert[c] / 2 - horiz[c] / 2 + full[c] / 4;
    }
}

// Green term from a luminance term and the two colour terms against green.
void Channels(double luma, double dRed, double dBlue, double out[3]) {
    out[G] = luma - (dRed + dBlue) / 4;
    out[R] = out[G] + dRed;
    out[B] = out[G] + dBlue;
}

double Dequant(int q, int step) {
    return q == 0 ? 0 : q * step + (q > 0 ? 1 : -1) * (step - 1) / 2.0;
}

// Method 3.
void DetailBlock(bool fRow, Stream* ps, TransformState* pt, Pixels* px) {
    bool fLum = ps->Bits(1) == 1;
    int ya = pt->py + ps->Code(512);
    pt->py = ya;
    double lv = 0, lh = 0, ld = 0;
    bool fLight = ya > 180;
    if (fLum) {
        if (!fRow) lv = fLight ? ps->Code(512) : Dequant(ps->Code(512), 4);
        lh = fLight ? ps->Code(512) : Dequant(ps->Code(512), 4);
        if (!fRow) ld = fLight ? 2 * ps->Code(512) : Dequant(ps->Code(512), 4);
    } else if (fLight) {
        if (!fRow) lv = ps->Code(128);
        lh = ps->Code(128);
        if (!fRow) ld = 2 * ps->Code(128);
    }
    double cv[2] = {0, 0}, ch[2] = {0, 0}, cd[2] = {0, 0}, dc[2];
    int* preds[2] = {&pt->pcr, &pt->pcb};
    for (int k = 0; k < 2; ++k) {
        bool fDetail = ps->Bits(1) == 1;
        *preds[k] += ps->Code(512);
        dc[k] = 2 * *preds[k];
        if (fDetail) {
            if (!fRow) cv[k] = Dequant(ps->Code(128), 8);
            ch[k] = Dequant(ps->Code(128), 8);
            if (!fRow) cd[k] = Dequant(ps->Code(128), 16);
        }
    }
    // Terms are floors of halves: take their middles.
    double avg[3], vert[3], horiz[3], full[3];
    Channels(ya + 0.5, dc[0], dc[1], avg);
    Channels(lv, cv[0], cv[1], vert);
    Channels(lh, ch[0], ch[1], horiz);
    for (auto& a : avg) a += 0.5;
    // ld = (dG + dB + dR) / 2 with dX = full X / 2 and CD = 2 dR - dG.
    double dG = ld - (cd[0] + cd[1]) / 4;
    full[G] = dG;
    full[R] = cd[0] + dG;
    full[B] = cd[1] + dG;
    FromTerms(avg, vert, horiz, full, px);
}

// Method 4: the exact inverse.
void FullBlock(bool fRow, Stream* ps, TransformState* pt, Pixels* px) {
    int c[12] = {};
    static constexpr int kRowCodes[6] = {0, 2, 4, 6, 8, 10};
    if (fRow) {
        for (int i : kRowCodes) c[i] = ps->Code(2048);
    } else {
        for (int& v : c) v = ps->Code(2048);
    }
    int ya = pt->py + c[0], dr = pt->pcr + c[4], db = pt->pcb + c[8];
    pt->py = ya, pt->pcr = dr, pt->pcb = db;
    // (X + 2 G + Y) >> 2 over terms of the form G + d: G + ((dR + dB) >> 2).
    auto green = [](int luma, int dRed, int dBlue) { return luma - ((dRed + dBlue) >> 2); };
    int terms[4][3];  // avg, vert, horiz (halved), full
    const int lum[4] = {ya, c[1], c[2], c[3]};
    for (int t = 0; t < 4; ++t) {
        int dRed = t == 0 ? dr : c[4 + t], dBlue = t == 0 ? db : c[8 + t];
        terms[t][G] = green(lum[t], dRed, dBlue);
        terms[t][R] = terms[t][G] + dRed;
        terms[t][B] = terms[t][G] + dBlue;
    }
    for (int ch = 0; ch < 3; ++ch) {
        int avg = terms[0][ch], vert = terms[1][ch], horiz = terms[2][ch], f = terms[3][ch];
        int sum = 2 * avg + (vert & 1);  // top + bottom, same parity as top - bottom
        int top = (sum + vert) / 2, bottom = (sum - vert) / 2;
        int h = 2 * horiz + (f & 1);  // TL + BL - TR - BR
        int s1 = 2 * top + (((h + f) >> 1) & 1), s2 = 2 * bottom + (((h - f) >> 1) & 1);
        px->x[0][ch] = (2 * s1 + h + f) / 4;
        px->x[1][ch] = (2 * s1 - h - f) / 4;
        px->x[2][ch] = (2 * s2 + h - f) / 4;
        px->x[3][ch] = (2 * s2 - h + f) / 4;
    }
}

uint8_t ToByte(double v) {
    long r = std::lround(v);
    return static_cast<uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
}

}  // namespace

BlockDecodeResult DecodeBlockStream(int method, const uint8_t* p, size_t cb, size_t cPixels,
                                    bool fRow) {
    BlockDecodeResult r;
    size_t cLines = fRow ? 1 : 2;
    r.pixels.assign(cLines * 3 * cPixels, 0);
    Stream s{p, cb, 0, &r.trace};
    QuantState q;
    TransformState t;
    for (size_t k = 0; k < cPixels; k += 2) {
        Pixels px{};
        bool fEdge = false;
        if (method == 1 || method == 2) {
            if (!QuantBlock(method, fRow, &s, &q, &px, &fEdge)) {
                r.error = "level no index has";
                return r;
            }
            r.blockEdge.push_back(fEdge);
        } else if (method == 3) {
            DetailBlock(fRow, &s, &t, &px);
        } else {
            FullBlock(fRow, &s, &t, &px);
        }
        if (s.bad) {
            r.error = "stream cut short or not a code";
            return r;
        }
        for (size_t line = 0; line < cLines; ++line) {
            for (size_t col = 0; col < 2 && k + col < cPixels; ++col) {
                for (int c = 0; c < 3; ++c)
                    r.pixels[(line * cPixels + k + col) * 3 + c] = ToByte(px.x[2 * line + col][c]);
            }
        }
    }
    r.cBitsUsed = s.bit;
    if (cb != (s.bit + 31) / 32 * 4) {
        r.error = "stream is not the words its codes fill";
        return r;
    }
    while (s.bit < 8 * cb) {
        if (s.Bit() != 0) {
            r.error = "bits after the last code are not zero";
            return r;
        }
    }
    r.ok = true;
    return r;
}

int DecodeVlcIndex(int cEntries, uint32_t code, int len) {
    int k = len;
    int i = Vlc(cEntries).Read([&] { return k > 0 ? static_cast<int>(code >> --k & 1) : -1; });
    return k == 0 ? i : -1;
}

BlockErrorBound BlockMethodError(int method) {
    // From the quantizer steps: method 1 levels span up to 11 luminance and
    // 10 colour-difference values (5 for edge luminance and 23 for edge
    // colour); method 2 keeps luminance whole and differences to 2; method 3
    // drops details up to 3 (luminance) and 7 or 15 (colour) and halves the
    // colour means.
    switch (method) {
    case 1: return {255, 14, 28};
    case 2: return {255, 3, 28};
    case 3: return {24, 0, 0};
    default: return {0, 0, 0};
    }
}

}  // namespace tqtest
