// The module frame of tqemit.dll: EnableModule, the slot order of the
// function table, the answers for a NULL context and the context kinds.
#include "writer.h"
#include "writer_fixture.h"

namespace {

using tqtest::WriterTest;

TEST_F(WriterTest, EnableModuleChecksTheLevelOnly) {
    auto enable = reinterpret_cast<PFN_ENABLEMODULE>(
        reinterpret_cast<void*>(GetProcAddress(module_, "EnableModule")));
    struct Case {
        DWORD version;
        BOOL ok;
    };
    // The low word decides: 0x0101 passes with an empty high word, 0x0102 is refused, and 0x0101
    // in the high word does not help.
    const Case cases[] = {{EM_VERSION_DRAW, TRUE},
                          {EM_VERSION_UI, TRUE},
                          {0x00000101, TRUE},
                          {0x05000102, FALSE},
                          {0x01010000, FALSE}};
    for (const Case& c : cases) {
        // Both outputs start with known values, table with the address of count, so a refused call
        // can be shown to leave them untouched.
        DWORD count = 0xdeadbeef;
        PVOID table = &count;
        EXPECT_EQ(enable(c.version, &count, &table), c.ok) << std::hex << c.version;
        EXPECT_EQ(count, c.ok ? 30u : 0xdeadbeefu);
        // The module hands out its one table, the same pointer the fixture holds, not a copy.
        EXPECT_EQ(table, c.ok ? static_cast<PVOID>(const_cast<DLFUNCTIONS*>(dl_)) : &count);
    }
    auto disable = reinterpret_cast<PFN_DISABLEMODULE>(
        reinterpret_cast<void*>(GetProcAddress(module_, "DisableModule")));
    ASSERT_NE(disable, nullptr);
    disable();
}

TEST_F(WriterTest, TableHoldsTheExportsInSlotOrder) {
    // The position in this list is the slot number. A new slot needs its name here, and the 30
    // here, in the loop and in the EnableModule test raised together.
    const char* const names[30] = {
        "DlInitialize", "DlTerminate", "DlJobStart",    "DlJobEnd",     "DlPageStart",
        "DlPageEnd",    "DlAbort",     "DlGetInfo",     "DlControl",    "DlFontFlush",
        "DlFontQuery",  "DlFontCache", "DlPlayOverlay", "DlClipPath",   "DlRectangle",
        "DlFillRect",   "DlPolyline",  "DlPolygon",     "DlPolyBezier", "DlBeginNscan",
        "DlScanline",   "DlEndNscan",  "DlPixel",       "DlCharOut",    "DlStringOut",
        "DlStretchBlt", "DlBitBltEx",  "DlStartBitBlt", "DlBitBlt",     "DlEndBitBlt",
    };
    // Reads the table as a plain array of pointers, which works as long as it holds nothing but
    // function pointers from its first byte on.
    auto slots = reinterpret_cast<void* const*>(dl_);
    for (int i = 0; i < 30; i++)
        EXPECT_EQ(reinterpret_cast<void*>(GetProcAddress(module_, names[i])), slots[i]) << names[i];
    // GetProcAddress answers NULL for a name the module does not export.
    EXPECT_EQ(GetProcAddress(module_, "PoolAlloc"), nullptr) << "internal functions stay hidden";
    EXPECT_EQ(GetProcAddress(module_, "DirectCreate"), nullptr);
}

TEST_F(WriterTest, NullContextAnswers) {
    const DLFUNCTIONS& f = *dl_;
    DL_INITINFO* noInit = nullptr;
    EXPECT_EQ(f.pfnDlInitialize(noInit), nullptr);
    struct Case {
        const char* name;
        LONG result;
    };
    // The calls run while this array is being filled, so a crash on a NULL context happens here,
    // before the loop can print a name.
    const Case cases[] = {
        {"DlTerminate", f.pfnDlTerminate(nullptr)},
        {"DlJobStart", f.pfnDlJobStart(nullptr, nullptr)},
        {"DlJobEnd", f.pfnDlJobEnd(nullptr, nullptr)},
        {"DlPageStart", f.pfnDlPageStart(nullptr, nullptr)},
        {"DlPageEnd", f.pfnDlPageEnd(nullptr, nullptr)},
        {"DlAbort", f.pfnDlAbort(nullptr)},
        {"DlFontFlush", f.pfnDlFontFlush(nullptr)},
        {"DlFontQuery", f.pfnDlFontQuery(nullptr, nullptr)},
        {"DlFontCache", f.pfnDlFontCache(nullptr, nullptr)},
        {"DlRectangle", f.pfnDlRectangle(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)},
        {"DlFillRect", f.pfnDlFillRect(nullptr, nullptr, nullptr, nullptr, nullptr)},
        {"DlPolyline", f.pfnDlPolyline(nullptr, 0, nullptr, nullptr, nullptr, nullptr)},
        {"DlPolygon", f.pfnDlPolygon(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, 0)},
        {"DlPolyBezier",
         f.pfnDlPolyBezier(nullptr, 0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0)},
        {"DlBeginNscan", f.pfnDlBeginNscan(nullptr, nullptr, nullptr, nullptr, nullptr)},
        {"DlScanline", f.pfnDlScanline(nullptr, 0, nullptr, 0)},
        {"DlEndNscan", f.pfnDlEndNscan(nullptr)},
        {"DlPixel", f.pfnDlPixel(nullptr, 0, 0, nullptr)},
        {"DlCharOut", f.pfnDlCharOut(nullptr, 0, 0, nullptr, nullptr, 0, nullptr, nullptr)},
        {"DlStringOut",
         f.pfnDlStringOut(nullptr, 0, 0, nullptr, nullptr, nullptr, 0, nullptr, nullptr)},
        {"DlStretchBlt",
         f.pfnDlStretchBlt(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)},
        {"DlBitBltEx", f.pfnDlBitBltEx(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr)},
    };
    // For these functions 0 is the success answer, as the tests below show for DlTerminate, so a
    // NULL context has to give 1.
    for (const Case& c : cases) EXPECT_EQ(c.result, 1) << c.name;
    // The remaining functions answer in their own way: -1 from DlGetInfo and DlControl, a null
    // pointer from DlClipPath, and 0 from DlPlayOverlay and the three bit block calls.
    EXPECT_EQ(f.pfnDlGetInfo(nullptr, DLGI_STATUS, 0), -1);
    EXPECT_EQ(f.pfnDlControl(nullptr, DLOP_SETCOPIES, nullptr, 0), -1);
    EXPECT_EQ(f.pfnDlClipPath(nullptr, 1, 0, nullptr, nullptr), nullptr);
    EXPECT_EQ(f.pfnDlPlayOverlay(nullptr, nullptr, nullptr, 0, nullptr, nullptr, 0), 0);
    EXPECT_EQ(f.pfnDlStartBitBlt(nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), 0);
    EXPECT_EQ(f.pfnDlBitBlt(nullptr, 0), 0);
    EXPECT_EQ(f.pfnDlEndBitBlt(nullptr), 0);
}

TEST_F(WriterTest, KindBitsChooseTheDirectWriter) {
    struct Case {
        WORD kind;
        DWORD inclusive;
    };
    // Only the low four bits choose the kind; bit 0x100 makes rectangles inclusive.
    const Case cases[] = {{0x0000, 0}, {0x0103, 1}, {0x0100, 1}, {0x00F0, 0}, {0x000F, 0}};
    // Low bits 0, 3 and 15 all end up as kind 0, and 0x00F0 shows that bits 4 to 7 change neither
    // the kind nor the inclusive flag.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DLCONTEXT* ctx = Init(0x1F, nullptr, c.kind);
        ASSERT_NE(ctx, nullptr);
        // The context handed out is the start of the writer itself, so the cast reaches the whole
        // object, and head.pWriter must point back to the same address.
        auto* w = reinterpret_cast<DL_WRITER*>(ctx);
        EXPECT_EQ(w->head.wKind, 0);
        EXPECT_EQ(w->head.pWriter, w);
        EXPECT_EQ(w->fInclusive, c.inclusive);
        EXPECT_EQ(w->adwLimits[1], limits_[1]);
        // Each round ends its own context before the next one is created.
        EXPECT_EQ(dl_->pfnDlTerminate(ctx), 0);
    }
}

TEST_F(WriterTest, StubsAndRecorderAnswersOnADirectWriter) {
    DLCONTEXT* ctx = Init();
    ASSERT_NE(ctx, nullptr);
    // The same call gives 1 on a NULL context; with a live writer it gives 0 even though its other
    // arguments are null.
    EXPECT_EQ(dl_->pfnDlStretchBlt(ctx, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(dl_->pfnDlFontFlush(ctx), 0);
    // These three give 0 with or without a context, so their result does not tell the two apart.
    EXPECT_EQ(dl_->pfnDlStartBitBlt(ctx, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10), 0);
    EXPECT_EQ(dl_->pfnDlBitBlt(ctx, 1), 0);
    EXPECT_EQ(dl_->pfnDlEndBitBlt(ctx), 0);
    EXPECT_EQ(dl_->pfnDlTerminate(ctx), 0);
}

}  // namespace
