// Code and quantizer tables of the block colour codec. The printer decodes
// with the same tables, so every value here is part of the stream format.
//
// Prefix codes: the entry for value v is at index v mod N. The codes of
// 0, +1, -1, +2, -2, +3, -3 are fixed; every other index, in order of code
// length and then of index, takes the numerically smallest code of its
// length that neither is a prefix of nor starts with a code already given.
//
// Quantizers: piecewise linear through the anchor points below, rounded to
// the nearest level (halves up).
#pragma once

#include <windows.h>

struct BC_VLC {
    WORD wCode;  // right-aligned, sent most significant bit first
    BYTE bLen;
};

namespace bctables {

struct LengthRun {
    WORD iLast;  // last index of the run; runs follow each other from 0
    BYTE bLen;
};

struct FixedCode {
    WORD wIndex;
    WORD wCode;
};

template <int N>
struct VlcTable {
    BC_VLC e[N];
    constexpr const BC_VLC& operator[](int v) const { return e[v & (N - 1)]; }
};

template <int N, int R>
constexpr VlcTable<N> BuildVlc(const LengthRun (&runs)[R], const WORD (&fixed)[7]) {
    constexpr int kMaxLen = 13;
    VlcTable<N> t{};
    int first = 0;
    for (const auto& r : runs) {
        for (int i = first; i <= r.iLast; ++i) t.e[i].bLen = r.bLen;
        first = r.iLast + 1;
    }
    // Leaves of the full code tree at depth kMaxLen; a code covers a range.
    bool used[1 << kMaxLen] = {};
    bool given[N] = {};
    auto take = [&](int i, int code) {
        int len = t.e[i].bLen;
        t.e[i].wCode = static_cast<WORD>(code);
        given[i] = true;
        for (int l = code << (kMaxLen - len); l < (code + 1) << (kMaxLen - len); ++l)
            used[l] = true;
    };
    const int fixedIndex[7] = {0, 1, N - 1, 2, N - 2, 3, N - 3};
    for (int k = 0; k < 7; ++k) take(fixedIndex[k], fixed[k]);
    int next[kMaxLen + 1] = {};
    for (int len = 1; len <= kMaxLen; ++len) {
        for (int i = 0; i < N; ++i) {
            if (given[i] || t.e[i].bLen != len) continue;
            for (;; ++next[len]) {
                int lo = next[len] << (kMaxLen - len), hi = (next[len] + 1) << (kMaxLen - len);
                bool free = true;
                for (int l = lo; l < hi && free; ++l) free = !used[l];
                if (free) break;
            }
            take(i, next[len]++);
        }
    }
    return t;
}

struct Anchor {
    WORD wIndex;
    BYTE bLevel;
};

template <int N>
struct QuantTable {
    BYTE q[N];
    constexpr BYTE operator[](int i) const { return q[i]; }
};

template <int N, int A>
constexpr QuantTable<N> BuildQuant(const Anchor (&a)[A]) {
    QuantTable<N> t{};
    for (int k = 0; k + 1 < A; ++k) {
        int x0 = a[k].wIndex, x1 = a[k + 1].wIndex, y0 = a[k].bLevel, y1 = a[k + 1].bLevel;
        for (int i = x0; i <= x1; ++i)
            t.q[i] = static_cast<BYTE>(y0 + ((i - x0) * (y1 - y0) + (x1 - x0) / 2) / (x1 - x0));
    }
    return t;
}

// Code lengths by index, as runs.
constexpr LengthRun kRuns128[] = {{0, 1},   {1, 3},   {2, 4},    {3, 6},   {4, 8},
                                  {5, 9},   {73, 11}, {122, 10}, {123, 9}, {124, 8},
                                  {125, 6}, {126, 4}, {127, 3}};
constexpr LengthRun kRuns256[] = {{0, 2},   {1, 3},   {2, 4},   {3, 5},   {4, 6},    {6, 7},
                                  {7, 8},   {9, 9},   {10, 10}, {11, 9},  {245, 10}, {248, 9},
                                  {249, 8}, {251, 7}, {252, 6}, {253, 5}, {254, 4},  {255, 3}};
constexpr LengthRun kRuns512[] = {{0, 2},    {2, 4},    {4, 5},   {7, 6},   {10, 7},  {13, 8},
                                  {19, 9},   {23, 10},  {27, 11}, {28, 12}, {31, 11}, {479, 12},
                                  {487, 11}, {493, 10}, {498, 9}, {501, 8}, {504, 7}, {507, 6},
                                  {509, 5},  {510, 4},  {511, 3}};
constexpr LengthRun kRuns2048[] = {{2, 4},     {5, 5},     {8, 6},     {12, 7},   {17, 8},
                                   {23, 9},    {31, 10},   {38, 11},   {48, 12},  {1997, 13},
                                   {2006, 12}, {2016, 11}, {2023, 10}, {2029, 9}, {2034, 8},
                                   {2038, 7},  {2042, 6},  {2045, 5},  {2047, 4}};

// Codes of 0, +1, -1, +2, -2, +3, -3.
constexpr WORD kFixed128[] = {0b1, 0b011, 0b010, 0b0010, 0b0001, 0b000011, 0b001100};
constexpr WORD kFixed256[] = {0b00, 0b101, 0b110, 0b1000, 0b1001, 0b11100, 0b11101};
constexpr WORD kFixed512[] = {0b10, 0b1111, 0b010, 0b0011, 0b0111, 0b11011, 0b11100};
constexpr WORD kFixed2048[] = {0b1111, 0b1011, 0b1100, 0b0010, 0b0111, 0b11011, 0b11100};

constexpr Anchor kQY[] = {{0, 0}, {10, 0}, {11, 1}, {128, 45}, {200, 88}, {255, 127}};
constexpr Anchor kQCR[] = {{0, 0}, {127, 13}, {255, 45}, {319, 65}, {510, 127}};
constexpr Anchor kQCB[] = {{0, 0}, {127, 19}, {255, 56}, {319, 76}, {510, 127}};
constexpr Anchor kQY5[] = {{0, 0}, {64, 4}, {128, 11}, {200, 22}, {255, 31}};
constexpr Anchor kQCR5[] = {{0, 0}, {255, 11}, {510, 31}};
constexpr Anchor kQCB5[] = {{0, 0}, {255, 14}, {510, 31}};

}  // namespace bctables

inline constexpr auto BC_VLC128 = bctables::BuildVlc<128>(bctables::kRuns128, bctables::kFixed128);
inline constexpr auto BC_VLC256 = bctables::BuildVlc<256>(bctables::kRuns256, bctables::kFixed256);
inline constexpr auto BC_VLC512 = bctables::BuildVlc<512>(bctables::kRuns512, bctables::kFixed512);
inline constexpr auto BC_VLC2048 =
    bctables::BuildVlc<2048>(bctables::kRuns2048, bctables::kFixed2048);

// Luminance 0-255 and colour differences + 255 (0-510) to 7-bit and 5-bit
// levels.
inline constexpr auto BC_QY = bctables::BuildQuant<256>(bctables::kQY);
inline constexpr auto BC_QCR = bctables::BuildQuant<511>(bctables::kQCR);
inline constexpr auto BC_QCB = bctables::BuildQuant<511>(bctables::kQCB);
inline constexpr auto BC_QY5 = bctables::BuildQuant<256>(bctables::kQY5);
inline constexpr auto BC_QCR5 = bctables::BuildQuant<511>(bctables::kQCR5);
inline constexpr auto BC_QCB5 = bctables::BuildQuant<511>(bctables::kQCB5);
