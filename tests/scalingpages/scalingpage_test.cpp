// The Scaling page driven as a user does: the three radios, the fit-to
// paper, the zoom spin box and its range, the leave check, Apply, the
// Default button and help.
#include <commctrl.h>

#include "pages_fixture.h"

namespace tqtest {
namespace {

using ScalingPageTest = ScalingPagesTest;

// Control ids of the page. The tests also use the run 741 to 744 as a block that is enabled and
// disabled together; the edit field, spin box and range label named here belong to it.
enum : int { kOff = 729, kFit = 730, kZoom = 731, kPaper = 735, kList = 738, kEdit = 742 };
enum : int { kSpin = 743, kRange = 744, kDefaults = 746 };

// The reference leads into the working settings behind the page, so an assignment through it takes
// effect at once, but the controls show it only after FillScalingPage.
PRIVDEVMODE& Pd(const SheetView& v) { return v.Working().pd; }

// Scaling on in zoom mode at percent, refreshed as the page does.
void StoreZoom(const SheetView& v, SHORT percent) {
    // Writing the fields directly goes round the edit field and the spin box, so a test can store
    // a percentage that neither would let through, such as 400. Mode 2 is zoom; a click on the fit
    // radio gives mode 1.
    Pd(v).pdScaleOn = 1;
    Pd(v).pdScaleMode = 2;
    Pd(v).pdScalePercent = percent;
    FillScalingPage(v.Page(), v.Context());
}

// Clicks and checks are only queued; Show runs them. The lambdas hold paper by reference, which
// works because Show is called inside the loop while paper is still alive.
TEST_F(ScalingPageTest, FitModeShowsTheComputedScaleAndLeavesWithIt) {
    const SHORT papers[] = {8, 9, 11, 1};
    for (SHORT paper : papers) {
        SCOPED_TRACE(paper);
        sheet_->Click(kFit).ChooseData(kList, paper).Check([&](const SheetView& v) {
            // The computation runs on a copy because DmComputeScale writes pdScalePercent into the
            // settings it is given. Its return value is the rounded scale the spin box shows,
            // while the field it leaves in the copy is the truncated one, so the two are compared
            // separately.
            DRVDEVMODE reference = v.Working();
            int shown = DmComputeScale(v.Context()->ucGlobals, &reference, paper);
            EXPECT_EQ(v.Value(kSpin), shown);
            EXPECT_EQ(v.Text(kEdit), Digits(shown) + u" %");
            EXPECT_EQ(Pd(v).pdScalePercent, reference.pd.pdScalePercent);
            EXPECT_EQ(Pd(v).pdScalePaper, paper);
            EXPECT_EQ(Pd(v).pdOutputPaper, paper);
            for (int id = 741; id <= 744; ++id) EXPECT_FALSE(v.Enabled(id)) << id;
            EXPECT_TRUE(v.Enabled(kList));
        });
        // Leaving hands the stored (truncated) percentage over, not the
        // rounded one the spin box shows.
        sheet_->SwitchPage(1).Check([&](const SheetView& v) {
            // The reference is worked out afresh from the settings after the page change, so the
            // comparison covers whatever leaving the page did to them.
            DRVDEVMODE reference = v.Working();
            DmComputeScale(v.Context()->ucGlobals, &reference, paper);
            EXPECT_EQ(v.PageIndex(), 1);
            EXPECT_EQ(Pd(v).pdScalePercent, reference.pd.pdScalePercent);
        });
        // Both pages are shown because SwitchPage(1) needs a second page to go to. Each paper gets
        // a sheet of its own.
        Show({kScalingPage, kNupPage});
    }
}

TEST_F(ScalingPageTest, StoredPercentagesAboveTheMaximumAreLowered) {
    // Refreshing the page applies only the upper bound: 400 and 316 come down to 315, while 20 is
    // shown as it is although the range label starts at 30. The lower bound is left to the leave
    // check.
    const struct {
        SHORT stored, shown;
    } cases[] = {{400, 315}, {316, 315}, {315, 315}, {150, 150}, {30, 30}, {20, 20}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.stored);
        sheet_->Check([&](const SheetView& v) {
            StoreZoom(v, k.stored);
            EXPECT_EQ(v.Value(kSpin), k.shown);
            EXPECT_EQ(v.Text(kEdit), Digits(k.shown) + u" %");
            // The lowered value is written back to the settings and not merely displayed; a stored
            // 400 reads 315 here.
            EXPECT_EQ(Pd(v).pdScalePercent, k.shown);
            EXPECT_EQ(v.CheckState(kZoom), static_cast<UINT>(BST_CHECKED));
            for (int id = 741; id <= 744; ++id) EXPECT_TRUE(v.Enabled(id)) << id;
            // The range label through the checked formatter.
            EXPECT_EQ(v.Text(kRange), u"1330:30,315");
            // One the leave check accepts, so that the sheet closes.
            Pd(v).pdScalePercent = 100;
            FillScalingPage(v.Page(), v.Context());
        });
        Show({kScalingPage});
    }
}

TEST_F(ScalingPageTest, PageAndOutputPaperTexts) {
    sheet_->Check([](const SheetView& v) {
        // A4 on this build's record: name 904, dimension text 954.
        EXPECT_EQ(v.Working().dm.dmPaperSize, 9);
        // PaperText joins the two numbers around the separator 1604, so the expected text is
        // 9041604954.
        EXPECT_EQ(v.Text(kPaper), PaperText(904, 954));
        HWND list = v.Control(kList);
        WCHAR text[64] = {};
        // CB_GETLBTEXT takes no buffer length, so the array must be large enough for the longest
        // item; the text expected here has 10 characters and its terminator.
        SendMessageW(list, CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(std::u16string(text), PaperText(903, 953));
    });
    Show({kScalingPage});
}

TEST_F(ScalingPageTest, ExportC20FamilyShowsPaper914AsIndexCard) {
    UseModel(MODEL_C20, true);
    sheet_->Check([](const SheetView& v) {
        const MODELREC& m = *v.Context()->ucGlobals->pModelRec;
        int at = -1;
        // The position in the record's paper table is used below as the combo box index. That
        // holds only while the list keeps the table's order and no earlier paper is left out of
        // it.
        for (int i = 0; i < m.mrOutputPaperCount; ++i)
            if (m.mrOutputPapers[i].miStrId == 914) at = i;
        // A failed ASSERT inside the lambda ends only this step; the Show call below still runs.
        ASSERT_GE(at, 0);
        WCHAR text[64] = {};
        SendMessageW(v.Control(kList), CB_GETLBTEXT, static_cast<WPARAM>(at),
                     reinterpret_cast<LPARAM>(text));
        // The text is the single number 4008, without the separator and dimension text that
        // PaperText would put behind 914.
        EXPECT_EQ(std::u16string(text), u"4008");
    });
    Show({kScalingPage});
}

// Paper texts are cut to the buffer they are given.
TEST_F(ScalingPageTest, PaperTextsAreCutToTheirBuffer) {
    sheet_->Check([](const SheetView& v) {
        // The size counts the terminator: 1 leaves room for nothing else, 5 keeps four characters,
        // and 10 still loses the last digit of the ten-character text.
        const struct {
            int chars;
            const char16_t* text;
        } cases[] = {{1, u""},
                     {5, u"9041"},
                     {8, u"9041604"},
                     {10, u"904160495"},
                     {PAPER_TEXT_CHARS, u"9041604954"}};
        for (const auto& k : cases) {
            SCOPED_TRACE(k.chars);
            // Four guard characters stand behind the size passed on. They must still be #
            // afterwards, which shows that neither text nor terminator went past the limit.
            std::u16string text(static_cast<size_t>(k.chars) + 4, u'#');
            int n = BuildPaperText(v.Context(), 9, 904, text.data(), k.chars);
            EXPECT_EQ(std::u16string(text.c_str()), k.text);
            // The return value is the length of the cut text without its terminator, so 4 for a
            // size of 5, not the length the full text would have had.
            EXPECT_EQ(n, static_cast<int>(std::char_traits<char16_t>::length(k.text)));
            EXPECT_EQ(text.substr(static_cast<size_t>(k.chars)), u"####") << "nothing past it";
        }
    });
    Show({kScalingPage});
}

TEST_F(ScalingPageTest, FinisherLimitsTheOutputPapersOfK10AndK20) {
    // Options 0x20 and 0x21 take paper 257 away on K10 and K20, option 0x10 does not, and K30
    // keeps it even with 0x20. The replacement is 8 except in the row with both the export bit and
    // unit flag 0x2, which gives 3; either one alone stands beside 8.
    const struct {
        int model;
        bool exportModel;
        DWORD option, units;
        bool offered;
        SHORT becomes;
    } cases[] = {
        {MODEL_K10, false, 0x20, 0, false, 8},  {MODEL_K20, false, 0x21, 0x2, false, 8},
        {MODEL_K10, true, 0x20, 0x2, false, 3}, {MODEL_K20, true, 0x20, 0, false, 8},
        {MODEL_K10, false, 0x10, 0, true, 257}, {MODEL_K30, false, 0x20, 0, true, 257},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << ModelShortName(k.model) << " export " << k.exportModel
                                          << " option " << k.option);
        UseModel(k.model, k.exportModel);
        sheet_->Check([&](const SheetView& v) {
            Pd(v).pdOutputOption = k.option;
            Pd(v).pdScalePaper = 257;
            // The option, the paper and the unit flags have to be in place before the refresh,
            // since the list is rebuilt and the stored paper replaced there.
            v.Context()->ucUnitFlags = k.units;
            FillScalingPage(v.Page(), v.Context());
            std::vector<LONG_PTR> data = ItemData(v, kList, true);
            const MODELREC& m = *v.Context()->ucGlobals->pModelRec;
            // Exactly one entry may be missing, so a list that dropped other papers along with 257
            // fails here.
            EXPECT_EQ(data.size(), m.mrOutputPaperCount - (k.offered ? 0u : 1u));
            EXPECT_EQ(std::count(data.begin(), data.end(), 257), k.offered ? 1 : 0);
            // The replacement must reach both the stored setting and the selection, or the page
            // would show one paper and print with another.
            EXPECT_EQ(Pd(v).pdScalePaper, k.becomes);
            EXPECT_EQ(v.SelectionData(kList), k.becomes);
        });
        Show({kScalingPage});
    }
}

TEST_F(ScalingPageTest, K30ShowsTheRangeInZoomModeOnly) {
    // Two separate rules are checked: on K30 the range label is visible in zoom mode only, while
    // K10 shows it with the other radios too, and on both models it is enabled only with the zoom
    // radio.
    const struct {
        int model, radio;
        bool visible;
    } cases[] = {
        {MODEL_K30, kFit, false}, {MODEL_K30, kZoom, true}, {MODEL_K30, kOff, false},
        {MODEL_K10, kFit, true},  {MODEL_K10, kOff, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(::testing::Message() << ModelShortName(k.model) << " radio " << k.radio);
        UseModel(k.model);
        // Zoom is clicked first so that the off radio is reached from a state with scaling on and
        // has something to disable.
        if (k.radio == kOff) sheet_->Click(kZoom);
        sheet_->Click(k.radio).Check([&](const SheetView& v) {
            EXPECT_EQ(v.Visible(kRange), k.visible);
            EXPECT_EQ(v.Enabled(kRange), k.radio == kZoom);
            EXPECT_EQ(v.Enabled(kList), k.radio != kOff);
            // The paper block's pictures follow the switch.
            EXPECT_EQ(v.Text(733), k.radio == kOff ? u"ComputerDis" : u"Computer");
            EXPECT_EQ(v.Text(736), k.radio == kOff ? u"PrinterDis" : u"Printer");
        });
        Show({kScalingPage});
    }
}

TEST_F(ScalingPageTest, TypedZoomOutsideTheRangeIsIgnoredAndRefusedAtLeaving) {
    // This answers the single box the test expects, the refusal 3015 that SwitchPage brings up.
    // Typing 500 and tabbing out of the field raises none.
    sheet_->AnswerMessageBox(IDOK);
    sheet_->Check([](const SheetView& v) { StoreZoom(v, 120); })
        .SetText(kEdit, u"")
        .Type(kEdit, u"500")
        .Keys({VK_TAB})
        .Check([](const SheetView& v) {
            // The 500 in the edit field reaches neither the spin box nor the settings; both stay
            // at the 120 stored before.
            EXPECT_EQ(v.Value(kSpin), 120);
            EXPECT_EQ(Pd(v).pdScalePercent, 120);
        })
        .SwitchPage(1)
        .Check([](const SheetView& v) {
            EXPECT_EQ(v.PageIndex(), 0) << "the page is kept";
            EXPECT_EQ(v.Value(kSpin), 120) << "the spin box is back";
            EXPECT_EQ(Pd(v).pdScalePercent, 120);
        })
        .SetText(kEdit, u"")
        .Type(kEdit, u"250")
        .Keys({VK_TAB})
        .Check([](const SheetView& v) {
            // 250 lies within 30 to 315, so the same typing steps now change both values, and the
            // leave check has no objection when OK closes the sheet.
            EXPECT_EQ(v.Value(kSpin), 250);
            EXPECT_EQ(Pd(v).pdScalePercent, 250);
        });
    Show({kScalingPage, kNupPage});
    // A single entry proves that neither the typing nor the final OK asked again. The text carries
    // the two bounds as arguments, 30 and 315.
    EXPECT_EQ(BoxTexts(), (std::vector<std::u16string>{u"3015:30,315"}));
    EXPECT_EQ(sheet_->output().pd.pdScalePercent, 250);
}

TEST_F(ScalingPageTest, SpinArrowsStepTheZoom) {
    // From 314 three steps up would give 317, but the spin box stops at 315. Five steps down then
    // count from 315 and give 310, not 312.
    sheet_->Check([](const SheetView& v) { StoreZoom(v, 314); })
        .Spin(kSpin, 3)
        .Check([](const SheetView& v) {
            EXPECT_EQ(v.Value(kSpin), 315);
            EXPECT_EQ(v.Text(kEdit), u"315 %");
            EXPECT_EQ(Pd(v).pdScalePercent, 315);
        })
        .Spin(kSpin, -5)
        .Check([](const SheetView& v) { EXPECT_EQ(Pd(v).pdScalePercent, 310); });
    Show({kScalingPage});
}

TEST_F(ScalingPageTest, ApplyLeavesTheOutputPaperOfTheFitToPaper) {
    // Choosing paper 11 in fit mode also makes it the output paper. Moving the output paper to 9
    // afterwards pulls the two apart, and Apply has to bring them together again.
    sheet_->Click(kFit).ChooseData(kList, 11).Check([](const SheetView& v) {
        // Something else moved the output paper meanwhile.
        DmSetOutputPaper(v.Context()->ucGlobals, &v.Working(), 9);
    });
    sheet_->Check([](const SheetView& v) {
        // The sheet's Apply: the leave check, then PSN_APPLY, whose
        // whole-sheet check asks about the tray.
        winplat::ScriptMessageBoxAnswer(IDOK);
        // FALSE means the page agrees to be left. The sheet asks this before PSN_APPLY, so the
        // test keeps the same order.
        EXPECT_EQ(Notify(v, PSN_KILLACTIVE), FALSE);
        Notify(v, PSN_APPLY);
        // The expected sizes come from setting paper 11 on a copy. Comparing them as well as the
        // paper number catches an Apply that changes the number but leaves the dimensions of paper
        // 9.
        DRVDEVMODE reference = v.Working();
        DmSetOutputPaper(v.Context()->ucGlobals, &reference, 11);
        const PRIVDEVMODE& pd = v.Committed().pd;
        EXPECT_EQ(pd.pdOutputPaper, 11);
        EXPECT_EQ(pd.pdOutputLength, reference.pd.pdOutputLength);
        EXPECT_EQ(pd.pdOutputWidth, reference.pd.pdOutputWidth);
        EXPECT_EQ(pd.pdOutputLengthPx, reference.pd.pdOutputLengthPx);
        EXPECT_EQ(pd.pdOutputWidthPx, reference.pd.pdOutputWidthPx);
    });
    Show({kScalingPage});
}

// N-up on while fit-to-page comes on: the question 3016; a yes turns N-up
// off, a no keeps scaling off with the focus on the off radio.
TEST_F(ScalingPageTest, RadiosAskTheValidator) {
    for (int answer : {IDOK, IDCANCEL}) {
        SCOPED_TRACE(answer);
        // The answer must be in place before Click(kFit) raises the question. Show queues its own
        // answer for the tray check behind these steps.
        sheet_->AnswerMessageBox(answer);
        bool yes = answer == IDOK;
        sheet_
            ->Check([](const SheetView& v) {
                Pd(v).pdNupOn = 1;
                Pd(v).pdNupColumns = 1;
                Pd(v).pdNupRows = 2;
                Pd(v).pdNupLayout = 4;
                FillScalingPage(v.Page(), v.Context());
            })
            .Click(kFit)
            .Check([&](const SheetView& v) {
                EXPECT_EQ(Pd(v).pdScaleOn, yes ? 1 : 0);
                EXPECT_EQ(Pd(v).pdNupOn, yes ? 0 : 1);
                EXPECT_EQ(v.CheckState(yes ? kFit : kOff), static_cast<UINT>(BST_CHECKED));
                if (yes) {
                    EXPECT_EQ(Pd(v).pdScaleMode, 1);
                } else {
                    EXPECT_EQ(GetFocus(), v.Control(kOff));
                }
            });
        Show({kScalingPage});
        // One question in both runs: after a refusal scaling stays off, so closing with OK has no
        // conflict left to ask about.
        EXPECT_EQ(BoxTexts(), (std::vector<std::u16string>{u"3016"}));
    }
}

TEST_F(ScalingPageTest, DefaultButtonSwitchesScalingOff) {
    // Scaling is switched on at 200 percent first, so that the button has a visible effect.
    sheet_->Check([](const SheetView& v) { StoreZoom(v, 200); })
        .Click(kDefaults)
        .Check([](const SheetView& v) {
            EXPECT_EQ(Pd(v).pdScaleOn, 0);
            EXPECT_EQ(v.CheckState(kOff), static_cast<UINT>(BST_CHECKED));
            EXPECT_FALSE(v.Enabled(kList));
            // The button disables controls and refreshes the page, yet the focus must stay on it.
            EXPECT_EQ(GetFocus(), v.Control(kDefaults));
        });
    Show({kScalingPage});
}

TEST_F(ScalingPageTest, HelpTopicsByModel) {
    // C10 appears twice to show that the export bit alone moves it from topic 2 to 1075.
    const struct {
        int model;
        bool exportModel;
        ULONG_PTR topic;
    } cases[] = {{MODEL_K10, false, 1075},
                 {MODEL_A30, false, 1075},
                 {MODEL_C10, false, 2},
                 {MODEL_C10, true, 1075},
                 {MODEL_P90, false, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(ModelShortName(k.model));
        UseModel(k.model, k.exportModel);
        sheet_->Check([](const SheetView& v) { Notify(v, PSN_HELP); });
        Show({kScalingPage});
        // The sheet has closed by now and the harness still holds the recorded calls. The ASSERT
        // guards back(), which is undefined on an empty vector.
        ASSERT_FALSE(sheet_->helpCalls().empty());
        EXPECT_EQ(sheet_->helpCalls().back().command, static_cast<UINT>(HELP_CONTEXT));
        EXPECT_EQ(sheet_->helpCalls().back().data, k.topic);
    }
}

// F1 over a control: the page's help-id table, renumbered for the models
// whose help files use the older topics.
TEST_F(ScalingPageTest, ContextHelpOfAControl) {
    const struct {
        // The same two controls are looked up for both models: the edit field moves from topic
        // 1068 to 1021 and the Default button from 1020 to 1016.
        int model;
        DWORD zoomTopic, defaultsTopic;
    } cases[] = {{MODEL_K10, 1068, 1020}, {MODEL_C10, 1021, 1016}};
    for (const auto& k : cases) {
        SCOPED_TRACE(ModelShortName(k.model));
        UseModel(k.model);
        sheet_->Check([](const SheetView& v) {
            // WM_HELP is sent the way Windows does it on F1, with the control's id and window
            // handle in the structure; the page picks its help table from there.
            HELPINFO info{sizeof(HELPINFO), HELPINFO_WINDOW, kEdit, v.Control(kEdit), 0, {0, 0}};
            SendMessageW(v.Page(), WM_HELP, 0, reinterpret_cast<LPARAM>(&info));
        });
        Show({kScalingPage});
        ASSERT_FALSE(sheet_->helpCalls().empty());
        const auto& ids = sheet_->helpCalls().front().ids;
        EXPECT_EQ(sheet_->helpCalls().front().command, static_cast<UINT>(HELP_WM_HELP));
        // The table keeps its 19 pairs of control id and topic for both models, so renumbering
        // changes topics without adding or dropping controls.
        EXPECT_EQ(ids.size(), 19u);
        EXPECT_NE(std::find(ids.begin(), ids.end(), std::make_pair(DWORD{742}, k.zoomTopic)),
                  ids.end());
        EXPECT_NE(std::find(ids.begin(), ids.end(), std::make_pair(DWORD{746}, k.defaultsTopic)),
                  ids.end());
    }
}

// The legacy background of mrScalingFlags and mrNupFlags bit 31, and its
// label.
TEST_F(ScalingPageTest, LegacyBackgroundOfBothPages) {
    for (bool legacy : {false, true}) {
        SCOPED_TRACE(legacy);
        std::unique_ptr<ModelRecord> record = MakeModelRecord(MODEL_K10);
        if (legacy) {
            // The bit is added with OR so that the record's other flags stay as MakeModelRecord
            // set them.
            record->model.mrScalingFlags |= 0x80000000u;
            record->model.mrNupFlags |= 0x80000000u;
        }
        sheet_->UseModelRecord(record->model);
        const std::u16string back = legacy ? u"oldBasicBack" : u"BasicBack";
        sheet_
            ->Check([&](const SheetView& v) {
                // The background is recognised by the picture name in the control's text. Controls
                // 723 and 725 here have their counterparts 763 and 765 on the N-up page.
                EXPECT_EQ(v.Text(723), back);
                EXPECT_EQ(v.Visible(725), legacy);
            })
            .SwitchPage(1)
            .Check([&](const SheetView& v) {
                EXPECT_EQ(v.Text(763), back);
                EXPECT_EQ(v.Visible(765), legacy);
            });
        Show({kScalingPage, kNupPage});
    }
}

TEST_F(ScalingPageTest, CommandsThatMarkThePageChanged) {
    // The steps are held as functions on the harness so that one loop can queue them, check the
    // result and show a fresh sheet for each case.
    struct Case {
        const char* what;
        std::function<void(SheetHarness&)> steps;
        bool changed;
    };
    const Case cases[] = {
        {"off", [](SheetHarness& s) { s.Click(kOff); }, true},
        {"fit", [](SheetHarness& s) { s.Click(kFit); }, true},
        {"zoom", [](SheetHarness& s) { s.Click(kZoom); }, true},
        {"defaults", [](SheetHarness& s) { s.Click(kDefaults); }, true},
        {"paper", [](SheetHarness& s) { s.Click(kFit).ChooseData(kList, 11); }, true},
        {"spin", [](SheetHarness& s) { s.Click(kZoom).Spin(kSpin, 1); }, true},
        {"typed zoom",
         [](SheetHarness& s) {
             // This case expects no mark, so it also pins that StoreZoom's refresh, which refills
             // the controls, does not count as a change by the user.
             s.Check([](const SheetView& v) { StoreZoom(v, 100); })
                 .SetText(kEdit, u"")
                 .Type(kEdit, u"120")
                 .Keys({VK_TAB});
         },
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        k.steps(*sheet_);
        sheet_->Check([&](const SheetView& v) {
            // The result lists page indexes. The Scaling page is the only one shown, so it is 0.
            EXPECT_EQ(v.ChangedPages(), k.changed ? std::vector<int>{0} : std::vector<int>{});
        });
        Show({kScalingPage});
    }
}

}  // namespace
}  // namespace tqtest
