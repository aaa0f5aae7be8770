// The form-file information list, decoded with the self-naming language
// library: each row reads mark, label and value as their string numbers.
#include <gtest/gtest.h>

#include <optional>

#include "overlay_fixture.h"
#include "overlayfile.h"
#include "overlaypage.h"

namespace overlaytest {
namespace {

// Writes a form file from a FormSpec, has its header read into the context and then owner-draws
// single list rows into a memory DC. DrawOverlayInfoItem leaves the text it built in
// ucMessageText, and that text is compared with one composed of string numbers, so a wrong label,
// mark or value shows as a wrong number. A test reads a form before it draws, because the rows
// come from the context and not from the FormSpec. The DC and its bitmap are kept for the whole
// test, so colours left in the DC by one draw can be seen after the next.
std::u16string Text(int number) {
    std::string s = std::to_string(number);
    return std::u16string(s.begin(), s.end());
}
// Concatenated string numbers, as a row is built.
std::u16string Row(std::initializer_list<int> numbers) {
    std::u16string out;
    for (int n : numbers) out += Text(n);
    return out;
}

class InfoListTest : public OverlayTest {
protected:
    void TearDown() override {
        // The DC goes first: a bitmap that is still selected into a DC cannot be deleted.
        if (dc_) DeleteDC(dc_);
        if (bitmap_) DeleteObject(bitmap_);
        OverlayTest::TearDown();
    }
    // The text a row builds, or nullopt for a blank row.
    std::optional<std::u16string> Draw(ULONG_PTR data, bool disabled = false) {
        if (!dc_) {
            dc_ = CreateCompatibleDC(nullptr);
            // A new memory DC holds a single monochrome pixel, so a 32-bit bitmap of the row's
            // size is selected for GetPixel to read real colours from.
            bitmap_ = CreateBitmap(400, 20, 1, 32, nullptr);
            SelectObject(dc_, bitmap_);
        }
        DRAWITEMSTRUCT item{};
        item.CtlType = ODT_LISTBOX;
        item.CtlID = IDC_OVL_INFO;
        item.itemID = static_cast<UINT>(data);
        item.itemAction = ODA_DRAWENTIRE;
        item.itemState = disabled ? ODS_DISABLED : 0;
        item.hDC = dc_;
        item.rcItem = {0, 0, 400, 20};
        item.itemData = data;
        // The message text is filled with a known word before the call. A row that builds no text
        // leaves the word standing and is reported as nullopt, so the text of an earlier row
        // cannot pass for this one.
        const char16_t sentinel[] = u"untouched";
        std::memcpy(ctx_->ucMessageText, sentinel, sizeof sentinel);
        DrawOverlayInfoItem(ctx_.get(), &item);
        std::u16string text(ctx_->ucMessageText);
        if (text == sentinel) return std::nullopt;
        return text;
    }
    std::vector<std::optional<std::u16string>> Rows(bool disabled = false) {
        std::vector<std::optional<std::u16string>> rows;
        for (ULONG_PTR i = 0; i < OVERLAY_INFO_ROWS; ++i) rows.push_back(Draw(i, disabled));
        return rows;
    }
    void Read(const FormSpec& f) {
        Write(f);
        // A fatal assertion leaves just this helper. The calling test goes on after a failed read
        // and its row comparisons then fail too.
        ASSERT_TRUE(ReadOverlayHeader(ctx_.get()));
    }
    int PaperText(DWORD paper) const {
        const MODELREC& m = model_->model;
        for (int i = 0; i < m.mrPaperCount; ++i)
            if (m.mrPapers[i].miValue == paper) return static_cast<int>(m.mrPapers[i].miStrId);
        // A paper the model does not list gets 1348, the number the tests below expect for an
        // unknown value.
        return 1348;
    }
    int ListText(const MODELITEM* items, int count, DWORD value) const {
        for (int i = 0; i < count; ++i)
            if (items[i].miValue == value) return static_cast<int>(items[i].miStrId);
        return 1348;
    }
    // The resolution row's value: the 600 dpi entry (one bit per colour).
    int ResolutionText() const {
        const MODELREC& m = model_->model;
        return ListText(m.mrResolutions, m.mrResolutionCount, 600);
    }
    int BitsText(DWORD bits) const {
        const MODELREC& m = model_->model;
        return ListText(m.mrBitsPerColor, m.mrBitsPerColorCount, bits);
    }
    HDC dc_ = nullptr;
    HBITMAP bitmap_ = nullptr;
};

TEST_F(InfoListTest, RowsShiftByModel) {
    struct Case {
        int model;
        bool hideDepth;  // mrColorHideMask bit 2
    } cases[] = {{MODEL_K10, false}, {MODEL_K10, true}, {MODEL_C10, false}, {MODEL_C10, true}};
    for (const Case& c : cases) {
        UseModel(c.model);
        Settings();
        // The bit is set here but not cleared for the other cases, so those rely on UseModel
        // giving a record without it.
        if (c.hideDepth) model_->model.mrColorHideMask |= 0x4;
        FormSpec f;
        f.name = "letterhead";
        f.angle = FittingAngle();
        Read(f);
        // Row texts in the order of the Part's eight rows (the feed row's
        // value is its picture, drawn after the text).
        std::u16string paper = Row({1346, 1490, PaperText(9)});
        std::u16string orientation = Row({1346, 1491});
        std::u16string feed = Row({1346, 1493});
        std::u16string resolution = Row({1346, 1478, ResolutionText()});
        std::u16string colour = Row({1346, 1494, 1086});
        std::u16string bits = Row({1346, 1484, BitsText(1)});
        std::u16string name = u"letterhead";
        std::vector<std::optional<std::u16string>> expected = {paper, orientation};
        // A row that is left out moves the later ones up instead of leaving a gap. K10 with the
        // depth row has seven texts and the name at index 6; C10 with the depth hidden has five,
        // the name at index 4 and three blank rows behind it.
        if (c.model == MODEL_K10) expected.push_back(feed);
        expected.push_back(resolution);
        expected.push_back(colour);
        if (!c.hideDepth) expected.push_back(bits);
        expected.push_back(name);
        while (expected.size() < OVERLAY_INFO_ROWS) expected.push_back(std::nullopt);
        EXPECT_EQ(Rows(), expected) << c.model << " " << c.hideDepth;
    }
}

TEST_F(InfoListTest, MarksTellWhatDiffers) {
    // The settings are A4 portrait, 600 dpi, colour 1 and one bit. Each value here differs from
    // them, so the six rows checked carry mark 1347 instead of 1346.
    FormSpec f;
    f.paper = 8;
    f.orientation = 2;
    f.angle = 45;  // no picture: the unknown text
    f.xdpi = f.ydpi = 300;
    f.colour = 2;
    f.bits = 8;
    Read(f);
    std::vector<std::optional<std::u16string>> rows = Rows();
    EXPECT_EQ(rows[0], Row({1347, 1490, PaperText(8)}));
    EXPECT_EQ(rows[1], Row({1347, 1491}));
    EXPECT_EQ(rows[2], Row({1347, 1493, 1348}));
    const MODELREC& m = model_->model;
    EXPECT_EQ(rows[3], Row({1347, 1478, ListText(m.mrResolutions, m.mrResolutionCount, 300)}));
    // Colour 2 reads as 1085, where the matching form of the test above reads 1086 for colour 1.
    EXPECT_EQ(rows[4], Row({1347, 1494, 1085}));
    EXPECT_EQ(rows[5], Row({1347, 1484, BitsText(8)}));
}

TEST_F(InfoListTest, UnknownValuesReadAsUnknown) {
    FormSpec f;
    f.paper = 4321;
    f.xdpi = f.ydpi = 123;
    f.bits = 77;
    Read(f);
    std::vector<std::optional<std::u16string>> rows = Rows();
    EXPECT_EQ(rows[0], Row({1347, 1490, 1348}));
    EXPECT_EQ(rows[3], Row({1347, 1478, 1348})) << "a resolution the model does not list";
    EXPECT_EQ(rows[5], Row({1347, 1484, 1348}));
}

TEST_F(InfoListTest, NameWithoutNulStopsAtItsField) {
    FormSpec f;
    f.name = std::string(FORMFILE_JOBNAME, 'A');
    f.nameTerminated = false;
    Read(f);
    // Index 6 is the name when both the feed and the depth row are shown, as in the first K10 case
    // above.
    std::optional<std::u16string> name = Draw(6);
    ASSERT_TRUE(name.has_value());
    // The 256 bytes of the name, then the header's next four ("ZZZZ").
    EXPECT_EQ(*name, std::u16string(FORMFILE_JOBNAME, u'A') + u"ZZZZ");
}

TEST_F(InfoListTest, BlankWithoutAUsableForm) {
    Read(FormSpec{});
    // The header was read without error. Clearing the flag by hand shows that the drawing goes by
    // the flag and not by whatever header data is still in the context.
    ctx_->ucOverlayFileOk = FALSE;
    EXPECT_EQ(Rows(), std::vector<std::optional<std::u16string>>(OVERLAY_INFO_ROWS));
    Read([] {
        FormSpec f;
        // Read asserts success for this form as well: a file still marked as being written has a
        // readable header, yet its rows stay blank.
        f.format = FORMFILE_WRITING;
        return f;
    }());
    EXPECT_EQ(Rows(), std::vector<std::optional<std::u16string>>(OVERLAY_INFO_ROWS));
    // The no-file marker: blank rows, the file counts as unread and the
    // marker is the message text.
    Read(FormSpec{});
    std::u16string marker(LoadLangText(lang_, 3700));
    Name(marker);
    // The returned text is ignored, since Draw would hand back the marker as if it were a row's
    // text. The flag and the message text are checked directly instead.
    Draw(0);
    EXPECT_EQ(ctx_->ucOverlayFileOk, FALSE);
    EXPECT_EQ(std::u16string(ctx_->ucMessageText), marker);
}

TEST_F(InfoListTest, ADisabledListDrawsInTheShadowColour) {
    Read(FormSpec{});
    // Row 7 is blank for this form. Drawing it creates the DC and gives the colours that the
    // disabled row has to restore.
    Draw(7);
    COLORREF text = GetTextColor(dc_), back = GetBkColor(dc_);
    std::optional<std::u16string> row = Draw(0, true);
    EXPECT_EQ(row, Row({1346, 1490, PaperText(9)}));
    EXPECT_EQ(GetTextColor(dc_), text) << "restored";
    EXPECT_EQ(GetBkColor(dc_), back) << "restored";
    // The text went out in the shadow colour over the face colour.
    bool shadow = false;
    COLORREF want = GetSysColor(COLOR_BTNSHADOW);
    // The whole bitmap is searched because the place of the glyphs depends on the font. One pixel
    // of exactly the shadow colour is enough.
    for (int x = 0; x < 400 && !shadow; ++x)
        for (int y = 0; y < 20 && !shadow; ++y) shadow = GetPixel(dc_, x, y) == want;
    EXPECT_TRUE(shadow);
    // The last pixel of the 400 by 20 rectangle lies away from the short text, so it shows the
    // background fill.
    EXPECT_EQ(GetPixel(dc_, 399, 19), GetSysColor(COLOR_BTNFACE));
}

}  // namespace
}  // namespace overlaytest
