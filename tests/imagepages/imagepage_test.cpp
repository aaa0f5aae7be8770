// The Image page driven as a user does: the resolution list and its
// picture, the lists that follow the one before, the rows hidden by the
// model's mask and closed up, the resolution row of the K models and the
// TrueType radios.
#include "pages_fixture.h"

namespace tqtest {
namespace {

using ImagePageTest = ImagePagesTest;

// The four lists of the rows have the even ids 1064 to 1070, and the label of a row has the odd id
// just below its list. RowPlaces and the hidden-row test compute ids from this, as 1063 + 2 * row
// and 1064 + 2 * row.
constexpr int kPicture = 1062, kResolution = 1064, kSmoothing = 1066, kSaveToner = 1068;
constexpr int kImageQuality = 1070, kMode1 = 1072, kMode2 = 1073, kMode3 = 1075;

// Gives a reference into the working record, so a test can store values the page's controls do not
// offer. The page does not show such a write until it is filled again.
PRIVDEVMODE& Pd(const SheetView& v) { return v.Working().pd; }

// Resolutions 1200, 600 and 300 dpi, in that order.
void OfferThreeResolutions(MODELREC& m) {
    // An entry is the item's value, by which ChooseData finds it, and then its string id. The
    // tests count on the order: 1200 is selection 0, 600 is 1 and 300 is 2.
    m.mrResolutions[0] = {1200, 1102};
    m.mrResolutions[1] = {600, 1098};
    m.mrResolutions[2] = {300, 1097};
    m.mrResolutionCount = 3;
}

// Stores a resolution past the list, which allows values without an item such as 150 dpi, and then
// refills the page. Both resolution fields and both bit fields get the same value, as they do
// after a choice in the list.
void StoreResolution(const SheetView& v, SHORT dpi, BYTE bits) {
    v.Working().dm.dmPrintQuality = v.Working().dm.dmYResolution = dpi;
    Pd(v).pdColorBits = Pd(v).pdMonoBits = bits;
    FillImagePage(v.Page(), v.Context());
}

TEST_F(ImagePageTest, ResolutionChoiceSetsBothFieldsTheBitsAndThePicture) {
    UseModelWithAllRows(MODEL_C10);
    OfferThreeResolutions(Model());
    const struct {
        // The item's value is not always the stored resolution: item 1200 is stored as 600 dpi
        // with 2 bits, and item 600 as 600 dpi with 1 bit. The bits alone tell these two apart.
        DWORD item;
        SHORT dpi;
        BYTE bits;
        int selection;
        const char16_t* picture;
    } cases[] = {{1200, 600, 2, 0, u"Image1200"},
                 {600, 600, 1, 1, u"Image600"},
                 {300, 300, 1, 2, u"Image300"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.item);
        sheet_->ChooseData(kResolution, k.item).Check([&](const SheetView& v) {
            const DRVDEVMODE& r = v.Working();
            EXPECT_EQ(r.dm.dmPrintQuality, k.dpi);
            EXPECT_EQ(r.dm.dmYResolution, k.dpi);
            EXPECT_EQ(r.pd.pdColorBits, k.bits);
            EXPECT_EQ(r.pd.pdMonoBits, k.bits);
            EXPECT_EQ(v.Selection(kResolution), k.selection);
            EXPECT_EQ(v.Text(kPicture), k.picture);
            // The paper fields were set again for the paper.
            EXPECT_EQ(v.Context()->ucExtRec->uxUserPaperLength, r.dm.dmPaperLength);
            EXPECT_EQ(v.Context()->ucExtRec->uxUserPaperWidth, r.dm.dmPaperWidth);
        });
    }
    Close({kImagePage});
}

TEST_F(ImagePageTest, PicturesFollowTheResolutionBitsAndTheOldPictureBit) {
    // The old-picture bit wins over the bits per pixel field: 600 dpi with 2 bits shows Image1200
    // without it but oldImage600 with it. A stored 1200 dpi shows Image1200 either way.
    const struct {
        SHORT dpi;
        BYTE bits;
        bool old;
        const char16_t* picture;
    } cases[] = {{600, 1, false, u"Image600"},   {600, 2, false, u"Image1200"},
                 {600, 1, true, u"oldImage600"}, {600, 2, true, u"oldImage600"},
                 {300, 1, false, u"Image300"},   {300, 1, true, u"oldImage300"},
                 {1200, 1, false, u"Image1200"}, {1200, 1, true, u"Image1200"}};
    sheet_->Check([&](const SheetView& v) {
        for (const auto& k : cases) {
            SCOPED_TRACE(testing::Message() << k.dpi << " dpi, " << int{k.bits} << " bits");
            DWORD& mask = v.Context()->ucGlobals->pModelRec->mrImageHideMask;
            // Changes the top bit alone, so the low bits that hide rows stay as the record had
            // them. It must precede StoreResolution, whose refill picks the picture.
            mask = k.old ? mask | 0x80000000u : mask & ~0x80000000u;
            StoreResolution(v, k.dpi, k.bits);
            EXPECT_EQ(v.Text(kPicture), k.picture);
        }
        // The last case leaves 1200 dpi in the record, so 600 dpi with 1 bit is stored again
        // before Close presses OK.
        StoreResolution(v, 600, 1);
    });
    Close({kImagePage});
}

// 2 bits at 300 dpi stand for the first item on every model but C10 and
// the K models, where only 600 dpi does.
TEST_F(ImagePageTest, TwoBitsSelectTheFirstItemByModel) {
    const struct {
        int model;
        int at300, at600;  // selections with 2 bits
    } cases[] = {{MODEL_C10, 2, 0}, {MODEL_K10, 2, 0}, {MODEL_K20, 2, 0}, {MODEL_K30, 2, 0},
                 {MODEL_C20, 0, 0}, {MODEL_B10, 0, 0}, {MODEL_A30, 0, 0}, {MODEL_P90, 0, 0}};
    // The three items are set once and the loop changes just the model name, so a different
    // selection comes from the model and not from another list.
    OfferThreeResolutions(Model());
    for (const auto& k : cases) {
        sheet_->Check([&](const SheetView& v) {
            SCOPED_TRACE(ModelShortName(k.model));
            // The name must change before StoreResolution, because the refill in there reads it.
            // At 300 dpi with 2 bits, C20 then selects item 0 (1200) while C10 stays on item 2
            // (300).
            RenameModel(v, k.model);
            StoreResolution(v, 300, 2);
            EXPECT_EQ(v.Selection(kResolution), k.at300);
            StoreResolution(v, 600, 2);
            EXPECT_EQ(v.Selection(kResolution), k.at600);
            StoreResolution(v, 300, 1);
            EXPECT_EQ(v.Selection(kResolution), 2) << "1 bit: the item of the resolution";
        });
    }
    // Puts the name back before OK, which would otherwise run under the model of the last case.
    sheet_->Check([](const SheetView& v) { RenameModel(v, MODEL_K10); });
    Close({kImagePage});
}

TEST_F(ImagePageTest, ListsStoreTheirItemsAndShowThePreviousIndexWithoutAMatch) {
    UseModelWithAllRows(MODEL_C10);
    sheet_->ChooseData(kSmoothing, 2)
        .ChooseData(kSaveToner, 1)
        .ChooseData(kImageQuality, 2)
        .Check([](const SheetView& v) {
            EXPECT_EQ(Pd(v).pdSmoothing, 2);
            EXPECT_EQ(Pd(v).pdSaveToner, 1);
            EXPECT_EQ(Pd(v).pdImageQuality, 2);
            // 300 dpi is item 1 of this build's list; smoothing, toner and
            // quality values of no item show the index of the list before.
            const struct {
                SHORT dpi;
                int expected;
            } cases[] = {{300, 1}, {600, 0}, {150, -1}};
            // The fallback runs down the page from list to list. With 300 dpi the resolution list
            // is at 1, smoothing finds no item for 77 and takes 1, and toner and quality take it
            // in turn. With 150 dpi even the resolution has no item, so -1, no selection, is
            // handed down.
            for (const auto& k : cases) {
                SCOPED_TRACE(k.dpi);
                Pd(v).pdSmoothing = Pd(v).pdSaveToner = Pd(v).pdImageQuality = 77;
                StoreResolution(v, k.dpi, 1);
                EXPECT_EQ(v.Selection(kResolution), k.expected);
                for (int id : {kSmoothing, kSaveToner, kImageQuality})
                    EXPECT_EQ(v.Selection(id), k.expected) << id;
            }
            // The opposite case: the resolution still has no item, but the three values below do,
            // so their own items must win over the -1 above them.
            Pd(v).pdSmoothing = 2;
            Pd(v).pdSaveToner = Pd(v).pdImageQuality = 1;
            StoreResolution(v, 150, 1);
            EXPECT_EQ(v.SelectionData(kSmoothing), 2);
            EXPECT_EQ(v.Selection(kSaveToner), 1) << "item 1 holds value 1";
            EXPECT_EQ(v.SelectionData(kImageQuality), 1);
            // 150 dpi has no item in the list, so a resolution that has one is stored before OK.
            StoreResolution(v, 600, 1);
        });
    Close({kImagePage});
}

// The rows' places on a page without hidden rows, read once.
std::vector<std::pair<POINT, POINT>> RowPlaces(const SheetView& v) {
    std::vector<std::pair<POINT, POINT>> places;
    // Gives four pairs, label corner first and list corner second, indexed by row from 0.
    for (int label = 1063; label <= 1069; label += 2)
        places.push_back({Corner(v, label), Corner(v, label + 1)});
    return places;
}

TEST_F(ImagePageTest, HiddenRowsLeaveTheirPlacesToTheRowsBelow) {
    UseModel(MODEL_C10);
    std::vector<std::pair<POINT, POINT>> places;
    // The build's record hides some rows, so the mask is cleared to measure the full layout first.
    // This sheet is closed before the masks are tried.
    Model().mrImageHideMask = 0;
    sheet_->Check([&](const SheetView& v) { places = RowPlaces(v); });
    Close({kImagePage});
    // The step that fills places runs with the sheet, so the size is checked after Close. The
    // loops below index places and must not go on without all four.
    ASSERT_EQ(places.size(), 4u);
    const struct {
        DWORD mask;
        std::vector<int> shown;  // rows in their new order, 0-based
    } cases[] = {{0x1, {1, 2, 3}}, {0x5, {1, 3}}, {0x8, {0, 1, 2}}, {0xF, {}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mask);
        // The mask is set before the sheet is shown, and each mask gets a sheet of its own, so no
        // case starts from rows already moved by another.
        Model().mrImageHideMask = k.mask;
        sheet_->Check([&](const SheetView& v) {
            for (int row = 0; row < 4; ++row) {
                // Bit n of the mask hides row n, counted from the top: 0x5 hides rows 0 and 2.
                bool hidden = (k.mask >> row) & 1;
                for (int id : {1063 + 2 * row, 1064 + 2 * row}) {
                    EXPECT_EQ(v.Visible(id), !hidden) << id;
                    EXPECT_EQ(v.Enabled(id), !hidden) << id;
                }
            }
            // Place j must now hold the j-th row still shown. For mask 0x5, row 1 (label 1065)
            // moves to place 0 and row 3 (label 1069) to place 1. For 0xF the list is empty and
            // nothing is compared.
            for (size_t j = 0; j < k.shown.size(); ++j) {
                int label = 1063 + 2 * k.shown[j];
                POINT l = Corner(v, label), c = Corner(v, label + 1);
                EXPECT_EQ(l.x, places[j].first.x) << label;
                EXPECT_EQ(l.y, places[j].first.y) << label;
                EXPECT_EQ(c.x, places[j].second.x) << label + 1;
                EXPECT_EQ(c.y, places[j].second.y) << label + 1;
            }
        });
        Close({kImagePage});
    }
}

TEST_F(ImagePageTest, KModelsShowTheResolutionRowOnlyWithTheFunctionBit) {
    const struct {
        int model;
        bool bit24;
        bool shown;
    } cases[] = {{MODEL_K10, true, true},
                 {MODEL_K10, false, false},
                 {MODEL_K20, true, true},
                 {MODEL_K30, false, false},
                 {MODEL_C10, false, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << ModelShortName(k.model) << " bit 24 " << k.bit24);
        UseModel(k.model);
        // On the K models the mask starts out saying the opposite of what is expected: hidden when
        // the function bit is on, shown when it is off. C10 has the function bit off and a clear
        // mask, and there the row stays.
        Model().mrImageHideMask = k.bit24 ? 0x1 : 0;  // the bit, not the record, decides
        ShowAfterPrepare(
            kImagePage,
            [&](const SheetView& v) {
                DWORD& flags = Pd(v).pdFunctionFlags;
                flags = k.bit24 ? flags | DRVFUNC_ALLOW300DPI : flags & ~DRVFUNC_ALLOW300DPI;
            },
            [&](const SheetView& v) {
                EXPECT_EQ(v.Visible(kResolution), k.shown);
                EXPECT_EQ(v.Visible(1063), k.shown);
                // The page also writes its decision back to the model record. For K10 with the
                // function bit on, mask bit 0 goes from 1 to 0.
                EXPECT_EQ((Model().mrImageHideMask & 1) == 0, k.shown);
            });
    }
}

TEST_F(ImagePageTest, StandardButtonOnlyWithThePresetBit) {
    // The preset is stored before the Image page is created, so this covers the button's state at
    // creation, not at a refresh.
    for (bool bit : {false, true}) {
        SCOPED_TRACE(bit);
        ShowAfterPrepare(
            kImagePage,
            [&](const SheetView& v) { Pd(v).pdUserPreset = bit ? PRESET_STANDARD_BUTTON : 0; },
            [&](const SheetView& v) {
                EXPECT_EQ(v.Visible(1077), bit);
                EXPECT_EQ(v.Enabled(1077), bit);
            });
    }
}

TEST_F(ImagePageTest, TrueTypeRadiosStoreTheirModes) {
    // Mode 1 comes last, so its click follows mode 3 and has to change the stored value.
    const struct {
        int radio;
        BYTE mode;
    } cases[] = {{kMode2, 2}, {kMode3, 3}, {kMode1, 1}};
    for (const auto& k : cases)
        sheet_->Click(k.radio).Check([&](const SheetView& v) {
            EXPECT_EQ(Pd(v).pdTrueTypeMode, k.mode) << k.radio;
            for (int id : {kMode1, kMode2, kMode3})
                EXPECT_EQ(v.CheckState(id),
                          static_cast<UINT>(id == k.radio ? BST_CHECKED : BST_UNCHECKED))
                    << id;
        });
    sheet_->Check([](const SheetView& v) {
        // The last click left mode 1 checked. A mode without a radio must clear that check at the
        // refill and select no other.
        Pd(v).pdTrueTypeMode = 4;
        FillImagePage(v.Page(), v.Context());
        for (int id : {kMode1, kMode2, kMode3})
            EXPECT_EQ(v.CheckState(id), static_cast<UINT>(BST_UNCHECKED)) << "mode 4: " << id;
    });
    Close({kImagePage});
}

TEST_F(ImagePageTest, ExportModelsHaveNoTrueTypeGroup) {
    UseModel(MODEL_K10, true);
    sheet_->Check([](const SheetView& v) {
        // 1071 belongs to the group beside the radios and has to go with them.
        for (int id : {1071, kMode1, kMode2, kMode3}) {
            EXPECT_FALSE(v.Visible(id)) << id;
            EXPECT_FALSE(v.Enabled(id)) << id;
        }
    });
    Close({kImagePage});
}

}  // namespace
}  // namespace tqtest
