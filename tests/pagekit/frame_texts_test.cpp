// The control-text table against the stored templates of the controls
// library, and SetControlTexts on real dialogs of every template it names,
// judged by the language library's own texts.
#include <map>
#include <set>
#include <utility>

#include "frame_fixture.h"

namespace pagetest {
namespace {

// Rows whose control the templates of this build lack, by template.
const std::map<DWORD, std::set<DWORD>> kAbsentControls = {
    {16, {133}},
    {28, {700, 701, 702}},
    {38, {1045, 1051, 1052, 1053, 1054, 1058, 1062, 1065}},
    {39, {1045, 1051, 1052, 1053, 1054, 1058, 1062, 1065}},
    {40, {1006, 1007, 1008}},
    {61, {1, 2, 1263, 1276, 1282}},
    {64,
     {1700, 1701, 1702, 1703, 1704, 1705, 1706, 1708, 1710, 1713, 1714, 1715, 1718, 1721, 1728,
      1729}},
    {66, {1809}},
    {67, {1854}},
};

// The templates of the table, in its order.
std::vector<DWORD> TableTemplates() {
    std::vector<DWORD> out;
    for (const CONTROLTEXTROW& row : ControlTextTable)
        if (row.ctTemplateId && (out.empty() || out.back() != row.ctTemplateId))
            out.push_back(row.ctTemplateId);
    return out;
}

TEST(ControlTextTable, HoldsThirtySevenRunsEachEndedOnce) {
    size_t texts = 0, runs = 0;
    std::set<DWORD> seen;
    for (size_t i = 0; i + 1 < CONTROLTEXT_ROWS; ++i) {
        const CONTROLTEXTROW& row = ControlTextTable[i];
        ASSERT_NE(row.ctTemplateId, 0u) << "row " << i << " before the end";
        if (row.ctCtrlId) {
            ++texts;
            continue;
        }
        EXPECT_EQ(row.ctStringId, 0u) << "run end of " << row.ctTemplateId;
        EXPECT_TRUE(seen.insert(row.ctTemplateId).second) << "one run of " << row.ctTemplateId;
        ++runs;
        if (i > 0) {
            EXPECT_EQ(ControlTextTable[i - 1].ctTemplateId, row.ctTemplateId);
        }
    }
    const CONTROLTEXTROW& last = ControlTextTable[CONTROLTEXT_ROWS - 1];
    EXPECT_EQ(last.ctTemplateId | last.ctCtrlId | last.ctStringId, 0u);
    EXPECT_EQ(runs, 37u);
    EXPECT_EQ(texts, 411u);
    EXPECT_EQ(TableTemplates().size(), 37u) << "the rows of a template stand together";
}

// Spot rows of the table: the run of template 113 is one control after
// another, 1602 to 1633 taking 2851 to 2882; template 49 holds 1067 twice.
TEST(ControlTextTable, KeepsTheSteppedRunAndTheDoubleRow) {
    std::vector<std::pair<DWORD, DWORD>> run113, double49;
    for (const CONTROLTEXTROW& row : ControlTextTable) {
        if (row.ctTemplateId == 113 && row.ctCtrlId)
            run113.push_back({row.ctCtrlId, row.ctStringId});
        if (row.ctTemplateId == 49 && row.ctCtrlId == 1067)
            double49.push_back({row.ctCtrlId, row.ctStringId});
    }
    std::vector<std::pair<DWORD, DWORD>> want = {{1634, 2883}};
    for (DWORD c = 1602; c <= 1633; ++c) want.push_back({c, 2851 + c - 1602});
    want.push_back({1, 2043});
    want.push_back({2, 2044});
    EXPECT_EQ(run113, want);
    EXPECT_EQ(double49, (std::vector<std::pair<DWORD, DWORD>>{{1067, 2601}, {1067, 2601}}));
}

// The table and the stored templates, read without the dialog manager:
// every named control is on its template, but for the listed absentees.
TEST_F(FrameTest, EveryTableControlIsOnItsTemplate) {
    std::map<DWORD, std::set<DWORD>> absent;
    for (DWORD tpl : TableTemplates()) {
        std::vector<WORD> ids = TemplateControlIds(ctls_, static_cast<WORD>(tpl));
        ASSERT_FALSE(ids.empty()) << "template " << tpl;
        std::set<DWORD> present(ids.begin(), ids.end());
        for (const CONTROLTEXTROW& row : ControlTextTable)
            if (row.ctTemplateId == tpl && row.ctCtrlId && !present.count(row.ctCtrlId))
                absent[tpl].insert(row.ctCtrlId);
    }
    EXPECT_EQ(absent, kAbsentControls);
}

// The per-model overrides as the texts of the sheet's model.
struct Override {
    DWORD tpl;  // 0: every template
    std::set<int> models;
    int exportRule;  // 0 either, 1 export models only, -1 never
    DWORD ctrl, string;
};
const std::set<int> kEveryModel(std::begin(tqtest::kAllModels), std::end(tqtest::kAllModels));
const Override kOverrides[] = {
    {28, {MODEL_K20, MODEL_A30}, -1, 677, 2744},
    {28, {MODEL_K20, MODEL_A30}, -1, 678, 2745},
    {16, {MODEL_K10, MODEL_K20, MODEL_K30, MODEL_C20, MODEL_C20D}, 1, 114, 2204},
    {39, kEveryModel, 1, 1046, 2773},
    {61, {MODEL_K30}, 0, 1264, 2896},
    {61, {MODEL_K20}, 0, 1264, 2895},
    {48, {MODEL_A30, MODEL_K10, MODEL_K20, MODEL_K30}, 1, 165, 2160},
    {33, {MODEL_K30}, 0, 903, 2443},
    {0, {MODEL_P90}, 0, 133, 2053},
    {0, {MODEL_P90}, 0, 318, 2053},
    {0, {MODEL_P90}, 0, 1544, 2705},
};

// The string each control of the template should show: the table's, then
// the overrides that hold.
std::map<DWORD, DWORD> ExpectedStrings(DWORD tpl, int model, bool exportModel) {
    std::map<DWORD, DWORD> out;
    for (const CONTROLTEXTROW& row : ControlTextTable)
        if (row.ctTemplateId == tpl && row.ctCtrlId) out[row.ctCtrlId] = row.ctStringId;
    for (const Override& o : kOverrides) {
        bool exportOk = o.exportRule == 0 || (o.exportRule > 0) == exportModel;
        if ((o.tpl == 0 || o.tpl == tpl) && o.models.count(model) && exportOk)
            out[o.ctrl] = o.string;
    }
    return out;
}

INT_PTR CALLBACK QuietProc(HWND, UINT message, WPARAM, LPARAM) { return message == WM_INITDIALOG; }

constexpr char16_t kUntouched[] = u"~";

class ControlTextsTest : public FrameTest {
protected:
    // The dialog of the template with the text of every control that keeps
    // one marked, so that a text set to "" shows as set.
    HWND OpenMarked(DWORD tpl) {
        HWND dialog = CreateDialogParamW(ctls_, MAKEINTRESOURCEW(static_cast<WORD>(tpl)), sheet_,
                                         QuietProc, 0);
        marked_.clear();
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
            SetWindowTextW(c, kUntouched);
        for (HWND c = GetWindow(dialog, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) {
            WCHAR cls[32] = {};
            GetClassNameW(c, cls, 32);
            // A combo box's text follows its edit field and list.
            if (TextOf(c) == kUntouched && std::u16string(cls) != u"ComboBox") marked_.push_back(c);
        }
        return dialog;
    }
    // Every marked control shows its expected string, the others keep the
    // mark.
    void ExpectTexts(const std::map<DWORD, DWORD>& expected) {
        ASSERT_FALSE(marked_.empty());
        for (HWND c : marked_) {
            DWORD id = static_cast<DWORD>(GetDlgCtrlID(c));
            auto it = expected.find(id);
            std::u16string want =
                it == expected.end() ? kUntouched : LangText(it->second | ctx_->ucLangCode);
            EXPECT_EQ(TextOf(c), want) << "control " << id;
        }
    }
    std::vector<HWND> marked_;
};

TEST_F(ControlTextsTest, EveryTemplateGetsItsTextsOnEachModel) {
    const struct {
        int model;
        bool exportModel;
    } models[] = {{MODEL_K10, false}, {MODEL_K20, false}, {MODEL_K30, false},
                  {MODEL_P90, false}, {MODEL_K10, true},  {MODEL_A30, true}};
    for (const auto& m : models) {
        UseModel(m.model, m.exportModel);
        for (DWORD tpl : TableTemplates()) {
            SCOPED_TRACE(std::string(tqtest::ModelShortName(m.model)) +
                         (m.exportModel ? " export" : "") + ", template " + std::to_string(tpl));
            HWND dialog = OpenMarked(tpl);
            ASSERT_NE(dialog, nullptr);
            SetControlTexts(ctx_.get(), dialog, tpl);
            ExpectTexts(ExpectedStrings(tpl, m.model, m.exportModel));
            DestroyWindow(dialog);
        }
    }
}

// A template without a run gets the P90 overrides alone; on other models
// nothing.
TEST_F(ControlTextsTest, TemplateWithoutRunGetsOnlyTheP90Overrides) {
    ASSERT_TRUE(ExpectedStrings(53, MODEL_K10, false).empty());
    for (int model : {MODEL_P90, MODEL_K10, MODEL_C20}) {
        SCOPED_TRACE(tqtest::ModelShortName(model));
        UseModel(model);
        HWND dialog = OpenMarked(53);
        ASSERT_NE(dialog, nullptr);
        SetControlTexts(ctx_.get(), dialog, 53);
        std::map<DWORD, DWORD> want;
        if (model == MODEL_P90) want = {{133, 2053}, {318, 2053}, {1544, 2705}};
        ExpectTexts(want);
        DestroyWindow(dialog);
    }
}

// The language code is ORed into every number: under a code the library
// has no texts for, each control of the run is set to the empty text.
TEST_F(ControlTextsTest, StringNumbersCarryTheLanguageCode) {
    ctx_->ucLangCode = 0x1000;
    HWND dialog = OpenMarked(27);
    ASSERT_NE(dialog, nullptr);
    SetControlTexts(ctx_.get(), dialog, 27);
    std::map<DWORD, DWORD> want = ExpectedStrings(27, MODEL_K10, false);
    ASSERT_FALSE(want.empty());
    for (const auto& [ctrl, string] : want) {
        EXPECT_EQ(LangText(string | 0x1000), u"") << "the library lacks the code";
        EXPECT_EQ(ItemText(dialog, static_cast<int>(ctrl)), u"") << ctrl;
    }
    DestroyWindow(dialog);
}

// Read-only edits answer WM_CTLCOLORSTATIC with the button colours and the
// context's brush; other controls and messages get 0 and an untouched DC.
TEST_F(ControlTextsTest, ReadOnlyEditsTakeTheButtonColours) {
    HWND dialog = OpenMarked(27);
    ASSERT_NE(dialog, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    ctx_->ucStaticBrush = brush;
    winplat::SetSystemColor(COLOR_BTNTEXT, RGB(0, 0, 200));
    winplat::SetSystemColor(COLOR_BTNFACE, RGB(210, 210, 210));
    const struct {
        UINT message;
        int ctrl;
        bool coloured;
    } cases[] = {{WM_CTLCOLORSTATIC, 619, true},
                 {WM_CTLCOLORSTATIC, 606, false},
                 {WM_CTLCOLORSTATIC, 613, false},
                 {WM_CTLCOLOREDIT, 619, false},
                 {WM_CTLCOLORSTATIC, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ctrl);
        HDC dc = GetDC(dialog);
        SetTextColor(dc, RGB(9, 9, 9));
        SetBkColor(dc, RGB(8, 8, 8));
        HWND control = c.ctrl ? GetDlgItem(dialog, c.ctrl) : nullptr;
        INT_PTR result = PageCtlColor(ctx_.get(), dialog, c.message, reinterpret_cast<WPARAM>(dc),
                                      reinterpret_cast<LPARAM>(control));
        EXPECT_EQ(result, c.coloured ? reinterpret_cast<INT_PTR>(brush) : 0);
        EXPECT_EQ(GetTextColor(dc), c.coloured ? RGB(0, 0, 200) : RGB(9, 9, 9));
        EXPECT_EQ(GetBkColor(dc), c.coloured ? RGB(210, 210, 210) : RGB(8, 8, 8));
        ReleaseDC(dialog, dc);
    }
    DestroyWindow(dialog);
    DeleteObject(brush);
}

// EnableControlRange: every control from first to last, ids the template
// lacks skipped, the rest untouched.
TEST_F(ControlTextsTest, EnableControlRangeCoversFirstToLast) {
    HWND dialog = OpenMarked(16);
    ASSERT_NE(dialog, nullptr);
    EnableControlRange(dialog, 109, 116, FALSE);
    for (int id : {108, 109, 110, 111, 112, 113, 114, 115, 116, 117})
        EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, id)) != 0, id < 109 || id > 116) << id;
    EnableControlRange(dialog, 110, 110, TRUE);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(dialog, 110)));
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, 111)));
    EnableControlRange(dialog, 900, 905, FALSE);  // none of them on the page
    DestroyWindow(dialog);
}

}  // namespace
}  // namespace pagetest
