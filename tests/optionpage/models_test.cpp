// The Option page on swapped model records: K30's template and media
// fields, K20 and the K10 export record with the printer query, A30's
// duplex unit, the compact arrangement of C10 and the memory list.
#include <compstui.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "bidi.h"
#include "option_fixture.h"
#include "tqctls.h"

namespace {

using namespace optest;
using tqtest::SheetView;

// Drives the Option page through the sheet harness: a test picks a model record, lines up checks
// and control actions, and ends with Cancel or Ok and ShowDeviceSheet. The callbacks look at the
// page's controls and at the working DEVMODE, and some write to the DEVMODE so that the next
// action has something to change. The model and the printer's attributes have to be set before the
// sheet is shown, because the page's contents depend on them. Table-driven tests open a new sheet
// for each row. After closing, the harness's own list of failures must be empty.
constexpr DWORD kBidiPort = PRINTER_ATTRIBUTE_LOCAL | PRINTER_ATTRIBUTE_ENABLE_BIDI;

class OptionModelsTest : public tqtest::SheetHarnessTest {
protected:
    // The flag is set in the record that UseModel has just put in place, so the order of the two
    // calls matters.
    void UseExport(int model) {
        sheet_->UseModel(model);
        sheet_->model()->mrModelFlags |= MRMF_MULTILANG;
    }
    // A ZANTO model: this build's record lists the tray layout's page, so
    // its device list takes the ZANTO page (catalogue row 17) instead.
    void UseZanto(int model) {
        sheet_->UseModel(model);
        // The page is swapped in a copy, which leaves the model's own record listing page 18.
        auto record = std::make_unique<MODELREC>(*sheet_->model());
        // Entries other than 18 keep their value and place in the list.
        for (WORD& page : record->mrDevicePages)
            if (page == 18) page = 17;
        sheet_->UseModelRecord(*record);
    }
};

TEST_F(OptionModelsTest, K30HasItsOwnOptionsMediaAndDefaults) {
    sheet_->UseModel(MODEL_K30);
    sheet_->Check([](const SheetView& v) {
        EXPECT_NE(GetDlgItem(v.Page(), 1276), nullptr) << "template 81";
        // An option stands in either the available or the installed list. Joining and sorting both
        // makes the check independent of how they are divided at the start.
        std::vector<std::u16string> all = ListTexts(v.Control(kAvailable));
        for (const std::u16string& t : ListTexts(v.Control(kInstalled))) all.push_back(t);
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, (std::vector<std::u16string>{u"1201", u"1208", u"1209"}));
        EXPECT_EQ(v.Text(1271), u"1075");
        EXPECT_EQ(v.Text(1275), u"1075");
        EXPECT_EQ(ComboTexts(v.Control(1272)),
                  (std::vector<std::u16string>{u"1075", u"1080", u"1081"}));
        EXPECT_EQ(ComboData(v.Control(1273)), (std::vector<LONG_PTR>{1, 257, 263}));
        EXPECT_FALSE(v.Enabled(kBypass));
        // Values that differ from the defaults, so the next step can show that the Default button
        // replaces them.
        v.Working().pd.pdSourceOption = 0x11;
        v.Working().pd.pdOutputOption = 0x80000080;
    });
    sheet_->Click(kDefault).Check([](const SheetView& v) {
        const PRIVDEVMODE& pd = v.Working().pd;
        // 0x11 and 0x48 have no bit in common, so the old value must have been replaced and not
        // merged.
        EXPECT_EQ(pd.pdSourceOption, 0x48u);
        EXPECT_EQ(pd.pdOutputOption, 0u);
        EXPECT_EQ(pd.pdTrayField[0], 1);
        EXPECT_EQ(pd.pdTrayField[1], 7);
        EXPECT_EQ(pd.pdTrayField[2], 1);
        // All 16 slots are checked, so a reset that stops at the trays on show would be noticed.
        for (int i = 0; i < 16; ++i) {
            EXPECT_EQ(pd.pdOptionTrayPaper[i], 0);
            EXPECT_EQ(pd.pdOptionTrayMedia[i], 1u);
            EXPECT_EQ(pd.pdSpecialTrayMedia[i], 1u);
        }
        EXPECT_FALSE(v.Enabled(kBypass)) << "K30's bypass follows the document";
        EXPECT_TRUE(v.Enabled(1274)) << "tray 4's media without option 1";
    });
    // Default left 1 in this slot, so 263 can only come from the choice. It is the item data that
    // is stored, not the list index, which would be 2.
    sheet_->ChooseData(1273, 263).Check(
        [](const SheetView& v) { EXPECT_EQ(v.Working().pd.pdOptionTrayMedia[1], 263u); });
    EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(OptionModelsTest, QueryButtonOnlyOverABidirectionalPort) {
    // The button needs both a suitable record and a bidirectional port: K10 without the export
    // flag fails on the first, and K20 on a plain local port on the second.
    struct Case {
        int model;
        bool exportRecord;
        DWORD attributes;
        bool shown;
    } cases[] = {
        {MODEL_K20, false, kBidiPort, true},
        {MODEL_K30, false, kBidiPort, true},
        {MODEL_K10, true, kBidiPort, true},
        {MODEL_K10, false, kBidiPort, false},
        {MODEL_K20, false, PRINTER_ATTRIBUTE_LOCAL, false},
    };
    for (const Case& c : cases) {
        // The last digit of the trace tells the record: 1 for the export record, 0 for the plain
        // one.
        SCOPED_TRACE(c.model * 10 + c.exportRecord);
        // The plain K10 row comes after the export K10 row, so it relies on UseModel giving a
        // record without the flag set there.
        c.exportRecord ? UseExport(c.model) : sheet_->UseModel(c.model);
        ASSERT_TRUE(winplat::SetPrinterAttributes(sheet_->printerName(), c.attributes));
        sheet_->Check([&](const SheetView& v) {
            EXPECT_EQ(v.Visible(kQuery), c.shown);
            EXPECT_EQ(v.Enabled(kQuery), c.shown);
        });
        EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty());
    }
}

TEST_F(OptionModelsTest, QuerySuccessDisablesTheTraysAgainAtTheNextOpening) {
    // K20 over a bidirectional port; the printer reports the duplex unit,
    // feed unit 0x8 and finisher 0x80.
    sheet_->UseModel(MODEL_K20);
    namespace fs = std::filesystem;
    // The module has to be in the system directory before the query button is clicked. Overwriting
    // is allowed because a plain copy fails when the target exists.
    fs::copy_file(std::string(TQ_MODULE_DIR) + "/vxbidint.dll",
                  winplat::HostPath(u"C:\\WINDOWS\\system32\\vxbidint.dll"),
                  fs::copy_options::overwrite_existing);
    ASSERT_TRUE(winplat::SetPrinterAttributes(sheet_->printerName(), kBidiPort));
    winplat::BidiScript script;
    script.deviceName = u"VORDA oxbrin Color K10";
    // Builds an answer with its entries filled and the other members at their defaults.
    auto entries = [](std::vector<DWORD> e) {
        winplat::BidiAnswer a;
        a.entries = std::move(e);
        return a;
    };
    script.answers = {{VXBIDI_ITEM_OPTIONS, entries({1, 109, 23})},
                      {VXBIDI_ITEM_TRAYS, entries({3, 4})},
                      {VXBIDI_ITEM_PAPERS, entries({9, 8})},
                      {VXBIDI_ITEM_MEDIA, entries({})}};
    winplat::ScriptBidiPrinter(sheet_->printerName(), script);

    // Walks the whole id range and passes over ids that have no control. The range takes in both
    // option lists and their Add, Remove and Default buttons; the query button, 1283, lies
    // outside.
    auto trayControlsDisabled = [](const SheetView& v) {
        for (int id = 1252; id <= 1279; ++id) {
            HWND control = GetDlgItem(v.Page(), id);
            if (control) {
                EXPECT_FALSE(IsWindowEnabled(control)) << id;
            }
        }
    };
    // The starting point: the list is enabled before the query, so its disabled state later is the
    // query's doing.
    sheet_->Check([](const SheetView& v) { EXPECT_TRUE(v.Enabled(kAvailable)); });
    sheet_->Click(kQuery).Check([&](const SheetView& v) {
        // 0x49 is 0x40 + 0x8 + 0x1: the 0x40 that is set even with nothing installed, feed unit
        // 0x8 and the duplex unit's bit.
        EXPECT_EQ(v.Working().pd.pdSourceOption, 0x49u);
        EXPECT_EQ(v.Working().pd.pdOutputOption, 0x80000080u);
        trayControlsDisabled(v);
        // The query has to mark the page as changed, just as an edit by hand would.
        EXPECT_EQ(v.ChangedPages(), (std::vector<int>{0}));
    });
    EXPECT_EQ(sheet_->Ok().ShowDeviceSheet(), CPSUI_OK);
    EXPECT_TRUE(sheet_->failures().empty());
    DWORD type = 0;
    // Dword gives -1 unless exactly four bytes were stored, so this checks the size as well as the
    // value.
    EXPECT_EQ(Dword(PrinterData(sheet_->printer(), u"BidiInfoExist", &type)), 1);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));

    // Nothing is clicked this time, so the disabled state must come from what OK kept.
    sheet_->Check(trayControlsDisabled);
    EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(OptionModelsTest, FeedEdgePicturesOfK20AndTheK10ExportRecordAreLanguageNames) {
    // The names are strings 3709 to 3712 of the language library there,
    // the fixed names elsewhere: an item drawn into a bitmap shows the
    // picture DrawBitmap draws for that name.
    struct Case {
        int model;
        bool exportRecord;
        // The disabled name is the same in all three rows; the enabled one is what tells the
        // language library's names from the fixed ones.
        const char16_t* longEnabled;
        const char16_t* shortDisabled;
    } cases[] = {
        {MODEL_K20, false, u"LngEdg", u"LstDShtEdg"},
        {MODEL_K10, true, u"LngEdg", u"LstDShtEdg"},
        {MODEL_K10, false, u"LstELngEdg", u"LstDShtEdg"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model * 10 + c.exportRecord);
        c.exportRecord ? UseExport(c.model) : sheet_->UseModel(c.model);
        sheet_->Check([&](const SheetView& v) {
            // The bitmaps are made compatible with the screen because a fresh memory DC holds a
            // monochrome bitmap and would give monochrome ones.
            HDC screen = GetDC(nullptr);
            HDC dc = CreateCompatibleDC(screen);
            HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 16);
            HGDIOBJ old = SelectObject(dc, bitmap);
            // Sends the page the message an owner-drawn combo box would send, but with the test's
            // own DC, so no list has to be dropped down. The value travels in itemData.
            auto drawItem = [&](LONG_PTR value, UINT state) {
                DRAWITEMSTRUCT item{};
                item.CtlType = ODT_COMBOBOX;
                item.CtlID = kTray1;
                item.itemID = 1;
                item.itemAction = ODA_DRAWENTIRE;
                item.itemState = state;
                item.hwndItem = v.Control(kTray1);
                item.hDC = dc;
                item.rcItem = {0, 0, 200, 16};
                item.itemData = static_cast<ULONG_PTR>(value);
                SendMessageW(v.Page(), WM_DRAWITEM, kTray1, reinterpret_cast<LPARAM>(&item));
            };
            const auto* controls = static_cast<const CTLFUNCTIONS*>(sheet_->core()->pCtlTable);
            auto same = [&](const char16_t* name) {
                // The item's text is measured in the same DC: the picture
                // starts where "904" and its separator end.
                SIZE text{};
                // The seven characters are "904" and the separator's text "1604"; their width is
                // the x at which the picture begins.
                GetTextExtentPoint32W(dc, u"9041604", 7, &text);
                HDC ref = CreateCompatibleDC(screen);
                HBITMAP refBitmap = CreateCompatibleBitmap(screen, 200, 16);
                HGDIOBJ refOld = SelectObject(ref, refBitmap);
                // A new bitmap's contents are undefined, so parts the picture leaves uncovered
                // need a known colour.
                PatBlt(ref, 0, 0, 200, 16, WHITENESS);
                RECT box{text.cx, 0, 200, 16};
                controls->pfnDrawBitmap(ref, 0xC0, name, &box);
                bool equal = true;
                // Compares the 12 x 12 pixels at the picture's top left corner, which leaves the
                // item's text out of it.
                for (int y = 0; y < 12 && equal; ++y)
                    for (int x = 0; x < 12 && equal; ++x)
                        equal = GetPixel(ref, text.cx + x, y) == GetPixel(dc, text.cx + x, y);
                SelectObject(ref, refOld);
                DeleteObject(refBitmap);
                DeleteDC(ref);
                return equal;
            };
            // Both items are drawn into the same bitmap, so the first has to be compared before
            // the second is drawn over it.
            drawItem(4, 0);  // A4 long edge first
            EXPECT_TRUE(same(c.longEnabled));
            drawItem(3, ODS_DISABLED);  // A4 short edge first
            EXPECT_TRUE(same(c.shortDisabled));
            // The old bitmap is selected back first, as a bitmap still selected into a DC cannot
            // be deleted.
            SelectObject(dc, old);
            DeleteObject(bitmap);
            DeleteDC(dc);
            ReleaseDC(nullptr, screen);
        });
        EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty());
    }
}

TEST_F(OptionModelsTest, A30DuplexUnitAndOptionalTrays) {
    UseZanto(MODEL_A30);
    sheet_->Check([](const SheetView& v) {
        EXPECT_TRUE(v.Visible(317));
        EXPECT_EQ(ComboData(v.Control(314)), (std::vector<LONG_PTR>{0, 1, 2}));
        // Clears the optional trays and the source options, so that the click on the duplex unit
        // has to add the tray itself.
        v.Working().pd.pdTrayField[1] = 0;
        v.Working().pd.pdSourceOption = 0;
    });
    // Checking the duplex unit without an optional tray sets one tray.
    sheet_->Click(317).Check([](const SheetView& v) {
        // The duplex unit is bit 1 of the source options; the mask leaves the other bits out of
        // the check.
        EXPECT_EQ(v.Working().pd.pdSourceOption & 1, 1u);
        EXPECT_EQ(v.Working().pd.pdTrayField[1], 1);
        EXPECT_EQ(v.Selection(314), 1);
        EXPECT_EQ(v.Text(302), u"am3op12d");
    });
    // No optional tray unchecks it.
    sheet_->ChooseData(314, 0).Check([](const SheetView& v) {
        // The dependency works in reverse too: removing the trays clears the bit, the check box
        // and the tray field together.
        EXPECT_EQ(v.Working().pd.pdSourceOption & 1, 0u);
        EXPECT_EQ(v.CheckState(317), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(v.Working().pd.pdTrayField[1], 0);
        EXPECT_EQ(v.Text(302), u"am3op1");
    });
    // The stored field is not the item data: data 0, 1 and 2 give 0, 1 and 3, so two trays set
    // both low bits.
    sheet_->ChooseData(314, 2).Check(
        [](const SheetView& v) { EXPECT_EQ(v.Working().pd.pdTrayField[1], 3); });
    EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(OptionModelsTest, C10DomesticTakesTheCompactArrangement) {
    UseZanto(MODEL_C10);
    sheet_->Check([](const SheetView& v) {
        struct Move {
            // The second control of a pair marks the compact position that the first one has to
            // take over.
            int moved, place;
        } moves[] = {{314, 323}, {316, 324}, {319, 325}, {318, 326}, {320, 327}, {321, 328}};
        for (const Move& m : moves) {
            RECT a, b;
            GetWindowRect(v.Control(m.moved), &a);
            GetWindowRect(v.Control(m.place), &b);
            // Both rectangles are in screen coordinates, so they compare directly, and equality
            // covers size as well as position.
            EXPECT_TRUE(EqualRect(&a, &b)) << m.moved;
            // The marker lies exactly under the moved control, so it must be neither seen nor
            // reachable.
            EXPECT_FALSE(v.Visible(m.place));
            EXPECT_FALSE(v.Enabled(m.place));
        }
        EXPECT_FALSE(v.Visible(317)) << "the duplex unit only on A30";
        EXPECT_EQ(v.Text(302), u"capop1");
    });
    EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(OptionModelsTest, MemoryListShowsTheAddedMemoryInJapanese) {
    struct Case {
        DWORD language;
        // In the first row, entries after the first give the total and the part added to 32: 96 is
        // shown with 96 - 32 = 64.
        std::vector<std::u16string> texts;
    } cases[] = {
        {0xF000, {u"1180:32", u"1181:48,16", u"1181:64,32", u"1181:80,48", u"1181:96,64"}},
        // Another language: every entry takes string 1180 with the total.
        {0x4000, {u"1180:32", u"1180:48", u"1180:64", u"1180:80", u"1180:96"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        UseZanto(MODEL_B10);
        // The sheet starts in the domestic language; another one is put
        // into the context and the list filled again by a change of the
        // tray configuration.
        sheet_->Check([&](const SheetView& v) {
            v.Context()->ucLangCode = c.language;
            // No entry stands for 0, so refilling the list has to fall back to the first one.
            v.Working().pd.pdTotalMemory = 0;
        });
        sheet_->ChooseData(314, 1).Check([&](const SheetView& v) {
            EXPECT_EQ(ComboTexts(v.Control(316)), c.texts);
            EXPECT_EQ(v.Selection(316), 0) << "an unlisted memory selects the first";
        });
        // Index 2 is the entry for 64, stored as 64 * 1024 = 65536.
        sheet_->Choose(316, 2).Check(
            [](const SheetView& v) { EXPECT_EQ(v.Working().pd.pdTotalMemory, 65536u); });
        EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty());
    }
}

}  // namespace
