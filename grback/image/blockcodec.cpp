// Block colour codec. Every line pair is cut into 2 x 2 blocks from the
// left; an odd last column is coded as a block whose right column repeats
// its left one. The last-line coder treats a line as a block whose bottom
// row repeats its top row (an odd last pixel as four equal pixels), which
// gives exactly the one-line formulas of the format, and sends only the
// codes that such a block can carry.
#include "blockcodec.h"

#include <cstdint>

#include "blocktables.h"

namespace {

constexpr DWORD kMaxCount = 0xFFFF;

// Worst-case bits per block, pair and last line, by method: the longest
// flag, codes and descriptor each method can send.
constexpr DWORD kPairBits[5] = {0, 1 + 3 * 10 + 8, 1 + 3 * 11 + 8,
                                (1 + 12 + 3 * 12) + 2 * (1 + 12 + 3 * 11), 12 * 13};
constexpr DWORD kRowBits[5] = {0, 1 + 3 * 10 + 3, 1 + 3 * 12, (1 + 12 + 12) + 2 * (1 + 12 + 11),
                               6 * 13};

// Codes go into a 32-bit accumulator, most significant bit first; each
// full accumulator is stored as a big-endian word.
struct BitSink {
    BYTE* p;
    uint64_t acc = 0;
    int cBits = 0;

    void Put(DWORD code, int len) {
        acc = acc << len | code;
        cBits += len;
        if (cBits >= 32) {
            cBits -= 32;
            Word(static_cast<DWORD>(acc >> cBits));
            acc &= (uint64_t{1} << cBits) - 1;
        }
    }

    template <typename Table>
    void Code(const Table& t, int v) {
        const BC_VLC& e = t[v];
        Put(e.wCode, e.bLen);
    }

    void Word(DWORD w) {
        p[0] = static_cast<BYTE>(w >> 24);
        p[1] = static_cast<BYTE>(w >> 16);
        p[2] = static_cast<BYTE>(w >> 8);
        p[3] = static_cast<BYTE>(w);
        p += 4;
    }

    // Remaining bits go to the top of a last word.
    void Flush() {
        if (cBits > 0) Word(static_cast<DWORD>(acc << (32 - cBits)));
        cBits = 0;
    }
};

enum { B = 0, G = 1, R = 2 };

// Pixels TL, TR, BL, BR of a block, three bytes each.
struct Block {
    const BYTE* px[4];
    int X(int pixel, int c) const { return px[pixel][c]; }
};

struct Predictors {
    int py, pcr, pcb;  // smooth or transform predictors
    int qy, qcr, qcb;  // edge predictors (methods 1, 2)
};

int Abs(int v) { return v < 0 ? -v : v; }

template <typename Table>
void CodeThree(BitSink* ps, const Table& t, int a, int b, int c) {
    ps->Code(t, a);
    ps->Code(t, b);
    ps->Code(t, c);
}

int GradientClass(int m) { return m <= 8 ? 0 : m <= 13 ? 1 : m <= 27 ? 2 : 3; }

// Methods 1 and 2: sums, luminance, colour differences and the three
// gradients of a block.
struct BlockMeasures {
    int S[3];
    int y, cr, cb;
    int v, h, d;
};

BlockMeasures MeasureBlock(const Block& b) {
    BlockMeasures m;
    int vt[3], hz[3], dg[3];
    for (int c = 0; c < 3; ++c) {
        int tl = b.X(0, c), tr = b.X(1, c), bl = b.X(2, c), br = b.X(3, c);
        m.S[c] = tl + tr + bl + br;
        vt[c] = tl + tr - bl - br;
        hz[c] = tl + bl - tr - br;
        dg[c] = tl + br - tr - bl;
    }
    m.y = (m.S[B] + 2 * m.S[G] + m.S[R]) >> 4;
    m.cr = (m.S[R] - m.S[G]) / 4;
    m.cb = (m.S[B] - m.S[G]) / 4;
    m.v = (vt[B] / 4 + vt[R] / 4 + vt[G] / 2) / 2;
    m.h = (hz[B] / 4 + hz[R] / 4 + hz[G] / 2) / 2;
    m.d = dg[B] / 4 + dg[R] / 4 + dg[G] / 2;
    return m;
}

void CodeSmoothBlock(BYTE method, const BlockMeasures& m, Predictors* pp, BitSink* ps) {
    ps->Put(0, 1);
    int s1 = method == 1 ? BC_QY[m.y] : m.y;
    int s2 = method == 1 ? BC_QCR[m.cr + 255] : (m.S[R] - m.S[G]) / 8;
    int s3 = method == 1 ? BC_QCB[m.cb + 255] : (m.S[B] - m.S[G]) / 8;
    if (method == 1)
        CodeThree(ps, BC_VLC256, s1 - pp->py, s2 - pp->pcr, s3 - pp->pcb);
    else
        CodeThree(ps, BC_VLC512, s1 - pp->py, s2 - pp->pcr, s3 - pp->pcb);
    pp->py = s1, pp->pcr = s2, pp->pcb = s3;
}

// Coarse levels, then the descriptor: 8 bits for a pair (signs and classes
// of V and H, sign of D and |D| >= 18), 3 for a last line (sign and class
// of H).
void CodeEdgeBlock(BYTE method, const BlockMeasures& m, bool fRow, Predictors* pp, BitSink* ps) {
    ps->Put(1, 1);
    int e1 = BC_QY5[m.y], e2 = BC_QCR5[m.cr + 255], e3 = BC_QCB5[m.cb + 255];
    if (method == 1)
        CodeThree(ps, BC_VLC256, e1 - pp->qy, e2 - pp->qcr, e3 - pp->qcb);
    else
        CodeThree(ps, BC_VLC128, e1 - pp->qy, e2 - pp->qcr, e3 - pp->qcb);
    pp->qy = e1, pp->qcr = e2, pp->qcb = e3;
    DWORD hPart = (m.h < 0) << 2 | GradientClass(Abs(m.h));
    if (fRow) {
        ps->Put(hPart, 3);
        return;
    }
    DWORD vPart = (m.v < 0) << 2 | GradientClass(Abs(m.v));
    DWORD dPart = (m.d < 0) << 1 | (Abs(m.d) >= 18);
    ps->Put(vPart << 5 | hPart << 2 | dPart, 8);
}

void CodeQuantBlock(BYTE method, const Block& b, bool fRow, Predictors* pp, BitSink* ps) {
    BlockMeasures m = MeasureBlock(b);
    if (Abs(m.v) < 9 && Abs(m.h) < 9 && Abs(m.d) < 18)
        CodeSmoothBlock(method, m, pp, ps);
    else
        CodeEdgeBlock(method, m, fRow, pp, ps);
}

// Per-channel terms of the 2 x 2 transform (methods 3 and 4).
struct Transform {
    int avg[3], vert[3], horiz[3], diag[3], full[3];
};

Transform TransformBlock(const Block& b) {
    Transform t;
    for (int c = 0; c < 3; ++c) {
        int tl = b.X(0, c), tr = b.X(1, c), bl = b.X(2, c), br = b.X(3, c);
        int top = (tl + tr) >> 1, bottom = (bl + br) >> 1;
        t.avg[c] = (top + bottom) >> 1;
        t.vert[c] = top - bottom;
        t.horiz[c] = (tl + bl - tr - br) >> 1;
        t.full[c] = tl + br - tr - bl;
        t.diag[c] = c == G ? t.full[c] : t.full[c] >> 1;
    }
    return t;
}

int Luma(const int (&x)[3]) { return (x[B] + 2 * x[G] + x[R]) >> 2; }

// Method 3, luminance group.
void CodeDetailLuma(const Transform& t, bool fRow, Predictors* pp, BitSink* ps) {
    int ya = Luma(t.avg);
    int lv = Luma(t.vert), lh = Luma(t.horiz);
    int ld = (t.diag[G] + t.diag[B] + t.diag[R]) >> 1;
    bool fDetail = Abs(lv) > 3 || Abs(lh) > 3 || Abs(ld) > 3;
    ps->Put(fDetail, 1);
    ps->Code(BC_VLC512, ya - pp->py);
    if (fDetail) {
        bool fDark = ya <= 180;
        if (!fRow) ps->Code(BC_VLC512, fDark ? lv / 4 : lv);
        ps->Code(BC_VLC512, fDark ? lh / 4 : lh);
        if (!fRow) ps->Code(BC_VLC512, fDark ? ld / 4 : ld / 2);
    } else if (ya > 180) {
        if (!fRow) ps->Code(BC_VLC128, lv);
        ps->Code(BC_VLC128, lh);
        if (!fRow) ps->Code(BC_VLC128, ld / 2);
    }
    pp->py = ya;
}

// Method 3, one colour group (red or blue against green).
void CodeDetailColour(const Transform& t, int c, bool fRow, int* pPred, BitSink* ps) {
    int cc = (t.avg[c] - t.avg[G]) / 2;
    int cv = t.vert[c] - t.vert[G], ch = t.horiz[c] - t.horiz[G];
    int cd = 2 * t.diag[c] - t.diag[G];
    bool fDetail = Abs(cv) > 7 || Abs(ch) > 7 || Abs(cd) > 15;
    ps->Put(fDetail, 1);
    ps->Code(BC_VLC512, cc - *pPred);
    if (fDetail) {
        if (!fRow) ps->Code(BC_VLC128, cv / 8);
        ps->Code(BC_VLC128, ch / 8);
        if (!fRow) ps->Code(BC_VLC128, cd / 16);
    }
    *pPred = cc;
}

void CodeDetailBlock(const Block& b, bool fRow, Predictors* pp, BitSink* ps) {
    Transform t = TransformBlock(b);
    CodeDetailLuma(t, fRow, pp, ps);
    CodeDetailColour(t, R, fRow, &pp->pcr, ps);
    CodeDetailColour(t, B, fRow, &pp->pcb, ps);
}

// Method 4: twelve codes, or the six that a last line carries.
void CodeFullBlock(const Block& b, bool fRow, Predictors* pp, BitSink* ps) {
    Transform t = TransformBlock(b);
    int ya = Luma(t.avg), dr = t.avg[R] - t.avg[G], db = t.avg[B] - t.avg[G];
    const int codes[12] = {
        ya - pp->py,  Luma(t.vert),          Luma(t.horiz),           Luma(t.full),
        dr - pp->pcr, t.vert[R] - t.vert[G], t.horiz[R] - t.horiz[G], t.full[R] - t.full[G],
        db - pp->pcb, t.vert[B] - t.vert[G], t.horiz[B] - t.horiz[G], t.full[B] - t.full[G]};
    // A last line sends the codes of its horizontal terms only.
    static constexpr int kRowCodes[6] = {0, 2, 4, 6, 8, 10};
    if (fRow) {
        for (int i : kRowCodes) ps->Code(BC_VLC2048, codes[i]);
    } else {
        for (int v : codes) ps->Code(BC_VLC2048, v);
    }
    pp->py = ya, pp->pcr = dr, pp->pcb = db;
}

void CodeBlock(BYTE method, const Block& b, bool fRow, Predictors* pp, BitSink* ps) {
    if (method <= 2)
        CodeQuantBlock(method, b, fRow, pp, ps);
    else if (method == 3)
        CodeDetailBlock(b, fRow, pp, ps);
    else
        CodeFullBlock(b, fRow, pp, ps);
}

Predictors InitialPredictors(BYTE method) {
    if (method <= 2) return {19, 47, 52, 21, 14, 11};
    return {63, 0, 0, 0, 0, 0};
}

DWORD Bound(const DWORD (&bits)[5], BYTE method, DWORD cPixels) {
    if (method < 1 || method > 4) return 0;
    uint64_t cBits = uint64_t{(cPixels + 1) / 2} * bits[method];
    uint64_t cb = (cBits + 31) / 32 * 4;
    return cb > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<DWORD>(cb);
}

// top and bottom point at the two rows of the blocks (the same row for a
// last line).
WORD EncodeLines(BYTE method, const BYTE* top, const BYTE* bottom, bool fRow, BYTE* pOut,
                 WORD cPixels) {
    Predictors pred = InitialPredictors(method);
    BitSink sink{pOut};
    DWORD k = 0;
    for (; k + 1 < cPixels; k += 2) {
        const BYTE* t = top + 3 * k;
        const BYTE* u = bottom + 3 * k;
        CodeBlock(method, Block{{t, t + 3, u, u + 3}}, fRow, &pred, &sink);
    }
    if (k < cPixels) {
        const BYTE* t = top + 3 * k;
        const BYTE* u = bottom + 3 * k;
        CodeBlock(method, Block{{t, t, u, u}}, fRow, &pred, &sink);
    }
    sink.Flush();
    return static_cast<WORD>(sink.p - pOut);
}

}  // namespace

BYTE BlockMethodFromMode(WORD fsImage) {
    switch (fsImage & 0x0F00) {
    case 0x000: return 1;
    case 0x200: return 3;
    case 0x300: return 4;
    default: return 2;
    }
}

DWORD BlockRowsBound(BYTE method, DWORD cPixels) { return Bound(kPairBits, method, cPixels); }

DWORD BlockLastRowBound(BYTE method, DWORD cPixels) { return Bound(kRowBits, method, cPixels); }

BYTE BlockFitMethod(BYTE method, DWORD cPixels) {
    while (method >= 1 && method <= 4) {
        if (BlockRowsBound(method, cPixels) <= kMaxCount &&
            BlockLastRowBound(method, cPixels) <= kMaxCount)
            return method;
        method = method >= 3 ? method - 1 : 0;
    }
    return 0;
}

WORD EncodeBlockRows(BYTE method, const BYTE* pLine, WORD cbLineDist, BYTE* pOut, WORD cbOut,
                     WORD cPixels) {
    if (method < 1 || method > 4 || cbOut < BlockRowsBound(method, cPixels)) return 0;
    return EncodeLines(method, pLine, pLine + cbLineDist, false, pOut, cPixels);
}

WORD EncodeBlockLastRow(BYTE method, const BYTE* pLine, WORD cbLineDist, BYTE* pOut, WORD cbOut,
                        WORD cPixels) {
    if (method < 1 || method > 4 || cbOut < BlockLastRowBound(method, cPixels)) return 0;
    return EncodeLines(method, pLine, pLine, true, pOut, cPixels);
}
