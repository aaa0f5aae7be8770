// The watermark form and the previews' selection: the drawing record built
// from a list entry, the preview scale, the form file names, and the form
// printed through a printer DC of the prepared root's printer, judged by the
// record-file reader, the CreateDCW record and the state file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "defaults.h"
#include "frame.h"
#include "modproto.h"
#include "paper.h"
#include "prepare_root.h"
#include "record_file.h"
#include "support/temp_root.h"
#include "support/watermark_entry.h"
#include "utils.h"
#include "winplat_test.h"
#include "wmform.h"
#include "wmlist.h"

namespace {

constexpr char16_t kWorkFolder[] = u"C:\\_keslc";
constexpr char16_t kIni[] = u"C:\\_keslc\\zntw40.ini";
constexpr DWORD kFinishedForm = 0x101;  // format word of a completely written form file

// Reads a fixed-size field up to its first NUL, or up to max characters when there is none, so a
// field filled to the end is still compared without running past it.
std::u16string Text(const WCHAR* s, size_t max) {
    return std::u16string(s, std::find(s, s + max, u'\0'));
}

// The context holds pointers to the fixture's own record_, core_, list_ and draw_, so a test
// changes the input by assigning to these members and reads the results from the same places.
// Tests that must show nothing changed copy record_ or draw_ first and compare the bytes
// afterwards.
class WmFormTest : public tqtest::RootTest {
protected:
    // The order matters: the prepared root supplies the printer name that is opened and put into
    // the record, and the drawing module's table must be in core_ before anything is built or
    // selected through it. A failed ASSERT here skips the test body, but TearDown still runs.
    void SetUp() override {
        tqtools::RootReport report;
        ASSERT_TRUE(tqtools::PrepareRoot(root_.path(), TQ_MODULE_DIR, &report)) << report.error;
        printerName_ = report.printer;
        ASSERT_TRUE(OpenPrinterW(printerName_.data(), &printer_, nullptr));
        model_ = DmCreateModelRecord();
        ASSERT_NE(model_, nullptr);
        core_.pModelRec = model_;
        LoadDrawingModule();
        // A fatal failure inside LoadDrawingModule returns from that helper alone, so the table is
        // tested again here to stop the setup as well.
        ASSERT_NE(core_.pAuxTable, nullptr);
        WStrNCpy(record_.dm.dmDeviceName, printerName_.c_str(), CCHDEVICENAME);
        DmBuildDefaultDevMode(&core_, &record_);
        // The expected scales further down are worked out with this 600 dpi. The preview scale
        // test puts its own value in dmPrintQuality for each case.
        record_.dm.dmPrintQuality = record_.dm.dmYResolution = 600;
        DmSetPaperSize(&core_, &record_, DMPAPER_A4);
        record_.pd.pdWatermarkOn = 1;
        list_[0] = tqtest::TextWatermark(u"COPY");
        list_[1] = tqtest::TextWatermark(u"DRAFT");
        // make_unique value-initialises the context, so fields not set below start at zero. ucMode
        // is one of them: tests that leave it alone run without DM_UPDATE.
        context_ = std::make_unique<UICONTEXT>();
        context_->ucDevMode = &record_;
        context_->ucGlobals = &core_;
        context_->ucPrinter = printer_;
        context_->ucWatermarkList = list_;
        context_->ucWatermarkCount = 2;
        context_->ucWatermarkDraw = &draw_;
        // Forgets the print calls made during setup, so a test that looks at the created DCs sees
        // those of its own calls.
        winplat::ResetPrintCalls();
    }
    // Disarms the heap failure first, since a test may end with one still pending and the releases
    // below must not meet it. The module and the printer are tested before release because setup
    // may have stopped before either was obtained.
    void TearDown() override {
        winplat::FailHeapAt(0);
        winplat::ResetPrintCalls();
        if (core_.hAuxModule) FreeLibrary(core_.hAuxModule);
        if (printer_) ClosePrinter(printer_);
        GlobalFree(model_);
    }

    void LoadDrawingModule() {
        core_.hAuxModule =
            LoadLibraryW((std::u16string(tqtools::kDriverFolder) + u"\\tqwmark.dll").c_str());
        ASSERT_NE(core_.hAuxModule, nullptr);
        // The cast goes through void* because GetProcAddress returns a generic function pointer,
        // and a direct cast between unlike function types draws a compiler warning.
        auto enable = reinterpret_cast<PFN_ENABLEMODULE>(
            reinterpret_cast<void*>(GetProcAddress(core_.hAuxModule, "EnableModule")));
        ASSERT_NE(enable, nullptr);
        DWORD count = 0;
        ASSERT_TRUE(enable(EM_VERSION_UI, &count, &core_.pAuxTable));
    }
    // The scale the drawing module holds.
    WORD SelectedScale() const {
        auto* module = static_cast<const WMFUNCTIONS*>(core_.pAuxTable);
        // Passes no drawing record and takes the scale from the high word of the returned value.
        // This is how the tests see which selection the module was left with.
        return HIWORD(module->pfnWmSelect(nullptr, 1));
    }

    std::string Host(const std::u16string& path) const { return winplat::HostPath(path); }
    // Compares the first two bytes of the state file and no more; the third one that
    // SetState("010") writes is not looked at.
    std::string StateBytes() const {
        return tqtest::ReadHostFile(Host(u"C:\\_keslc\\zntc40.syn")).substr(0, 2);
    }
    void SetState(const std::string& bytes) {
        tqtest::WriteHostFile(Host(u"C:\\_keslc\\zntc40.syn"), bytes);
    }
    static std::u16string Counter() {
        WCHAR text[32];
        GetPrivateProfileStringW(u"Watermark File", u"NEXT", u"<none>", text, 32, kIni);
        return text;
    }
    static void SetCounter(const std::u16string& value) {
        ASSERT_TRUE(WritePrivateProfileStringW(u"Watermark File", u"NEXT", value.c_str(), kIni));
    }
    std::u16string OverlayFile() const { return Text(record_.pd.pdOverlayFile, 260); }
    recfile::FormFile ReadForm(const std::u16string& path) const {
        std::string bytes = tqtest::ReadHostFile(Host(path));
        return recfile::ReadFormFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    }

    // Stays open for the whole test, so it is the one live printer handle left when rendering has
    // closed its own.
    HANDLE printer_ = nullptr;
    std::u16string printerName_;
    MODELREC* model_ = nullptr;
    // Zeroed at the start, which lets TearDown tell from a null hAuxModule that the module was
    // never loaded.
    DRVGLOBALS core_{};
    DRVDEVMODE record_{};
    WATERMARKREC list_[2]{};
    WMDRAWREC draw_{};
    std::unique_ptr<UICONTEXT> context_;
};

// ---- The drawing record ----

TEST_F(WmFormTest, DrawingRecordCarriesTheEntry) {
    WATERMARKREC e = tqtest::TextWatermark(u"COPY");
    e.wrPosX = 50;
    e.wrPosY = -25;
    e.wrTileGapX = 12;
    e.wrTileGapY = -3;
    e.wrAnchor = WM_ANCHOR_TOP_RIGHT;
    e.wrTile = 1;
    e.wrExtra = 1;
    e.wrPages = 3;
    e.wrStyle = 2;
    e.wrFrame = 1;
    // The 96 is the scale: it enters the position arithmetic checked below and is also what the
    // module must hold afterwards.
    ASSERT_EQ(BuildWatermarkDraw(&core_, context_.get(), &e, 96, 1), 0);
    const WMDRAWREC& r = draw_;
    EXPECT_EQ(r.bMode, 1);
    EXPECT_EQ(r.bType, WR_TYPE_TEXT);
    EXPECT_EQ(r.bOpt1, 1);
    EXPECT_EQ(r.bOpt2, 3);
    // Integer division cuts at each step, so the order of the factors counts: 50 * 100 / 254 is
    // 19, times 96 is 1824, and a tenth of that is 182.
    EXPECT_EQ(r.lX, 50 * 100 / 254 * 96 / 10);
    // Negative offsets are cut towards zero: -2500 / 254 is -9, times 96 is -864, and the result
    // is -86.
    EXPECT_EQ(r.lY, -25 * 100 / 254 * 96 / 10);
    // The angle of 45 and the size of 72 are not set above; they come from the TextWatermark
    // helper.
    EXPECT_EQ(r.wAngle, 45);
    EXPECT_EQ(r.wStyle, 2);
    EXPECT_EQ(r.wSize, 72);
    EXPECT_EQ(r.bTile, 1);
    EXPECT_EQ(r.bOpt3, 1);
    EXPECT_EQ(r.bPosition, WM_ANCHOR_TOP_RIGHT);
    EXPECT_EQ(Text(r.szText, WR_TEXT_CHARS), u"COPY");
    // The tile gaps go to the private part of the printer record, not to the drawing record, at
    // ten times the entry's value and with their sign kept.
    EXPECT_EQ(record_.pd.pdWatermarkGapX, 120);
    EXPECT_EQ(record_.pd.pdWatermarkGapY, -30);
    EXPECT_EQ(SelectedScale(), 96);
}

TEST_F(WmFormTest, ColourIsLightenedByTheDensity) {
    // A channel at zero rises to 255 - density and a full one stays at 255. Green at density 155
    // becomes (100, 255, 100), and density 0 turns any of the colours white. Colour numbers 7 and
    // 200 are drawn as black, so 200 at density 235 gives (20, 20, 20).
    const struct {
        BYTE color, density;
        COLORREF expected;
    } cases[] = {
        {0, 255, RGB(0, 0, 0)},     {1, 255, RGB(255, 0, 0)},     {3, 255, RGB(0, 0, 255)},
        {6, 255, RGB(255, 255, 0)}, {2, 155, RGB(100, 255, 100)}, {4, 0, RGB(255, 255, 255)},
        {7, 255, RGB(0, 0, 0)},     {200, 235, RGB(20, 20, 20)},
    };
    for (const auto& c : cases) {
        // Cast to int because a BYTE would be printed as a character.
        SCOPED_TRACE(int(c.color));
        WATERMARKREC e = tqtest::TextWatermark(u"X");
        e.wrColor = c.color;
        e.wrDensity = c.density;
        ASSERT_EQ(BuildWatermarkDraw(&core_, context_.get(), &e, 1, 1), 0);
        EXPECT_EQ(draw_.crColor, c.expected);
        // The entry's own colour number and density are passed on unchanged beside the computed
        // colour, even for a number such as 200 that is drawn as black.
        EXPECT_EQ(draw_.bColor, c.color);
        EXPECT_EQ(draw_.bDensity, c.density);
    }
}

TEST_F(WmFormTest, BitmapPathGoesAsAnsiText) {
    // Zeroing the entry also supplies the terminator, as the copy below writes just the path's
    // characters.
    WATERMARKREC e{};
    e.wrType = WR_TYPE_BITMAP;
    const std::u16string path = u"C:\\pictures\\mark.bmp";
    std::copy(path.begin(), path.end(), e.wrText);
    ASSERT_EQ(BuildWatermarkDraw(&core_, context_.get(), &e, 1, 1), 0);
    // WM_TYPE_ANSI is added to the type to tell the module that the text is in szTextA rather than
    // in szText.
    EXPECT_EQ(draw_.bType, WR_TYPE_BITMAP | WM_TYPE_ANSI);
    EXPECT_STREQ(draw_.szTextA, "C:\\pictures\\mark.bmp");
}

// The screen font of the same face is taken whole; another spelling or a
// face past the field's size is only named, always terminated.
TEST_F(WmFormTest, FontIsTheScreenFontOfTheSameFace) {
    const struct {
        const char* name;
        std::u16string face;
        bool matched;
        std::u16string expected;
    } cases[] = {
        {"same face", u"Arial", true, u"Arial"},
        {"other case", u"arial", false, u"arial"},
        {"unknown", u"No Such Face", false, u"No Such Face"},
        {"63 characters", std::u16string(63, u'F'), false, std::u16string(31, u'F')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WATERMARKREC e = tqtest::TextWatermark(u"X");
        // Clears the helper's font name first, so no rest of it follows a shorter face.
        std::fill(std::begin(e.wrFontName), std::end(e.wrFontName), 0);
        std::copy(c.face.begin(), c.face.end(), e.wrFontName);
        ASSERT_EQ(BuildWatermarkDraw(&core_, context_.get(), &e, 1, 1), 0);
        const LOGFONTW& f = draw_.lfFont;
        // LF_FACESIZE is 32, so the 63-character face is cut to 31 characters and the last element
        // stays the terminator.
        EXPECT_EQ(Text(f.lfFaceName, LF_FACESIZE), c.expected);
        EXPECT_EQ(f.lfFaceName[LF_FACESIZE - 1], 0);
        // An enumerated font has its height and weight; a named one is zeros.
        EXPECT_EQ(f.lfHeight != 0 || f.lfWeight != 0, c.matched);
    }
}

TEST_F(WmFormTest, NoRecordLeavesTheSelection) {
    ASSERT_EQ(BuildWatermarkDraw(&core_, context_.get(), &list_[0], 50, 1), 0);
    WMDRAWREC before = draw_;
    // Makes the next allocation fail, so the second build returns -1. The first selection must
    // survive: scale 50 rather than 7, and draw_ the same byte for byte.
    winplat::FailHeapAt(1);
    EXPECT_EQ(BuildWatermarkDraw(&core_, context_.get(), &list_[1], 7, 1), -1);
    EXPECT_EQ(SelectedScale(), 50);
    EXPECT_EQ(std::memcmp(&before, &draw_, sizeof draw_), 0);
}

// ---- The previews ----

TEST_F(WmFormTest, PreviewExtentFollowsTheOutputPaper) {
    record_.pd.pdPageWidthPx = 4760;
    record_.pd.pdPageLengthPx = 6814;
    record_.pd.pdOutputWidthPx = 3300;
    record_.pd.pdOutputLengthPx = 4800;
    // Flag 0 asks for the width and 1 for the length; other flags give 1, which can still be
    // divided by. With N-up or scaling on, the output paper's pixels are used in place of the
    // page's: 3300 instead of 4760 across.
    const struct {
        BYTE nup, scale;
        int flag;
        LONG expected;
    } cases[] = {
        {0, 0, 0, 4760}, {0, 0, 1, 6814}, {1, 0, 0, 3300},
        {0, 1, 1, 4800}, {0, 0, 2, 1},    {1, 1, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.nup) << int(c.scale) << c.flag);
        record_.pd.pdNupOn = c.nup;
        record_.pd.pdScaleOn = c.scale;
        EXPECT_EQ(PreviewExtent(context_.get(), c.flag), c.expected);
    }
}

// scale = dpi x 75 / printable pixels, rounded half up, at least 1.
TEST_F(WmFormTest, PreviewScaleFitsThePage) {
    // At 600 dpi the dividend is 45,000: over 4760 it gives 9.45, so 9, and over 6000 exactly 7.5,
    // so 8. A zero extent and a negative DMRES_ code have no usable quotient and fall back to 1.
    const struct {
        const char* name;
        SHORT dpi, orientation, widthPx, lengthPx;
        BYTE nupColumns;
        WORD expected;
    } cases[] = {
        {"A4 portrait", 600, DMORIENT_PORTRAIT, 4760, 6814, 0, 9},             // 9.45
        {"landscape: the length", 600, DMORIENT_LANDSCAPE, 4760, 6000, 0, 8},  // 7.5 up
        // A4's 4,680 printable pixels across (9.6); down they would give 7.
        {"2-up turns a landscape page upright", 600, DMORIENT_LANDSCAPE, 0, 0, 2, 10},
        {"no geometry", 600, DMORIENT_PORTRAIT, 0, 0, 0, 1},
        {"a quality code, not a dpi", DMRES_HIGH, DMORIENT_PORTRAIT, 4760, 6814, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        record_.dm.dmPrintQuality = c.dpi;
        record_.dm.dmOrientation = c.orientation;
        // A column count of 0 means N-up is off; with 2 columns and the single row below the case
        // is 2-up.
        record_.pd.pdNupOn = c.nupColumns ? 1 : 0;
        record_.pd.pdNupColumns = c.nupColumns;
        record_.pd.pdNupRows = 1;
        record_.pd.pdNupPaper = DMPAPER_A4;  // N-up reads the output paper's pixels
        // The 2-up case leaves the page's pixels at zero, so its expected 10 can come from nowhere
        // but the output paper.
        record_.pd.pdPageWidthPx = c.widthPx;
        record_.pd.pdPageLengthPx = c.lengthPx;
        ASSERT_EQ(RefreshWatermarkPreview(context_.get(), &list_[0], 1), 0);
        EXPECT_EQ(SelectedScale(), c.expected);
    }
}

TEST_F(WmFormTest, PreviewMarksTheShownEntry) {
    ASSERT_EQ(RefreshWatermarkPreview(context_.get(), &list_[1], 1), 0);
    EXPECT_EQ(context_->ucEditWatermark, &list_[1]);
    EXPECT_EQ(draw_.bMode, 1);
    EXPECT_EQ(Text(draw_.szText, WR_TEXT_CHARS), u"DRAFT");
    // The record's index past the list: no entry, no watermark.
    record_.pd.pdWatermarkIndex = 2;
    // The list has two entries, so index 2 is the first one past its end. The null entry is
    // accepted by the refresh: it returns 0 and clears the drawing record, but ucEditWatermark
    // keeps pointing at the entry shown before.
    ASSERT_EQ(SelectedWatermark(context_.get()), nullptr);
    ASSERT_EQ(RefreshWatermarkPreview(context_.get(), SelectedWatermark(context_.get()), 1), 0);
    EXPECT_EQ(context_->ucEditWatermark, &list_[1]);
    EXPECT_EQ(draw_.bMode, 0);
    EXPECT_EQ(draw_.szText[0], 0);
}

// The edit dialog's preview: the output paper fitted into 5/7 of the
// window's smaller side, scale = dpi x fitted width / printable pixels.
TEST_F(WmFormTest, EditPreviewScaleFitsTheWindow) {
    // A 280-pixel square makes 5/7 of the side exactly 200, so the fitted length has no rounding
    // of its own.
    HWND window = CreateWindowExW(0, u"Static", u"", WS_POPUP, 0, 0, 280, 280, nullptr, nullptr,
                                  nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(MeasureWatermarkPreview(context_.get(), &list_[0], 1, window), 0);
    LONG length = record_.pd.pdOutputLength, width = record_.pd.pdOutputWidth;
    // The arithmetic below fits the paper along its length, which holds only while the length is
    // the longer side.
    ASSERT_GT(length, width);
    LONG fitted = 200 * width / length;  // 5/7 of 280 along the length
    // For A4 proportions the fitted width is 200 * 210 / 297, cut to 141, which makes r 84,600.
    LONG r = 600 * fitted, extent = record_.pd.pdPageWidthPx;
    // Rounds half up in integers: twice the remainder divided by the extent adds 1 once the
    // remainder reaches half of it. With an extent of 4,680, 84,600 gives 18 and a remainder of
    // 360, so the scale stays 18.
    EXPECT_EQ(SelectedScale(), r / extent + r % extent * 2 / extent);
    DestroyWindow(window);
    // The handle no longer names a window, so there is no size to measure and the call reports -1.
    EXPECT_EQ(MeasureWatermarkPreview(context_.get(), &list_[0], 1, window), -1);
}

// ---- Form file names ----

TEST_F(WmFormTest, FormFileNamesCountUpToNinetyNine) {
    // The number is padded to at least three digits and never cut, so 7 gives 007 and 2147483647
    // is written in full. The next counter is one higher up to 99; from 99 on it returns to 1,
    // which also keeps the largest value from overflowing. Text that is no number reads as 0. A
    // fixed name uses 000 and leaves the counter alone.
    const struct {
        const char* name;
        const char16_t* counter;  // nullptr: no INI file
        BOOL fixed;
        std::u16string file, next;
    } cases[] = {
        {"no INI file", nullptr, FALSE, u"znt40001.vsp", u"2"},
        {"counter 7", u"7", FALSE, u"znt40007.vsp", u"8"},
        {"counter 99", u"99", FALSE, u"znt40099.vsp", u"1"},
        {"counter 0 used once", u"0", FALSE, u"znt40000.vsp", u"1"},
        {"counter 150 used once", u"150", FALSE, u"znt40150.vsp", u"1"},
        {"largest counter", u"2147483647", FALSE, u"znt402147483647.vsp", u"1"},
        {"not a number", u"abc", FALSE, u"znt40000.vsp", u"1"},
        {"fixed name", u"5", TRUE, u"znt40000.vsp", u"5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the counter left by the case before, so a case without one really starts with no
        // INI file.
        std::filesystem::remove(Host(kIni));
        if (c.counter) SetCounter(c.counter);
        WCHAR name[WMF_NAME_CHARS];
        ASSERT_EQ(MakeFormFileName(context_.get(), printer_, name, WMF_NAME_CHARS, c.fixed), name);
        EXPECT_EQ(std::u16string(name), std::u16string(kWorkFolder) + u"\\" + c.file);
        EXPECT_EQ(Counter(), c.fixed && !c.counter ? u"<none>" : c.next);
    }
}

TEST_F(WmFormTest, FormFileNameThatDoesNotFitIsRefused) {
    SetCounter(u"4");
    // One element short: the path's 22 characters fill it and leave no room for the terminator.
    WCHAR name[22];
    std::fill(std::begin(name), std::end(name), u'#');
    // A marker value, so the error checked below must have been set by the call itself.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(MakeFormFileName(context_.get(), printer_, name, 22, FALSE), nullptr);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_INSUFFICIENT_BUFFER});
    // A refusal leaves the buffer untouched and uses up no number: the counter is still 4, and the
    // next call that fits gets that name.
    EXPECT_EQ(name[0], u'#');
    EXPECT_EQ(Counter(), u"4");
    // "C:\_keslc\znt40004.vsp" is 22 characters: 23 hold it.
    WCHAR fits[23];
    EXPECT_EQ(MakeFormFileName(context_.get(), printer_, fits, 23, FALSE), fits);
    EXPECT_EQ(Counter(), u"5");
}

// ---- Rendering the form ----

TEST_F(WmFormTest, FormIsPrintedThroughThePrinter) {
    // Opened with DM_UPDATE, the form takes the fixed name 000 and the stored counter stays 12;
    // otherwise the counter names the file and moves on.
    const struct {
        const char* name;
        const char16_t* counter;
        DWORD mode;
        std::u16string file, next;
    } cases[] = {
        {"no INI file", nullptr, 0, u"znt40001.vsp", u"2"},
        {"counter 99", u"99", 0, u"znt40099.vsp", u"1"},
        {"opened with DM_UPDATE", u"12", DM_UPDATE, u"znt40000.vsp", u"12"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(Host(kIni));
        if (c.counter) SetCounter(c.counter);
        // The log is emptied for each case, since exactly one DC is expected below.
        winplat::ResetPrintCalls();
        SetState("010");
        // The DC's record must carry overlay on and recording mode, while the caller's record must
        // show these two values again afterwards. The form's file name is what stays behind in it.
        record_.pd.pdOverlayOn = 0;
        record_.pd.pdOverlayMode = 1;
        context_->ucMode = c.mode;
        const std::u16string form = std::u16string(kWorkFolder) + u"\\" + c.file;

        ASSERT_TRUE(RenderWatermarkForm(context_.get())) << GetLastError();
        EXPECT_EQ(record_.pd.pdOverlayOn, 0);
        EXPECT_EQ(record_.pd.pdOverlayMode, 1);
        EXPECT_EQ(OverlayFile(), form);
        EXPECT_EQ(Counter(), c.next);
        // "2" and "0" were written; the recording job counted the "2" down
        // and marked a form used.
        EXPECT_EQ(StateBytes(), "11");

        // One DC by the printer's name, recording the form into that file.
        auto dcs = winplat::CreatedPrinterDcs();
        ASSERT_EQ(dcs.size(), 1u);
        EXPECT_TRUE(dcs[0].succeeded);
        EXPECT_EQ(dcs[0].driver, printerName_);
        EXPECT_EQ(dcs[0].device, printerName_);
        EXPECT_FALSE(dcs[0].hasOutput);
        // The DC must be given the whole record, private part included, because the overlay
        // settings that make the driver record a form are in that part.
        ASSERT_EQ(dcs[0].record.size(), sizeof(DRVDEVMODE));
        DRVDEVMODE given;
        std::memcpy(&given, dcs[0].record.data(), sizeof given);
        EXPECT_EQ(given.pd.pdOverlayOn, 1);
        EXPECT_EQ(given.pd.pdOverlayMode, DRVOVL_RECORD);
        EXPECT_EQ(Text(given.pd.pdOverlayFile, 260), form);

        recfile::FormFile f = ReadForm(form);
        ASSERT_TRUE(f.ok()) << f.error;
        EXPECT_EQ(f.format, kFinishedForm);
        EXPECT_EQ(f.pages, 1u);
        EXPECT_FALSE(f.records.empty()) << "the mark is drawn";

        // The module's size stays in the record; the preview holds its own
        // selection again.
        EXPECT_GT(record_.pd.pdWatermarkWidth, 0);
        EXPECT_GT(record_.pd.pdWatermarkHeight, 0);
        // The same rule as in the preview scale test: at 600 dpi the dividend is 45,000. An extent
        // of 4,680 goes into it 9 times with 2,880 left, more than half, so the scale is 10.
        LONG r = 600 * 75, extent = record_.pd.pdPageWidthPx;
        EXPECT_EQ(SelectedScale(), r / extent + r % extent * 2 / extent);
        EXPECT_EQ(context_->ucEditWatermark, &list_[0]);
    }
}

// Each printing call that fails leaves the record and the state file as
// they were, and names no form.
TEST_F(WmFormTest, FailedPrintingLeavesRecordAndStateFile) {
    // The first two GetPrinterW calls come before a DC is asked for, so no DC is logged. The third
    // happens inside CreateDCW, which is therefore logged as failed. With StartDocW the DC exists
    // and the document is what fails.
    const struct {
        const char* function;
        unsigned long nth;
        DWORD error;
        size_t dcs;
        bool dcMade;
    } cases[] = {
        {"GetPrinterW", 1, ERROR_INVALID_HANDLE, 0, false},
        {"GetPrinterW", 2, ERROR_NOT_ENOUGH_MEMORY, 0, false},
        {"CreateDCW", 1, ERROR_NOT_ENOUGH_MEMORY, 1, false},
        {"GetPrinterW", 3, ERROR_NOT_ENOUGH_MEMORY, 1, false},  // the DC's own query
        {"StartDocW", 1, ERROR_NOT_ENOUGH_MEMORY, 1, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.function << " " << c.nth);
        // Without a counter the form would be named znt40001.vsp, the file whose absence is
        // checked below.
        std::filesystem::remove(Host(kIni));
        SetState("010");
        winplat::ResetPrintCalls();
        ASSERT_TRUE(winplat::FailPrintCallAt(c.function, c.nth, c.error));
        const DRVDEVMODE before = record_;
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(RenderWatermarkForm(context_.get()));
        // The caller must get the error of the call that failed, so the clean-up after it may not
        // replace the last error.
        EXPECT_EQ(GetLastError(), c.error);
        EXPECT_EQ(std::memcmp(&before, &record_, sizeof record_), 0);
        // Rendering writes the state file to ask for a recording; after a failure the bytes set
        // above must be back, or a later print job would record a form nobody asked for.
        EXPECT_EQ(StateBytes(), "01");
        auto dcs = winplat::CreatedPrinterDcs();
        ASSERT_EQ(dcs.size(), c.dcs);
        if (!dcs.empty()) {
            EXPECT_EQ(dcs[0].succeeded, c.dcMade);
        }
        EXPECT_FALSE(std::filesystem::exists(Host(u"C:\\_keslc\\znt40001.vsp")));
        EXPECT_EQ(winplat::LiveHandles("printer"), 1u) << "only the sheet's printer";
    }
}

// A driver that cannot write the form file fails its document: no form is
// named and the state file asks no job to record one.
TEST_F(WmFormTest, FormFileTheDriverCannotWrite) {
    // A directory under the form's name keeps the driver from opening a file there. With no
    // counter stored, the first name is znt40001.vsp.
    std::filesystem::create_directories(Host(u"C:\\_keslc\\znt40001.vsp"));
    SetState("010");
    const DRVDEVMODE before = record_;
    EXPECT_FALSE(RenderWatermarkForm(context_.get()));
    EXPECT_EQ(std::memcmp(&before, &record_, sizeof record_), 0);
    EXPECT_EQ(StateBytes(), "01");
    // The DC was created, so the failure came later, in the document, and the DC still has to be
    // released.
    ASSERT_EQ(winplat::CreatedPrinterDcs().size(), 1u);
    EXPECT_EQ(winplat::LiveHandles("dc"), 0u);
}

TEST_F(WmFormTest, NoEntryRendersNoForm) {
    // One past the two entries, so no watermark is selected. Rendering gives up before it takes a
    // form name or creates a DC, which is why the counter is still missing at the end.
    record_.pd.pdWatermarkIndex = 2;
    SetState("010");
    const DRVDEVMODE before = record_;
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(RenderWatermarkForm(context_.get()));
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_FOUND});
    EXPECT_EQ(std::memcmp(&before, &record_, sizeof record_), 0);
    EXPECT_EQ(StateBytes(), "01");
    EXPECT_TRUE(winplat::CreatedPrinterDcs().empty());
    EXPECT_EQ(Counter(), u"<none>");
}

// Every allocation failing in turn: no crash, no block kept, and a failed
// rendering changes nothing.
TEST_F(WmFormTest, HeapFailureAtEachAllocation) {
    ASSERT_TRUE(RenderWatermarkForm(context_.get()));  // one-time allocations done
    // Each pass makes a later allocation fail. The loop ends at the first n that rendering no
    // longer reaches, when every allocation has had its turn.
    for (unsigned long n = 1;; n++) {
        SCOPED_TRACE(n);
        // Set again on each pass because a rendering that succeeds leaves other bytes in the state
        // file.
        SetState("010");
        // Taken anew each time, since a pass that succeeds changes the form name in the record.
        const DRVDEVMODE before = record_;
        size_t blocks = winplat::LiveHeapBlocks();
        winplat::FailHeapAt(n);
        BOOL ok = RenderWatermarkForm(context_.get());
        // Must be read before the failure is disarmed on the next line, which would lose whether
        // it had been hit.
        bool reached = !winplat::HeapFailPending();
        winplat::FailHeapAt(0);
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        // Rendering is allowed to succeed although an allocation failed, so the unchanged record
        // and state file are demanded only when it reports failure. The block count is checked
        // either way.
        if (!ok) {
            EXPECT_EQ(std::memcmp(&before, &record_, sizeof record_), 0);
            EXPECT_EQ(StateBytes(), "01");
        }
        if (!reached) {
            EXPECT_TRUE(ok);
            EXPECT_GT(n, 1u) << "some allocation was made to fail";
            break;
        }
        // Stops the test if the failure is hit on every pass, which would otherwise loop without
        // end.
        ASSERT_LT(n, 10000u);
    }
}

}  // namespace
