// Heap failures at each allocation of the dialog, of the read and of the
// write; and the dialog opened over the Fonts page of the same sheet.
#include "fontsubst_fixture.h"

namespace fonttest {
namespace {

using tqtest::SheetView;
using winplat::step::Click;

class FontFaultsTest : public FontSubstTest {};

// Each allocation from the opening of the dialog to its OK fails in turn:
// every block taken is given back, and the printer data is either as it
// was or the whole new table.
TEST_F(FontFaultsTest, HeapFailureAtEachAllocation) {
    const std::vector<Entry> kOld{{u"Arial", 12}, {u"Face D", 40}};
    const std::vector<Entry> kNew{{u"Arial", 12}, {u"Face B", 20}, {u"Face D", 40}};
    StoreEntries(kOld);
    Stored old = Read();
    tqtest::SheetHarness* sheet = sheet_.get();
    int reached = 0;
    bool passedEveryFault = false;
    sheet_->Check([&](const SheetView& v) {
        for (unsigned long nth = 1; nth < 1000; ++nth) {
            SCOPED_TRACE(nth);
            StoreEntries(kOld);
            size_t blocks = winplat::LiveHeapBlocks();
            sheet->ScriptDialog(52, {winplat::step::ChooseData(kFirstBox + 1, 20), Click(IDOK)});
            winplat::FailHeapAt(nth);
            INT_PTR result =
                DialogBoxParamW(sheet->core()->hCtlModule, MAKEINTRESOURCEW(52), v.window(),
                                FontDlgProc, reinterpret_cast<LPARAM>(v.Context()));
            bool failed = !winplat::HeapFailPending();
            winplat::FailHeapAt(0);
            // A fault in the window system itself may cut the script short.
            bool scripted = winplat::ModalFailures().empty();
            winplat::ClearModalScripts();
            if (!failed) {
                EXPECT_TRUE(scripted);
                EXPECT_EQ(result, 1);
            }
            EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
            Stored s = Read();
            bool asBefore = s == old;
            bool whole = s.Count() == kNew.size() && s.Entries() == kNew;
            EXPECT_TRUE(asBefore || whole);
            if (!failed) {
                EXPECT_TRUE(whole) << "without a fault the new table is written";
                passedEveryFault = true;
                break;
            }
            ++reached;
        }
    });
    sheet_->Cancel().ShowDeviceSheet();
    EXPECT_TRUE(sheet_->failures().empty());
    EXPECT_TRUE(winplat::ModalFailures().empty());
    EXPECT_TRUE(passedEveryFault);
    // The face block and its growth, the codes, the read and the write.
    EXPECT_GE(reached, 5);
}

// The Option page opens the dialog over a Fonts page shown before: the
// page keeps its rows and its choices, and nothing is left behind.
TEST_F(FontFaultsTest, TheDialogOverTheFontsPageLeavesThePageItsRows) {
    StoreEntries({{u"Georgia", 8}});
    size_t blocks = winplat::LiveHeapBlocks();
    INT_PTR result = -1;
    sheet_->SwitchPage(kFontsPage).ChooseData(kFirstBox, 16).SwitchPage(0);
    OpenDialogStep({sheet_->CheckStep([](const SheetView& v) {
                        EXPECT_EQ(BoxCode(v, 0), kNone);
                        EXPECT_EQ(BoxCode(v, 2), 8);
                    }),
                    winplat::step::ChooseData(kFirstBox + 3, 4), Click(IDOK)},
                   &result);
    sheet_->SwitchPage(kFontsPage)
        .Check([](const SheetView& v) {
            EXPECT_EQ(v.ItemCount(kList), 4);
            EXPECT_EQ(BoxCode(v, 0), 16);
            EXPECT_EQ(BoxCode(v, 2), 8);
        })
        .Cancel();
    sheet_->ShowDeviceSheet();
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(sheet_->failures().empty());
    EXPECT_EQ(Read().Entries(), (std::vector<Entry>{{u"Georgia", 8}, {u"Face D", 4}}));
    EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
}

// The same over a Fonts page shown before: whatever fails, the page keeps
// its faces and codes, and the dialog gives back what it took.
TEST_F(FontFaultsTest, HeapFailureInADialogOverTheFontsPage) {
    StoreEntries({{u"Georgia", 8}});
    tqtest::SheetHarness* sheet = sheet_.get();
    bool passedEveryFault = false;
    sheet_->SwitchPage(kFontsPage).SwitchPage(0).Check([&](const SheetView& v) {
        PUICONTEXT c = v.Context();
        PVOID faces = c->ucFontSubst, codes = c->ucFontSubstAux;
        ASSERT_NE(faces, nullptr);
        ASSERT_EQ(c->ucFontSubstCount, 4);
        for (unsigned long nth = 1; nth < 1000; ++nth) {
            SCOPED_TRACE(nth);
            size_t blocks = winplat::LiveHeapBlocks();
            sheet->ScriptDialog(52, {Click(IDCANCEL)});
            winplat::FailHeapAt(nth);
            DialogBoxParamW(sheet->core()->hCtlModule, MAKEINTRESOURCEW(52), v.window(),
                            FontDlgProc, reinterpret_cast<LPARAM>(c));
            bool failed = !winplat::HeapFailPending();
            winplat::FailHeapAt(0);
            winplat::ClearModalScripts();
            EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
            EXPECT_EQ(c->ucFontSubst, faces);
            EXPECT_EQ(c->ucFontSubstAux, codes);
            EXPECT_EQ(c->ucFontSubstCount, 4);
            EXPECT_TRUE(c->ucListInit1203);
            if (!failed) {
                passedEveryFault = true;
                break;
            }
        }
    });
    sheet_->SwitchPage(kFontsPage)
        .Check([](const SheetView& v) { EXPECT_EQ(BoxCode(v, 2), 8); })
        .Cancel();
    sheet_->ShowDeviceSheet();
    for (const std::string& f : sheet_->failures()) ADD_FAILURE() << f;
    EXPECT_TRUE(passedEveryFault);
}

}  // namespace
}  // namespace fonttest
