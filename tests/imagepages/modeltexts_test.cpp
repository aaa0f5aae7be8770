// What the pages change by model: the strings of the process-wide model
// record on the export K models (the same however often the pages refresh),
// the texts of the C20 family's export models, and the help topics.
#include <winuser.h>

#include "pages_fixture.h"

namespace tqtest {
namespace {

using ModelTextsTest = ImagePagesTest;

// Reads the texts from the list control itself, so a text replaced on the page but not in the
// model record shows up here. In these tests a string's text is its own id in digits.
std::vector<std::u16string> ItemTexts(const SheetView& v, int id) {
    std::vector<std::u16string> texts;
    for (int i = 0; i < v.ItemCount(id); ++i) {
        // CB_GETLBTEXT takes no buffer size, so an item's text must fit in 63 characters and the
        // terminator. Clearing the buffer for each item keeps the text of the one before out of
        // it.
        WCHAR text[64] = {};
        SendMessageW(v.Control(id), CB_GETLBTEXT, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(text));
        texts.emplace_back(text);
    }
    return texts;
}

// Reads the string ids from the model record, the counterpart of ItemTexts; a count of 0 gives an
// empty vector.
std::vector<DWORD> Strings(const MODELITEM* items, int count) {
    std::vector<DWORD> strings;
    for (int i = 0; i < count; ++i) strings.push_back(items[i].miStrId);
    return strings;
}

TEST_F(ModelTextsTest, ExportKModelsRenameTheRecordsItemsOnce) {
    UseModel(MODEL_K10, true);
    const MODELREC& m = Model();
    // Checked before the sheet is shown, to prove that the page makes the change and the record
    // did not come with it.
    ASSERT_EQ(Strings(m.mrImageQuality, m.mrImageQualityCount),
              (std::vector<DWORD>{1152, 1151, 1150}));
    sheet_->Check([&](const SheetView& v) {
        // Two more fills on top of the one at creation: 1152 must become 1153 once and then stay,
        // though the record being read is already changed.
        for (int refresh = 0; refresh < 2; ++refresh) FillImagePage(v.Page(), v.Context());
        EXPECT_EQ(Strings(m.mrImageQuality, m.mrImageQualityCount),
                  (std::vector<DWORD>{1153, 1151, 1150}));
        EXPECT_EQ(ItemTexts(v, 1070), (std::vector<std::u16string>{u"1153", u"1151", u"1150"}));
    });
    sheet_->SwitchPage(1).Check([&](const SheetView& v) {
        for (int refresh = 0; refresh < 2; ++refresh) FillColorPage(v.Page(), v.Context());
        // Item 1 is 1122 here, where the domestic record keeps 1121.
        EXPECT_EQ(Strings(m.mrColorMatching, m.mrColorMatchingCount),
                  (std::vector<DWORD>{1120, 1122, 1123}));
        EXPECT_EQ(Strings(m.mrBitsPerColor, m.mrBitsPerColorCount),
                  (std::vector<DWORD>{1141, 1143, 1146}));
        EXPECT_EQ(ItemTexts(v, 1108), (std::vector<std::u16string>{u"1141", u"1143", u"1146"}));
    });
    Close({kImagePage, kColorPage});
}

TEST_F(ModelTextsTest, DomesticModelsKeepTheirStrings) {
    // The fixture's own record is used, without the export bit. Going on to the Colour page lets
    // both pages fill before the strings are compared.
    const MODELREC& m = Model();
    sheet_->SwitchPage(1).Check([&](const SheetView& v) {
        EXPECT_EQ(Strings(m.mrImageQuality, m.mrImageQualityCount),
                  (std::vector<DWORD>{1152, 1151, 1150}));
        EXPECT_EQ(Strings(m.mrColorMatching, m.mrColorMatchingCount),
                  (std::vector<DWORD>{1120, 1121, 1123}));
        EXPECT_EQ(ItemTexts(v, 1104), (std::vector<std::u16string>{u"1120", u"1121", u"1123"}));
    });
    Close({kImagePage, kColorPage});
}

TEST_F(ModelTextsTest, ExportC20ModelsShowTheirOwnTexts) {
    UseModelWithAllRows(MODEL_C20);
    // The bit must be set after UseModelWithAllRows, which puts a new record in place; set earlier
    // it would be lost.
    Model().mrModelFlags |= MRMF_MULTILANG;
    const MODELREC& m = Model();
    sheet_->Check([&](const SheetView& v) {
        EXPECT_EQ(v.Text(1069), u"4001");
        // Unlike on the export K models, the new text goes into the list alone: item 0 reads 4002
        // while the record still holds 1152.
        EXPECT_EQ(ItemTexts(v, 1070), (std::vector<std::u16string>{u"4002", u"1151", u"1150"}));
        EXPECT_EQ(m.mrImageQuality[0].miStrId, 1152u) << "the record keeps its string";
        // Only the resolutions of strings 1102 and 1098 are offered.
        EXPECT_EQ(ItemTexts(v, 1064), (std::vector<std::u16string>{u"1098"}));
    });
    sheet_->SwitchPage(1).Check([&](const SheetView& v) {
        EXPECT_EQ(v.Text(1103), u"4005");
        EXPECT_EQ(v.Text(1109), u"4006");
        // The same holds for colour matching: the list shows 4007 for item 1 and the record keeps
        // 1121.
        EXPECT_EQ(ItemTexts(v, 1104), (std::vector<std::u16string>{u"1120", u"4007", u"1123"}));
        EXPECT_EQ(m.mrColorMatching[1].miStrId, 1121u);
    });
    Close({kImagePage, kColorPage});
}

TEST_F(ModelTextsTest, HelpTopicsByModel) {
    const struct {
        int model;
        bool exportModel;
        DWORD topics[3];  // Image, Colour, Mono
    } cases[] = {{MODEL_K10, false, {1079, 1080, 1081}},
                 {MODEL_A30, false, {1079, 1080, 1081}},
                 {MODEL_C10, false, {14, 11, 12}},
                 {MODEL_C10, true, {1079, 1080, 1081}}};
    for (int page = 0; page < 3; ++page) {
        // page is captured by value, so that a step run after the loop has moved on still knows
        // its own page and its column of topics.
        sheet_->SwitchPage(page).Check([&, page](const SheetView& v) {
            for (const auto& k : cases) {
                SCOPED_TRACE(testing::Message() << ModelShortName(k.model) << " export "
                                                << k.exportModel << " page " << page);
                // The page is not refilled between this change and the notification, so the topic
                // has to be chosen when help is asked for, from the name and the export bit as
                // they are then.
                RenameModel(v, k.model);
                BYTE& flags = v.Context()->ucGlobals->pModelRec->mrModelFlags;
                flags = k.exportModel ? flags | MRMF_MULTILANG : flags & ~MRMF_MULTILANG;
                // Drops the calls of the case before, so that exactly one call is expected below.
                winplat::ClearHelpCalls();
                Notify(v, PSN_HELP);
                std::vector<winplat::HelpCall> calls = winplat::HelpCalls();
                ASSERT_EQ(calls.size(), 1u);
                EXPECT_EQ(calls[0].command, static_cast<UINT>(HELP_CONTEXT));
                EXPECT_EQ(calls[0].data, k.topics[page]);
            }
            // Restores the name and the export bit, so that the next page is opened, and the sheet
            // closed, without the export C10 of the last case.
            RenameModel(v, MODEL_K10);
            v.Context()->ucGlobals->pModelRec->mrModelFlags &= ~MRMF_MULTILANG;
        });
    }
    Close({kImagePage, kColorPage, kMonoPage});
}

}  // namespace
}  // namespace tqtest
