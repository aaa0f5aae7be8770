// Context help on the Basic page, the Etc page and their dialogs: what
// WinHelpW receives for F1, a right click and the Help buttons, over the
// twelve models with and without the export bit, the renumbering judged by
// topics read off the older help files' numbering.
#include <map>

#include "applyhelp_fixture.h"

namespace pagekittest {
namespace {

using Pairs = std::vector<std::pair<DWORD, DWORD>>;

// The older numbers of the topics the Basic page and user-size tables use
// (1222 and 1287 keep theirs).
const std::map<DWORD, DWORD> kOlderTopics = {
    {1004, 1001}, {1005, 1002}, {1008, 1005}, {1009, 1006}, {1010, 1007}, {1011, 1008},
    {1013, 1010}, {1015, 1012}, {1016, 1131}, {1017, 1013}, {1019, 1015}, {1020, 1016},
    {1021, 1017}, {1060, 1040}, {1061, 1041}, {1062, 1038}, {1063, 1039}, {1111, 1011},
};

// How a help table's topics are expected to come out: Current leaves them as stored, ExportOld
// changes topic 1111 to 1014 and nothing else, and Old looks each one up in kOlderTopics.
enum class Numbering { Current, ExportOld, Old };

// The test's own statement of which model renumbers. The export bit does not mean the same for
// both groups: with it C20 and C20D go back to the current numbers, while A10, A20, C10 and P90
// keep one change. The models under default are Current with or without the bit.
Numbering NumberingOf(int model, bool exportModel) {
    switch (model) {
    case MODEL_A10:
    case MODEL_A20:
    case MODEL_C10:
    case MODEL_P90: return exportModel ? Numbering::ExportOld : Numbering::Old;
    case MODEL_C20:
    case MODEL_C20D: return exportModel ? Numbering::Current : Numbering::Old;
    default: return Numbering::Current;
    }
}

// The pairs WinHelpW should receive for a stored table, which must end in a pair of two zeros. The
// end pair is not copied to the result. A topic that kOlderTopics lacks, such as 1222, passes
// through, so for topic 1111 the three numberings give 1111, 1014 and 1011.
Pairs Expected(const HELPIDPAIR* table, Numbering numbering) {
    Pairs out;
    for (; (*table)[0] || (*table)[1]; ++table) {
        DWORD topic = (*table)[1];
        if (numbering == Numbering::ExportOld && topic == 1111) topic = 1014;
        if (numbering == Numbering::Old) {
            auto it = kOlderTopics.find(topic);
            if (it != kOlderTopics.end()) topic = it->second;
        }
        // Control ids are never renumbered, and the order of the table is kept, because the
        // callers compare whole lists.
        out.emplace_back((*table)[0], topic);
    }
    return out;
}

// The topic of the first pair for the control, or 0 if there is none, so a control missing from
// the table fails against a nonzero topic.
DWORD TopicOf(const Pairs& pairs, DWORD control) {
    for (auto [id, topic] : pairs)
        if (id == control) return topic;
    return 0;
}

class HelpTest : public PageKitTest {
protected:
    // The table is given as a function of the context, not as a finished pointer, since the pairs
    // depend on the model in use.
    TestPage BasicPage() {
        TestPage p;
        p.topic = HTP_BASIC;
        p.table = BasicPageHelpTable;
        return p;
    }
    // The one help call since the last one, with the sheet's help file.
    winplat::HelpCall OneCall(const std::string& what) {
        // The calls are copied before the log is cleared, so the returned one stays valid and the
        // next OneCall counts from zero.
        std::vector<winplat::HelpCall> calls = winplat::HelpCalls();
        winplat::ClearHelpCalls();
        EXPECT_EQ(calls.size(), 1u) << what;
        // The size check above does not stop the test, so an empty log must return here before
        // calls[0] is read.
        if (calls.empty()) return {};
        EXPECT_EQ(calls[0].file, kHelpFile) << what;
        return calls[0];
    }
};

// Both ways of asking must pass the same pairs but differ in command: F1 gives HELP_WM_HELP, the
// right click HELP_CONTEXTMENU. In each case the window is the control concerned, not the dialog.
TEST_F(HelpTest, F1AndARightClickPassTheModelsTable) {
    for (int model : tqtest::kAllModels) {
        for (bool exportModel : {false, true}) {
            std::string what =
                std::string(tqtest::ModelShortName(model)) + (exportModel ? " export" : "");
            Use(model, exportModel);
            TestPage page = BasicPage();
            HWND dlg = Open(16, &page);
            ASSERT_NE(dlg, nullptr);
            // P90 has a Basic page table of its own, which is then renumbered like that of the
            // other older models.
            const HELPIDPAIR* table = model == MODEL_P90 ? BasicPageP90HelpIds : BasicPageHelpIds;
            Pairs want = Expected(table, NumberingOf(model, exportModel));

            HWND copies = GetDlgItem(dlg, 116);
            // Key input goes to the window with the focus, so the focus must be set before F1 is
            // injected for the help to be that of control 116.
            SetFocus(copies);
            winplat::InjectKeyPress(VK_F1);
            winplat::RunUntilIdle();
            winplat::HelpCall f1 = OneCall(what + " F1");
            EXPECT_EQ(f1.window, copies) << what;
            EXPECT_EQ(f1.command, static_cast<UINT>(HELP_WM_HELP)) << what;
            EXPECT_EQ(f1.ids, want) << what;

            HWND name = GetDlgItem(dlg, 107);
            // A point a few pixels inside the control, in screen coordinates, so that the press
            // and release both land on it.
            POINT at = winplat::ScreenPoint(name, 3, 3);
            winplat::InjectMousePress(winplat::MouseButton::Right, at);
            winplat::InjectMouseRelease(winplat::MouseButton::Right, at);
            winplat::RunUntilIdle();
            winplat::HelpCall menu = OneCall(what + " right click");
            EXPECT_EQ(menu.window, name) << what;
            EXPECT_EQ(menu.command, static_cast<UINT>(HELP_CONTEXTMENU)) << what;
            EXPECT_EQ(menu.ids, want) << what;
            DestroyWindow(dlg);
            // The dialog is destroyed already, so its handle must not stay in the list when the
            // next round opens another.
            windows_.clear();
        }
    }
}

// One model on both sides of the export bit shows the difference: control 103 of A10 has topic
// 1009 with the bit, and 1006 without it, while control 124 changes in both cases, to 1014 or
// 1011.
TEST_F(HelpTest, ControlTopicsOfTheRenumberingsEdgeCases) {
    const struct {
        int model;
        bool exportModel;
        DWORD control, topic;
    } cases[] = {
        {MODEL_C20, false, 124, 1011},  // 1111 renumbered
        {MODEL_C20, true, 124, 1111},   // the current help file
        {MODEL_A10, true, 124, 1014},   // the export model's one change
        {MODEL_A10, true, 103, 1009},  {MODEL_A10, true, 108, 1062},
        {MODEL_A10, false, 103, 1006}, {MODEL_K20, false, 124, 1111},
    };
    for (const auto& c : cases) {
        Use(c.model, c.exportModel);
        Pairs got;
        for (const HELPIDPAIR* p = BasicPageHelpTable(ctx_.get()); (*p)[0]; ++p)
            got.emplace_back((*p)[0], (*p)[1]);
        // The loop stops at the first control id of 0, so the count also proves that a renumbered
        // copy carries its end pair and has nothing left over behind it.
        EXPECT_EQ(got.size(), 34u);
        EXPECT_EQ(TopicOf(got, c.control), c.topic)
            << tqtest::ModelShortName(c.model) << " control " << c.control;
    }
}

// Renumbered tables share one buffer, so a short table written over a long one must bring its own
// end pair, or WinHelpW would read on into the pairs of the earlier table.
TEST_F(HelpTest, ALaterShorterTableEndsAfterItsOwnPairs) {
    Use(MODEL_C10);
    const HELPIDPAIR* basic = MapHelpIds(ctx_.get(), BasicPageHelpIds);
    ASSERT_NE(basic, BasicPageHelpIds) << "C10 renumbers";
    const HELPIDPAIR* user = MapHelpIds(ctx_.get(), UserSizeHelpIds);
    EXPECT_EQ(user, basic) << "one buffer";
    // The user-size table has 15 pairs, at 0 to 14, so its end stands at 15, where the longer
    // Basic page table had left a pair.
    EXPECT_EQ(user[15][0], 0u);
    EXPECT_EQ(user[15][1], 0u);
    EXPECT_EQ(user[14][0], 2u);
    EXPECT_EQ(user[14][1], 1002u) << "Cancel renumbered";

    TestPage page;
    page.topic = HTP_USERSIZE;
    page.table = UserSizeHelpTable;
    HWND dlg = Open(18, &page);
    ASSERT_NE(dlg, nullptr);
    // This fills the shared buffer with the Basic page's pairs while the user-size dialog is open.
    // F1 can then give the right pairs only if the dialog's table is mapped again when help is
    // asked for, so a pointer kept from an earlier call would fail here.
    BasicPageHelpTable(ctx_.get());
    HWND edit = GetDlgItem(dlg, 252);
    ASSERT_NE(edit, nullptr);
    SetFocus(edit);
    winplat::InjectKeyPress(VK_F1);
    winplat::RunUntilIdle();
    winplat::HelpCall call = OneCall("user size F1");
    EXPECT_EQ(call.ids, Expected(UserSizeHelpIds, Numbering::Old));
}

// Comparing pointers shows that no copy is made: a model with current numbering gets the stored
// table itself. The null table is tried on C10, a model that renumbers, where reading its pairs
// would be the danger.
TEST_F(HelpTest, CurrentNumberingAndNoTableLeaveTheTableAlone) {
    for (int model : {MODEL_K10, MODEL_K30, MODEL_A30, MODEL_B10, MODEL_B20}) {
        Use(model);
        EXPECT_EQ(MapHelpIds(ctx_.get(), EtcPageHelpIds), EtcPageHelpIds);
    }
    Use(MODEL_C10);
    EXPECT_EQ(MapHelpIds(ctx_.get(), nullptr), nullptr);
}

// A table longer than the renumbering buffer is passed as it stands rather
// than copied past the buffer's end.
TEST_F(HelpTest, ATableLongerThanTheBufferIsNotCopied) {
    Use(MODEL_C10);
    std::vector<DWORD> pairs;
    // Topic 1010 is one that C10 would turn into 1007, so both a copy and a change made in place
    // would show in the checks below.
    for (size_t i = 0; i < HELP_LONGEST_TABLE + 5; ++i) {
        pairs.push_back(static_cast<DWORD>(100 + i));
        pairs.push_back(1010);
    }
    pairs.push_back(0);
    pairs.push_back(0);
    // A HELPIDPAIR is two DWORDs in a row, so the flat vector reads as a table, with the two zeros
    // pushed last as its end pair.
    const auto* table = reinterpret_cast<const HELPIDPAIR*>(pairs.data());
    EXPECT_EQ(MapHelpIds(ctx_.get(), table), table);
    EXPECT_EQ(table[0][1], 1010u);
}

// F1 over the Basic page's picture gives the sub-sheet button's help where
// the model has the sub-sheet and the point lies on the button.
TEST_F(HelpTest, TheSubSheetButtonTakesTheHelpOverThePicture) {
    // The offsets are added to the right and bottom of the button's rectangle. Offset 0, 0 must
    // still count as on the button, although PtInRect would leave those edges out; one pixel
    // further, in either direction, belongs to the picture.
    const struct {
        const char* name;
        WORD subSheets;
        int dx, dy;  // from the button's bottom right corner
        bool button;
    } cases[] = {
        {"inside", 1, -2, -2, true},        {"bottom right edge", 1, 0, 0, true},
        {"past the edge", 1, 1, 0, false},  {"below", 1, -2, 1, false},
        {"no sub-sheet", 0, -2, -2, false},
    };
    for (const auto& c : cases) {
        Use(MODEL_K10);
        model_->model.mrBasicPageCount = c.subSheets;
        TestPage page = BasicPage();
        HWND dlg = Open(16, &page);
        ASSERT_NE(dlg, nullptr);
        HWND button = GetDlgItem(dlg, 103), picture = GetDlgItem(dlg, 104);
        RECT r;
        ASSERT_TRUE(GetWindowRect(button, &r));
        // The message names the picture as the control asked about, and only the mouse position,
        // in screen coordinates like the rectangle, can lead to the button.
        HELPINFO info{
            sizeof info, HELPINFO_WINDOW, 104, picture, 0, {r.right + c.dx, r.bottom + c.dy}};
        SendMessageW(dlg, WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(OneCall(c.name).window, c.button ? button : picture) << c.name;
        DestroyWindow(dlg);
        windows_.clear();
    }
}

// Page topics know two cases where the tables know three: A10 with the export bit takes the
// current page topic, though NumberingOf still gives its table the one changed number.
bool OlderFiles(int model, bool exportModel) {
    bool family = model == MODEL_A10 || model == MODEL_A20 || model == MODEL_C10 ||
                  model == MODEL_C20 || model == MODEL_C20D || model == MODEL_P90;
    return family && !exportModel;
}

// Asks for help on a whole page or dialog, which passes a single topic with HELP_CONTEXT instead
// of a table. For templates 17, 40 and 41 the older and current topics are equal, so their rows
// check that the model makes no difference there.
TEST_F(HelpTest, PageHelpAndHelpButtonsGiveTheTopic) {
    const struct {
        DWORD templateId;
        UINT button;  // 0: PSN_HELP of a page
        HELPTOPICPAGE page;
        DWORD older, current;
    } cases[] = {
        {16, 0, HTP_BASIC, 18, 1002},      {33, 0, HTP_ETC, 7, 1076},
        {17, 215, HTP_PAPER, 1082, 1082},  {18, 269, HTP_USERSIZE, 9, 1221},
        {40, 1012, HTP_UNITS, 1045, 1045}, {41, 2008, HTP_ORIENTATION, 1300, 1300},
    };
    for (int model : tqtest::kAllModels) {
        for (bool exportModel : {false, true}) {
            Use(model, exportModel);
            EXPECT_EQ(UsesOldHelpTopics(ctx_.get()), OlderFiles(model, exportModel) ? 1 : 0);
            for (const auto& c : cases) {
                std::string what = std::string(tqtest::ModelShortName(model)) +
                                   (exportModel ? " export, template " : ", template ") +
                                   std::to_string(c.templateId);
                TestPage page;
                page.topic = c.page;
                page.helpButton = c.button;
                HWND dlg = Open(c.templateId, &page);
                ASSERT_NE(dlg, nullptr) << what;
                if (c.button) {
                    HWND button = GetDlgItem(dlg, static_cast<int>(c.button));
                    ASSERT_NE(button, nullptr) << what;
                    POINT at = winplat::ScreenPoint(button, 3, 3);
                    winplat::InjectMousePress(winplat::MouseButton::Left, at);
                    winplat::InjectMouseRelease(winplat::MouseButton::Left, at);
                    winplat::RunUntilIdle();
                } else {
                    // A property sheet reports its Help button to the page as a PSN_HELP
                    // notification, and there is no sheet button to click here, so the message is
                    // sent directly with just the code filled in.
                    PSHNOTIFY n{{nullptr, 0, static_cast<UINT>(PSN_HELP)}, 0};
                    SendMessageW(dlg, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&n));
                }
                winplat::HelpCall call = OneCall(what);
                // The window passed is the dialog even when the request came from a button on it.
                EXPECT_EQ(call.window, dlg) << what;
                EXPECT_EQ(call.command, static_cast<UINT>(HELP_CONTEXT)) << what;
                EXPECT_EQ(call.data, OlderFiles(model, exportModel) ? c.older : c.current) << what;
                DestroyWindow(dlg);
                windows_.clear();
            }
        }
    }
}

}  // namespace
}  // namespace pagekittest
