// The sheet harness on the sheets as they stand: sheets of two models, page switching, the records
// that OK and Cancel deliver, a swapped model record and the user's steps; and the INI reader on
// files the platform's profile functions wrote.
#include <commctrl.h>
#include <commdlg.h>
#include <compstui.h>

#include <filesystem>
#include <optional>

#include "context.h"
#include "ctlproto.h"
#include "support/ini_reader.h"
#include "support/model_records.h"
#include "support/sheet_harness.h"

namespace {

using tqtest::IniReader;
using tqtest::SheetView;

// The sheet runs to its end inside one Show call, so a test queues its checks, answers and closing
// button on sheet_ first and looks at the results afterwards.
class HarnessTest : public tqtest::SheetHarnessTest {
protected:
    // OK runs the whole-sheet check, which asks whether to print from a tray
    // that holds no known paper (3105): the harness's printer names none.
    void AnswerTrayQuestion() { sheet_->AnswerMessageBox(IDOK); }
};

// The titles on the sheet's tabs, in order.
std::vector<std::u16string> TabTitles(const SheetView& v) {
    // The tab control is a child of the sheet's own window, not of a page, so it is looked up from
    // v.window() under the property sheet's fixed control ID.
    HWND tab = GetDlgItem(v.window(), ID_PSTABCONTROL);
    std::vector<std::u16string> titles;
    int count = static_cast<int>(SendMessageW(tab, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // A fresh zeroed buffer each round keeps a failed read from repeating the title before it.
        // Its size and cchTextMax have to stay equal, and a title over 63 characters would come
        // back cut.
        WCHAR text[64] = {};
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = 64;
        SendMessageW(tab, TCM_GETITEMW, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        titles.push_back(text);
    }
    return titles;
}

// Strips the recorded calls down to their texts so that a test can compare number, order and
// wording of the boxes in one expectation.
std::vector<std::u16string> Texts(const std::vector<winplat::MessageBoxCall>& boxes) {
    std::vector<std::u16string> texts;
    for (const winplat::MessageBoxCall& b : boxes) texts.push_back(b.text);
    return texts;
}

// Follows the context to the model record in use at the time of the call, so it shows whether a
// sheet really runs on the model chosen before it. It needs a sheet with a context.
std::u16string ModelName(const SheetView& v) {
    return v.Context()->ucGlobals->pModelRec->mrModelName;
}

TEST_F(HarnessTest, DocumentAndDeviceSheetsOfTwoModels) {
    // K10 leaves the Duplex page out without a duplex unit; P90 keeps it.
    struct Case {
        int model;
        std::vector<std::u16string> documentTitles;
        std::vector<std::u16string> deviceTitles;
        bool asksTrays;  // K10's OK asks 3105
    } cases[] = {
        {MODEL_K10,
         {u"1907", u"1905", u"1912", u"1914", u"1915", u"1916", u"1927"},
         {u"1901", u"1933", u"1902"},
         true},
        {MODEL_P90,
         {u"1907", u"1905", u"1912", u"1913", u"1914", u"1915", u"1916", u"1927"},
         {u"1901", u"1933", u"1902"},
         false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model);
        // The model is switched before either sheet opens. Both models run on one sheet_, so the
        // second round also shows that nothing of K10 remains: the tab count goes from seven to
        // eight.
        sheet_->UseModel(k.model);
        std::u16string name = DmModelName(k.model);
        sheet_->Check([&](const SheetView& v) {
            EXPECT_EQ(TabTitles(v), k.documentTitles);
            // Page indexes count from 0, so 1 is the second tab, titled 1905.
            EXPECT_EQ(v.PageIndex(), 1) << "the Basic page first";
            EXPECT_EQ(ModelName(v), name);
            EXPECT_EQ(std::u16string(v.Working().dm.dmDeviceName), sheet_->printerName());
        });
        // The answer has to be queued before the sheet opens, as the box comes up while the Show
        // call is still running. P90 gets none, because its OK is expected to ask nothing.
        if (k.asksTrays) AnswerTrayQuestion();
        EXPECT_EQ(sheet_->Ok().ShowDocumentSheet(), CPSUI_OK);
        EXPECT_TRUE(sheet_->failures().empty());
        // K10 leaves one box and P90 none, so this holds only if the record of boxes starts afresh
        // between the rounds.
        EXPECT_EQ(sheet_->messageBoxes().size(), k.asksTrays ? 1u : 0u);

        // The document sheet has used up its own check by now, and this one belongs to the device
        // sheet, which opens on its first page.
        sheet_->Check([&](const SheetView& v) {
            EXPECT_EQ(TabTitles(v), k.deviceTitles);
            EXPECT_EQ(v.PageIndex(), 0);
            EXPECT_EQ(ModelName(v), name);
        });
        EXPECT_EQ(sheet_->Cancel().ShowDeviceSheet(), CPSUI_CANCEL);
        EXPECT_TRUE(sheet_->failures().empty());
    }
}

TEST_F(HarnessTest, SwitchingPagesShowsEachPage) {
    std::vector<int> seen;
    // One lambda serves as all four checks. It captures seen by reference, so the indexes gather
    // in the order in which the steps really ran.
    auto note = [&](const SheetView& v) {
        seen.push_back(v.PageIndex());
        EXPECT_EQ(v.Page() != nullptr, true);
    };
    // The first check runs before any switch and sees the opening page, 1. The switches then go
    // forward, back and forward again, giving 1, 3, 0, 6.
    sheet_->Check(note).SwitchPage(3).Check(note).SwitchPage(0).Check(note).SwitchPage(6);
    sheet_->Check(note).Cancel();
    EXPECT_EQ(sheet_->ShowDocumentSheet(), CPSUI_CANCEL);
    EXPECT_EQ(seen, (std::vector<int>{1, 3, 0, 6}));
    EXPECT_TRUE(sheet_->failures().empty());
}

TEST_F(HarnessTest, OkAndCancelDeliverTheCommittedRecord) {
    // The caller's record (dmCopies 7) is the working record; a commit (as
    // Apply makes it) reaches the caller's output on OK and on Cancel. The
    // pages are placeholders, whose OK commits nothing more.
    for (WORD i = 0; i < sheet_->pages()->ptDocCount; ++i)
        sheet_->pages()->ptDoc.plProcs[i] = PagePlaceholderProc;
    // The three cases separate two questions: whether the closing button matters to the delivery,
    // and whether the mode asks for an output at all.
    struct Case {
        bool ok;
        DWORD mode;
        LONG result;
        short outCopies;  // 0: the output was not written
    } cases[] = {
        {true, DM_PROMPT | DM_COPY, CPSUI_OK, 9},
        {false, DM_PROMPT | DM_COPY, CPSUI_CANCEL, 9},
        {true, DM_PROMPT, CPSUI_OK, 0},
    };
    // The record starts as the printer's full default and differs only in dmCopies, so a 7 seen in
    // the sheet can be traced to this input.
    DRVDEVMODE input{};
    GetPrinterDefaultDevMode(sheet_->core(), &input, sheet_->printerName().c_str(),
                             sheet_->printer());
    input.dm.dmCopies = 7;
    for (const Case& k : cases) {
        // Makes one distinct number for each case: with DM_PROMPT 4 and DM_COPY 2 the traces read
        // 16, 6 and 14.
        SCOPED_TRACE(k.ok * 10 + k.mode);
        sheet_->Check([](const SheetView& v) {
            EXPECT_EQ(v.Working().dm.dmCopies, 7);
            EXPECT_EQ(v.Committed().dm.dmCopies, 7);
            // Only the committed record is changed, while the working one keeps 7. An output of 9
            // therefore proves which of the two was delivered.
            v.Committed().dm.dmCopies = 9;
        });
        // Used as a statement: it queues one of the two buttons, and the sheet opens only on the
        // next line.
        k.ok ? sheet_->Ok() : sheet_->Cancel();
        EXPECT_EQ(sheet_->ShowDocumentSheet(k.mode, &input), k.result);
        // Without DM_COPY the commit of 9 must not reach the output. The expected 0 also requires
        // that the 9 of the round before has been cleared.
        EXPECT_EQ(sheet_->output().dm.dmCopies, k.outCopies);
        EXPECT_TRUE(sheet_->failures().empty());
    }
}

TEST_F(HarnessTest, CatalogueSheetShowsPagesTheModelListsLack) {
    // Layout (64), Booklet (65) and Stamp (66): in no list of this build.
    // The Layout page's OK runs the whole-sheet check.
    AnswerTrayQuestion();
    // The catalogue numbers 9, 10 and 11 passed to ShowPages below come out as the tabs 1934, 1935
    // and 1936, in that order and without any page of the model's list.
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(TabTitles(v), (std::vector<std::u16string>{u"1934", u"1935", u"1936"}));
        EXPECT_EQ(v.PageIndex(), 0);
        EXPECT_NE(v.Context(), nullptr);
    });
    AnswerTrayQuestion();  // the Booklet page's OK
    // Two tray answers are waiting by now, one for each page whose OK runs the check. The switch
    // goes to the third tab before OK is pressed.
    EXPECT_EQ(sheet_->SwitchPage(2).Ok().ShowPages({9, 10, 11}), CPSUI_OK);
    EXPECT_TRUE(sheet_->failures().empty());
    EXPECT_EQ(sheet_->pages()->ptDocCount, 8) << "the model's own list is back";
}

TEST_F(HarnessTest, StepsReachThePageControls) {
    // The Basic page's template: edit 117 with spin box 118, radios 114 and
    // 115, combo 111, under the placeholder's procedure, which sets none of
    // them up, so the first check does what the page would.
    sheet_->pages()->ptDoc.plProcs[1] = PagePlaceholderProc;
    sheet_->Check([](const SheetView& v) {
        SendMessageW(v.Control(118), ZCM_SETBUDDY, 117, ZSF_INTEGER);
        SendMessageW(v.Control(118), ZCM_SETRANGE, 1, 999);
        HWND combo = v.Control(111);
        // All three items have the same text, so ChooseData can find 42 only by the item data. It
        // is the third item, hence selection index 2 in the later check.
        for (LONG_PTR data : {40, 41, 42}) {
            // CB_ADDSTRING returns the index at which the item was placed, and the data has to go
            // to that index rather than to an assumed one.
            auto i = SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(u"item"));
            SendMessageW(combo, CB_SETITEMDATA, static_cast<WPARAM>(i), data);
        }
        // The page marks itself as changed by telling its parent, the sheet. The placeholder is
        // not relied on for this, and ChangedPages is expected to list page 1.
        PropSheet_Changed(GetParent(v.Page()), v.Page());
    });
    sheet_->Type(117, u"12").Click(115).ChooseData(111, 42).Spin(118, 2);
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.Text(117), u"12");
        EXPECT_EQ(v.CheckState(115), static_cast<UINT>(BST_CHECKED));
        EXPECT_EQ(v.CheckState(114), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_EQ(v.Selection(111), 2);
        EXPECT_EQ(v.SelectionData(111), 42);
        EXPECT_EQ(v.ItemCount(111), 3);
        // Two spin steps from 12 would reach 14 if they added up. Nothing writes the new value
        // back into edit 117, so both start at 12 and end at 13, and the edit still reads 12.
        EXPECT_EQ(v.Value(118), 13) << "each step starts from the unchanged buddy";
        EXPECT_TRUE(v.Enabled(117));
        EXPECT_TRUE(v.Visible(117));
        EXPECT_EQ(v.ChangedPages(), (std::vector<int>{1}));
    });
    EXPECT_EQ(sheet_->Cancel().ShowDocumentSheet(), CPSUI_CANCEL);
    EXPECT_TRUE(sheet_->failures().empty());
}

// The message box answers are taken in the order they were queued: IDCANCEL for the page's own
// question, then IDOK for the tray question that OK brings up. The file dialog's answer is matched
// by its template number.
TEST_F(HarnessTest, AnswersReachTheBoxesAndFileDialogsAPageOpens) {
    // As a page asks: a question, the settings file dialog (template 23),
    // then help.
    sheet_->AnswerMessageBox(IDCANCEL);
    AnswerTrayQuestion();
    sheet_->AnswerFileDialog(23, u"C:\\_keslc\\mine.vst");
    // Declared outside the check because the buffer the dialog fills is gone once the lambda
    // returns.
    std::u16string chosen;
    sheet_->Check([&](const SheetView& v) {
        EXPECT_EQ(MessageBoxW(v.Page(), u"question", u"caption", MB_OKCANCEL), IDCANCEL);
        WCHAR file[MAX_PATH] = {};
        OPENFILENAMEW o{};
        o.lStructSize = sizeof o;
        o.hwndOwner = v.Page();
        // Template 23 is named as a resource of this module. OFN_ENABLETEMPLATE below is what
        // makes the dialog take lpTemplateName and hInstance into account.
        o.hInstance = sheet_->core()->hCtlModule;
        o.lpTemplateName = MAKEINTRESOURCEW(23);
        o.Flags = OFN_ENABLETEMPLATE;
        // The buffer is input as well as output: zeroed, it offers no initial file name, so the
        // path read back can only be the queued answer.
        o.lpstrFile = file;
        o.nMaxFile = MAX_PATH;
        EXPECT_TRUE(GetSaveFileNameW(&o));
        chosen = file;
        WinHelpW(v.Page(), u"help.hlp", HELP_CONTEXT, 77);
    });
    EXPECT_EQ(sheet_->Ok().ShowDocumentSheet(), CPSUI_OK);
    EXPECT_EQ(chosen, u"C:\\_keslc\\mine.vst");
    EXPECT_EQ(Texts(sheet_->messageBoxes()), (std::vector<std::u16string>{u"question", u"3105"}));
    // An ASSERT, because the next line indexes the first call and must not run on an empty list.
    ASSERT_EQ(sheet_->helpCalls().size(), 1u);
    EXPECT_EQ(sheet_->helpCalls()[0].data, 77u);
    EXPECT_TRUE(sheet_->failures().empty());
}

// No Cancel is queued here: the failed step itself has to end the sheet, or the test would never
// return.
TEST_F(HarnessTest, AStepOnAMissingControlIsAFailure) {
    EXPECT_EQ(sheet_->Click(4321).ShowDocumentSheet(), CPSUI_CANCEL);
    EXPECT_EQ(sheet_->failures().size(), 1u) << "the loop ends as cancelled";
}

// --- The INI reader

constexpr char16_t kIni[] = u"C:\\_keslc\\reader.ini";

// One call of WritePrivateProfileStringW, whose null arguments mean deletion.
struct Write {
    const char16_t* section;
    const char16_t* key;    // null: the section goes
    const char16_t* value;  // null: the key goes
};
// An empty optional means that the entry must not exist, which is a different expectation from an
// entry with an empty value.
struct Expect {
    std::u16string section, key;
    std::optional<std::u16string> value;
};

TEST_F(HarnessTest, IniReaderReadsWhatTheProfileFunctionsWrote) {
    struct Case {
        const char* name;
        std::string before;  // the file's bytes first; "-" for no file
        std::vector<Write> writes;
        IniReader::Encoding encoding;
        std::vector<std::u16string> sections;
        std::vector<Expect> expect;
    } cases[] = {
        {"new ANSI file",
         "-",
         {{u"One", u"a", u"1"}, {u"Two", u"b", u" spaced "}, {u"One", u"c", u"3"}},
         IniReader::Encoding::Ansi,
         {u"One", u"Two"},
         {{u"one", u"A", u"1"}, {u"One", u"c", u"3"}, {u"Two", u"b", u"spaced"}}},
        {"UTF-16 file keeps its encoding",
         std::string("\xFF\xFE", 2),
         {{u"Model", u"Name", u"日本語"}, {u"Model", u"Units", u"2"}},
         IniReader::Encoding::Utf16,
         {u"Model"},
         {{u"Model", u"Name", u"日本語"}, {u"Model", u"Units", u"2"}}},
        {"comments are no entries",
         "; header\r\n[S]\r\n;a=1\r\nb = 2\r\n",
         {{u"S", u"c", u"3"}},
         IniReader::Encoding::Ansi,
         {u"S"},
         {{u"S", u"a", std::nullopt}, {u"S", u"b", u"2"}, {u"S", u"c", u"3"}}},
        {"the first of duplicate keys counts",
         "[S]\r\nk=first\r\nK=second\r\n",
         {{u"S", u"other", u"x"}},
         IniReader::Encoding::Ansi,
         {u"S"},
         {{u"S", u"k", u"first"}, {u"S", u"other", u"x"}}},
        {"missing and deleted sections and keys",
         "-",
         {{u"Keep", u"k", u"v"},
          {u"Keep", u"gone", u"x"},
          {u"Drop", u"k", u"v"},
          {u"Keep", u"gone", nullptr},
          {u"Drop", nullptr, nullptr}},
         IniReader::Encoding::Ansi,
         {u"Keep"},
         {{u"Keep", u"gone", std::nullopt},
          {u"Drop", u"k", std::nullopt},
          {u"Never", u"k", std::nullopt},
          {u"Keep", u"k", u"v"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string host = winplat::HostPath(kIni);
        // Each case starts without the file, or the sections of the case before would remain.
        // Removing a file that is not there is no error.
        std::filesystem::remove(host);
        // The marker "-" keeps "no file" apart from an empty string, which would create an empty
        // file.
        if (c.before != "-") tqtest::WriteHostFile(host, c.before);
        for (const Write& w : c.writes)
            ASSERT_TRUE(WritePrivateProfileStringW(w.section, w.key, w.value, kIni));
        std::optional<IniReader> ini = IniReader::ReadFile(kIni);
        ASSERT_TRUE(ini.has_value());
        EXPECT_EQ(ini->encoding(), c.encoding);
        // The names are compared in file order. In the first case One is written to again after
        // Two, and still counts once, in first place.
        EXPECT_EQ(ini->SectionNames(), c.sections);
        for (const Expect& e : c.expect) {
            SCOPED_TRACE(std::string(e.key.begin(), e.key.end()));
            // The lookup ignores case, so "one" and "A" find the entry written as One and a.
            // Blanks around a value are dropped: " spaced " reads as "spaced".
            EXPECT_EQ(ini->Value(e.section, e.key), e.value);
            // The platform's own reading of the same file agrees.
            WCHAR text[64];
            // The default text stands for a missing entry and is mapped from the empty optional on
            // the next line, so both readers have to agree on absence too.
            GetPrivateProfileStringW(e.section.c_str(), e.key.c_str(), u"<none>", text, 64, kIni);
            EXPECT_EQ(std::u16string(text), e.value.value_or(u"<none>"));
        }
    }
    EXPECT_FALSE(IniReader::ReadFile(u"C:\\_keslc\\missing.ini").has_value());
}

}  // namespace
