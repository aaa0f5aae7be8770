// The stamp dialog opened from the Etc page's button as a user does:
// Cancel, OK with an empty text of a part that is on, texts longer than the
// record's fields, and a snapshot level that cannot be allocated.
#include <cstring>

#include "booklet_fixture.h"

namespace {

using booklettest::PagesTest;
using tqtest::SheetView;
namespace step = winplat::step;

enum : int { kStampButton = 937, kDateOn = 1800, kUserOn = 1801, kPosition = 1803 };
enum : int { kDateText = 1807, kUserText = 1808 };

class StampDialogTest : public PagesTest {
protected:
    void Show() { Run(booklettest::kEtcPage); }
    winplat::ModalStep Read(tqtest::SheetHarness::CheckFn check) {
        return sheet_->CheckStep(std::move(check));
    }
    // Queues the setup on the first page, the switch to the Etc page and
    // the click of its stamp button, which opens the scripted dialog.
    // With failPush the next allocation, the dialog's snapshot level, fails.
    void OpenWith(const Setup& setup, std::vector<winplat::ModalStep> steps,
                  bool failPush = false) {
        Prepare([setup](DRVDEVMODE& r) {
            r.pd.pdFunctionFlags |= 1u << 25;
            if (setup) setup(r);
        });
        if (failPush) sheet_->Check([](const SheetView&) { winplat::FailHeapAt(1); });
        sheet_->ScriptDialog(66, std::move(steps));
        sheet_->Click(kStampButton);
    }
};

PRIVDEVMODE& Pd(const SheetView& v) { return v.Working().pd; }

void SetText(WCHAR (&field)[32], const char16_t* text) {
    std::memset(field, 0, sizeof field);
    for (int i = 0; text[i] && i < 31; ++i) field[i] = text[i];
}

std::u16string FieldText(const WCHAR (&field)[32]) {
    size_t n = 0;
    while (n < 32 && field[n]) ++n;
    return std::u16string(field, n);
}

TEST_F(StampDialogTest, CancelLeavesTheWorkingRecordAsItWas) {
    auto before = std::make_shared<DRVDEVMODE>();
    OpenWith(
        [](DRVDEVMODE& r) {
            r.pd.pdStampDateOn = 1;
            r.pd.pdStampPosition = 2;
            SetText(r.pd.pdStampDateText, u"Date");
            SetText(r.pd.pdStampUserText, u"User");
        },
        {Read([before](const SheetView& v) {
             EXPECT_EQ(v.Context()->ucStackTop, 1) << "a level of its own";
             EXPECT_EQ(v.Text(kDateText), u"Date");
             EXPECT_EQ(v.Text(kUserText), u"User");
             EXPECT_EQ(v.CheckState(kDateOn), BST_CHECKED);
             EXPECT_EQ(v.SelectionData(kPosition), 2);
             *before = *v.Context()->ucDevModeStack[0];
         }),
         step::Click(kUserOn), step::Click(kDateOn), step::ChooseData(kPosition, 5),
         step::Click(1730), step::SetText(kDateText, u"Other"), Read([](const SheetView& v) {
             EXPECT_EQ(Pd(v).pdStampUserOn, 1);
             EXPECT_EQ(Pd(v).pdStampDateOn, 0);
             EXPECT_EQ(Pd(v).pdStampPosition, 5);
         }),
         step::Click(IDCANCEL)});
    sheet_->Check([before](const SheetView& v) {
        EXPECT_EQ(v.Context()->ucStackTop, 0);
        EXPECT_EQ(std::memcmp(&v.Working(), before.get(), sizeof(DRVDEVMODE)), 0);
        EXPECT_TRUE(v.ChangedPages().empty());
    });
    Show();
}

TEST_F(StampDialogTest, AnEmptyTextOfAPartThatIsOnIsRefusedAndGetsTheStoredTextBack) {
    sheet_->AnswerMessageBox(IDOK);
    OpenWith(
        [](DRVDEVMODE& r) {
            r.pd.pdStampDateOn = 1;
            r.pd.pdStampUserOn = 0;
            SetText(r.pd.pdStampDateText, u"Date");
            SetText(r.pd.pdStampUserText, u"Stored");
        },
        {step::SetText(kUserText, u""), step::Click(IDOK), Read([](const SheetView& v) {
             EXPECT_EQ(v.Context()->ucStackTop, 1) << "the dialog stays open";
             EXPECT_EQ(v.Text(kUserText), u"Stored");
             EXPECT_EQ(v.Text(kDateText), u"Date");
         }),
         step::SetText(kDateText, u"New date"), step::Click(IDOK)});
    sheet_->Check([](const SheetView& v) {
        EXPECT_EQ(v.Context()->ucStackTop, 0);
        EXPECT_EQ(FieldText(Pd(v).pdStampDateText), u"New date");
        EXPECT_EQ(FieldText(Pd(v).pdStampUserText), u"Stored");
        EXPECT_FALSE(v.ChangedPages().empty());
    });
    Show();
    // The product of the lengths was 0: the validator's notice.
    EXPECT_EQ(Shown(), (std::vector<std::u16string>{u"3197"}));
}

TEST_F(StampDialogTest, TextsLongerThanTheFieldsKeepThemTerminated) {
    const std::u16string longText(32, u'x');
    const struct { bool typed; } cases[] = {{true}, {false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.typed);
        auto put = [&](int id) {
            return k.typed ? step::Type(id, longText) : step::SetText(id, longText);
        };
        OpenWith(
            [](DRVDEVMODE& r) {
                r.pd.pdStampDateOn = 1;
                r.pd.pdStampUserOn = 1;
            },
            {step::SetText(kDateText, u""), put(kDateText), step::SetText(kUserText, u""),
             put(kUserText), step::Click(IDOK)});
        sheet_->Check([](const SheetView& v) {
            for (const WCHAR* field : {Pd(v).pdStampDateText, Pd(v).pdStampUserText}) {
                EXPECT_EQ(field[31], 0);
                EXPECT_EQ(std::u16string(field), std::u16string(31, u'x'));
            }
        });
        Show();
    }
}

// A level that cannot be allocated leaves the dialog on the sheet's working
// record: OK keeps its changes there and Cancel cannot drop them, and
// neither takes the sheet's own level away.
TEST_F(StampDialogTest, AFailedPushWorksOnTheLevelBelowAndPopsNothing) {
    const int buttons[] = {IDOK, IDCANCEL};
    for (int button : buttons) {
        SCOPED_TRACE(button);
        OpenWith(
            [](DRVDEVMODE& r) {
                r.pd.pdStampDateOn = 0;
                SetText(r.pd.pdStampDateText, u"Date");
                SetText(r.pd.pdStampUserText, u"User");
            },
            {Read([](const SheetView& v) {
                 EXPECT_FALSE(winplat::HeapFailPending());
                 EXPECT_EQ(v.Context()->ucStackTop, 0);
             }),
             step::Click(kDateOn), step::Click(button)},
            true);
        sheet_->Check([](const SheetView& v) {
            PUICONTEXT c = v.Context();
            EXPECT_EQ(c->ucStackTop, 0);
            EXPECT_EQ(c->ucDevMode, c->ucDevModeStack[0]);
            EXPECT_EQ(Pd(v).pdStampDateOn, 1);
            EXPECT_EQ(v.Committed().pd.pdStampDateOn, 0) << "nothing copied past the sheet";
        });
        Show();
    }
}

// Catalogue entry 11 shows the template as a page of the sheet: it edits
// the sheet's working record, and its OK and Cancel buttons end nothing.
TEST_F(StampDialogTest, AsASheetPageItWorksOnTheSheetsRecord) {
    Prepare([](DRVDEVMODE& r) {
        r.pd.pdStampDateOn = 0;
        SetText(r.pd.pdStampDateText, u"Date");
        SetText(r.pd.pdStampUserText, u"User");
    });
    sheet_->Click(kDateOn).Check([](const SheetView& v) {
        // The page's own buttons 1 and 2 (the harness's clicks reach the
        // sheet's).
        for (WORD id : {IDOK, IDCANCEL})
            SendMessageW(v.Page(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(v.Page(), id)));
        EXPECT_EQ(v.PageIndex(), 1);
        EXPECT_TRUE(IsWindow(v.Page()));
        EXPECT_EQ(v.Context()->ucStackTop, 0);
        EXPECT_EQ(Pd(v).pdStampDateOn, 1);
        EXPECT_EQ(v.Text(kDateText), u"Date");
    });
    Run(11);
}

}  // namespace
