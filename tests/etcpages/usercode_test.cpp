// The user-code page driven as a user does: the checks on leaving, the
// digits-only walk, the installation code, a code held by the server, and
// OK reaching keslc.ini and the printer data.
#include "etc_fixture.h"
#include "support/ini_reader.h"
#include "usercode.h"
#include "utils.h"

namespace {

using etctest::PagesTest;
using tqtest::SheetView;

class UserCodePageTest : public PagesTest {
protected:
    // A local printer the user may change, with the given state.
    void PrepareCode(BYTE send, const char16_t* code, BOOL compulsory, BOOL setAtInstall = FALSE) {
        // The setup runs later, inside Show, so it captures by value. For the code this copies
        // just the pointer; the text behind it must still exist then, as the string literals
        // passed by the tests do.
        Prepare([=](const SheetView& v) {
            PUICONTEXT c = v.Context();
            c->ucMayChange = TRUE;
            c->ucLocalPrinter = TRUE;
            c->ucUserCodeFlag = compulsory;
            c->ucUserCodeSet = setAtInstall;
            v.Working().pd.pdUseUserCode = send;
            std::u16string text = code;
            // The array is zeroed first because the copy brings no terminator. The code must
            // therefore be shorter than the array.
            std::fill(std::begin(v.Working().pd.pdUserCode), std::end(v.Working().pd.pdUserCode),
                      u'\0');
            std::copy(text.begin(), text.end(), v.Working().pd.pdUserCode);
        });
    }
    // Leaves for page 0 and reads which page is shown.
    void Leave(int expectPage) {
        // The page may refuse to be left. The index then stays 1, which is how the tests see a
        // refusal.
        sheet_->SwitchPage(0).Check(
            [expectPage](const SheetView& v) { EXPECT_EQ(v.PageIndex(), expectPage); });
    }
    void Show() { Run(etctest::kUserCodePage); }
};

// When the code is compulsory, a page with sending switched off complains twice, once on arrival
// and once on the attempt to leave, so two answers are queued. The user stays on the page.
TEST_F(UserCodePageTest, ACompulsoryCodeWithSendingOffCannotLeave) {
    PrepareCode(0, u"", TRUE);
    sheet_->AnswerMessageBox(IDOK);  // on arrival
    sheet_->AnswerMessageBox(IDOK);  // on leaving
    Leave(1);
    Show();
    EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"3077", u"3077"}));
}

// Each text is typed over the stored code 99 before leaving. A text made up of digits alone raises
// question 3076, and OK stores it. A space, a letter or an empty field raises 3078, and the user
// stays with 99 unchanged.
TEST_F(UserCodePageTest, FieldTextsAreAcceptedOnlyAsDigits) {
    struct Case {
        const char16_t* typed;
        bool accepted;
    } cases[] = {
        {u"1234", true}, {u"12 34", false}, {u"", false}, {u"12a4", false}, {u"12345678", true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(winplat::ToUtf8(k.typed));
        PrepareCode(1, u"99", FALSE);
        sheet_->SetText(406, k.typed);
        // The same answer serves both outcomes, so the box's text is checked separately at the
        // end.
        sheet_->AnswerMessageBox(IDOK);  // 3076 or 3078
        Leave(k.accepted ? 0 : 1);
        sheet_->Check([&](const SheetView& v) {
            std::u16string stored(v.Working().pd.pdUserCode);
            EXPECT_EQ(stored, k.accepted ? k.typed : u"99");
        });
        Show();
        // The list may still hold boxes from earlier cases, so the newest entry is the one
        // compared.
        EXPECT_EQ(Shown().back(), k.accepted ? u"3076" : u"3078");
    }
}

// The digits are valid here, so the page raises the store question, not the refusal. Cancel means
// neither storing nor leaving: page 1 stays and the old code 99 is kept.
TEST_F(UserCodePageTest, CancellingTheStoreQuestionKeepsThePage) {
    PrepareCode(1, u"99", FALSE);
    sheet_->SetText(406, u"1234");
    sheet_->AnswerMessageBox(IDCANCEL);
    Leave(1);
    sheet_->Check(
        [](const SheetView& v) { EXPECT_EQ(std::u16string(v.Working().pd.pdUserCode), u"99"); });
    Show();
}

// Under code page 932 the last character is one character but two bytes, 0x82 and 0xA0. The check
// must refuse the pair as a whole, with the same message as for a letter.
TEST_F(UserCodePageTest, ADoubleByteCharacterIsRefusedUnderCodePage932) {
    winplat::SetCodePage(932);
    PrepareCode(1, u"5", FALSE);
    sheet_->SetText(406, u"12\u3042");
    sheet_->AnswerMessageBox(IDOK);
    Leave(1);
    Show();
    EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"3078"}));
}

// The result is the number of bytes in the first character, or 0 if there is no complete one. A
// lone lead byte also gives 0 but is still handed back in pair[0], so 0 does not by itself mean an
// empty text.
TEST_F(UserCodePageTest, SplitDbcsCharNeverReadsPastALoneLeadByte) {
    struct Case {
        const char* text;
        int kind;
        BYTE first, second;
    } cases[] = {{"", 0, 0, 0},
                 {"7", 1, '7', 0},
                 {"\xA5", 1, 0xA5, 0},
                 {"\x82\xA0", 2, 0x82, 0xA0},
                 {"\xE0\x40", 2, 0xE0, 0x40},
                 {"\x82", 0, 0x82, 0}};
    for (const Case& k : cases) {
        // The text sits at the end of its buffer, so that a read past the
        // terminator is caught.
        size_t n = strlen(k.text) + 1;
        std::unique_ptr<char[]> buffer(new char[n]);
        memcpy(buffer.get(), k.text, n);
        // Filled with 0xFF so that a byte the function leaves unwritten shows up, including for
        // the empty text, where both must become 0.
        BYTE pair[2] = {0xFF, 0xFF};
        EXPECT_EQ(SplitDbcsChar(buffer.get(), pair), k.kind) << k.text;
        EXPECT_EQ(pair[0], k.first);
        EXPECT_EQ(pair[1], k.second);
    }
}

// Masking affects the display alone: reading the field's text still returns the digits, which the
// page needs for its check. The limit of 8 matches the longest code accepted in the digits test.
TEST_F(UserCodePageTest, TheFieldIsMaskedAndLimitedToEightCharacters) {
    PrepareCode(1, u"1234", FALSE);
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.Text(406), u"1234") << "the page still reads the digits";
        EXPECT_EQ(SendMessageW(v.Control(406), EM_GETPASSWORDCHAR, 0, 0), u'*');
        EXPECT_EQ(SendMessageW(v.Control(406), EM_GETLIMITTEXT, 0, 0), 8);
    });
    Show();
}

// A code set at installation locks the entry fields, and button 407 is the way out. It asks 3075
// first: Cancel keeps both the flag and the lock, while OK clears the flag and enables the fields
// at once, without reopening the page.
TEST_F(UserCodePageTest, AnInstallationCodeKeepsTheFieldsDisabledUntilCleared) {
    PrepareCode(1, u"1234", FALSE, TRUE);
    sheet_->Check([](const SheetView& v) {
        for (int id : {404, 405, 406}) EXPECT_FALSE(v.Enabled(id)) << id;
        EXPECT_TRUE(v.Enabled(407));
    });
    // The answer is queued before its click, because the question opens during the click.
    sheet_->AnswerMessageBox(IDCANCEL);
    sheet_->Click(407).Check([](const SheetView& v) {
        EXPECT_FALSE(v.Enabled(404));
        EXPECT_EQ(v.Context()->ucUserCodeSet, TRUE);
    });
    sheet_->AnswerMessageBox(IDOK);
    sheet_->Click(407).Check([](const SheetView& v) {
        for (int id : {404, 405, 406}) EXPECT_TRUE(v.Enabled(id)) << id;
        EXPECT_EQ(v.Context()->ucUserCodeSet, FALSE);
    });
    Show();
    EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"3075", u"3075"}));
}

TEST_F(UserCodePageTest, ACodeHeldByTheServerDisablesEveryControl) {
    // PrepareCode cannot be used here, since it marks the printer as local.
    Prepare([](const SheetView& v) {
        v.Context()->ucMayChange = TRUE;
        v.Context()->ucLocalPrinter = FALSE;
        v.Context()->ucExtRec->uxUserCodeState = UXUC_SERVER;
    });
    sheet_->Check([](const SheetView& v) {
        for (int id : {402, 404, 405, 406, 407}) EXPECT_FALSE(v.Enabled(id)) << id;
        // Makes the printer local again before the sheet closes.
        v.Context()->ucLocalPrinter = TRUE;
    });
    Show();
}

// Follows a code from the field to the two places where it is kept once OK is pressed, the
// printer's section in keslc.ini and the printer data. The state is set with a plain Check because
// Prepare would also switch to page 1, and here the user-code page has index 2.
TEST_F(UserCodePageTest, OkAppliesTheCodeIntoKeslcIniAndThePrinterData) {
    // The device sheet: Option, Fonts, User code.
    sheet_->Check([](const SheetView& v) {
        v.Context()->ucMayChange = TRUE;
        v.Context()->ucLocalPrinter = TRUE;
        v.Context()->ucUserCodeFlag = FALSE;
        v.Context()->ucUserCodeSet = FALSE;
        v.Working().pd.pdUseUserCode = 0;
        v.Working().pd.pdUserCode[0] = 0;
    });
    // The setup left sending off, so 404 is clicked before the code is typed.
    sheet_->SwitchPage(2).Click(404).SetText(406, u"4321");
    sheet_->AnswerMessageBox(IDOK);  // 3076 as OK leaves the page
    EXPECT_EQ(sheet_->Ok().ShowDeviceSheet(), CPSUI_OK);
    // Run is bypassed because it shows a document sheet and cancels it, so the harness's failures
    // are passed on here.
    for (const std::string& f : sheet_->failures()) ADD_FAILURE() << f;
    EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"3076"}));
    auto ini = tqtest::IniReader::ReadFile(u"C:\\WINDOWS\\system32\\keslc.ini");
    ASSERT_TRUE(ini.has_value());
    const tqtest::IniSection* section = ini->Section(sheet_->printerName());
    ASSERT_NE(section, nullptr);
    bool found = false;
    // Any entry with this value will do, so the test does not depend on the key's name.
    for (const tqtest::IniEntry& e : section->entries) found = found || e.value == u"4321";
    EXPECT_TRUE(found) << "the code in the printer's section";
    WCHAR stored[16] = {};
    DWORD type = 0, needed = 0;
    // The value's name is a text of the language module, so it is loaded from there and not
    // written out here.
    LPCWSTR name = LoadLangText(sheet_->core()->hLangModule, 3646);
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(GetPrinterDataW(sheet_->printer(), const_cast<LPWSTR>(name), &type,
                              reinterpret_cast<LPBYTE>(stored), sizeof stored, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_EQ(std::u16string(stored), u"4321");
}

// The help notification is sent straight to the page. The recorded calls are read after Show,
// since the step runs only then, and the last one must carry the page's topic number.
TEST_F(UserCodePageTest, HelpOpensTopic1109) {
    PrepareCode(0, u"", FALSE);
    sheet_->Check([](const SheetView& v) { etctest::NotifyPage(v, PSN_HELP); });
    Show();
    ASSERT_FALSE(sheet_->helpCalls().empty());
    EXPECT_EQ(sheet_->helpCalls().back().data, 1109u);
}

}  // namespace
