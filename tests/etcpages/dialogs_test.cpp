// The dialogs of the Etc page driven as a user does: units and language,
// About with its hidden gesture, the function-level switch board, and the
// stamp dialog's refresh.
#include <winuser.h>

#include "etc_fixture.h"
#include "etcpage.h"
#include "utils.h"

namespace {

using etctest::PagesTest;
using tqtest::SheetView;
namespace step = winplat::step;

class EtcDialogsTest : public PagesTest {
protected:
    void Show() { Run(etctest::kEtcPage); }

    // Queues a read step of the dialog open on top of the sheet.
    winplat::ModalStep Read(tqtest::SheetHarness::CheckFn check) {
        // The check goes into a step of the dialog's script, so it runs while the modal dialog is
        // open. A check queued on the sheet after the click runs once the dialog has closed.
        return sheet_->CheckStep(std::move(check));
    }
};

std::vector<std::u16string> ItemTexts(HWND combo) {
    std::vector<std::u16string> texts;
    int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // CB_GETLBTEXT is told no buffer size, so an item may have at most 63 characters and its
        // NUL. The zero fill leaves an empty text if the message writes nothing.
        WCHAR text[64] = {};
        SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

TEST_F(EtcDialogsTest, AnExportC10OffersFiveLanguagesAndOkStoresUnitsAndLanguage) {
    UseModel(MODEL_C10, true);
    Prepare([](const SheetView& v) {
        v.Working().pd.pdLanguage = 0x1000;
        v.Working().pd.pdUnitFlags = 0x41;
    });
    // The script is handed over before the click that opens the dialog, because the modal dialog
    // holds up the sheet's own steps until it closes. Nothing runs until Show.
    sheet_->ScriptDialog(
        40, {Read([](const SheetView& v) {
                 EXPECT_EQ(
                     ItemTexts(v.Control(1002)),
                     (std::vector<std::u16string>{u"1770", u"1771", u"1772", u"1773", u"1774"}));
                 EXPECT_EQ(v.SelectionData(1002), 0x1000);
                 EXPECT_EQ(v.CheckState(1004), BST_CHECKED) << "A4";
             }),
             step::ChooseData(1002, 0x4000), step::Click(1005), step::Click(IDOK)});
    sheet_->Click(919).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdLanguage, 0x4000);
        // Box 1005 adds bit 0x02 to the starting 0x41 and leaves the other bits alone, hence 0x43.
        EXPECT_EQ(v.Working().pd.pdUnitFlags, 0x43);
        EXPECT_FALSE(v.ChangedPages().empty());
    });
    Show();
}

// Two kinds of state are told apart here. The dialog's choices live in the context's ucDlg fields
// until OK, so Cancel leaves the working record as it was. The DefType value in the printer data
// is written even though the dialog is cancelled.
TEST_F(EtcDialogsTest, CancelWritesNothingAndLocaleDefaultsStoreDefType) {
    UseModel(MODEL_C10, true);
    Prepare([](const SheetView& v) {
        v.Working().pd.pdLanguage = 0x1000;
        v.Working().pd.pdUnitFlags = 0x41;
    });
    // The steps hold these by reference and run inside Show, so both must stay alive until it
    // returns.
    DWORD lang = 0, units = 0;
    ASSERT_TRUE(GetLocaleDefaults(&lang, &units, nullptr));
    sheet_->ScriptDialog(40, {step::Click(1009), Read([&](const SheetView& v) {
                                  EXPECT_EQ(v.Context()->ucDlgLangCode, lang);
                                  EXPECT_EQ(v.Context()->ucDlgUnitFlags, units);
                                  EXPECT_EQ(static_cast<DWORD>(v.SelectionData(1002)), lang);
                              }),
                              step::Click(IDCANCEL)});
    sheet_->Click(919).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdLanguage, 0x1000);
        EXPECT_EQ(v.Working().pd.pdUnitFlags, 0x41);
        EXPECT_TRUE(v.ChangedPages().empty());
    });
    Show();
    // The start value 0xDEAD serves as a marker: if it is still there after the read, no DefType
    // value came back.
    DWORD type = 0, needed = 0, stored = 0xDEAD;
    EXPECT_EQ(GetPrinterDataW(sheet_->printer(), const_cast<LPWSTR>(u"DefType"), &type,
                              reinterpret_cast<LPBYTE>(&stored), sizeof stored, &needed),
              static_cast<DWORD>(ERROR_SUCCESS));
    EXPECT_NE(stored, 0xDEADu);
}

// The function word is shown as lower-case hex without prefix or leading zeros, and as an empty
// text when it is 0. The user code 1234 must not appear: four stars follow the label text 2702
// instead.
TEST_F(EtcDialogsTest, AboutShowsTheWordAndMasksTheUserCode) {
    struct Case {
        DWORD word;
        const char16_t* shown;
    } cases[] = {{0, u""}, {0x80000000u, u"80000000"}, {0x2a, u"2a"}};
    for (const Case& k : cases) {
        Prepare([&](const SheetView& v) {
            v.Working().pd.pdFunctionFlags = k.word;
            v.Working().pd.pdUseUserCode = 1;
            std::u16string code = u"1234";
            std::copy(code.begin(), code.end() + 1, v.Working().pd.pdUserCode);
        });
        sheet_->ScriptDialog(112, {Read([&](const SheetView& v) {
                                       EXPECT_EQ(v.Text(1543), k.shown);
                                       EXPECT_EQ(v.Text(1536), u"2702****");
                                       EXPECT_EQ(v.Text(1534).substr(0, 4), u"2701");
                                   }),
                                   step::Click(IDOK)});
        sheet_->Click(938);
        // A fresh sheet is shown for each case, since the About dialog has to open on the word
        // that this case's setup stored.
        Show();
    }
}

// The gesture: a right double-click at the label's centre with the keys held.
struct Gesture {
    // Virtual key codes, pressed in this order. The test passes the struct's address to the dialog
    // step, so the object must outlive Show.
    std::vector<UINT> keys;
};
void DoubleClickLabel(HWND dialog, void* data) {
    const auto* gesture = static_cast<const Gesture*>(data);
    RECT r;
    GetClientRect(GetDlgItem(dialog, 1535), &r);
    // A client rectangle starts at 0, 0, so half of right and bottom is the centre. It is turned
    // into screen coordinates because the mouse input is injected there.
    POINT at = winplat::ScreenPoint(GetDlgItem(dialog, 1535), r.right / 2, r.bottom / 2);
    for (UINT vk : gesture->keys) winplat::InjectKeyDown(vk);
    winplat::InjectDoubleClick(winplat::MouseButton::Right, at);
    // The keys go up only after the double-click, so that they are down while it is made, and they
    // do not stay held for the steps that follow.
    for (UINT vk : gesture->keys) winplat::InjectKeyUp(vk);
}

// With Ctrl but no Shift the switch board must not open, so no script for dialog 113 is given.
// Neither the image-correction byte nor the function word may change.
TEST_F(EtcDialogsTest, CtrlAloneOnTheLabelDoesNothing) {
    Gesture ctrl{{VK_CONTROL}};
    Prepare([](const SheetView& v) {
        v.Working().pd.pdImageCorrect = 0;
        v.Working().pd.pdFunctionFlags = 0x10;
    });
    sheet_->ScriptDialog(112, {step::Call(DoubleClickLabel, &ctrl), step::Click(IDOK)});
    sheet_->Click(938).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdImageCorrect, 0);
        EXPECT_EQ(v.Working().pd.pdFunctionFlags, 0x10u);
    });
    Show();
}

// The gesture has two separate effects. It flips bit 7 of pdImageCorrect, 0x01 to 0x81, and this
// outlasts a Cancel of the switch board. The function word is edited in the board alone, so Cancel
// drops the change to it.
TEST_F(EtcDialogsTest, CtrlShiftOpensTheSwitchBoardAndTogglesBit7EvenOnCancel) {
    Gesture both{{VK_CONTROL, VK_SHIFT}};
    Prepare([](const SheetView& v) {
        v.Working().pd.pdImageCorrect = 0x01;
        v.Working().pd.pdFunctionFlags = 0x10;
        v.Context()->ucMayChange = TRUE;
        v.Context()->ucFlags &= ~UCF_LOCKED;
    });
    // Dialog 113 opens from inside 112, on the double-click, so its script must be in place before
    // 112 runs. Box 1602 + n stands for bit n: the word 0x10 has bit 4 set, which checks 1606, and
    // clicking 1633 adds bit 31, giving 80000010.
    sheet_->ScriptDialog(113, {Read([](const SheetView& v) {
                                   EXPECT_EQ(v.Text(1635), u"[ 10 ]");
                                   EXPECT_EQ(v.CheckState(1606), BST_CHECKED);
                                   EXPECT_EQ(v.CheckState(1602), BST_UNCHECKED);
                               }),
                               step::Click(1633), Read([](const SheetView& v) {
                                   EXPECT_EQ(v.Text(1635), u"[ 80000010 ]");
                               }),
                               step::Click(IDCANCEL)});
    sheet_->ScriptDialog(
        112, {step::Call(DoubleClickLabel, &both),
              Read([](const SheetView& v) { EXPECT_EQ(v.Text(1543), u"10"); }), step::Click(IDOK)});
    sheet_->Click(938).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdImageCorrect, 0x81);
        EXPECT_EQ(v.Working().pd.pdFunctionFlags, 0x10u);
    });
    Show();
}

// The counterpart of the Cancel case: OK writes the board's word to the working record, and the
// About dialog, still open beneath, must fill its text again. It goes from empty to 80000000
// without being reopened.
TEST_F(EtcDialogsTest, OkStoresTheBoxesAndTheAboutDialogRefillsWithTheWord) {
    Gesture both{{VK_CONTROL, VK_SHIFT}};
    Prepare([](const SheetView& v) {
        v.Working().pd.pdFunctionFlags = 0;
        v.Context()->ucMayChange = TRUE;
        v.Context()->ucFlags &= ~UCF_LOCKED;
    });
    sheet_->ScriptDialog(113, {Read([](const SheetView& v) { EXPECT_EQ(v.Text(1635), u"[ 0 ]"); }),
                               step::Click(1633), step::Click(IDOK)});
    sheet_->ScriptDialog(112, {Read([](const SheetView& v) { EXPECT_EQ(v.Text(1543), u""); }),
                               step::Call(DoubleClickLabel, &both), Read([](const SheetView& v) {
                                   EXPECT_EQ(v.Text(1543), u"80000000");
                               }),
                               step::Click(IDOK)});
    sheet_->Click(938).Check(
        [](const SheetView& v) { EXPECT_EQ(v.Working().pd.pdFunctionFlags, 0x80000000u); });
    Show();
}

TEST_F(EtcDialogsTest, ALockedSheetShowsTheWordWithDisabledBoxesAndOkKeepsIt) {
    Gesture both{{VK_CONTROL, VK_SHIFT}};
    Prepare([](const SheetView& v) {
        v.Working().pd.pdFunctionFlags = 0x5;
        // Changes are otherwise permitted, so the disabled boxes below can come only from the lock
        // flag.
        v.Context()->ucMayChange = TRUE;
        v.Context()->ucFlags |= UCF_LOCKED;
    });
    sheet_->ScriptDialog(113, {Read([](const SheetView& v) {
                                   EXPECT_EQ(v.Text(1635), u"[ 5 ]");
                                   // These are the 32 boxes of bits 0 to 31. The word 0x5 has bits
                                   // 0 and 2, so 1604 stays checked though it is disabled.
                                   for (int id = 1602; id <= 1633; ++id)
                                       EXPECT_FALSE(v.Enabled(id)) << id;
                                   EXPECT_EQ(v.CheckState(1604), BST_CHECKED);
                               }),
                               step::Click(IDOK)});
    sheet_->ScriptDialog(112, {step::Call(DoubleClickLabel, &both), step::Click(IDOK)});
    sheet_->Click(938).Check([](const SheetView& v) {
        EXPECT_EQ(v.Working().pd.pdFunctionFlags, 0x5u);
        // Takes back the lock that the setup put on the context, before the sheet closes.
        v.Context()->ucFlags &= ~UCF_LOCKED;
    });
    Show();
}

// The stamp dialog's refresh on a bare template-66 dialog.
struct StampCase {
    // The name the system reports for the logged-on user, not the one in the record.
    const char16_t* userName;
    BYTE dateOn, userOn, position;
    const char16_t* storedName;  // pdUserName after the refresh
};

// The refresh puts the user's name in the record only if it is not empty and fits. With 40
// characters, or with none, pdUserName keeps the text it had.
TEST_F(EtcDialogsTest, StampRefreshStoresOnlyANameThatFitsAndShowsTheChoices) {
    // The second case points into this string, so it must live as long as the table.
    const std::u16string longName(40, u'n');
    const StampCase cases[] = {
        {u"alice", 1, 0, 3, u"alice"},
        {longName.c_str(), 0, 1, 6, u"before"},
        {u"", 0, 0, 1, u"before"},
    };
    for (const StampCase& k : cases) {
        SCOPED_TRACE(winplat::ToUtf8(k.userName));
        winplat::SetUserName(k.userName);
        Prepare([&](const SheetView& v) {
            PRIVDEVMODE& pd = v.Working().pd;
            std::u16string before = u"before";
            // Clearing the whole array first supplies the terminator, as the copy below brings
            // none.
            std::fill(std::begin(pd.pdUserName), std::end(pd.pdUserName), u'\0');
            std::copy(before.begin(), before.end(), pd.pdUserName);
            pd.pdStampDateOn = k.dateOn;
            pd.pdStampUserOn = k.userOn;
            pd.pdStampPosition = k.position;
            pd.pdPerUserGroups = 0x400;
            // The dialog procedure handles nothing, so the control states read below come from the
            // template and from FillStampDialog, not from a procedure of the driver.
            HWND dialog = CreateDialogParamW(
                v.Context()->ucGlobals->hCtlModule, MAKEINTRESOURCEW(66), nullptr,
                [](HWND, UINT, WPARAM, LPARAM) -> INT_PTR { return 0; }, 0);
            ASSERT_NE(dialog, nullptr);
            FillStampDialog(dialog, v.Context());
            EXPECT_EQ(std::u16string(pd.pdUserName), k.storedName);
            EXPECT_EQ(IsDlgButtonChecked(dialog, 1800), k.dateOn ? BST_CHECKED : BST_UNCHECKED);
            EXPECT_EQ(IsDlgButtonChecked(dialog, 1801), k.userOn ? BST_CHECKED : BST_UNCHECKED);
            EXPECT_EQ(IsDlgButtonChecked(dialog, 1730), BST_CHECKED);
            // The position list is usable when the date or the user stamp is on; the third case
            // has both off and expects it disabled.
            EXPECT_EQ(IsWindowEnabled(GetDlgItem(dialog, 1803)), k.dateOn || k.userOn);
            HWND list = GetDlgItem(dialog, 1803);
            EXPECT_EQ(SendMessageW(list, CB_GETCOUNT, 0, 0), 6);
            LRESULT at = SendMessageW(list, CB_GETCURSEL, 0, 0);
            // The position is compared through the item data of the selected entry, so the test
            // does not rely on the list's order.
            EXPECT_EQ(SendMessageW(list, CB_GETITEMDATA, static_cast<WPARAM>(at), 0), k.position);
            // The dialog has no owner and would outlive the sheet if it were not destroyed here.
            DestroyWindow(dialog);
        });
        Show();
    }
}

}  // namespace
