// Device fonts of tqdraw.dll: its font and glyph-set resources read back
// byte by byte, the device-font table, and the font hooks answered through
// the engine's font objects.
#include <gtest/gtest.h>
#include <winddi.h>

#include <climits>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "arena.h"
#include "devfont.h"
#include "hooks.h"
#include "pdev.h"
#include "prepare_root.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace {

const std::u16string kDriverDir = std::u16string(tqtools::kDriverFolder) + u"\\";

// Builds the little-endian value byte by byte, so the address needs no alignment. The top byte is
// widened before its shift because a value of 0x80 or more would not fit a signed int.
ULONG U32(const BYTE* p) { return p[0] | p[1] << 8 | p[2] << 16 | ULONG(p[3]) << 24; }
USHORT U16(const BYTE* p) { return USHORT(p[0] | p[1] << 8); }
LONG S32(const BYTE* p) { return LONG(U32(p)); }
// Brings back negative values through the 16-bit cast: the bytes A3 FF read as 0xFFA3, which is
// -93.
SHORT S16(const BYTE* p) { return SHORT(U16(p)); }

// Stops at a zero unit or when fewer than two bytes of the room remain, so a text without its
// terminator is not read past the end.
std::u16string Utf16At(const BYTE* p, size_t room) {
    std::u16string s;
    for (size_t i = 0; i + 1 < room && U16(p + i); i += 2) s += char16_t(U16(p + i));
    return s;
}

struct FaceRow {
    ULONG iFace;
    int id;
    std::u16string name;
    // Follows the Windows encoding: 0x11 is fixed pitch with the roman family, 0x21 fixed pitch
    // with the swiss family.
    BYTE pitchAndFamily;
    const char* glyphSet;
    ULONG slot;
};

// Faces count from 1. Those whose names begin with @, the Windows mark for vertical writing, name
// the J83V glyph set and use slot 1; the others use slot 0.
const FaceRow kFaces[] = {
    {1, 7, u"\u660E\u671D", 0x11, "ROMA;J83;KATA", 0},
    {2, 8, u"@\u660E\u671D", 0x11, "ROMA;J83V;KATA", 1},
    {3, 15, u"\uFF7A\uFF9E\uFF7C\uFF6F\uFF78", 0x21, "ROMA;J83;KATA", 0},
    {4, 16, u"@\uFF7A\uFF9E\uFF7C\uFF6F\uFF78", 0x21, "ROMA;J83V;KATA", 1},
};

// The hooks as the engine calls them.
PIFIMETRICS WINAPI QueryFont(DHPDEV d, ULONG_PTR f, ULONG i, ULONG_PTR* id) {
    // The driver's hooks take one more leading argument than the engine's function types. The
    // wrappers pass null for it, as the direct calls in these tests do.
    return DrvQueryFont(nullptr, d, f, i, id);
}
PVOID WINAPI QueryTree(DHPDEV d, ULONG_PTR f, ULONG i, ULONG m, ULONG_PTR* id) {
    return DrvQueryFontTree(nullptr, d, f, i, m, id);
}
LONG WINAPI QueryData(DHPDEV d, FONTOBJ* pfo, ULONG m, HGLYPH hg, GLYPHDATA* gd, PVOID pv,
                      ULONG cj) {
    return DrvQueryFontData(nullptr, d, pfo, m, hg, gd, pv, cj);
}

class DevFontTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        tqtools::RootReport report;
        // The root has to be prepared first, because the module is loaded from the driver folder
        // inside it.
        ASSERT_TRUE(tqtools::PrepareRoot(root_.path(), TQ_MODULE_DIR, &report)) << report.error;
        module_ = LoadLibraryW((kDriverDir + u"tqdraw.dll").c_str());
        ASSERT_NE(module_, nullptr);
        ASSERT_EQ(ArenaInit(), 0);
        // Both counts are taken after the module is loaded and the arena set up, so that these do
        // not show up as leaks in TearDown.
        heapBlocks_ = winplat::LiveHeapBlocks();
        arenaBlocks_ = DrvAllocLiveBlocks();
    }
    void TearDown() override {
        // Failures are switched off first, as a test that stopped halfway may have left one armed.
        winplat::FailHeapAt(0);
        SetDrvAllocFailure(0);
        // Fonts go before the table, since their hooks answer from dev_ and the table it holds.
        // The table may be null here if a test never built one.
        for (FONTOBJ* f : fonts_) winplat::DeleteFont(f);
        FreeDeviceFontTable(dev_.dvFontTable);
        // Has to come before ArenaRelease, while the arena can still be asked for its live blocks.
        // This is also what proves that the tests' tables and glyph sets were freed.
        EXPECT_EQ(DrvAllocLiveBlocks(), arenaBlocks_);
        EXPECT_EQ(winplat::LiveHeapBlocks(), heapBlocks_);
        ArenaRelease();
        if (module_) FreeLibrary(module_);
    }
    void Build() {
        ULONG count = 0;
        dev_.dvFontTable = BuildDeviceFontTable(module_, &count);
        ASSERT_NE(dev_.dvFontTable, nullptr);
        EXPECT_EQ(count, 4u);
    }
    // The handle given to the hooks is the address of dev_ itself, so a table stored there by
    // Build is the one they read.
    DHPDEV Dev() { return reinterpret_cast<DHPDEV>(&dev_); }
    // Face 1 at a scale of 1/20 pixel per font unit, turned by degrees.
    FONTOBJ* Font(double degrees, ULONG iFace = 1) {
        winplat::DeviceFontSpec spec;
        spec.queryFont = QueryFont;
        spec.queryTree = QueryTree;
        spec.queryData = QueryData;
        spec.dhpdev = Dev();
        spec.iFace = iFace;
        // The y axis of the device points down, hence the minus sign in m12: at 90 degrees the
        // baseline runs along (0, -1), which is up the page.
        double a = degrees * M_PI / 180, s = kScale;
        spec.m11 = s * std::cos(a);
        spec.m12 = -s * std::sin(a);
        spec.m21 = s * std::sin(a);
        spec.m22 = s * std::cos(a);
        FONTOBJ* f = winplat::MakeDeviceFont(spec);
        // Remembers the font for TearDown to delete, so tests must not delete it themselves. A
        // null result is handed back for the test to check.
        if (f) fonts_.push_back(f);
        return f;
    }
    const BYTE* Resource(int id, int type, ULONG* cb) {
        return static_cast<const BYTE*>(EngFindResource(module_, id, type, cb));
    }

    // Turns 500 font units into 25 pixels and the full 1000 into 50, the whole numbers the metric
    // tests expect.
    static constexpr double kScale = 0.05;
    HMODULE module_ = nullptr;
    PDEV dev_{};
    std::vector<FONTOBJ*> fonts_;
    size_t heapBlocks_ = 0;
    LONG arenaBlocks_ = 0;
};

TEST_F(DevFontTest, FontResourcesReadBackByteByByte) {
    for (const FaceRow& f : kFaces) {
        SCOPED_TRACE(f.id);
        ULONG cb = 0;
        const BYTE* r = Resource(f.id, 258, &cb);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(U32(r), cb);
        // The font metrics start at byte 592. Ahead of them lie the width table at 60, with 256
        // entries of two bytes, and five offsets at 572: 60 + 512 = 572 and 572 + 20 = 592.
        EXPECT_EQ(U32(r + 4), 592u);
        for (int i = 8; i < 60; i++) EXPECT_EQ(r[i], 0) << i;
        for (unsigned c = 0; c < 256; c++) {
            // The half-width codes are printable ASCII and the single-byte katakana. Other bytes,
            // lead bytes among them, have a width of 0 in this table.
            bool half = (c >= 0x20 && c <= 0x7E) || (c >= 0xA1 && c <= 0xDE);
            EXPECT_EQ(U16(r + 60 + 2 * c), half ? 500 : 0) << c;
        }
        for (int i = 0; i < 5; i++) {
            ULONG at = U32(r + 572 + 4 * i);
            // Checked before the string is read, because the offset comes from the resource and
            // counts from its start.
            ASSERT_LT(at, cb);
            EXPECT_STREQ(reinterpret_cast<const char*>(r + at), i ? "" : f.glyphSet);
        }
        const BYTE* ifi = r + 592;
        ULONG cjThis = U32(ifi);
        ASSERT_LE(592 + cjThis, cb);
        // The family, face and unique names, in the order of their offsets, all hold the same
        // text. These offsets count from the metrics, not from the resource.
        for (int dp : {8, 16, 20})
            EXPECT_EQ(Utf16At(ifi + U32(ifi + dp), cjThis - U32(ifi + dp)), f.name);
        EXPECT_EQ(Utf16At(ifi + U32(ifi + 12), cjThis - U32(ifi + 12)), u"Medium");
        EXPECT_EQ(ifi[44], 128);
        EXPECT_EQ(ifi[45], f.pitchAndFamily);
        EXPECT_EQ(U16(ifi + 46), 400);
        EXPECT_EQ(U32(ifi + 48), 0x18482038u);
        EXPECT_EQ(U16(ifi + 52), 0);
        EXPECT_EQ(U16(ifi + 54), 2);
        // In font units: an em of 1000 with 900 above the baseline and 100 below, average and
        // widest advances of 500 and 1000, then size and position of the underline and the
        // strikeout.
        const std::pair<int, SHORT> fwords[] = {{56, 1000}, {60, 900},  {62, 100},
                                                {76, 500},  {78, 1000}, {100, 46},
                                                {102, -93}, {104, 46},  {106, 450}};
        for (auto [at, v] : fwords) EXPECT_EQ(S16(ifi + at), v) << at;
        EXPECT_EQ(U16(ifi + 112), 0x20);
        EXPECT_EQ(U16(ifi + 114), 0xFFFD);
        EXPECT_EQ(U16(ifi + 116), 0x30FB);
        const LONG box[4] = {0, 900, 500, -100};
        for (int i = 0; i < 4; i++) EXPECT_EQ(S32(ifi + 144 + 4 * i), box[i]);
        // Bold, italic and bold italic.
        const BYTE* sim = ifi + U32(ifi + 24);
        // Weight, selection bits, average and widest advance. Bold widens both advances by one
        // unit, 500 to 501 and 1000 to 1001; italic leaves them alone, and the third row combines
        // the two.
        const USHORT diffs[3][4] = {
            {700, 0x20, 501, 1001}, {400, 0x01, 500, 1000}, {700, 0x21, 501, 1001}};
        for (int i = 0; i < 3; i++) {
            // The three offsets count from the simulation block itself, not from the metrics
            // around it.
            const BYTE* d = sim + U32(sim + 4 * i);
            ASSERT_LE(d + 20, ifi + cjThis);
            for (int k = 0; k < 4; k++) EXPECT_EQ(U16(d + 4 + 2 * k), diffs[i][k]) << i;
        }
    }
}

// The handles point into the resource and are not owned, so a run is valid while the module stays
// loaded.
struct GlyphRun {
    USHORT low, count;
    const BYTE* handles;
};

std::vector<GlyphRun> ReadRuns(const BYTE* r, ULONG cb) {
    std::vector<GlyphRun> runs;
    ULONG cRuns = U32(r + 12);
    // The handles of all runs follow the run table, four bytes for each. With two runs they begin
    // at 16 + 16 = 32, and if the first has 95 characters, the second's begin at 32 + 380 = 412.
    const BYTE* h = r + 16 + 8 * cRuns;
    for (ULONG i = 0; i < cRuns; i++) {
        runs.push_back({U16(r + 16 + 8 * i), U16(r + 18 + 8 * i), h});
        h += 4 * runs.back().count;
    }
    // The last handle has to end exactly where the resource does, which ties the run counts to the
    // size.
    EXPECT_EQ(h, r + cb);
    return runs;
}

TEST_F(DevFontTest, GlyphSetResourcesAreOrderedRunsOfCodes) {
    for (int id : {2, 3}) {
        SCOPED_TRACE(id);
        ULONG cb = 0;
        const BYTE* r = Resource(id, 260, &cb);
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(U32(r), cb);
        ULONG total = 0, next = 0;
        for (const GlyphRun& run : ReadRuns(r, cb)) {
            // Runs may touch but not overlap or go backwards. The sum is kept in 32 bits, so a run
            // that ends at 0xFFFF does not wrap to 0.
            EXPECT_GE(run.low, next);
            EXPECT_GT(run.count, 0);
            next = run.low + run.count;
            total += run.count;
        }
        EXPECT_EQ(U32(r + 8), total);
    }
}

// Every handle of the Japanese set is the code page 932 code of its
// character.
TEST_F(DevFontTest, JapaneseGlyphHandlesConvertBackThroughCodePage932) {
    ULONG cb = 0;
    const BYTE* r = Resource(2, 260, &cb);
    ASSERT_NE(r, nullptr);
    std::u16string seen;
    for (const GlyphRun& run : ReadRuns(r, cb))
        for (USHORT i = 0; i < run.count; i++) {
            ULONG hg = U32(run.handles + 4 * i);
            // A double-byte handle has its lead byte on top: 0x889F becomes 88 9F. For a
            // single-byte one such as 0x41 the upper byte is 0, so the conversion starts at the
            // second byte.
            char bytes[2] = {char(hg >> 8), char(hg)};
            int n = hg > 0xFF ? 2 : 1;
            WCHAR c = 0;
            // The flag makes an invalid code fail the call instead of turning into a default
            // character, and exactly one character must come out.
            ASSERT_EQ(MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, n == 2 ? bytes : bytes + 1, n,
                                          &c, 1),
                      1)
                << std::hex << hg;
            ASSERT_EQ(c, WCHAR(run.low + i)) << std::hex << hg;
            seen += c;
        }
    // Without these samples an empty set would pass the loop above. They are a letter, the fonts'
    // default character U+30FB and characters from the face names.
    for (char16_t c : {u'A', u'\u30FB', u'\u660E', u'\u671D', u'\uFF7A'})
        EXPECT_NE(seen.find(c), std::u16string::npos) << int(c);
}

TEST_F(DevFontTest, QueryFontByFaceIndex) {
    Build();
    for (ULONG face : {0u, 5u}) {
        // Starts at 7 to show that the hook writes 0 even when it fails.
        ULONG_PTR id = 7;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(DrvQueryFont(nullptr, Dev(), 0, face, &id), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(id, 0u);
    }
    SetLastError(0xdeadbeef);
    EXPECT_EQ(DrvQueryFont(nullptr, nullptr, 0, 1, nullptr), nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    for (const FaceRow& f : kFaces)
        for (int call = 0; call < 2; call++) {
            ULONG_PTR id = 7;
            IFIMETRICS* ifi = DrvQueryFont(nullptr, Dev(), 0, f.iFace, &id);
            ASSERT_NE(ifi, nullptr);
            EXPECT_EQ(id, 0u);
            // Compared with 0x18482038 in the resource, bit 0x200000 has been added and bit 0x10
            // taken away.
            EXPECT_EQ(ifi->flInfo, 0x18682028u);
            auto* name = reinterpret_cast<const char16_t*>(reinterpret_cast<BYTE*>(ifi) +
                                                           ifi->dpwszFamilyName);
            EXPECT_EQ(std::u16string(name), f.name);
            EXPECT_EQ(dev_.dvFontTable->aFonts[f.iFace - 1].ulSlot, f.slot);
        }
}

TEST_F(DevFontTest, FacesShareOneGlyphSetFreedOnce) {
    Build();
    // Face 2 is asked first, then all four must return the same block, although faces 2 and 4 have
    // another slot than 1 and 3. That it is freed once shows in TearDown's block counts.
    auto* a =
        static_cast<FD_GLYPHSET*>(DrvQueryFontTree(nullptr, Dev(), 0, 2, QFT_GLYPHSET, nullptr));
    ASSERT_NE(a, nullptr);
    for (ULONG face = 1; face <= 4; face++)
        EXPECT_EQ(DrvQueryFontTree(nullptr, Dev(), 0, face, QFT_GLYPHSET, nullptr), a);
    // The native runs point into the block, one handle after another.
    const BYTE* end = reinterpret_cast<const BYTE*>(a) + a->cjThis;
    ULONG total = 0;
    for (ULONG i = 0; i < a->cRuns; i++) {
        const WCRUN& run = a->awcrun[i];
        EXPECT_LE(reinterpret_cast<const BYTE*>(run.phg + run.cGlyphs), end);
        if (i + 1 < a->cRuns) {
            EXPECT_EQ(run.phg + run.cGlyphs, a->awcrun[i + 1].phg);
        }
        if (run.wcLow == 0x20) {
            // ASCII handles equal their codes: A is entry 0x41 - 0x20 = 33 of the run that starts
            // at the space.
            EXPECT_EQ(run.phg[u'A' - 0x20], 0x41u);
        }
        total += run.cGlyphs;
    }
    EXPECT_EQ(total, a->cGlyphsSupported);
    auto* pairs = static_cast<FD_KERNINGPAIR*>(
        DrvQueryFontTree(nullptr, Dev(), 0, 1, QFT_KERNPAIRS, nullptr));
    ASSERT_NE(pairs, nullptr);
    // The list is just its terminator, a pair of zeros, so the fonts have no kerning but the
    // answer is still a valid pointer.
    EXPECT_EQ(pairs->wcFirst, 0);
    EXPECT_EQ(pairs->wcSecond, 0);
    for (ULONG mode : {ULONG(QFT_LIGATURES), 0u}) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(DrvQueryFontTree(nullptr, Dev(), 0, 1, mode, nullptr), nullptr);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(DrvQueryFontTree(nullptr, Dev(), 0, 5, QFT_GLYPHSET, nullptr), nullptr);
}

// A module without the font resources, and memory running out at each
// allocation: no table and nothing left behind.
TEST_F(DevFontTest, BuildFailsCleanly) {
    HMODULE other = LoadLibraryW((kDriverDir + u"tqemit.dll").c_str());
    ASSERT_NE(other, nullptr);
    ULONG count = 0;
    EXPECT_EQ(BuildDeviceFontTable(other, &count), nullptr);
    // The number of faces is reported even when no table could be built, so callers have to go by
    // the pointer.
    EXPECT_EQ(count, 4u);
    FreeLibrary(other);
    SetDrvAllocFailure(1);
    EXPECT_EQ(BuildDeviceFontTable(module_, &count), nullptr);
    SetDrvAllocFailure(0);
    // Each round fails a later heap allocation of the build, so each partly built state has to be
    // taken apart again.
    for (unsigned long nth = 1; nth <= 4; nth++) {
        SCOPED_TRACE(nth);
        winplat::FailHeapAt(nth);
        EXPECT_EQ(BuildDeviceFontTable(module_, &count), nullptr);
        winplat::FailHeapAt(0);
        EXPECT_EQ(winplat::LiveHeapBlocks(), heapBlocks_);
        EXPECT_EQ(DrvAllocLiveBlocks(), arenaBlocks_);
    }
    Build();
    // The glyph set is allocated on first request and not by Build. The first request fails here,
    // and the next one succeeds without a reset, so the failure strikes once and is not remembered
    // by the table.
    SetDrvAllocFailure(1);
    EXPECT_EQ(GetFaceGlyphSet(dev_.dvFontTable, 1), nullptr);
    EXPECT_NE(GetFaceGlyphSet(dev_.dvFontTable, 2), nullptr);
    FreeDeviceFontTable(nullptr);
}

TEST(DeviceCharWidth, HalfAndFullWidthCodes) {
    std::vector<BYTE> res(DEVFONTRES_IFI + sizeof(IFIMETRICS));
    // Points into the buffer, so the two widths set through it are the ones GetDeviceCharWidth
    // reads.
    IFIMETRICS* ifi = DeviceFontMetrics(res.data());
    ifi->fwdAveCharWidth = 500;
    ifi->fwdMaxCharInc = 1000;
    // Codes up to 0xFF take the average width and larger ones the widest, except from 0x8540 to
    // 0x8640, where the tested codes are half width. 0x8440 and 0x8641 test the two sides of that
    // stretch.
    const std::pair<ULONG, LONG> cases[] = {{0x41, 500},    {0xFF, 500},   {0x100, 1000},
                                            {0x889F, 1000}, {0x8640, 500}, {0x8641, 1000},
                                            {0x8540, 500},  {0x85FF, 500}, {0x8440, 1000}};
    for (auto [code, width] : cases) EXPECT_EQ(GetDeviceCharWidth(res.data(), code), width) << code;
}

// The exact ceiling of the square root, by bisection in 128 bits.
unsigned long long CeilSqrt(unsigned __int128 n) {
    // The largest sum, two squares of 2^31, is 2^63, whose root is below 2^32, so the answer lies
    // in this range. The loop narrows it to the smallest number whose square is at least n; for n
    // = 2 that is 2.
    unsigned long long lo = 0, hi = 1ull << 32;
    while (lo < hi) {
        unsigned long long mid = lo + (hi - lo) / 2;
        if (static_cast<unsigned __int128>(mid) * mid >= n)
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

TEST(VectorLength, ExactCeilingOfTheLength) {
    // Chosen for their edges: INT_MIN has no positive counterpart in 32 bits, and 46341 is the
    // first number whose square no longer fits a signed 32-bit value.
    std::vector<std::pair<LONG, LONG>> cases = {{0, 0},
                                                {3, 4},
                                                {-3, 4},
                                                {1, 1},
                                                {0, -7},
                                                {-7, 0},
                                                {INT_MAX, 0},
                                                {INT_MIN, 0},
                                                {0, INT_MIN},
                                                {INT_MAX, INT_MAX},
                                                {INT_MIN, INT_MIN},
                                                {INT_MIN, 1},
                                                {46341, 46341},
                                                {65535, 65536}};
    unsigned long long x = 12345;
    for (int i = 0; i < 2000; i++) {
        // A generator with a fixed start, wrapping at 64 bits, gives the same 2000 pairs in every
        // run. The changing shift takes the second number from different bits.
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        cases.push_back({LONG(x >> 32), LONG(x >> (i % 32))});
    }
    for (auto [a, b] : cases) {
        // Widened before the sign is dropped, since the absolute value of INT_MIN does not fit a
        // LONG.
        unsigned __int128 n =
            static_cast<unsigned __int128>(std::llabs(LONGLONG(a))) * std::llabs(LONGLONG(a)) +
            static_cast<unsigned __int128>(std::llabs(LONGLONG(b))) * std::llabs(LONGLONG(b));
        EXPECT_EQ(VectorLength(a, b), CeilSqrt(n)) << a << " " << b;
    }
}

// Glyph measures at 1/20 pixel per font unit: 28.4 values of whole pixels.
TEST_F(DevFontTest, GlyphMetricsByCode) {
    Build();
    FONTOBJ* pfo = Font(0);
    ASSERT_NE(pfo, nullptr);
    const std::pair<HGLYPH, LONG> cases[] = {{0x41, 25}, {0x889F, 50}, {0x8640, 25}, {0x8540, 25}};
    for (auto [hg, px] : cases) {
        SCOPED_TRACE(hg);
        GLYPHDATA gd;
        // Filled with a pattern so that a field the hook fails to write does not pass as 0.
        std::memset(&gd, 0x5A, sizeof gd);
        EXPECT_EQ(DrvQueryFontData(nullptr, Dev(), pfo, QFD_GLYPHANDBITMAP, hg, &gd, nullptr, 0),
                  0);
        EXPECT_EQ(gd.hg, hg);
        // 28.4 values hold sixteenths of a pixel: 500 units make 25 pixels, stored as 400. The
        // ascent of 900 units gives 45 pixels and the descent of 100 gives 5.
        EXPECT_EQ(gd.fxD, px * 16);
        EXPECT_EQ(gd.fxA, 0);
        EXPECT_EQ(gd.fxAB, px * 16);
        EXPECT_EQ(gd.fxInkTop, 45 * 16);
        EXPECT_EQ(gd.fxInkBottom, -5 * 16);
        EXPECT_EQ(gd.ptqD.x.HighPart, px * 16);
        EXPECT_EQ(gd.ptqD.x.LowPart, 0u);
        EXPECT_EQ(gd.ptqD.y.HighPart, 0);
    }
    EXPECT_EQ(DrvQueryFontData(nullptr, Dev(), pfo, QFD_GLYPHANDBITMAP, 0x41, nullptr, nullptr, 0),
              0);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(DrvQueryFontData(nullptr, Dev(), pfo, QFD_GLYPHANDOUTLINE, 0x41, nullptr, nullptr, 0),
              -1);
    // The unsupported mode returns -1 but leaves the last error alone, unlike the bad face numbers
    // below.
    EXPECT_EQ(GetLastError(), 0xdeadbeefu);
    // A copy, so that changing the face number does not touch the font that TearDown will delete.
    FONTOBJ other = *pfo;
    for (ULONG face : {0u, 5u}) {
        other.iFace = face;
        SetLastError(0xdeadbeef);
        EXPECT_EQ(DrvQueryFontData(nullptr, Dev(), &other, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0),
                  -1);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    EXPECT_EQ(DrvQueryFontData(nullptr, nullptr, pfo, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0), -1);
}

TEST_F(DevFontTest, MaxExtentsTurnWithTheFont) {
    Build();
    // Expected unit vectors along the baseline and at right angles to it. A quarter turn takes the
    // baseline from (1, 0) to (0, -1) and the side from (0, -1) to (-1, 0).
    const struct {
        double degrees;
        FLOATL baseX, baseY, sideX, sideY;
    } cases[] = {{0, 1, 0, 0, -1}, {90, 0, -1, -1, 0}, {180, -1, 0, 0, 1}, {270, 0, 1, 1, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.degrees);
        FONTOBJ* pfo = Font(c.degrees);
        ASSERT_NE(pfo, nullptr);
        FD_DEVICEMETRICS dm;
        std::memset(&dm, 0x5A, sizeof dm);
        const ULONG untouched = dm.cyMax;
        // With no buffer the call returns the size needed, 124 bytes, which is also what it
        // returns after filling one.
        ASSERT_EQ(DrvQueryFontData(nullptr, Dev(), pfo, QFD_MAXEXTENTS, 0, nullptr, nullptr, 0),
                  124);
        ASSERT_EQ(DrvQueryFontData(nullptr, Dev(), pfo, QFD_MAXEXTENTS, 0, nullptr, &dm, sizeof dm),
                  124);
        EXPECT_NEAR(dm.pteBase.x, c.baseX, 1e-4);
        EXPECT_NEAR(dm.pteBase.y, c.baseY, 1e-4);
        EXPECT_NEAR(dm.pteSide.x, c.sideX, 1e-4);
        EXPECT_NEAR(dm.pteSide.y, c.sideY, 1e-4);
        EXPECT_EQ(dm.flRealizedType, 0u);
        EXPECT_EQ(dm.cxMax, 50u);
        // Zero tells the engine that there is no common advance, as half and full widths mix in
        // one font.
        EXPECT_EQ(dm.lD, 0);
        EXPECT_EQ(dm.fxMaxAscender, 45 * 16);
        EXPECT_EQ(dm.fxMaxDescender, 5 * 16);
        // The hook leaves cyMax as it found it, so the fill pattern has to survive.
        EXPECT_EQ(dm.cyMax, untouched);
        EXPECT_EQ(dm.ptlSOThickness.x, dm.ptlULThickness.x);
        EXPECT_EQ(dm.ptlSOThickness.y, dm.ptlULThickness.y);
        // Checked for the upright font, where the line positions lie wholly in y. Below the
        // baseline is positive, so the strikeout comes out negative: 450 units are 22.5 pixels,
        // hence -23.
        if (c.degrees == 0) {
            // 93, -450 and 46 font units, rounded halves away from zero.
            EXPECT_EQ(dm.ptlUnderline1.y, 5);
            EXPECT_EQ(dm.ptlStrikeOut.y, -23);
            EXPECT_EQ(dm.ptlULThickness.y, 2);
        }
    }
}

TEST_F(DevFontTest, MaxExtentsIntoASmallBufferWritesNothing) {
    Build();
    FONTOBJ* pfo = Font(0);
    ASSERT_NE(pfo, nullptr);
    // The buffer has the full 124 bytes but is announced as 123, so a partial write would show in
    // the pattern.
    std::vector<BYTE> buf(124, 0xCD);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(DrvQueryFontData(nullptr, Dev(), pfo, QFD_MAXEXTENTS, 0, nullptr, buf.data(), 123),
              -1);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INSUFFICIENT_BUFFER));
    for (BYTE b : buf) EXPECT_EQ(b, 0xCD);
}

TEST(GlyphMode, BitmapsForEveryFont) {
    FONTOBJ fo{};
    for (FLONG type : {0u, ULONG(FO_TYPE_DEVICE), ULONG(FO_TYPE_TRUETYPE)}) {
        fo.flFontType = type;
        EXPECT_EQ(DrvGetGlyphMode(nullptr, nullptr, &fo), ULONG(FO_GLYPHBITS));
    }
    // A null font object gets the same answer, so the mode cannot depend on the font.
    EXPECT_EQ(DrvGetGlyphMode(nullptr, nullptr, nullptr), ULONG(FO_GLYPHBITS));
}

}  // namespace
