// The shared 256-colour palette: the twenty static colours at both ends, the
// 6 x 6 x 6 colour cube without its eight static corners, and the key colour.
#include "frame/frame.h"

namespace ctls {
namespace {

constexpr int kEntries = 256;
constexpr BYTE kStaticLow[10][3] = {{0, 0, 0},       {128, 0, 0},    {0, 128, 0},   {128, 128, 0},
                                    {0, 0, 128},     {128, 0, 128},  {0, 128, 128}, {192, 192, 192},
                                    {192, 220, 192}, {166, 202, 240}};
constexpr BYTE kStaticHigh[10][3] = {
    {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},   {0, 255, 0},
    {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255}, {255, 255, 255}};
// Resulting layout: 0 to 9 low statics, 10 to 217 cube, 240 key colour, 246 to 255 high statics;
// 218 to 239 and 241 to 245 stay black.
constexpr int kCubeFirst = 10, kKeyIndex = 240, kHighFirst = 246;

PALETTEENTRY Entry(const BYTE (&rgb)[3]) { return {rgb[0], rgb[1], rgb[2], 0}; }

// Steps 0 and 5 give 0 and 255; those eight colours are already statics, such as (5, 0, 0), pure
// red.
bool IsCubeCorner(int r, int g, int b) {
    auto edge = [](int v) { return v == 0 || v == 5; };
    return edge(r) && edge(g) && edge(b);
}

// Red varies fastest, then green, then blue; 208 entries.
void FillCube(PALETTEENTRY* out) {
    // Index 10 gets (51, 0, 0), as r = 0 is a corner; index 217, the last, gets (204, 255, 255).
    int i = kCubeFirst;
    for (int b = 0; b < 6; ++b)
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r)
                if (!IsCubeCorner(r, g, b))
                    out[i++] = {static_cast<BYTE>(51 * r), static_cast<BYTE>(51 * g),
                                static_cast<BYTE>(51 * b), 0};
}

void FillZmlPalette(PALETTEENTRY* out) {
    // LocalAlloc with LMEM_FIXED does not zero its memory, so the slots filled by no later step
    // are cleared here.
    for (int i = 0; i < kEntries; ++i) out[i] = {0, 0, 0, 0};
    for (int i = 0; i < 10; ++i) {
        out[i] = Entry(kStaticLow[i]);
        out[kHighFirst + i] = Entry(kStaticHigh[i]);
    }
    FillCube(out);
    out[kKeyIndex] = {GetRValue(ZML_KEYCOLOR), GetGValue(ZML_KEYCOLOR), GetBValue(ZML_KEYCOLOR), 0};
}

}  // namespace

}  // namespace ctls

HPALETTE WINAPI CreateZMLPalette(void) {
    // LOGPALETTE already holds one entry, hence 255 more.
    size_t bytes = sizeof(LOGPALETTE) + (ctls::kEntries - 1) * sizeof(PALETTEENTRY);
    auto* record = static_cast<LOGPALETTE*>(LocalAlloc(LMEM_FIXED, bytes));
    if (!record) return nullptr;
    record->palVersion = 0x300;
    record->palNumEntries = ctls::kEntries;
    ctls::FillZmlPalette(record->palPalEntry);
    HPALETTE palette = CreatePalette(record);
    // CreatePalette copies the entries, so the record can go even when it failed; the caller owns
    // the returned palette.
    LocalFree(record);
    return palette;
}
