// The substitution table in the printer data as the dialog and the Fonts
// page read and write it: OK, Cancel and Apply, faces that are gone, and
// damaged values.
#include <prsht.h>

#include "fontsubst_fixture.h"

namespace fonttest {
namespace {

using tqtest::SheetView;
using winplat::step::Click;

class FontTableTest : public FontSubstTest {};

// The catalogue's faces are Arial, Face B, Georgia, Face D in that order.
TEST_F(FontTableTest, OkWritesTheSubstitutedFacesInListOrder) {
    StoreEntries({{u"Georgia", 8}, {u"Arial", 0}});
    std::vector<LONG_PTR> shown;
    INT_PTR result = RunDialog({sheet_->CheckStep([&](const SheetView& v) {
                                    shown = BoxCodes(v);
                                    EXPECT_EQ(v.ItemCount(kList), 4);
                                    EXPECT_EQ(v.ItemCount(kFirstBox), 11);
                                }),
                                winplat::step::ChooseData(kFirstBox + 1, 36),
                                winplat::step::ChooseData(kFirstBox + 3, 4), Click(IDOK)});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(shown, (std::vector<LONG_PTR>{0, kNone, 8, kNone, -1, -1, -1}));
    Stored s = Read();
    EXPECT_EQ(s.Count(), 4u);
    EXPECT_EQ(s.Entries(), (std::vector<Entry>{
                               {u"Arial", 0}, {u"Face B", 36}, {u"Georgia", 8}, {u"Face D", 4}}));
}

TEST_F(FontTableTest, EveryFaceWithoutSubstituteWritesZeroAndKeepsTheTable) {
    StoreEntries({{u"Arial", 12}, {u"Face D", 40}});
    Stored before = Read();
    RunDialog({winplat::step::ChooseData(kFirstBox, kNone),
               winplat::step::ChooseData(kFirstBox + 3, kNone), Click(IDOK)});
    Stored after = Read();
    EXPECT_EQ(after.Count(), 0u);
    EXPECT_EQ(after.table, before.table);

    std::vector<LONG_PTR> shown;
    RunDialog(
        {sheet_->CheckStep([&](const SheetView& v) { shown = BoxCodes(v); }), Click(IDCANCEL)});
    EXPECT_EQ(shown, (std::vector<LONG_PTR>{kNone, kNone, kNone, kNone, -1, -1, -1}));
}

TEST_F(FontTableTest, AFaceThatIsNotInstalledDropsOutAtOk) {
    StoreEntries({{u"Gone Face", 4}, {u"Face B", 16}});
    RunDialog({Click(IDOK)});
    Stored s = Read();
    EXPECT_EQ(s.Count(), 1u);
    EXPECT_EQ(s.Entries(), (std::vector<Entry>{{u"Face B", 16}}));
}

TEST_F(FontTableTest, CancelAndTheDefaultsButtonWriteNothing) {
    StoreEntries({{u"Arial", 12}});
    Stored before = Read();
    INT_PTR result = RunDialog(
        {winplat::step::ChooseData(kFirstBox + 2, 20), Click(kDefaults), Click(IDCANCEL)});
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Read(), before);
}

// The device sheet's OK sends PSN_APPLY to the Fonts page; the flag is
// read on a notification sent as the sheet sends it.
TEST_F(FontTableTest, TheFontsPageMarksItsChangesAndAppliesThem) {
    StoreEntries({{u"Arial", 12}});
    sheet_->SwitchPage(kFontsPage)
        .Check([](const SheetView& v) {
            EXPECT_EQ(BoxCode(v, 0), 12);
            EXPECT_TRUE(v.ChangedPages().empty());
            v.Context()->ucFlags &= ~DWORD{0x20};
        })
        .ChooseData(kFirstBox + 2, 24)
        .Check([&](const SheetView& v) {
            EXPECT_EQ(v.ChangedPages(), (std::vector<int>{kFontsPage}));
            EXPECT_EQ(Read().Count(), 1u) << "nothing is stored before Apply";
            NMHDR apply{GetParent(v.Page()), 0, static_cast<UINT>(PSN_APPLY)};
            SetWindowLongPtrW(v.Page(), DWLP_MSGRESULT, -1);
            SendMessageW(v.Page(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply));
            EXPECT_EQ(GetWindowLongPtrW(v.Page(), DWLP_MSGRESULT), PSNRET_NOERROR);
            EXPECT_TRUE(v.Context()->ucFlags & 0x20);
            Stored s = Read();
            EXPECT_EQ(s.Count(), 2u);
            EXPECT_EQ(s.Entries(), (std::vector<Entry>{{u"Arial", 12}, {u"Georgia", 24}}));
        })
        .ChooseData(kFirstBox, kNone)
        .Ok();
    EXPECT_EQ(sheet_->ShowDeviceSheet(), CPSUI_OK);
    for (const std::string& f : sheet_->failures()) ADD_FAILURE() << f;
    EXPECT_EQ(Read().Entries(), (std::vector<Entry>{{u"Georgia", 24}}));
}

// Damaged printer data: what the boxes show (Arial, Face B, Georgia, Face
// D) and that nothing is written at Cancel. The ten defaults give Arial 0
// and Georgia 32.
TEST_F(FontTableTest, DamagedValuesLoadWithinTheirBytes) {
    const std::vector<LONG_PTR> kDefaultsShown{0, kNone, 32, kNone, -1, -1, -1};
    std::u16string full(32, u'W');    // fills the field, no terminator
    std::u16string listed(31, u'W');  // the longest name a face can have
    struct Case {
        const char* name;
        bool count;
        std::vector<BYTE> countBytes;
        bool table;
        std::vector<BYTE> tableBytes;
        std::vector<std::u16string> faces;  // empty: the fixture's
        std::vector<LONG_PTR> shown;
    } cases[] = {
        {"both missing", false, {}, false, {}, {}, kDefaultsShown},
        {"table missing", true, {1, 0, 0, 0}, false, {}, {}, kDefaultsShown},
        {"count missing", false, {}, true, EncodeEntries({{u"Face B", 4}}), {}, kDefaultsShown},
        {"count of three bytes",
         true,
         {1, 0, 0},
         true,
         EncodeEntries({{u"Face B", 4}}),
         {},
         kDefaultsShown},
        {"count 2^31",
         true,
         {0, 0, 0, 0x80},
         true,
         EncodeEntries({{u"Face B", 4}, {u"Face D", 8}}),
         {},
         {kNone, 4, kNone, 8, -1, -1, -1}},
        {"count above the entries",
         true,
         {5, 0, 0, 0},
         true,
         EncodeEntries({{u"Face D", 20}, {u"Arial", 24}}),
         {},
         {24, kNone, kNone, 20, -1, -1, -1}},
        {"count below the entries",
         true,
         {1, 0, 0, 0},
         true,
         EncodeEntries({{u"Face D", 20}, {u"Arial", 24}}),
         {},
         {kNone, kNone, kNone, 20, -1, -1, -1}},
        {"short table",
         true,
         {2, 0, 0, 0},
         true,
         [] {
             auto b = EncodeEntries({{u"Georgia", 32}, {u"Arial", 4}});
             b.resize(66 + 30);
             return b;
         }(),
         {},
         {kNone, kNone, 32, kNone, -1, -1, -1}},
        {"table shorter than an entry",
         true,
         {1, 0, 0, 0},
         true,
         std::vector<BYTE>(30, 0x41),
         {},
         kDefaultsShown},
        {"unterminated face names",
         true,
         {3, 0, 0, 0},
         true,
         EncodeEntries({{full, 4}, {listed + u"X", 8}, {u"Arial", 12}}),
         {listed, u"Arial"},
         {kNone, 12, -1, -1, -1, -1, -1}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        SetUpFreshPrinterData();
        if (!k.faces.empty()) UseFaces(k.faces);
        if (k.count) StoreCountBytes(k.countBytes);
        if (k.table) StoreTable(k.tableBytes);
        Stored before = Read();
        std::vector<LONG_PTR> shown;
        RunDialog(
            {sheet_->CheckStep([&](const SheetView& v) { shown = BoxCodes(v); }), Click(IDCANCEL)});
        EXPECT_EQ(shown, k.shown);
        EXPECT_EQ(Read(), before);
        if (!k.faces.empty()) UseFaces({u"Arial", u"Face B", u"Georgia", u"Face D"});
    }
}

// A table whose stored count passes its entries keeps, at OK, only the
// faces that were read and are installed.
TEST_F(FontTableTest, OkAfterAnOverlongCountWritesAMatchingPair) {
    StoreCount(0x80000000u);
    StoreTable(EncodeEntries({{u"Face B", 4}, {u"Nowhere", 8}}));
    RunDialog({Click(IDOK)});
    Stored s = Read();
    EXPECT_EQ(s.Count(), 1u);
    EXPECT_EQ(s.Entries(), (std::vector<Entry>{{u"Face B", 4}}));
}

// A stored code that is none of the printer fonts shows no choice and is
// written back as it was until a font is chosen for the face.
TEST_F(FontTableTest, ACodeThatIsNoPrinterFontShowsNoChoiceAndIsKept) {
    StoreEntries({{u"Arial", 2}, {u"Face B", 0x7777}});
    std::vector<LONG_PTR> shown;
    RunDialog({sheet_->CheckStep([&](const SheetView& v) { shown = BoxCodes(v); }),
               winplat::step::ChooseData(kFirstBox + 1, 16), Click(IDOK)});
    EXPECT_EQ(shown, (std::vector<LONG_PTR>{-1, -1, kNone, kNone, -1, -1, -1}));
    EXPECT_EQ(Read().Entries(), (std::vector<Entry>{{u"Arial", 2}, {u"Face B", 16}}));
}

}  // namespace
}  // namespace fonttest
