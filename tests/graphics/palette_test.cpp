// Palettes and the translations between every pair of palette kinds,
// judged against reference colour arithmetic written here.
#include <cmath>
#include <memory>

#include "engine_fixture.h"

using namespace enginetest;

namespace {

// Checks each translation between palette kinds against simple reference arithmetic. A row of
// source values is built from the fixed colours, copied through the translation into a second
// bitmap, and each result is compared with the value obtained by turning the source value into a
// colour and that colour into a destination value. The later tests cover refused palette arguments
// and how long palettes and translations live. Indexed values are positions in this list, so its
// order and length decide the table size and the bitmap width.
const std::vector<ULONG> kColors = {0x000000, 0xFFFFFF, 0x0000FF, 0x00FF00, 0xFF0000,
                                    0x00FFFF, 0x204080, 0xFAC80A, 0x7F7F7F, 0x010203};

struct Kind {
    const char* name;
    ULONG mode;
    ULONG masks[3];
    ULONG format;  // a bitmap format that holds its values
};

const Kind kKinds[] = {
    {"indexed", PAL_INDEXED, {}, BMF_8BPP},
    {"565", PAL_BITFIELDS, {0xF800, 0x07E0, 0x001F}, BMF_16BPP},
    {"555", PAL_BITFIELDS, {0x7C00, 0x03E0, 0x001F}, BMF_16BPP},
    {"rgb", PAL_RGB, {}, BMF_24BPP},
    {"bgr", PAL_BGR, {}, BMF_32BPP},
    {"bgr24", PAL_BGR, {}, BMF_24BPP},
};

// Channel 0 is red, the low byte: Channel(0xFAC80A, 0) is 0x0A and Channel(0xFAC80A, 2) is 0xFA.
ULONG Channel(ULONG color, int i) { return color >> (8 * i) & 0xFF; }

// Position of the lowest set bit, 11 for 0xF800. The mask must not be zero, since the loop stops
// only at a set bit, so only the bitfield branches call this.
int Shift(ULONG mask) {
    int s = 0;
    while (!(mask >> s & 1)) ++s;
    return s;
}

// Colour (0x00BBGGRR) of a value, and the value of a colour.
ULONG RefColor(const Kind& k, ULONG v) {
    switch (k.mode) {
    case PAL_INDEXED: return kColors[v];
    case PAL_RGB: return v;
    // Swapping the outer bytes is its own inverse, so RefValue uses the same expression for the
    // way back.
    case PAL_BGR: return Channel(v, 2) | Channel(v, 1) << 8 | Channel(v, 0) << 16;
    default: {
        ULONG c = 0;
        for (int i = 0; i < 3; ++i) {
            double max = static_cast<double>(k.masks[i] >> Shift(k.masks[i]));
            double field = static_cast<double>((v & k.masks[i]) >> Shift(k.masks[i]));
            // Scales the field to 0..255 and rounds to nearest. Red 16 in 565 gives 16 * 255 / 31
            // = 131.6, so 132.
            c |= static_cast<ULONG>(std::lround(field * 255.0 / max)) << (8 * i);
        }
        return c;
    }
    }
}

ULONG RefValue(const Kind& k, ULONG c) {
    switch (k.mode) {
    case PAL_INDEXED: {
        // Nearest entry by squared distance over the three channels. bestD of -1 means nothing has
        // been tried yet, and the strict comparison lets the lowest index win a tie.
        ULONG best = 0;
        long bestD = -1;
        for (ULONG i = 0; i < kColors.size(); ++i) {
            long d = 0;
            for (int ch = 0; ch < 3; ++ch) {
                long diff =
                    static_cast<long>(Channel(c, ch)) - static_cast<long>(Channel(kColors[i], ch));
                d += diff * diff;
            }
            if (bestD < 0 || d < bestD) bestD = d, best = i;
        }
        return best;
    }
    case PAL_RGB: return c;
    case PAL_BGR: return Channel(c, 2) | Channel(c, 1) << 8 | Channel(c, 0) << 16;
    default: {
        ULONG v = 0;
        for (int i = 0; i < 3; ++i) {
            double max = static_cast<double>(k.masks[i] >> Shift(k.masks[i]));
            // The reverse scaling, also rounded to nearest. For 0x204080 in 565 the fields are red
            // 16, green 16 and blue 4, which make 0x8204; RefColor turns that back into 0x214184,
            // so a round trip may change the colour.
            v |= static_cast<ULONG>(std::lround(Channel(c, i) * max / 255.0)) << Shift(k.masks[i]);
        }
        return v;
    }
    }
}

std::unique_ptr<Palette> Make(const Kind& k) {
    if (k.mode == PAL_INDEXED) return std::make_unique<Palette>(kColors);
    return std::make_unique<Palette>(k.mode, k.masks[0], k.masks[1], k.masks[2]);
}

TEST(PaletteTest, TranslationBetweenEveryPairOfKinds) {
    LiveCounts before;
    for (const Kind& s : kKinds) {
        for (const Kind& d : kKinds) {
            SCOPED_TRACE(std::string(s.name) + " to " + d.name);
            // The palettes are declared before the translation, so it is destroyed first at the
            // end of each pass, and nothing should be left when the counts are compared after the
            // loops.
            auto sp = Make(s), dp = Make(d);
            ASSERT_NE(sp->get(), nullptr);
            Translation x(sp->get(), dp->get());
            ASSERT_NE(x.get(), nullptr);
            EXPECT_EQ(x.get()->iSrcType, s.mode);
            EXPECT_EQ(x.get()->iDstType, d.mode);
            bool indexed = s.mode == PAL_INDEXED;
            EXPECT_EQ((x.get()->flXlate & XO_TABLE) != 0, indexed);
            // The red mask is enough to tell 565 from 555. The two bgr kinds differ only in bitmap
            // format, so the translation between them still counts as trivial, while indexed to
            // indexed goes through a table.
            bool same = !indexed && s.mode == d.mode && s.masks[0] == d.masks[0];
            EXPECT_EQ((x.get()->flXlate & XO_TRIVIAL) != 0, same);
            EXPECT_EQ(x.get()->cEntries, indexed ? kColors.size() : 0u);

            Bitmap src(static_cast<LONG>(kColors.size()), 1, s.format);
            Bitmap dst(static_cast<LONG>(kColors.size()), 1, d.format);
            // An indexed source uses each palette position once; the others store the colour as
            // their own kind can hold it.
            for (ULONG i = 0; i < kColors.size(); ++i)
                src.Set(i, 0, indexed ? i : RefValue(s, kColors[i]));
            RECTL r = {0, 0, static_cast<LONG>(kColors.size()), 1};
            POINTL p = {0, 0};
            ASSERT_TRUE(EngCopyBits(dst.so(), src.so(), nullptr, x.get(), &r, &p));
            for (ULONG i = 0; i < kColors.size(); ++i) {
                ULONG sv = src.Get(i, 0);
                // Starts from the value read back, not from kColors[i], because a 16-bit source
                // has already lost precision. Both the single-value call and the copied pixel must
                // agree with it.
                ULONG expected = RefValue(d, RefColor(s, sv));
                EXPECT_EQ(XLATEOBJ_iXlate(x.get(), sv), expected) << "colour " << i;
                EXPECT_EQ(dst.Get(i, 0), expected) << "colour " << i;
                if (indexed) {
                    EXPECT_EQ(x.get()->pulXlate[i], expected);
                }
            }
        }
    }
    before.ExpectSame();
}

TEST(PaletteTest, BadPalettesFail) {
    ULONG colors[2] = {0, 0xFFFFFF};
    struct Case {
        ULONG mode, count;
        ULONG* colors;
        ULONG r, g, b;
    };
    const Case cases[] = {
        {PAL_INDEXED, 0, colors, 0, 0, 0},
        {PAL_INDEXED, 2, nullptr, 0, 0, 0},
        {PAL_BITFIELDS, 0, nullptr, 0xF800, 0, 0x1F},
        {PAL_BITFIELDS, 0, nullptr, 0xF0F0, 0x0F00, 0x000F},  // red not one run
        {PAL_BITFIELDS, 0, nullptr, 0xFF00, 0x0FF0, 0x000F},  // overlapping
        {PAL_CMYK, 0, nullptr, 0, 0, 0},
        {0x40, 0, nullptr, 0, 0, 0},
    };
    LiveCounts before;
    for (const Case& c : cases) {
        // A marker value shows that the call itself set the error, and that it was not left over
        // from the previous case.
        SetLastError(0xdeadbeef);
        EXPECT_EQ(EngCreatePalette(c.mode, c.count, c.colors, c.r, c.g, c.b), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(EngDeletePalette(nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    EXPECT_EQ(winplat::MakeTranslation(nullptr, nullptr), nullptr);
    before.ExpectSame();
}

TEST(PaletteTest, IndexedPaletteKeepsItsOwnCopyOfTheColours) {
    std::vector<ULONG> colors = {0x112233, 0x445566};
    HPALETTE h = EngCreatePalette(PAL_INDEXED, 2, colors.data(), 0, 0, 0);
    // Changing the caller's array after creation must not change the palette: entry 1 still has to
    // translate to 0x445566.
    colors[1] = 0;
    Palette rgb(PAL_RGB);
    Translation x(h, rgb.get());
    // The palette is deleted while the translation is still in use, so the lookup below cannot
    // depend on it.
    EXPECT_TRUE(EngDeletePalette(h));
    EXPECT_EQ(XLATEOBJ_iXlate(x.get(), 1), 0x445566u) << "outlives its palettes";
    // Without a translation object the value comes back unchanged.
    EXPECT_EQ(XLATEOBJ_iXlate(nullptr, 77), 77u);
}

}  // namespace
