// The tray paper lists over models and trays, against the rows each tray
// offers as the tables of the tray paper lists give them: the empty item,
// a stored paper no row offers, paper 257 under finisher 0x20 and the
// bypass of K20 and K30.
#include <compstui.h>

#include "option.h"
#include "option_fixture.h"

namespace {

using namespace optest;
using tqtest::SheetView;

// The list value of each row of the tray paper table, in row order.
const LONG_PTR kRowValues[25] = {24, 1,  2,  8,  3,  4,  9,  10, 5,  6,  11, 12, 7,
                                 17, 19, 20, 21, 13, 16, 14, 15, 22, 23, 25, 18};

// Both ends of a range are included, so {14, 14} names the single row 14 and {{2, 8}, {17, 20}}
// gives eleven rows. The ranges are taken in the order written, and the order matters because the
// lists are compared item by item.
std::vector<int> Rows(std::initializer_list<std::pair<int, int>> ranges) {
    std::vector<int> rows;
    for (auto [first, last] : ranges)
        for (int r = first; r <= last; ++r) rows.push_back(r);
    return rows;
}

// The empty item, then the values of the rows in order.
std::vector<LONG_PTR> Items(const std::vector<int>& rows) {
    std::vector<LONG_PTR> items{0};
    // The row number indexes kRowValues without a check, so the rows of a case must stay within 0
    // to 24. Rows 5 and 20 give {0, 4, 15}: the empty item, then kRowValues[5] and kRowValues[20].
    for (int r : rows) items.push_back(kRowValues[r]);
    return items;
}

class TrayListsTest : public tqtest::SheetHarnessTest {
protected:
    void Use(int model, bool exportRecord) {
        sheet_->UseModel(model);
        // The flag goes into the record that model() returns once UseModel has run, so the order
        // of the two calls matters. It turns the domestic form of a model into the export form.
        if (exportRecord) sheet_->model()->mrModelFlags |= MRMF_MULTILANG;
    }
};

// Lists 1265 to 1269 belong to trays 1 to 5 and 1270 to the bypass. The K20 and K30 bypass cases
// come in pairs that differ in row 0 alone, the row of paper 667, which finisher 0x20 takes away.
TEST_F(TrayListsTest, EachTrayOffersTheRowsOfItsTable) {
    struct Case {
        const char* name;
        int model;
        bool exportRecord;
        int list;
        DWORD output;
        std::vector<int> rows;
    } cases[] = {
        {"K10 tray 1", MODEL_K10, false, 1265, 0, Rows({{2, 8}, {17, 20}})},
        {"K10 tray 4", MODEL_K10, false, 1268, 0, Rows({{2, 8}, {17, 20}})},
        {"K10 bypass, never 667", MODEL_K10, false, 1270, 0, Rows({{1, 10}, {12, 13}, {17, 20}})},
        {"K10 export tray 2", MODEL_K10, true, 1266, 0, Rows({{2, 8}, {14, 14}, {17, 21}})},
        {"K10 export bypass, never 667", MODEL_K10, true, 1270, 0,
         Rows({{1, 10}, {12, 22}, {24, 24}})},
        {"K20 tray 3", MODEL_K20, false, 1267, 0, Rows({{2, 8}, {14, 14}, {17, 21}})},
        {"K20 bypass offers 667", MODEL_K20, false, 1270, 0, Rows({{0, 10}, {12, 22}, {24, 24}})},
        {"K20 bypass with finisher 0x20", MODEL_K20, false, 1270, 0x80000020,
         Rows({{1, 10}, {12, 22}, {24, 24}})},
        {"K30 tray 1", MODEL_K30, false, 1265, 0, Rows({{4, 7}, {9, 9}, {19, 20}, {22, 22}})},
        {"K30 tray 2", MODEL_K30, false, 1266, 0, Rows({{2, 7}, {9, 9}, {14, 20}, {22, 22}})},
        {"K30 tray 5", MODEL_K30, false, 1269, 0, Rows({{5, 5}, {20, 20}})},
        {"K30 bypass", MODEL_K30, false, 1270, 0, Rows({{0, 10}, {12, 24}})},
        {"K30 bypass with finisher 0x20", MODEL_K30, false, 1270, 0x80000020,
         Rows({{1, 10}, {12, 24}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(c.model, c.exportRecord);
        sheet_->Check([&](const SheetView& v) {
            // The option is written straight into the working settings, so the page has to be
            // refreshed before its list is read; otherwise the list would not reflect the case.
            v.Working().pd.pdOutputOption = c.output;
            RefreshTrayOptionPage(v.Page(), v.Context());
            // The whole vector is compared, so a missing row, an extra row or a wrong order fails,
            // as does a list without its leading empty item.
            EXPECT_EQ(ComboData(v.Control(c.list)), Items(c.rows));
        });
        EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty());
    }
}

// The arrays count from different trays: tray 2, list 1266, is entry 0 of pdOptionTrayPaper but
// entry 1 of pdTrayFeed and ucTrayValues. Tray 1 is entry 0 of pdBaseTrayPaper.
TEST_F(TrayListsTest, StoredPapersAndChoices) {
    sheet_->Check([](const SheetView& v) {
        PRIVDEVMODE& pd = v.Working().pd;
        pd.pdSourceOption = 0x48;    // feed unit 0x8: trays 2 to 4
        // Paper 70 has the value 7, which stands in row 12. The K10 trays offer rows 2 to 8 and 17
        // to 20, so the list falls back to its empty item.
        pd.pdBaseTrayPaper[0] = 70;  // A6: K10's trays do not take it
        pd.pdTrayFeed[0] = 0;
        pd.pdOptionTrayPaper[0] = 9;  // A4 long edge first
        // Bit 0 of the feed word is the edge: paper 9 with the bit set reads as value 4, and with
        // the bit clear as value 3.
        pd.pdTrayFeed[1] = 1;
        RefreshTrayOptionPage(v.Page(), v.Context());
        EXPECT_EQ(v.SelectionData(1265), 0) << "a paper the table does not offer";
        EXPECT_EQ(v.Context()->ucTrayValues[0], 7) << "though its value names the paper";
        EXPECT_EQ(v.SelectionData(1266), 4);
    });
    sheet_->ChooseData(1266, 0).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdOptionTrayPaper[0], 0);
        EXPECT_EQ(v.Working().pd.pdTrayFeed[1] & 1, 1) << "the edge bit stays";
        EXPECT_EQ(v.Context()->ucTrayValues[1], 0);
    });
    // Value 5 stands in row 8, the last of the first range K10's trays offer. It brings both a
    // paper and an edge, so here the edge bit is cleared, while the empty item before it left the
    // bit alone.
    sheet_->ChooseData(1266, 5).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdOptionTrayPaper[0], 11) << "A5 short edge first";
        EXPECT_EQ(v.Working().pd.pdTrayFeed[1] & 1, 0);
    });
    // A list whose selection is gone stores nothing.
    sheet_->Check([](const SheetView& v) {
        // CB_SETCURSEL sends no CBN_SELCHANGE to the parent, so the test sends the notification
        // itself.
        SendMessageW(v.Control(1267), CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        WORD before = v.Working().pd.pdOptionTrayPaper[1];
        SendMessageW(v.Page(), WM_COMMAND, MAKEWPARAM(1267, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(v.Control(1267)));
        EXPECT_EQ(v.Working().pd.pdOptionTrayPaper[1], before);
        // 0xFFFF is CB_ERR cut to 16 bits, the value that storing the missing selection as a tray
        // value would leave.
        EXPECT_NE(v.Context()->ucTrayValues[2], 0xFFFF);
    });
    EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

// Entry 0 of pdSpecialTrayPaper and entry 2 of pdTrayFeed describe the bypass. It ends on A3 in
// the three cases, while the document's paper follows the unit flags: 8 (A3) without 0x2, and 3
// (tabloid) for the export model with it.
TEST_F(TrayListsTest, Paper257GivesWayToTheFinisher) {
    struct Case {
        const char* name;
        bool exportRecord;
        DWORD unitFlags;
        short documentPaper;
    } cases[] = {
        {"domestic", false, 0, 8},
        {"export with A4", true, 0, 8},
        {"export with Letter", true, 0x2, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Use(MODEL_K10, c.exportRecord);
        sheet_->Check([&](const SheetView& v) {
            DRVDEVMODE& r = v.Working();
            v.Context()->ucUnitFlags = c.unitFlags;
            r.pd.pdOutputOption = 0x80000020;
            r.pd.pdSpecialTrayPaper[0] = 257;
            r.pd.pdTrayFeed[2] = 0;
            r.dm.dmPaperSize = 257;
            r.pd.pdScaleOn = r.pd.pdNupOn = 0;
            RefreshTrayOptionPage(v.Page(), v.Context());
            EXPECT_EQ(r.pd.pdSpecialTrayPaper[0], 8) << "the bypass takes A3";
            EXPECT_EQ(r.pd.pdTrayFeed[2] & 1, 0) << "short edge first";
            EXPECT_EQ(v.SelectionData(kBypass), 2);
            EXPECT_EQ(r.dm.dmPaperSize, c.documentPaper);
        });
        EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty());
    }
}

// With scaling off the list shows dmPaperSize, with scaling on pdScalePaper: paper 9 gives value
// 3, and a scale paper of 8 gives value 2.
TEST_F(TrayListsTest, K20AndK30BypassShowsTheDocumentsPaper) {
    struct Case {
        int model;
        BYTE scaleOn;
        short scalePaper;
        LONG_PTR shown;
    } cases[] = {
        {MODEL_K20, 0, 9, 3},  // A4 short edge first, whatever the bypass holds
        {MODEL_K30, 1, 8, 2},  // fit-to-page on A3
        {MODEL_K30, 1, 70, 7},
        {MODEL_K20, 1, 600, 0},  // no row of that paper
    };
    for (const Case& c : cases) {
        // The trace number joins model and paper; its last three digits are the scale paper, which
        // tells the two cases of one model apart.
        SCOPED_TRACE(c.model * 1000 + c.scalePaper);
        Use(c.model, false);
        sheet_->Check([&](const SheetView& v) {
            DRVDEVMODE& r = v.Working();
            r.dm.dmPaperSize = 9;
            r.pd.pdScaleOn = c.scaleOn;
            r.pd.pdScalePaper = c.scalePaper;
            r.pd.pdNupOn = 0;
            // Paper 5 differs from the papers the cases expect, so a list that showed the stored
            // bypass paper would fail.
            r.pd.pdSpecialTrayPaper[0] = 5;
            RefreshTrayOptionPage(v.Page(), v.Context());
            EXPECT_EQ(v.SelectionData(kBypass), c.shown);
            EXPECT_FALSE(v.Enabled(kBypass));
        });
        EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty());
    }
}

}  // namespace
