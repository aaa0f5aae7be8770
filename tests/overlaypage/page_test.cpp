// The Overlay page and its dialogs, driven through the sheet harness.
#include <gtest/gtest.h>

#include <filesystem>

#include "overlay_fixture.h"
#include "overlayfile.h"
#include "overlaypage.h"
#include "support/ini_reader.h"
#include "support/sheet_harness.h"

namespace overlaytest {
namespace {

using tqtest::SheetView;
namespace step = winplat::step;

// Runs the page inside a property sheet that a harness drives with queued steps. Click, Choose,
// SwitchPage and Check line up actions, while scripted dialogs and message box answers wait for
// the moment something opens; nothing touches a page until ShowPages shows the sheet and ends it
// with the queued Cancel or Ok. Answers are therefore queued before the click that needs them, and
// locals captured by a check must live until ShowPages returns. After that each test looks at
// failures() and, where it matters, at the boxes, help calls or ini file left behind.
constexpr WORD kOverlayPage = 8;  // catalogue index
constexpr char16_t kIni[] = u"C:\\_keslc\\znto40.ini";
constexpr char16_t kPrinter[] = u"Page Printer";

// The helpers that take a SheetView are static, so checks that capture nothing can call them while
// the sheet is up.
class OverlayPageTest : public tqtest::SheetHarnessTest {
protected:
    // Five recent files of the printer in znto40.ini, before the sheet
    // loads its device settings.
    void SeedRecent(const std::vector<std::u16string>& paths) {
        for (size_t i = 0; i < paths.size(); ++i) {
            // The number is part of the section name and the printer is the key inside it. Entry 0
            // goes to OverLayFile1 and entry 4 to OverLayFile5; a single digit is added, so this
            // holds for at most nine paths.
            std::u16string section = u"OverLayFile" + std::u16string(1, u'1' + i);
            ASSERT_TRUE(
                WritePrivateProfileStringW(section.c_str(), kPrinter, paths[i].c_str(), kIni));
        }
    }
    static std::vector<std::u16string> Recent(const SheetView& v) {
        std::vector<std::u16string> out;
        // The strings are copied, so a list taken in one check can be compared in a later one
        // after the context has changed.
        for (const auto& e : v.Context()->ucExtRec->uxRecentOverlays) out.emplace_back(e);
        return out;
    }
    // A form that fits the working settings, at path.
    static void WriteFittingForm(const SheetView& v, const std::u16string& path) {
        const DRVDEVMODE& r = v.Working();
        FormSpec f;
        // The public fields are signed 16-bit values. Going through WORD keeps a negative one from
        // being sign-extended into the 32-bit form field: -4 becomes 65532 and not 4294967292.
        f.paper = static_cast<WORD>(r.dm.dmPaperSize);
        f.orientation = static_cast<WORD>(r.dm.dmOrientation);
        f.xdpi = f.ydpi = static_cast<WORD>(r.dm.dmPrintQuality);
        f.colour = static_cast<WORD>(r.dm.dmColor);
        // The depth has to come from the field that belongs to the colour setting, since the
        // record holds one for colour and one for monochrome.
        f.bits = r.dm.dmColor == 2 ? r.pd.pdColorBits : r.pd.pdMonoBits;
        DWORD feed = LOWORD(DmGetFeedCode(v.Context()->ucGlobals, &r, r.dm.dmPaperSize));
        bool portrait = f.orientation == 1;
        // The form is turned when exactly one of two things holds: a nonzero feed code or an
        // orientation other than portrait. Feed 0 with portrait gives 0, feed 0 with landscape 90,
        // a nonzero feed with portrait 90, and a nonzero feed with landscape 0 again.
        f.angle = (feed == 0) == portrait ? 0 : 90;
        std::string host = winplat::HostPath(path);
        std::filesystem::create_directories(std::filesystem::path(host).parent_path());
        tqtest::WriteHostFile(host, FormBytes(f));
    }
    static void ExpectEnabled(const SheetView& v, bool controls, bool details) {
        for (int id :
             {IDC_OVL_GROUP, IDC_OVL_RECENT, 815, IDC_OVL_INFO, IDC_OVL_BROWSE, IDC_OVL_ONCE})
            EXPECT_EQ(v.Enabled(id), controls) << id;
        // The details button has its own argument because record mode enables the other controls
        // and leaves this one disabled.
        EXPECT_EQ(v.Enabled(IDC_OVL_DETAILS), details);
    }
    std::vector<std::u16string> BoxTexts() const {
        std::vector<std::u16string> out;
        for (const auto& b : sheet_->messageBoxes()) out.push_back(b.text);
        return out;
    }
};

TEST_F(OverlayPageTest, RadiosSwitchTheOverlayAndItsControls) {
    sheet_->Check([this](const SheetView& v) {
        // This control follows the model's flag alone, whatever the overlay radios say, so the
        // expected state is read from the model.
        bool legacy = (sheet_->model()->mrOverlayFlags & MR_LEGACY) != 0;
        EXPECT_EQ(v.Visible(IDC_OVL_LEGACY), legacy);
        EXPECT_EQ(v.Enabled(IDC_OVL_LEGACY), legacy);
        EXPECT_EQ(v.CheckState(IDC_OVL_OFF), static_cast<UINT>(BST_CHECKED));
        ExpectEnabled(v, false, false);
        // The list has its full number of rows even with the overlay off; a row without text is
        // still an item.
        EXPECT_EQ(v.ItemCount(IDC_OVL_INFO), OVERLAY_INFO_ROWS);
        EXPECT_EQ(v.ItemCount(IDC_OVL_RECENT), 5);
        EXPECT_TRUE(v.ChangedPages().empty());
    });
    sheet_->Click(IDC_OVL_PRINT).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdOverlayOn, 1);
        EXPECT_EQ(v.Working().pd.pdOverlayMode, 1);
        ExpectEnabled(v, true, true);
        EXPECT_EQ(v.Text(IDC_OVL_BROWSE), u"1340");
        // The changed pages are counted by position in the shown sheet. The overlay page is the
        // one page here, so it is 0 and not its catalogue index.
        EXPECT_EQ(v.ChangedPages(), std::vector<int>{0});
    });
    sheet_->Click(IDC_OVL_RECORD).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdOverlayMode, 2);
        ExpectEnabled(v, true, false);
        EXPECT_EQ(v.Text(IDC_OVL_BROWSE), u"1341");
    });
    // The starting value is read from the record and not assumed. The variable is filled while the
    // sheet runs, so it stands outside the lambdas and is captured by reference.
    BYTE once = 0;
    sheet_->Check([&](const SheetView& v) { once = v.Working().pd.pdOverlayOnce; });
    sheet_->Click(IDC_OVL_ONCE).Check([&](const SheetView& v) {
        EXPECT_NE(v.Working().pd.pdOverlayOnce, once);
        EXPECT_EQ(v.Working().pd.pdOverlayOnce, v.CheckState(IDC_OVL_ONCE) == BST_CHECKED);
    });
    sheet_->Click(IDC_OVL_OFF).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdOverlayOn, 0);
        ExpectEnabled(v, false, false);
    });
    // A paper no form goes with refuses the overlay.
    sheet_->AnswerMessageBox(IDOK);
    // The paper is changed straight in the working record, past the page that would normally set
    // it, so the next click meets it unprepared.
    sheet_->Check([](const SheetView& v) { v.Working().dm.dmPaperSize = 256; });
    // The overlay was already off, so the record alone would not prove a refusal. The radios must
    // have gone back to off, and message 3026, checked at the end, shows that the click was turned
    // down.
    sheet_->Click(IDC_OVL_PRINT).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdOverlayOn, 0);
        EXPECT_EQ(v.CheckState(IDC_OVL_OFF), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(v.CheckState(IDC_OVL_PRINT), static_cast<UINT>(BST_UNCHECKED));
        ExpectEnabled(v, false, false);
    });
    EXPECT_EQ(sheet_->Cancel().ShowPages({kOverlayPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"3026"});
}

TEST_F(OverlayPageTest, DetailsDialogOkAndCancel) {
    sheet_->Click(IDC_OVL_PRINT);
    // The dialog's steps are queued here and run when the details button is clicked below.
    sheet_->ScriptDialog(OVERLAY_DETAILS_TEMPLATE,
                         {sheet_->CheckStep([](const SheetView& v) {
                              EXPECT_EQ(v.CheckState(952), static_cast<UINT>(BST_CHECKED));
                              EXPECT_EQ(v.CheckState(955), static_cast<UINT>(BST_CHECKED));
                              EXPECT_EQ(v.Text(957), u"OverForm");
                          }),
                          step::Click(953), step::Click(956), step::Click(961),
                          sheet_->CheckStep([](const SheetView& v) {
                              EXPECT_EQ(v.Text(957), u"UndrForm");
                              // The dialog already shows the other picture text, but the working
                              // record keeps side 1 until OK writes it.
                              EXPECT_EQ(v.Working().pd.pdOverlaySide, 1) << "until OK";
                          }),
                          step::Click(IDOK)});
    // The print radio has marked the page as changed. The mark is taken back so that the one
    // checked next can come from the dialog's OK alone.
    sheet_->Check([](const SheetView& v) { PropSheet_UnChanged(GetParent(v.Page()), v.Page()); });
    sheet_->Click(IDC_OVL_DETAILS).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdOverlayPages, 3);
        EXPECT_EQ(v.Working().pd.pdOverlaySide, 2);
        EXPECT_EQ(v.ChangedPages(), std::vector<int>{0});
        PropSheet_UnChanged(GetParent(v.Page()), v.Page());
    });
    // Cancel keeps the values; the defaults button is not OK.
    sheet_->ScriptDialog(OVERLAY_DETAILS_TEMPLATE,
                         {step::Click(958), sheet_->CheckStep([](const SheetView& v) {
                              // The working record holds pages 3 and side 2 at this point, so the
                              // checked 952 and 955 come from the defaults button and not from the
                              // record.
                              EXPECT_EQ(v.CheckState(952), static_cast<UINT>(BST_CHECKED));
                              EXPECT_EQ(v.CheckState(955), static_cast<UINT>(BST_CHECKED));
                              EXPECT_EQ(v.Text(957), u"OverForm");
                          }),
                          step::Click(IDCANCEL)});
    sheet_->Click(IDC_OVL_DETAILS).Check([](const SheetView& v) {
        // Had the defaults button written through, or Cancel been taken as OK, the values 3 and 2
        // would be gone here.
        EXPECT_EQ(v.Working().pd.pdOverlayPages, 3);
        EXPECT_EQ(v.Working().pd.pdOverlaySide, 2);
        EXPECT_TRUE(v.ChangedPages().empty());
    });
    EXPECT_EQ(sheet_->Cancel().ShowPages({kOverlayPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    // The help button, on a model whose help file numbers the topic 1214.
    ASSERT_EQ(sheet_->helpCalls().size(), 1u);
    EXPECT_EQ(sheet_->helpCalls()[0].command, static_cast<UINT>(HELP_CONTEXT));
    EXPECT_EQ(sheet_->helpCalls()[0].data, 1214u);
}

TEST_F(OverlayPageTest, LeavingWithoutAFormIsRefused) {
    sheet_->AnswerMessageBox(IDOK);
    // The switch is refused because the overlay is on and no form is named; the page index stays 0
    // and message 3042 is shown.
    sheet_->Click(IDC_OVL_PRINT).SwitchPage(1).Check([](const SheetView& v) {
        EXPECT_EQ(v.PageIndex(), 0) << "the page keeps the sheet";
        EXPECT_EQ(v.Working().pd.pdOverlayFile[0], 0);
    });
    // With the overlay off the missing name no longer matters. Only one box is answered and
    // expected, so this switch must pass without a question.
    sheet_->Click(IDC_OVL_OFF).SwitchPage(1).Check([](const SheetView& v) {
        EXPECT_EQ(v.PageIndex(), 1);
    });
    // Two pages are needed to have somewhere to go. Position 0 is the overlay page and position 1
    // is catalogue page 0.
    EXPECT_EQ(sheet_->Cancel().ShowPages({kOverlayPage, 0}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"3042"});
}

TEST_F(OverlayPageTest, TheHookNamesTheExportLabels) {
    struct Case {
        int model;
        bool exportModel;
        bool named;
    } cases[] = {{MODEL_C20, true, true},
                 {MODEL_A30, true, true},
                 {MODEL_C20, false, false},
                 {MODEL_K10, true, false}};
    // The labels are renamed when the multi-language flag and one of the first two models come
    // together. C20 without the flag and K10 with it both keep the dialog's own texts.
    for (const Case& c : cases) {
        sheet_->UseModel(c.model);
        // The flag goes onto the record UseModel has just chosen, so this must come second. The
        // third case uses C20 again without the flag and needs that record to be fresh, since the
        // first case has set it there.
        if (c.exportModel) sheet_->model()->mrModelFlags |= MRMF_MULTILANG;
        sheet_->Click(IDC_OVL_PRINT);
        sheet_->ScriptDialog(
            OVERLAY_FILE_TEMPLATE,
            {sheet_->CheckStep([&](const SheetView& v) {
                 // The order of the ids is the order of the texts: 1090 reads 4010, 1092 reads
                 // 4011, 1089 reads 4012 and 1091 reads 4013. Equality is compared with c.named,
                 // so the unnamed cases also check that these texts are absent.
                 const int ids[] = {1090, 1092, 1089, 1091};
                 for (int i = 0; i < 4; ++i)
                     EXPECT_EQ(v.Text(ids[i]) == u"401" + std::u16string(1, u'0' + i), c.named)
                         << c.model << " " << ids[i];
             }),
             step::Click(IDCANCEL)});
        sheet_->Click(IDC_OVL_BROWSE);
        EXPECT_EQ(sheet_->Cancel().ShowPages({kOverlayPage}), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty()) << c.model;
    }
}

TEST_F(OverlayPageTest, BrowseInRecordModeSavesANewName) {
    // Only the folder is made. The chosen file does not exist, and record mode has to accept it
    // all the same.
    std::filesystem::create_directories(winplat::HostPath(u"C:\\forms"));
    sheet_->Click(IDC_OVL_RECORD);
    // A name with another extension is refused and the dialog opens again
    // in its folder.
    sheet_->AnswerFileDialog(OVERLAY_FILE_TEMPLATE, u"C:\\forms\\first.txt");
    sheet_->AnswerMessageBox(IDOK);
    // The second answer is a bare name. It ends up as C:\forms\new.vof because the dialog was
    // opened again in the folder of the refused choice.
    sheet_->AnswerFileDialog(OVERLAY_FILE_TEMPLATE, u"new.vof");
    sheet_->Click(IDC_OVL_BROWSE).Check([](const SheetView& v) {
        EXPECT_EQ(std::u16string(v.Working().pd.pdOverlayFile), u"C:\\forms\\new.vof");
        // A name not yet in the list goes to the front, so the index and the combo selection must
        // both be 0 and agree with the file in the record.
        EXPECT_EQ(Recent(v)[0], u"C:\\forms\\new.vof");
        EXPECT_EQ(v.Context()->ucOverlayIndex, 0);
        EXPECT_EQ(v.Selection(IDC_OVL_RECENT), 0);
        EXPECT_EQ(v.Context()->ucOverlayFileOk, FALSE) << "nothing recorded there yet";
        EXPECT_EQ(v.ChangedPages(), std::vector<int>{0});
    });
    EXPECT_EQ(sheet_->Cancel().ShowPages({kOverlayPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
    EXPECT_EQ(BoxTexts(), std::vector<std::u16string>{u"3045"});
}

TEST_F(OverlayPageTest, CancelAndNoMemoryLeaveEverything) {
    std::vector<std::u16string> before;
    sheet_->Click(IDC_OVL_PRINT).Check([&](const SheetView& v) {
        // The radio's mark is cleared first, so that an empty list of changed pages after the
        // cancelled dialog means something.
        PropSheet_UnChanged(GetParent(v.Page()), v.Page());
        before = Recent(v);
    });
    sheet_->AnswerFileDialog(OVERLAY_FILE_TEMPLATE, u"", IDCANCEL);
    sheet_->Click(IDC_OVL_BROWSE).Check([&](const SheetView& v) {
        EXPECT_EQ(Recent(v), before);
        EXPECT_EQ(std::u16string(v.Working().pd.pdOverlayFile), before[0]);
        EXPECT_TRUE(v.ChangedPages().empty());
        // No block for the dialog: nothing opens (an unscripted dialog
        // would be a failure) and nothing changes.
        winplat::FailHeapAt(1);
        // The function is called directly so that the failing allocation is set up right around
        // it, and so that its return value of 0 can be checked.
        EXPECT_EQ(BrowseOverlayFile(v.Page(), v.Context(), FALSE), 0);
        winplat::FailHeapAt(0);
        EXPECT_EQ(Recent(v), before);
    });
    EXPECT_EQ(sheet_->Cancel().ShowPages({kOverlayPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

// Language code 0x8000 of the test library: a filter and a title longer
// than their parts of the block, an empty second filter.
constexpr UINT kLongDialogCode = 0x8000;

TEST_F(OverlayPageTest, OverlongDialogTextsAreCutAndAnEmptyFilterIsNone) {
    sheet_->Click(IDC_OVL_RECORD).Check([](const SheetView& v) {
        // The language code is changed once the page is up, so it affects the dialog texts loaded
        // on the next click and not the page's own. It is set back to 0 at the end.
        v.Context()->ucLangCode = kLongDialogCode;
    });
    sheet_->ScriptDialog(OVERLAY_FILE_TEMPLATE, {sheet_->CheckStep([](const SheetView& v) {
                                                     // The buffer is far larger than the expected title,
                                                     // so one that had not been cut would show its extra
                                                     // letters. The 259 letters and their terminator make
                                                     // 260 characters.
                                                     WCHAR title[600] = {};
                                                     GetWindowTextW(v.window(), title, 600);
                                                     EXPECT_EQ(std::u16string(title),
                                                               std::u16string(259, u'T'));
                                                     // The pair that fits; the description cut
                                                     // behind it has no patterns.
                                                     EXPECT_EQ(v.ItemCount(1136), 1);
                                                     EXPECT_EQ(v.Text(1152), u"*.vof");
                                                 }),
                                                 step::Click(IDCANCEL)});
    sheet_->Click(IDC_OVL_BROWSE).Check([](const SheetView& v) {
        // The flag is set after the first dialog has closed, so the second click takes the other
        // filter, the empty one: no entries in the type list and *.* as the name.
        v.Context()->ucGlobals->pModelRec->mrModelFlags |= MRMF_ALTFILTER;
    });
    sheet_->ScriptDialog(OVERLAY_FILE_TEMPLATE, {sheet_->CheckStep([](const SheetView& v) {
                                                     EXPECT_EQ(v.ItemCount(1136), 0);
                                                     EXPECT_EQ(v.Text(1152), u"*.*");
                                                 }),
                                                 step::Click(IDCANCEL)});
    sheet_->Click(IDC_OVL_BROWSE).Check([](const SheetView& v) {
        // The model flag and the language code are put back before the sheet is closed.
        v.Context()->ucGlobals->pModelRec->mrModelFlags &= ~MRMF_ALTFILTER;
        v.Context()->ucLangCode = 0;
        EXPECT_TRUE(v.ChangedPages() == std::vector<int>{0}) << "from the radio only";
    });
    EXPECT_EQ(sheet_->Cancel().ShowPages({kOverlayPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

const std::vector<std::u16string> kFive = {u"C:\\forms\\a.vof", u"C:\\forms\\b.vof",
                                           u"C:\\forms\\c.vof", u"C:\\forms\\d.vof",
                                           u"C:\\forms\\e.vof"};

TEST_F(OverlayPageTest, RecentListSelectsRereadsAndMovesOnOk) {
    // The paths must be in the ini file before ShowPages, since the list is loaded when the sheet
    // starts.
    SeedRecent(kFive);
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(Recent(v), kFive);
        EXPECT_EQ(v.ItemCount(IDC_OVL_RECENT), 5);
        EXPECT_EQ(std::u16string(v.Working().pd.pdOverlayFile), kFive[0]);
        // Only c.vof and d.vof are written. The other three names stay without a file, so
        // ucOverlayFileOk tells whether the selected entry was really read.
        WriteFittingForm(v, kFive[2]);
        WriteFittingForm(v, kFive[3]);
    });
    sheet_->Click(IDC_OVL_PRINT);
    // Another entry is the file at once, and it is read.
    sheet_->Choose(IDC_OVL_RECENT, 2).Check([](const SheetView& v) {
        EXPECT_EQ(std::u16string(v.Working().pd.pdOverlayFile), kFive[2]);
        EXPECT_EQ(v.Context()->ucOverlayIndex, 2);
        EXPECT_EQ(v.Context()->ucOverlayFileOk, TRUE);
    });
    // No selection keeps the index inside the list.
    sheet_->Check([](const SheetView& v) {
        HWND combo = v.Control(IDC_OVL_RECENT);
        // CB_SETCURSEL with -1 clears the selection but sends no notification of its own, so
        // CBN_SELCHANGE is sent to the page by hand.
        SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SendMessageW(v.Page(), WM_COMMAND, MAKEWPARAM(IDC_OVL_RECENT, CBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(combo));
        // A missing selection counts as entry 0; taken over as it is, -1 would point in front of
        // the list.
        EXPECT_EQ(v.Context()->ucOverlayIndex, 0);
        EXPECT_EQ(std::u16string(v.Working().pd.pdOverlayFile), kFive[0]);
        EXPECT_EQ(v.Context()->ucOverlayFileOk, FALSE) << "a.vof does not exist";
    });
    // Browsing to a listed file only selects it.
    sheet_->AnswerFileDialog(OVERLAY_FILE_TEMPLATE, kFive[3]);
    sheet_->Click(IDC_OVL_BROWSE).Check([](const SheetView& v) {
        // The path is already at index 3, so the order stays as it was and just the selection
        // moves. A path that is not listed would go to the front.
        EXPECT_EQ(Recent(v), kFive);
        EXPECT_EQ(v.Context()->ucOverlayIndex, 3);
        EXPECT_EQ(v.Selection(IDC_OVL_RECENT), 3);
        EXPECT_EQ(std::u16string(v.Working().pd.pdOverlayFile), kFive[3]);
        EXPECT_EQ(v.Context()->ucOverlayFileOk, TRUE);
    });
    // The sheet-wide check of OK may ask about the tray; the form fits.
    sheet_->AnswerMessageBox(IDOK);
    EXPECT_EQ(sheet_->Ok().ShowPages({kOverlayPage}), CPSUI_OK);
    EXPECT_TRUE(sheet_->failures().empty());
    for (const auto& b : BoxTexts())
        for (const char16_t* overlay : {u"3036", u"3041", u"3042", u"3043", u"3044"})
            EXPECT_NE(b, overlay);
    // OK moved the selected entry to the front before the commit.
    EXPECT_EQ(std::u16string(sheet_->output().pd.pdOverlayFile), kFive[3]);
    // The device settings wrote the list back, the selected entry first.
    auto ini = tqtest::IniReader::ReadFile(kIni);
    // The reader is dereferenced below, so the test has to stop here if the ini file was not
    // written.
    ASSERT_TRUE(ini.has_value());
    // The list a, b, c, d, e with index 3 selected becomes d, a, b, c, e. Entries in front of the
    // selected one move down by one place and e, behind it, stays fifth.
    EXPECT_EQ(ini->Value(u"OverLayFile1", kPrinter), kFive[3]);
    EXPECT_EQ(ini->Value(u"OverLayFile2", kPrinter), kFive[0]);
    EXPECT_EQ(ini->Value(u"OverLayFile4", kPrinter), kFive[2]);
    EXPECT_EQ(ini->Value(u"OverLayFile5", kPrinter), kFive[4]);
}

TEST_F(OverlayPageTest, ANewFilePushesOutTheFifth) {
    SeedRecent(kFive);
    // The form is written from inside a check because its values come from the working settings,
    // which exist while the sheet is up.
    sheet_->Check([](const SheetView& v) { WriteFittingForm(v, u"C:\\forms\\new.vof"); });
    sheet_->Click(IDC_OVL_PRINT);
    sheet_->AnswerFileDialog(OVERLAY_FILE_TEMPLATE, u"C:\\forms\\new.vof");
    sheet_->Click(IDC_OVL_BROWSE).Check([](const SheetView& v) {
        // The new name takes the front and the rest move down by one: a goes from first to second,
        // d from fourth to fifth, and e drops out.
        EXPECT_EQ(Recent(v), (std::vector<std::u16string>{u"C:\\forms\\new.vof", kFive[0], kFive[1],
                                                          kFive[2], kFive[3]}));
        EXPECT_EQ(v.Context()->ucOverlayFileOk, TRUE);
        // The combo must have been refilled and not just added to, or it would hold six entries.
        EXPECT_EQ(v.ItemCount(IDC_OVL_RECENT), 5);
    });
    EXPECT_EQ(sheet_->Cancel().ShowPages({kOverlayPage}), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

}  // namespace
}  // namespace overlaytest
