// The colour-matching and colour-management dialogs as a user drives them:
// what OK commits into the level below, what Cancel leaves, the second
// dialog over the first, the lists' selections and the Help button.
#include <algorithm>
#include <functional>

#include "colormatching_fixture.h"
#include "support/model_records.h"

namespace {

using tqtest::SheetView;
using winplat::ModalStep;
namespace step = winplat::step;

std::u16string Caption(HWND window) {
    WCHAR text[64] = {};
    GetWindowTextW(window, text, 64);
    return text;
}

class ColorMatchingDialogsTest : public ColorMatchingFixture {
protected:
    // The fields both dialogs show, at values no choice below gives.
    void StartFields() {
        SetWorking([](DRVDEVMODE& r) {
            r.pd.pdColorMatchText = r.pd.pdColorMatchGraphic = r.pd.pdColorMatchImage = 1;
            r.pd.pdColorMatchMode = 1;
            r.pd.pdIcmMethod = 2;
            r.pd.pdIcmIntent = 3;
            r.dm.dmICMMethod = 1;
            r.dm.dmICMIntent = 1;
        });
    }
};

struct ChoiceCase {
    const char* name;
    ColorMatchingFixture::DialogRun (*dialog)();
    std::vector<ModalStep> steps;
    std::function<void(DRVDEVMODE&)> chosen;  // what the steps change
};

const std::vector<ChoiceCase>& ChoiceCases() {
    static const std::vector<ChoiceCase> cases = {
        {"matching",
         ColorMatchingFixture::MatchingDialog,
         {step::ChooseData(1141, 0), step::ChooseData(1143, 2), step::ChooseData(1145, 0)},
         [](DRVDEVMODE& r) {
             r.pd.pdColorMatchText = 0;
             r.pd.pdColorMatchGraphic = 2;
             r.pd.pdColorMatchImage = 0;
         }},
        {"management",
         ColorMatchingFixture::IcmDialog,
         {step::ChooseData(2032, 3), step::ChooseData(2034, 4)},
         [](DRVDEVMODE& r) {
             r.pd.pdIcmMethod = 3;
             r.dm.dmICMIntent = 4;
         }},
        {"management defaults",
         ColorMatchingFixture::IcmDialog,
         {step::ChooseData(2032, 3), step::Click(2035)},
         [](DRVDEVMODE& r) {
             r.dm.dmICMMethod = r.dm.dmICMIntent = 2;
             r.pd.pdIcmMethod = r.pd.pdIcmIntent = 2;
         }},
    };
    return cases;
}

// OK copies the dialog's level into the one below and drops it; Cancel
// drops it and leaves the level below as it was.
TEST_F(ColorMatchingDialogsTest, OkCommitsIntoTheLevelBelowCancelLeavesIt) {
    for (const ChoiceCase& k : ChoiceCases()) {
        for (bool ok : {true, false}) {
            SCOPED_TRACE(std::string(k.name) + (ok ? " OK" : " Cancel"));
            DialogRun run = k.dialog();
            StackState before;
            StartFields();
            sheet_->Check([&](const SheetView& v) { before = StateOf(v.Context()); });
            std::vector<ModalStep> steps = k.steps;
            steps.push_back(sheet_->CheckStep([&](const SheetView& v) {
                PUICONTEXT c = v.Context();
                EXPECT_EQ(c->ucStackTop, before.top + 1);
                DRVDEVMODE expected = before.record;
                k.chosen(expected);
                EXPECT_EQ(std::memcmp(c->ucDevMode, &expected, sizeof expected), 0);
                EXPECT_EQ(std::memcmp(c->ucDevModeStack[before.top], &before.record,
                                      sizeof before.record),
                          0);
            }));
            steps.push_back(step::Click(ok ? IDOK : IDCANCEL));
            RunDialog(run, steps);
            sheet_->Check([&](const SheetView& v) {
                DRVDEVMODE expected = before.record;
                if (ok) k.chosen(expected);
                ExpectLevel(v.Context(), before, expected);
            });
            Close();
            EXPECT_EQ(run.result, ok ? 1 : 0);
        }
    }
}

// The colour-management dialog over the colour-matching dialog writes into
// that dialog's level; only its OK takes both dialogs' choices down.
TEST_F(ColorMatchingDialogsTest, ManagementOverMatchingCommitsThroughIt) {
    for (bool outerOk : {true, false}) {
        SCOPED_TRACE(outerOk ? "matching OK" : "matching Cancel");
        DialogRun outer = MatchingDialog(), inner = IcmDialog();
        StackState before;
        StartFields();
        sheet_->Check([&](const SheetView& v) { before = StateOf(v.Context()); });
        sheet_->ScriptDialog(ICM_TEMPLATE,
                             {step::ChooseData(2032, 3), sheet_->CheckStep([&](const SheetView& v) {
                                  EXPECT_EQ(v.Context()->ucStackTop, before.top + 2);
                              }),
                              step::Click(IDOK)});
        RunDialog(outer, {step::ChooseData(1143, 0), OpenStep(inner),
                          sheet_->CheckStep([&](const SheetView& v) {
                              PUICONTEXT c = v.Context();
                              EXPECT_EQ(c->ucStackTop, before.top + 1);
                              EXPECT_EQ(c->ucDevMode->pd.pdIcmMethod, 3u);
                              EXPECT_EQ(c->ucDevMode->pd.pdColorMatchGraphic, 0u);
                              EXPECT_EQ(std::memcmp(c->ucDevModeStack[before.top], &before.record,
                                                    sizeof before.record),
                                        0);
                          }),
                          step::Click(outerOk ? IDOK : IDCANCEL)});
        sheet_->Check([&](const SheetView& v) {
            DRVDEVMODE expected = before.record;
            if (outerOk) {
                expected.pd.pdIcmMethod = 3;
                expected.pd.pdColorMatchGraphic = 0;
            }
            ExpectLevel(v.Context(), before, expected);
        });
        Close();
        EXPECT_EQ(inner.result, 1);
        EXPECT_EQ(outer.result, outerOk ? 1 : 0);
    }
}

// Each list holds the three choices (texts 1120, 1121, 1123); a value no
// item has keeps the index of the list filled before (text, then images,
// then graphics), none for the text list.
TEST_F(ColorMatchingDialogsTest, MatchingListsShowTheFieldsOrThePreviousIndex) {
    struct Case {
        DWORD text, image, graphic;
        int textAt, imageAt, graphicAt;
    } cases[] = {
        {0, 1, 2, 0, 1, 2},  {2, 0, 9, 2, 0, 0},   {1, 7, 0xFFFFFFFF, 1, 1, 1},
        {5, 2, 3, -1, 2, 2}, {3, 4, 1, -1, -1, 1},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.text) + " " + std::to_string(k.image) + " " +
                     std::to_string(k.graphic));
        DialogRun run = MatchingDialog();
        SetWorking([&](DRVDEVMODE& r) {
            r.pd.pdColorMatchText = k.text;
            r.pd.pdColorMatchImage = k.image;
            r.pd.pdColorMatchGraphic = k.graphic;
        });
        sheet_->Check([](const SheetView& v) { v.Context()->ucFlags |= UCF_CHANGED; });
        RunDialog(run, {sheet_->CheckStep([&](const SheetView& v) {
                            // Opening clears the changed flag.
                            EXPECT_EQ(v.Context()->ucFlags & UCF_CHANGED, 0u);
                            const char16_t* texts[] = {u"1120", u"1121", u"1123"};
                            for (int id : {1141, 1143, 1145}) {
                                ASSERT_EQ(v.ItemCount(id), 3);
                                int at = v.Selection(id);
                                if (at < 0) continue;
                                EXPECT_EQ(v.SelectionData(id), at);
                                EXPECT_EQ(v.Text(id), texts[at]);
                            }
                            EXPECT_EQ(v.Selection(1141), k.textAt);
                            EXPECT_EQ(v.Selection(1145), k.imageAt);
                            EXPECT_EQ(v.Selection(1143), k.graphicAt);
                            EXPECT_EQ(Caption(v.window()), u"1942");
                        }),
                        step::Click(IDOK)});
        // Showing changes nothing.
        sheet_->Check([&](const SheetView& v) {
            EXPECT_EQ(v.Working().pd.pdColorMatchText, k.text);
            EXPECT_EQ(v.Working().pd.pdColorMatchImage, k.image);
            EXPECT_EQ(v.Working().pd.pdColorMatchGraphic, k.graphic);
        });
        Close();
    }
}

// A method or intent no item has shows the first item (method 2, intent 1)
// and stays in the record until the user picks one.
TEST_F(ColorMatchingDialogsTest, ManagementListsShowTheFirstItemForUnknownValues) {
    struct Case {
        DWORD method, intent;
        LONG_PTR shownMethod, shownIntent;
    } cases[] = {{3, 4, 3, 4}, {2, 0, 2, 1}, {9, 5, 2, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(std::to_string(k.method) + " " + std::to_string(k.intent));
        DialogRun run = IcmDialog();
        SetWorking([&](DRVDEVMODE& r) {
            r.pd.pdIcmMethod = k.method;
            r.dm.dmICMIntent = k.intent;
        });
        RunDialog(run, {sheet_->CheckStep([&](const SheetView& v) {
                            EXPECT_EQ(v.ItemCount(2032), 2);
                            EXPECT_EQ(v.ItemCount(2034), 4);
                            EXPECT_EQ(v.SelectionData(2032), k.shownMethod);
                            EXPECT_EQ(v.SelectionData(2034), k.shownIntent);
                            EXPECT_EQ(v.Text(2034),
                                      std::u16string(u"406") +
                                          static_cast<char16_t>(u'3' + k.shownIntent));
                            for (int id : {2031, 2032, 2033, 2034, 2035})
                                EXPECT_TRUE(v.Enabled(id));
                        }),
                        step::Click(IDOK)});
        sheet_->Check([&](const SheetView& v) {
            EXPECT_EQ(v.Working().pd.pdIcmMethod, k.method);
            EXPECT_EQ(v.Working().dm.dmICMIntent, k.intent);
        });
        Close();
    }
}

// The Help button asks for the Colour page's topic in the model's help
// file, and the focus comes back to it.
TEST_F(ColorMatchingDialogsTest, HelpButtonOpensTheColourTopic) {
    struct Case {
        int model;
        bool exportModel;
        ULONG_PTR topic;
    } cases[] = {{MODEL_K10, false, 1080},
                 {MODEL_B20, false, 1080},
                 {MODEL_A10, false, 11},
                 {MODEL_C20, false, 11},
                 {MODEL_C20, true, 1080}};
    for (const Case& k : cases) {
        SCOPED_TRACE(tqtest::ModelShortName(k.model));
        sheet_->UseModel(k.model);
        MODELREC record = *sheet_->model();
        record.mrModelFlags = static_cast<BYTE>(k.exportModel ? (record.mrModelFlags | 1)
                                                              : (record.mrModelFlags & ~1));
        sheet_->UseModelRecord(record);
        winplat::ClearHelpCalls();
        DialogRun run = MatchingDialog();
        RunDialog(run, {step::Click(1148), sheet_->CheckStep([](const SheetView& v) {
                            EXPECT_EQ(GetDlgCtrlID(GetFocus()), 1148);
                            std::vector<winplat::HelpCall> calls = winplat::HelpCalls();
                            ASSERT_EQ(calls.size(), 1u);
                            const winplat::HelpCall& call = calls.front();
                            EXPECT_EQ(call.command, UINT{HELP_CONTEXT});
                            EXPECT_EQ(call.file, std::u16string(v.Context()->ucHelpFile));
                            EXPECT_EQ(call.window, v.window());
                        }),
                        step::Click(IDCANCEL)});
        Close();
        ASSERT_EQ(sheet_->helpCalls().size(), 1u);
        EXPECT_EQ(sheet_->helpCalls().front().data, k.topic);
    }
}

// F1 and the context menu: the colour-matching dialog gives the Colour
// page's table (renumbered for the older help files); the colour-management
// dialog answers without help.
TEST_F(ColorMatchingDialogsTest, ContextHelpOfTheDialogs) {
    struct Case {
        DialogRun (*dialog)();
        int model;
        UINT message;
        bool help;
        DWORD topic;  // of control 1104
    } cases[] = {
        {MatchingDialog, MODEL_K10, WM_HELP, true, 1053},
        {MatchingDialog, MODEL_C10, WM_CONTEXTMENU, true, 1057},
        {IcmDialog, MODEL_K10, WM_HELP, false, 0},
        {IcmDialog, MODEL_K10, WM_CONTEXTMENU, false, 0},
    };
    for (const Case& k : cases) {
        DialogRun run = k.dialog();
        SCOPED_TRACE(std::to_string(run.templateNumber) + " " + tqtest::ModelShortName(k.model));
        sheet_->UseModel(k.model);
        RunDialog(run, {sheet_->CheckStep([&](const SheetView& v) {
                            HWND list = v.Control(run.templateNumber == ICM_TEMPLATE ? 2032 : 1141);
                            HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, 0, list, 0, {0, 0}};
                            LPARAM lParam = k.message == WM_HELP ? reinterpret_cast<LPARAM>(&info)
                                                                 : MAKELPARAM(1, 1);
                            WPARAM wParam =
                                k.message == WM_HELP ? 0 : reinterpret_cast<WPARAM>(list);
                            EXPECT_EQ(run.proc(v.window(), k.message, wParam, lParam), 1);
                        }),
                        step::Click(IDCANCEL)});
        Close();
        ASSERT_EQ(sheet_->helpCalls().size(), k.help ? 1u : 0u);
        if (!k.help) continue;
        const winplat::HelpCall& call = sheet_->helpCalls().front();
        EXPECT_EQ(call.command, k.message == WM_HELP ? UINT{HELP_WM_HELP} : UINT{HELP_CONTEXTMENU});
        EXPECT_NE(std::find(call.ids.begin(), call.ids.end(), std::make_pair(DWORD{1104}, k.topic)),
                  call.ids.end());
    }
}

}  // namespace
