// The pages' buttons: the group defaults of each page, the Image page's
// standard settings and the font-substitution dialog it opens.
#include <cstring>

#include "pages_fixture.h"
#include "qualitypresets.h"
#include "records.h"

namespace tqtest {
namespace {

using ButtonsTest = ImagePagesTest;

// Presses the buttons of the settings pages by sending their WM_COMMAND and compares the outcome
// with the function expected to stand behind each. Disarrange first moves fields off their
// defaults, Expected runs that function on the sheet's own record and puts the record back, and
// the button must then produce the same bytes. The font-substitution test instead counts which
// dialog template opens as the model's name changes. All of them work on the one record that Pd
// reaches into, so the order of saving, working and restoring matters.
PRIVDEVMODE& Pd(const SheetView& v) { return v.Working().pd; }

// Fields of every page's groups off their defaults.
void Disarrange(const SheetView& v) {
    PRIVDEVMODE& pd = Pd(v);
    pd.pdSmoothing = pd.pdSaveToner = 1;
    pd.pdImageQuality = 2;
    pd.pdBrightness = pd.pdContrast = pd.pdRedLevel = 7;
    pd.pdMonoBrightness = pd.pdMonoContrast = 93;
    pd.pdQualityMode = 1;
}

// What the button's work gives from the same record, found on a copy.
DRVDEVMODE Expected(const SheetView& v, const std::function<void(PUICONTEXT)>& work) {
    // The work changes the record behind the context, so the original is saved first, and the
    // result must be copied before it is put back.
    DRVDEVMODE before = v.Working();
    work(v.Context());
    DRVDEVMODE after = v.Working();
    v.Working() = before;
    return after;
}

TEST_F(ButtonsTest, EachButtonDoesItsGroupsWorkAndRefreshes) {
    const struct {
        WORD page;
        int button;
        std::function<void(PUICONTEXT)> work;
        // Zero where no list is checked, as for the Mono page.
        int list;  // a list that shows the result
        BYTE PRIVDEVMODE::*field;
    } cases[] = {
        {kImagePage, 1078, [](PUICONTEXT c) { ResetSettingsGroup(c, GROUP_IMAGE); }, 1066,
         &PRIVDEVMODE::pdSmoothing},
        {kImagePage, 1077, [](PUICONTEXT c) { SetStandardQuality(c); }, 1066,
         &PRIVDEVMODE::pdSmoothing},
        {kColorPage, 1137, [](PUICONTEXT c) { ResetSettingsGroup(c, GROUP_COLOUR); }, 1108,
         &PRIVDEVMODE::pdColorBits},
        {kMonoPage, 1162, [](PUICONTEXT c) { ResetSettingsGroup(c, GROUP_MONO); }, 0,
         &PRIVDEVMODE::pdMonoBrightness},
    };
    UseModelWithAllRows(MODEL_C10);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.button);
        DRVDEVMODE expected{};
        ShowAfterPrepare(
            k.page,
            [&](const SheetView& v) {
                // Set before Expected runs, so that the function and the button start from the
                // same record.
                Pd(v).pdUserPreset = PRESET_STANDARD_BUTTON;
                Disarrange(v);
                expected = Expected(v, k.work);
                // If the function changed nothing, a dead button would pass the comparison below.
                EXPECT_NE(std::memcmp(&v.Working(), &expected, sizeof expected), 0)
                    << "the button has work to do";
            },
            [&](const SheetView& v) {
                SendMessageW(v.Page(), WM_COMMAND, static_cast<WPARAM>(k.button), 0);
                // Compares the whole record, so a button that also touches a field outside its
                // group fails.
                EXPECT_EQ(std::memcmp(&v.Working(), &expected, sizeof expected), 0);
                if (k.list) {
                    // The list must show the new value too, which proves that the page was
                    // refilled and not just the record changed.
                    EXPECT_EQ(v.SelectionData(k.list), Pd(v).*k.field);
                }
                // The button has the keyboard focus after its command.
                EXPECT_EQ(winplat::ReadInputState().focus, v.Control(k.button));
            });
    }
}

TEST_F(ButtonsTest, FontSubstitutionOpensTheModelsTemplate) {
    int opened[2] = {};
    // Scripts both dialogs in advance, because each opens and closes within the SendMessageW that
    // triggers it. Each script adds to its own counter and cancels.
    for (int i = 0; i < 2; ++i)
        sheet_->ScriptDialog(i == 0 ? FONT_SUBST_TEMPLATE : FONT_SUBST_P90_TEMPLATE,
                             {winplat::step::Call(
                                  +[](HWND, void* n) { ++*static_cast<int*>(n); }, &opened[i]),
                              winplat::step::Click(IDCANCEL)});
    sheet_->Check([](const SheetView& v) {
        SendMessageW(v.Page(), WM_COMMAND, 1076, 0);
        // The same button is pressed again under another model name, so only the name can account
        // for the different template.
        RenameModel(v, MODEL_P90);
        SendMessageW(v.Page(), WM_COMMAND, 1076, 0);
        // Puts the name back before the sheet closes.
        RenameModel(v, MODEL_K10);
    });
    Close({kImagePage});
    EXPECT_EQ(opened[0], 1);
    EXPECT_EQ(opened[1], 1);
}

}  // namespace
}  // namespace tqtest
