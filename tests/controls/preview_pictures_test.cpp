// Pictures of the page-layout preview for a table of layout codes, without
// and with a watermark drawn by the watermark module, written where the
// tests leave their pictures; each is checked to show its page box.
#include <filesystem>
#include <memory>
#include <string>

#include "controls_fixture.h"
#include "modproto.h"
#include "uicontext.h"

namespace ctltest {
namespace {

class PreviewPicturesTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        const std::u16string path = std::u16string(kDriverDir) + u"tqwmark.dll";
        // The copy has to come before LoadLibraryW, which opens the file at that place. This form
        // of copy_file throws if the target exists, so the directory must not hold the library
        // yet.
        std::filesystem::copy_file(std::string(TQ_MODULE_DIR) + "/tqwmark.dll",
                                   winplat::HostPath(path));
        wmark_ = LoadLibraryW(path.c_str());
        // A fatal failure here skips the test body but not TearDown, which is why TearDown checks
        // its handles before using them.
        ASSERT_NE(wmark_, nullptr);
        auto enable = reinterpret_cast<PFN_ENABLEMODULE>(
            reinterpret_cast<void*>(GetProcAddress(wmark_, "EnableModule")));
        ASSERT_NE(enable, nullptr);
        DWORD count = 0;
        PVOID table = nullptr;
        ASSERT_TRUE(enable(EM_VERSION_UI, &count, &table));
        fns_ = static_cast<const WMFUNCTIONS*>(table);
        // The preview reaches the module through this pointer in the context's globals, while the
        // fixture calls the same table through fns_.
        globals_.pAuxTable = table;
        dm_ = std::make_unique<DRVDEVMODE>();
        dm_->dm.dmOrientation = DMORIENT_PORTRAIT;
        dm_->pd.pdOutputLength = 297;
        dm_->pd.pdOutputWidth = 210;
        uc_ = std::make_unique<UICONTEXT>();
        uc_->ucDevMode = dm_.get();
        uc_->ucGlobals = &globals_;
        uc_->ucEditWatermark = &wr_;
        uc_->ucWatermarkDraw = &draw_;
        std::filesystem::create_directories(TQ_PICTURE_DIR);
        winplat::RunUntilIdle();
    }
    // The windows go first, because a preview still alive could call into the library after it is
    // freed. Clearing parent_ tells the base class that its window is gone.
    void TearDown() override {
        if (parent_) DestroyWindow(parent_);
        parent_ = nullptr;
        if (wmark_) FreeLibrary(wmark_);
        ControlsTest::TearDown();
    }

    // A text mark, or none; the scale of a 240-pixel preview of A4 paper
    // (its 120-pixel width over 8.3 inches).
    void Mark(bool on, bool tile) {
        // Both records are zeroed for each mark. That removes the previous settings and also
        // terminates the strings, since the copies below leave out the final zero.
        wr_ = {};
        draw_ = {};
        const std::u16string text = u"DRAFT";
        if (on) std::copy(text.begin(), text.end(), wr_.wrText);
        draw_.bMode = on ? 1 : 0;
        draw_.bTile = tile ? 1 : 0;
        draw_.wSize = 72;
        draw_.wAngle = 30;
        draw_.crColor = RGB(255, 96, 96);
        draw_.bDensity = 255;
        draw_.bOpt3 = 1;
        // Tiles run right and down from the mark: start it at the top left.
        draw_.bPosition = wr_.wrAnchor = tile ? WM_ANCHOR_TOP_LEFT : WM_ANCHOR_CENTRE;
        std::copy(text.begin(), text.end(), draw_.szText);
        const std::u16string face = u"Arial";
        std::copy(face.begin(), face.end(), draw_.lfFont.lfFaceName);
        wr_.wrTileGapX = wr_.wrTileGapY = 20;
        // 120 pixels over 8.3 inches are 14.46 to the inch, passed as 14.
        fns_->pfnWmSelect(&draw_, 14);
        // The preview keeps this box from one paint to the next until it is cleared, so a box left
        // by the previous mark would otherwise be carried over.
        uc_->ucPvOriginRect = {};
    }

    HMODULE wmark_ = nullptr;
    const WMFUNCTIONS* fns_ = nullptr;
    DRVGLOBALS globals_{};
    std::unique_ptr<DRVDEVMODE> dm_;
    std::unique_ptr<UICONTEXT> uc_;
    WATERMARKREC wr_{};
    WMDRAWREC draw_{};
};

// Twelve layouts are drawn plain and with a single mark, and two of them tiled as well, which
// makes 26 pictures. The paper size and orientation stay the same throughout; just the code and
// the finishing change.
TEST_F(PreviewPicturesTest, LayoutCodesWithAndWithoutAWatermark) {
    const struct {
        const char16_t* code;
        BYTE finishKind, finishPosition;
    } cases[] = {
        {u"A00C00", 0, 0}, {u"B00M00", 0, 0}, {u"CB1C0A", 1, 2}, {u"DB2C0C", 2, 1},
        {u"EB3C0E", 3, 2}, {u"FB4M0G", 4, 1}, {u"MB5C0I", 6, 5}, {u"OB6C0K", 6, 3},
        {u"PB7C0B", 5, 2}, {u"K00C0A", 0, 0}, {u"L01M0E", 0, 0}, {u"S00M0D", 6, 4},
    };
    const struct {
        const char* suffix;
        bool on, tile;
    } marks[] = {{"", false, false}, {"_watermark", true, false}, {"_tiled", true, true}};
    for (const auto& c : cases) {
        // The codes are plain ASCII, so narrowing them unit by unit is lossless and gives a usable
        // file name.
        const std::string code(c.code, c.code + 6);
        dm_->pd.pdFinishOn = c.finishKind != 0;
        dm_->pd.pdFinishKind = c.finishKind;
        dm_->pd.pdFinishPosition = c.finishPosition;
        for (const auto& m : marks) {
            if (m.tile && code != "A00C00" && code != "B00M00") continue;
            Mark(m.on, m.tile);
            HWND pv =
                Control(ZML_CLASS_EXTBMP, 7, ZSS_CLICK | ZSS_KEYCOLOR, c.code, {0, 0, 240, 240});
            ASSERT_NE(pv, nullptr);
            // Without a context the preview paints nothing, so this must come before the picture
            // is taken.
            SendMessageW(pv, ZCM_SETCONTEXT, 0, reinterpret_cast<LPARAM>(uc_.get()));
            const std::string path =
                std::string(TQ_PICTURE_DIR) + "/preview_" + code + m.suffix + ".png";
            EXPECT_TRUE(winplat::WriteWindowPng(pv, false, path)) << path;
            EXPECT_FALSE(IsRectEmpty(&uc_->ucPvPageRect)) << code;
            // The mark's box is checked for a single mark alone; the plain picture has no text and
            // the tiled one repeats it.
            if (m.on && !m.tile) {
                EXPECT_FALSE(IsRectEmpty(&uc_->ucPvMarkRect)) << code;
            }
            // The next preview uses the same id and place, so this one has to be gone first.
            DestroyWindow(pv);
        }
    }
}

}  // namespace
}  // namespace ctltest
