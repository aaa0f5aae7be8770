// The four-mode Quality page driven as a user drives it: the modes and
// their pictures copy the presets, the second choice switches slot groups,
// custom settings, the Default button, the settings list dialog, help and
// the P90 model.
#include <compstui.h>

#include <cstring>

#include "quality_fixture.h"
#include "support/model_records.h"

namespace qualitytest {
namespace {

// Each char is widened on its own, which works because to_string yields plain ASCII digits. The
// result can be compared with the text of a control, as 2163 + 2 gives u"2165".
std::u16string Number(int n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

// k counts from 1 while the modes count from 0, so the picture of mode m is k = m + 1: Picture(v,
// 3) reads control 155, which belongs to mode 2.
std::u16string Picture(const SheetView& v, int k) { return v.Text(152 + k); }

// A slot is the mode plus 4 when the second group is chosen, so 159 after 164 must copy slot 2 + 4
// = 6 and leave brightness 16 and resolution 206 in the record.
TEST_F(QualityPageTest, EachModeRadioAndPictureCopiesItsSlot) {
    struct Case {
        int control;
        bool second;  // radio 164 chosen first
        int mode;
        int slot;
    } cases[] = {
        {157, false, 0, 0}, {158, false, 1, 1}, {159, false, 2, 2}, {160, false, 3, 3},
        {153, false, 0, 0}, {154, false, 1, 1}, {155, false, 2, 2}, {156, false, 3, 3},
        {157, true, 0, 4},  {158, true, 1, 5},  {159, true, 2, 6},  {156, true, 3, 7},
    };
    // This step has to come before the first click. A click copies what the slots hold at that
    // moment, and without the marks the copy of slot 1 could not be told from that of slot 5.
    MarkPresetsStep();
    for (const Case& k : cases) {
        std::string what = "control " + std::to_string(k.control) + (k.second ? " after 164" : "");
        // The group radio is clicked in each case, since the group chosen by the case before would
        // otherwise carry over. The lambda copies k and what because it runs inside ShowPages,
        // after this loop has ended.
        sheet_->Click(k.second ? 164 : 165).Click(k.control).Check([=](const SheetView& v) {
            const PRIVDEVMODE& pd = v.Working().pd;
            // The mode sits in the two low bits and the group in bit 0x10, tested apart here: 156
            // after 164 must give 3 in the low bits and the group bit set.
            EXPECT_EQ(pd.pdQualityMode & 0x03, k.mode) << what;
            EXPECT_EQ((pd.pdQualityMode & 0x10) != 0, k.second) << what;
            ExpectSlotCopied(v, k.slot, what);
            // The radio is checked for a picture click as well: control 154 sets mode 1, and radio
            // 158 must follow.
            EXPECT_EQ(v.CheckState(157 + k.mode), static_cast<UINT>(BST_CHECKED)) << what;
            EXPECT_EQ(v.Text(162), Number(2163 + k.mode)) << what;
            // The list holds positions on the sheet, not catalogue numbers. The one page shown is
            // at 0, although kQualityPage is 1.
            EXPECT_EQ(v.ChangedPages(), (std::vector<int>{0})) << what;
        });
    }
    // ShowPages opens the sheet and runs the steps queued above, so nothing has been checked
    // before this call. Cancel is queued last to close the sheet.
    EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

// The mode stays at 1 throughout while the group flips, so the copied slot goes 1, 5, 1 and a
// picture's name depends on the changed mark of the slot behind it in the current group.
TEST_F(QualityPageTest, SecondChoiceSwitchesSlotGroupsAndPictures) {
    // Slots 1 and 6 hold settings that differ from their modes' standard.
    MarkPresetsStep({1, 6});
    // Slot 1 carries the changed mark and belongs to mode 1, hence the "_c" name on picture 2.
    // Slot 6 is marked too but lies in the other group, so picture 3 is plain here.
    sheet_->Click(165).Click(158).Check([](const SheetView& v) {
        EXPECT_EQ(Picture(v, 1), u"qty_mode1");
        EXPECT_EQ(Picture(v, 2), u"qty_c_mode2");
        EXPECT_EQ(Picture(v, 3), u"qty_mode3");
        EXPECT_EQ(Picture(v, 4), u"qty_mode4");
        ExpectSlotCopied(v, 1, "mode 1, first group");
    });
    sheet_->Click(164).Check([](const SheetView& v) {
        // The mask joins the mode bits and the group bit: 0x11 means that mode 1 was kept and the
        // second group switched on by the same click.
        EXPECT_EQ(v.Working().pd.pdQualityMode & 0x13, 0x11);
        // In the second group picture 2 stands for slot 5, which is unmarked, and picture 3 for
        // slot 4 + 2 = 6, which is marked, so the "_c" moves from one to the other.
        EXPECT_EQ(Picture(v, 2), u"qty_mode2");
        EXPECT_EQ(Picture(v, 3), u"qty_c_mode3");
        ExpectSlotCopied(v, 5, "mode 1, second group");
    });
    sheet_->Click(165).Check([](const SheetView& v) {
        EXPECT_EQ(Picture(v, 2), u"qty_c_mode2");
        EXPECT_EQ(Picture(v, 3), u"qty_mode3");
        ExpectSlotCopied(v, 1, "back in the first group");
    });
    EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

// Box 166 is clicked twice: the first click sets bit 0x80 and leaves the settings alone, the
// second clears it and copies the slot of the current mode over them.
TEST_F(QualityPageTest, CustomDisablesTheModesAndOffReappliesThePreset) {
    MarkPresetsStep({2});
    sheet_->Click(165).Click(159).Check([](const SheetView& v) {
        EXPECT_FALSE(v.Enabled(167));
        // 99 is none of the brightness marks used here (slot 2 has 12), so the later steps can
        // tell settings that stayed from settings copied again.
        v.Working().pd.pdBrightness = 99;  // as the sub-sheet would
    });
    sheet_->Click(166).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdQualityMode & 0x80, 0x80);
        EXPECT_EQ(v.Working().pd.pdBrightness, 99) << "the current settings stay";
        // The pictures and radios of the modes, both group radios and the texts go grey together,
        // while 167, which opens the sub-sheet, is enabled in custom mode alone.
        for (int id : {152, 153, 156, 157, 160, 162, 163, 164, 165})
            EXPECT_FALSE(v.Enabled(id)) << id;
        EXPECT_TRUE(v.Enabled(167));
        // The "_d" is added after the changed mark: slot 2 was marked, so picture 3 becomes
        // qty_c_mode3_d and not qty_mode3_d.
        EXPECT_EQ(Picture(v, 1), u"qty_mode1_d");
        EXPECT_EQ(Picture(v, 3), u"qty_c_mode3_d");
    });
    sheet_->Click(166).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdQualityMode & 0x80, 0);
        // Brightness must be back from 99 to 12, the mark of slot 2, because switching custom off
        // drops the edited settings.
        ExpectSlotCopied(v, 2, "custom off");
        for (int id : {153, 157, 164}) EXPECT_TRUE(v.Enabled(id)) << id;
        EXPECT_FALSE(v.Enabled(167));
        EXPECT_EQ(Picture(v, 3), u"qty_c_mode3");
        // The keep and store controls and the per-user box stay out of sight.
        for (int id : {171, 172, 1730}) {
            EXPECT_FALSE(v.Visible(id)) << id;
            EXPECT_FALSE(v.Enabled(id)) << id;
        }
    });
    EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

// Radio 164 and then mode 3 lead to slot 3 + 4 = 7. The button must keep that choice, store the
// slot number in pdUserPreset and copy the slot into the settings.
TEST_F(QualityPageTest, DefaultButtonTakesThePlainSlotAndReappliesIt) {
    MarkPresetsStep();
    sheet_->Click(164).Click(160).Check([](const SheetView& v) {
        // Both values are chosen to be wrong afterwards: 0x85 has bit 0x80 and names slot 5, and
        // brightness 1 is no slot's mark. A button that did nothing would therefore fail.
        v.Working().pd.pdUserPreset = 0x85;
        v.Working().pd.pdBrightness = 1;
    });
    sheet_->Click(185).Check([](const SheetView& v) {
        const PRIVDEVMODE& pd = v.Working().pd;
        // The group's defaults keep the mode (an on/off field); its slot is 7.
        int slot = (pd.pdQualityMode & 0x03) + ((pd.pdQualityMode & 0x10) ? 4 : 0);
        // Comparing the whole field also proves that bit 0x80 is gone: 0x87 would not equal 7.
        EXPECT_EQ(pd.pdUserPreset, slot);
        ExpectSlotCopied(v, slot, "after the defaults");
        // Applying the defaults refreshes the controls, and the keyboard focus must still be on
        // the button afterwards.
        EXPECT_EQ(GetFocus(), v.Control(185));
    });
    EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

// WM_COMMAND 172 as the page gets it from its (hidden) button, after the
// sub-sheet it opens first.
void SendStore(HWND page) { SendMessageW(page, WM_COMMAND, 172, 0); }

// Bit 0x80 does not count towards the slot, so 0x87 writes slot 7. Values that name no slot, such
// as 8 or -1, must leave the whole block untouched.
TEST_F(QualityPageTest, StoringAUserPresetWritesOnlyASlotOfTheBlock) {
    struct Case {
        SHORT userPreset;
        int slot;  // -1: nothing written
    } cases[] = {{2, 2}, {0x87, 7}, {8, -1}, {0x1234, -1}, {-1, -1}};
    MarkPresetsStep();
    for (const Case& k : cases) {
        // The sub-sheet pages' Apply asks the whole-sheet check's tray question.
        sheet_->AnswerMessageBox(IDOK);
        // Command 172 opens the sub-sheet before it stores, so each case needs a script of its
        // own, queued ahead of the step that sends the command.
        ScriptSubSheet({winplat::step::Click(IDOK)});
        sheet_->Check([this, k](const SheetView& v) {
            std::string what = "pdUserPreset " + std::to_string(k.userPreset);
            // Marked again in each case, because the case before may have left 77 in one of the
            // slots.
            MarkPresets();
            // The copy is taken after the marking and before the command, so a difference found
            // later can come from the store alone.
            std::vector<QUALITYPRESET> before(Presets(), Presets() + QUALITYPRESET_COUNT);
            v.Working().pd.pdUserPreset = k.userPreset;
            v.Working().pd.pdBrightness = 77;
            // SendMessageW returns when the page has handled the command, sub-sheet included, so
            // the block can be compared in this same step.
            SendStore(v.Page());
            // For a slot of -1 no index matches, and each preset is compared byte for byte with
            // its copy. Otherwise the one matching slot must hold the new brightness and its
            // neighbours stay as they were.
            for (int s = 0; s < QUALITYPRESET_COUNT; ++s) {
                if (s == k.slot)
                    EXPECT_EQ(Presets()[s].Brightness, 77) << what;
                else
                    EXPECT_EQ(std::memcmp(&Presets()[s], &before[s], sizeof(QUALITYPRESET)), 0)
                        << what << ", slot " << s;
            }
            // The bit is set even where nothing was written: 2 becomes 0x82, and 8 also ends with
            // 0x80 set.
            EXPECT_EQ(v.Working().pd.pdUserPreset & 0x80, 0x80) << what;
        });
    }
    EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    // One sub-sheet for each of the five cases, also for the three that store nothing.
    EXPECT_EQ(subSheets_, 5);
}

TEST_F(QualityPageTest, SettingsListDialogShowsTheQualityList) {
    // The script is queued before the click on 168 that opens dialog 25. Inside it v looks at the
    // dialog, so v.window() is not the sheet.
    sheet_->ScriptDialog(25, {sheet_->CheckStep([](const SheetView& v) {
                                  WCHAR caption[16] = {};
                                  GetWindowTextW(v.window(), caption, 16);
                                  EXPECT_EQ(std::u16string(caption), u"1940");
                                  EXPECT_EQ(v.Text(1551), u"2040");
                                  EXPECT_EQ(v.Text(1), u"2043");
                                  // The list in the numbered library's texts: the TrueType
                                  // heading and the page's TrueType setting (1, domestic K10).
                                  std::u16string list = v.Text(1552);
                                  EXPECT_NE(list.find(u"1488"), std::u16string::npos)
                                      << std::string(list.begin(), list.end());
                                  EXPECT_NE(list.find(u"1593"), std::u16string::npos);
                                  // The edit must show exactly the text built in the context's
                                  // message buffer, with nothing cut off or added.
                                  EXPECT_EQ(list, std::u16string(v.Context()->ucMessageText));
                              }),
                              winplat::step::Click(IDOK)});
    // The mode is set before the click because the list is built from the working record when the
    // dialog opens.
    sheet_->Check([](const SheetView& v) { v.Working().pd.pdTrueTypeMode = 1; }).Click(168);
    EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

// The topic depends on both the model and the export flag: MODEL_C10 has topic 10 as a domestic
// model and 1078 once MRMF_MULTILANG is set.
TEST_F(QualityPageTest, HelpTopicsByModel) {
    struct Case {
        int model;
        bool exportModel;
        ULONG_PTR topic;
    } cases[] = {
        {MODEL_K10, false, 1078}, {MODEL_A30, false, 1078}, {MODEL_B20, false, 1078},
        {MODEL_C10, false, 10},   {MODEL_A20, false, 10},   {MODEL_C10, true, 1078},
    };
    for (const Case& k : cases) {
        sheet_->UseModel(k.model);
        // The flag goes into the record of the model in use, so UseModel has to come first.
        if (k.exportModel) sheet_->model()->mrModelFlags |= MRMF_MULTILANG;
        sheet_->Click(IDHELP).Cancel().ShowPages({kQualityPage});
        std::string what =
            tqtest::ModelShortName(k.model) + std::string(k.exportModel ? " export" : "");
        EXPECT_TRUE(sheet_->failures().empty()) << what;
        // Without this flag a run that asked for no help topic at all would pass, as the loop
        // below would compare nothing.
        bool found = false;
        for (const winplat::HelpCall& call : sheet_->helpCalls())
            if (call.command == HELP_CONTEXT) {
                found = true;
                EXPECT_EQ(call.data, k.topic) << what;
            }
        EXPECT_TRUE(found) << what;
    }
}

TEST_F(QualityPageTest, P90HasNoTonerBoxAndNoSubSheetHelp) {
    sheet_->UseModel(MODEL_P90);
    // Queued before the sheet runs, since 167 opens the sub-sheet while the steps are being
    // played.
    ScriptSubSheet({sheet_->CheckStep([](const SheetView& v) {
                        EXPECT_EQ(GetDlgItem(v.window(), IDHELP), nullptr);
                    }),
                    winplat::step::Click(IDCANCEL)});
    sheet_
        ->Check([](const SheetView& v) {
            EXPECT_FALSE(v.Visible(170));
            EXPECT_FALSE(v.Enabled(170));
        })
        .Click(166)
        .Click(167);
    EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    // The check for the missing help button sits in the sub-sheet's script, and this count proves
    // that the script was played.
    EXPECT_EQ(subSheets_, 1);
}

TEST_F(QualityPageTest, OtherModelsKeepTheTonerBoxAndTheSubSheetHelp) {
    ScriptSubSheet({sheet_->CheckStep([](const SheetView& v) {
                        EXPECT_NE(GetDlgItem(v.window(), IDHELP), nullptr);
                        EXPECT_TRUE(IsWindowEnabled(GetDlgItem(v.window(), IDHELP)));
                        // The sub-sheet has no Apply button, so its changes are taken over through
                        // OK.
                        EXPECT_EQ(GetDlgItem(v.window(), ID_APPLY_NOW), nullptr);
                    }),
                    winplat::step::Click(IDCANCEL)});
    sheet_
        ->Check([](const SheetView& v) {
            EXPECT_TRUE(v.Visible(170));
            // The box is compared with the record before and after the click, so the test does not
            // depend on the toner setting the model starts with.
            EXPECT_EQ(v.CheckState(170),
                      v.Working().pd.pdSaveToner == 1 ? BST_CHECKED : BST_UNCHECKED);
        })
        .Click(170)
        .Check([](const SheetView& v) {
            EXPECT_EQ(v.Working().pd.pdSaveToner, v.CheckState(170) == BST_CHECKED ? 1 : 0);
        })
        .Click(166)
        .Click(167);
    EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    EXPECT_EQ(subSheets_, 1);
}

TEST_F(QualityPageTest, ApplyRunsTheWholeSheetCheckAndARefusalKeepsTheSheet) {
    // The check asks about the tray feed; No refuses, and the sheet stays.
    sheet_->AnswerMessageBox(IDCANCEL);
    // The step after Ok can run only if the sheet is still open, so its being played already shows
    // that the refusal stopped the closing.
    sheet_->Click(159).Ok().Check([](const SheetView& v) {
        EXPECT_EQ(v.PageIndex(), 0);
        EXPECT_EQ(v.ChangedPages(), (std::vector<int>{0}));
        // The click put mode 2 in the working record. The committed record must not have it, as a
        // refused Apply copies nothing down.
        EXPECT_NE(v.Committed().pd.pdQualityMode & 0x03, 2) << "nothing committed";
    });
    EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    // An ASSERT, since the next line indexes the list. The count of one also shows that closing
    // with Cancel asks no second question.
    ASSERT_EQ(sheet_->messageBoxes().size(), 1u);
    EXPECT_EQ(sheet_->messageBoxes()[0].text, u"3105");
}

TEST_F(QualityPageTest, ExportTwinsNameTheSecondChoiceDifferently) {
    struct Case {
        int model;
        bool exportModel;
        std::u16string text;
    } cases[] = {
        {MODEL_C20, true, u"4000"}, {MODEL_C20D, true, u"4000"}, {MODEL_C20, false, u"2159"},
        {MODEL_K10, true, u"2160"}, {MODEL_K10, false, u"2159"},
    };
    for (const Case& k : cases) {
        // MODEL_C20 and MODEL_K10 come first with the export flag and then without it, so each
        // round relies on UseModel giving a record that no longer has the flag.
        sheet_->UseModel(k.model);
        if (k.exportModel) sheet_->model()->mrModelFlags |= MRMF_MULTILANG;
        std::string what =
            tqtest::ModelShortName(k.model) + std::string(k.exportModel ? " export" : "");
        sheet_->Check([k, what](const SheetView& v) { EXPECT_EQ(v.Text(165), k.text) << what; });
        EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL) << what;
        EXPECT_TRUE(sheet_->failures().empty()) << what;
    }
}

TEST_F(QualityPageTest, ContextHelpPassesThePagesTable) {
    sheet_->Check([](const SheetView& v) {
        // The message carries the control's handle in wParam, as a right click on radio 158 would,
        // so no mouse input is needed.
        SendMessageW(v.Page(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(v.Control(158)), 0);
    });
    EXPECT_EQ(sheet_->Cancel().ShowPages({kQualityPage}), CPSUI_CANCEL);
    ASSERT_EQ(sheet_->helpCalls().size(), 1u);
    const winplat::HelpCall& call = sheet_->helpCalls()[0];
    EXPECT_EQ(call.command, static_cast<UINT>(HELP_CONTEXTMENU));
    // Pairs of control and help topic. A radio and its picture share one: 157 and 153 both have
    // 1207. The vectors are compared in order, so moving a pair in the page's table fails here
    // too.
    std::vector<std::pair<DWORD, DWORD>> expected = {
        {157, 1207}, {153, 1207}, {158, 1206}, {154, 1206}, {159, 1209},
        {155, 1209}, {160, 1208}, {156, 1208}, {164, 1107}, {165, 1108},
        {166, 1047}, {167, 1048}, {168, 1210}, {170, 1051}, {185, 1020}};
    EXPECT_EQ(call.ids, expected);
}

}  // namespace
}  // namespace qualitytest
