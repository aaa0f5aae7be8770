// The Colour and Mono pages driven as a user does: the sliders moved to
// their ends and stepped to the middle, the hidden colour-slider edit and
// its leave check, the system colour-management switch, the lists and the
// colour-matching dialog of item 128.
#include "colormatching.h"
#include "colorpreview.h"
#include "pages_fixture.h"

namespace tqtest {
namespace {

using ColorPageTest = ImagePagesTest;

// Drives the colour and mono pages through their controls and checks the settings record after
// each action, and the reverse: record fields are set, the page is refilled and the controls are
// read. Pd gives direct access to the record that both pages share. Writing a field there does not
// move a control, so tests that do it call FillColorPage or FillMonoPage before looking at the
// page. Several tests put fields back to plain values before Close, since the pages check their
// settings as the sheet closes.
constexpr int kMatching = 1104, kHalftone = 1106, kBits = 1108, kGrey = 1110;
constexpr int kSliderSpin = 1131, kSliderEdit = 1133, kIcmBox = 1135, kIcmButton = 1136;
constexpr DWORD kCustomMatching = COLOR_MATCH_CUSTOM;

PRIVDEVMODE& Pd(const SheetView& v) { return v.Working().pd; }

// A slider control of a page, the field it stores into, and the channel of
// the three-channel slider.
struct SliderCase {
    int control;
    int channel;
    BYTE PRIVDEVMODE::*field;
};

void ExpectSliderStores(const SheetView& v, const SliderCase& k) {
    // Finds the slider inside the composite control; the drag and click helpers work on that
    // window and not on the control around it.
    HWND slider = BasicSlider(v.Control(k.control), k.channel);
    ASSERT_NE(slider, nullptr);
    DragThumbToEnd(slider, false);
    EXPECT_EQ(Pd(v).*k.field, 0) << "left end";
    DragThumbToEnd(slider, true);
    EXPECT_EQ(Pd(v).*k.field, 100) << "right end";
    // One below the middle, then one step up.
    Pd(v).*k.field = 49;
    // The field was written behind the page's back, so the page is refilled to bring the thumb to
    // 49. Controls 1157 and 1160 belong to the Mono page, the others to the Colour page.
    if (k.control == 1157 || k.control == 1160)
        FillMonoPage(v.Page(), v.Context());
    else
        FillColorPage(v.Page(), v.Context());
    // 1010 is the slider's button for one step up, here from 49 to 50.
    ClickSliderButton(slider, 1010);
    EXPECT_EQ(Pd(v).*k.field, 50) << "middle";
}

TEST_F(ColorPageTest, SlidersStoreTheirEndsAndTheMiddle) {
    // Channel 0 stands for a slider with a single value; the three colour levels share control
    // 1130 as channels 1 to 3.
    const SliderCase colour[] = {
        {1113, 0, &PRIVDEVMODE::pdBrightness}, {1116, 0, &PRIVDEVMODE::pdContrast},
        {1119, 0, &PRIVDEVMODE::pdSaturation}, {1130, 1, &PRIVDEVMODE::pdRedLevel},
        {1130, 2, &PRIVDEVMODE::pdGreenLevel}, {1130, 3, &PRIVDEVMODE::pdBlueLevel}};
    sheet_->Check([&](const SheetView& v) {
        for (const SliderCase& k : colour) {
            SCOPED_TRACE(testing::Message() << k.control << " channel " << k.channel);
            ExpectSliderStores(v, k);
        }
    });
    Close({kColorPage});
    const SliderCase mono[] = {{1157, 0, &PRIVDEVMODE::pdMonoBrightness},
                               {1160, 0, &PRIVDEVMODE::pdMonoContrast}};
    sheet_->Check([&](const SheetView& v) {
        for (const SliderCase& k : mono) {
            SCOPED_TRACE(k.control);
            ExpectSliderStores(v, k);
        }
    });
    Close({kMonoPage});
}

TEST_F(ColorPageTest, SlidersShowTheSettingsLessFifty) {
    sheet_->Check([](const SheetView& v) {
        // Settings run from 0 to 100 and the sliders from -50 to 50, so 0 shows as -50, 50 as 0
        // and 60 as 10.
        Pd(v).pdBrightness = 0;
        Pd(v).pdContrast = 100;
        Pd(v).pdSaturation = 50;
        Pd(v).pdRedLevel = 10;
        Pd(v).pdGreenLevel = 60;
        Pd(v).pdBlueLevel = 90;
        FillColorPage(v.Page(), v.Context());
        EXPECT_EQ(v.Value(1113), -50);
        EXPECT_EQ(v.Value(1116), 50);
        EXPECT_EQ(v.Value(1119), 0);
        HWND rgb = v.Control(1130);
        // For the three-channel slider the wParam picks the channel to read.
        EXPECT_EQ(SendMessageW(rgb, ZCM_GETVALUE, 1, 0), -40);
        EXPECT_EQ(SendMessageW(rgb, ZCM_GETVALUE, 2, 0), 10);
        EXPECT_EQ(SendMessageW(rgb, ZCM_GETVALUE, 3, 0), 40);
    });
    Close({kColorPage});
}

void TypeSliderValue(const SheetView& v, const char16_t* text) {
    // The edit is hidden and disabled, so it cannot lose the focus by itself. The text is set and
    // the notification sent by hand, as if the user had left the field.
    SetWindowTextW(v.Control(kSliderEdit), text);
    SendMessageW(v.Page(), WM_COMMAND, MAKEWPARAM(kSliderEdit, EN_KILLFOCUS),
                 reinterpret_cast<LPARAM>(v.Control(kSliderEdit)));
}

TEST_F(ColorPageTest, HiddenSliderEditTakesOnlyValuesInRangeAndTheLeaveCheckDecides) {
    sheet_->Check([](const SheetView& v) {
        for (int id : {1132, kSliderEdit, kSliderSpin}) {
            EXPECT_FALSE(v.Visible(id)) << id;
            EXPECT_FALSE(v.Enabled(id)) << id;
        }
        // 20 is the value that the refused entries below must leave in place.
        Pd(v).pdColorSlider = 20;
        FillColorPage(v.Page(), v.Context());
        EXPECT_EQ(v.Text(kSliderEdit), u"20");
        const struct {
            const char16_t* text;
            // The cases run in order on one record. 300, a letter and an empty text come first and
            // keep the 20; 255 and 0 are the accepted ends of the range.
            int stored;
        } cases[] = {{u"300", 20}, {u"x", 20}, {u"", 20}, {u"255", 255}, {u"0", 0}, {u"120", 120}};
        for (size_t i = 0; i < std::size(cases); ++i) {
            SCOPED_TRACE(i);
            TypeSliderValue(v, cases[i].text);
            EXPECT_EQ(Pd(v).pdColorSlider, cases[i].stored);
            // After a refused text the spin box shows the stored value, not the text.
            EXPECT_EQ(v.Value(kSliderSpin), cases[i].stored);
        }
        // A step of the spin box reports through the edit's command.
        SendMessageW(v.Control(kSliderSpin), ZCM_SETVALUE, 121, 0);
        // This command carries its notification in the high word of lParam, unlike EN_KILLFOCUS
        // above, which is in the high word of wParam.
        SendMessageW(v.Page(), WM_COMMAND, kSliderEdit, MAKELPARAM(0, ZCN_VALUECHANGED));
        EXPECT_EQ(Pd(v).pdColorSlider, 121);
        EXPECT_EQ(v.Text(kSliderEdit), u"121");
        // No focus message follows, so the bad text is still waiting when the page is left below.
        SetWindowTextW(v.Control(kSliderEdit), u"300");
    });
    // Leaving with 300 in the edit: the validator's notice, the page kept
    // and the spin box back at the stored value.
    sheet_->AnswerMessageBox(IDOK);
    sheet_->SwitchPage(1).Check([](const SheetView& v) {
        // The switch to the second page was refused, so the first is still current.
        EXPECT_EQ(v.PageIndex(), 0);
        EXPECT_EQ(Pd(v).pdColorSlider, 121);
        EXPECT_EQ(v.Value(kSliderSpin), 121);
    });
    sheet_->Check([](const SheetView& v) {
        SetWindowTextW(v.Control(kSliderEdit), u"7");
        // FALSE lets the page go. The 7 was never reported by a focus message, so it is the leave
        // check itself that stores it.
        EXPECT_EQ(Notify(v, PSN_KILLACTIVE), FALSE);
        EXPECT_EQ(Pd(v).pdColorSlider, 7);
    });
    Close({kColorPage, kMonoPage});
    ASSERT_FALSE(sheet_->messageBoxes().empty());
    EXPECT_EQ(sheet_->messageBoxes().front().text, u"3196:0,255");
}

TEST_F(ColorPageTest, SystemColourManagementSwitchesTheListAndTheButton) {
    // The function bit is read when the page is created.
    sheet_->Check([](const SheetView& v) {
        // The sheet is still on its first page, Mono, so the bit is in place before the switch
        // below creates the Colour page.
        Pd(v).pdFunctionFlags |= DRVFUNC_COLORMGMT;
        Pd(v).pdIcmOn = 0;
        Pd(v).pdIcmMethod = 2;
    });
    sheet_->SwitchPage(1).Check([](const SheetView& v) {
        EXPECT_TRUE(v.Visible(kIcmBox));
        EXPECT_TRUE(v.Visible(kIcmButton));
        EXPECT_EQ(v.CheckState(kIcmBox), static_cast<UINT>(BST_UNCHECKED));
        EXPECT_TRUE(v.Enabled(kMatching));
        EXPECT_FALSE(v.Enabled(kIcmButton));
    });
    // Each row is one click on the same box, which starts unchecked: the first turns the switch
    // on, the second off again. The rows cannot be reordered.
    const struct {
        bool on;
        DWORD system, select;
    } cases[] = {{true, 0, 2}, {false, 1, 3}};
    for (const auto& k : cases)
        sheet_->Click(kIcmBox).Check([&](const SheetView& v) {
            SCOPED_TRACE(k.on);
            EXPECT_EQ(v.CheckState(kIcmBox), static_cast<UINT>(k.on ? BST_CHECKED : BST_UNCHECKED));
            EXPECT_EQ(Pd(v).pdIcmOn, k.on ? 1 : 0);
            EXPECT_EQ(Pd(v).pdColorMatchSystem, k.system);
            EXPECT_EQ(Pd(v).pdIcmSelect, k.select);
            // The matching list and the button exclude each other: one is enabled just when the
            // other is not.
            EXPECT_EQ(v.Enabled(kMatching), !k.on);
            EXPECT_EQ(v.Enabled(kIcmButton), k.on);
        });
    Close({kMonoPage, kColorPage});
}

TEST_F(ColorPageTest, WithoutTheFunctionBitTheSwitchIsHidden) {
    // The bit is cleared in the prepare step, because changing it after the page exists would come
    // too late.
    ShowAfterPrepare(
        kColorPage, [](const SheetView& v) { Pd(v).pdFunctionFlags &= ~DRVFUNC_COLORMGMT; },
        [](const SheetView& v) {
            EXPECT_FALSE(v.Visible(kIcmBox));
            EXPECT_FALSE(v.Visible(kIcmButton));
            EXPECT_FALSE(v.Enabled(kIcmBox));
        });
}

TEST_F(ColorPageTest, ListsStoreTheirValues) {
    // The values come from the model's own tables rather than from literals, so the test keeps to
    // entries the lists really offer.
    const MODELREC& m = Model();
    sheet_->ChooseData(kHalftone, m.mrDitherTypes[1].miValue)
        .ChooseData(kBits, m.mrBitsPerColor[2].miValue)
        .ChooseData(kGrey, m.mrTrueGray[1].miValue)
        .ChooseData(kMatching, m.mrColorMatching[2].miValue)
        .Check([&](const SheetView& v) {
            EXPECT_EQ(Pd(v).pdColorDither, m.mrDitherTypes[1].miValue);
            EXPECT_EQ(Pd(v).pdColorBits, m.mrBitsPerColor[2].miValue);
            EXPECT_EQ(Pd(v).pdTrueGray, m.mrTrueGray[1].miValue);
            EXPECT_EQ(Pd(v).pdColorMatchMode, m.mrColorMatching[2].miValue);
        });
    sheet_->SwitchPage(1)
        .ChooseData(1154, m.mrDitherTypes[2].miValue)
        .Check(
            [&](const SheetView& v) { EXPECT_EQ(Pd(v).pdMonoDither, m.mrDitherTypes[2].miValue); });
    // Settings the pages accept when the sheet closes.
    sheet_->Check([](const SheetView& v) {
        Pd(v).pdColorBits = 1;
        Pd(v).pdColorMatchMode = 0;
    });
    Close({kColorPage, kMonoPage});
}

TEST_F(ColorPageTest, CustomMatchingOpensTheDialogAndKeepsTheMode) {
    // K10 opens the dialog with the bit clear, while K30 needs the bit; the middle row is the one
    // where choosing the custom entry opens nothing.
    const struct {
        int model;
        bool bit27;
        bool opens;
    } models[] = {{MODEL_K10, false, true}, {MODEL_K30, false, false}, {MODEL_K30, true, true}};
    for (const auto& k : models)
        for (int button : {IDOK, IDCANCEL}) {
            SCOPED_TRACE(testing::Message() << ModelShortName(k.model) << " bit 27 " << k.bit27
                                            << (button == IDOK ? " OK" : " Cancel"));
            UseModel(k.model);
            // Appends a custom entry to the model's table, which outlives this pass; the count is
            // lowered again at the end of the loop so that entries do not pile up.
            Model().mrColorMatching[Model().mrColorMatchingCount++] = {kCustomMatching, 1124};
            int opened = 0;
            // A script is added only where a dialog is expected, so the script matches the case
            // being run.
            if (k.opens)
                sheet_->ScriptDialog(COLORMATCH_TEMPLATE,
                                     {winplat::step::Call(
                                          +[](HWND, void* n) { ++*static_cast<int*>(n); }, &opened),
                                      winplat::step::Click(button)});
            sheet_
                ->Check([&](const SheetView& v) {
                    DWORD& flags = Pd(v).pdFunctionFlags;
                    flags = k.bit27 ? flags | DRVFUNC_K30MATCHING : flags & ~DRVFUNC_K30MATCHING;
                    Pd(v).pdColorMatchMode = 0;
                    // The list was filled before the function bit and the mode were set, so it is
                    // filled again before the custom entry is chosen.
                    FillColorPage(v.Page(), v.Context());
                })
                .ChooseData(kMatching, kCustomMatching)
                .Check([&](const SheetView& v) {
                    // The record keeps the custom mode even after Cancel; the list checked below
                    // is what goes back to 0.
                    EXPECT_EQ(Pd(v).pdColorMatchMode, kCustomMatching);
                    EXPECT_EQ(opened, k.opens ? 1 : 0);
                    // The list shows the mode the dialog left.
                    bool custom = !k.opens || button == IDOK;
                    EXPECT_EQ(v.SelectionData(kMatching), custom ? kCustomMatching : 0);
                    // Clears the custom mode so that the sheet closes with an ordinary setting.
                    Pd(v).pdColorMatchMode = 0;
                });
            Close({kColorPage});
            // Done after Close, so the entry stays in the table for as long as the sheet is using
            // it.
            Model().mrColorMatchingCount--;
        }
}

// Mean levels apart by this much are told apart by eye.
constexpr double kClearlyLighter = 10;

// The mean of red, green and blue over the preview control's pixels.
double MeanLevel(HWND control) {
    winplat::WindowPicture pic;
    EXPECT_TRUE(winplat::TakeWindowPicture(control, false, &pic));
    double sum = 0;
    for (COLORREF c : pic.pixels) sum += GetRValue(c) + GetGValue(c) + GetBValue(c);
    // Averages over three channels per pixel, giving 255 for an all-white picture; an empty one
    // gives 0 instead of a division by zero.
    return pic.pixels.empty() ? 0 : sum / (3.0 * static_cast<double>(pic.pixels.size()));
}

// Each brightness change redraws the preview with the new setting, none of
// the colours cached for the one before (the Image page made the cache).
TEST_F(ColorPageTest, BrightnessChangesRedrawThePreviews) {
    const struct {
        WORD page;
        int slider, preview;
    } cases[] = {{kColorPage, 1113, IDC_COLOR_PREVIEW}, {kMonoPage, 1157, IDC_MONO_PREVIEW}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.preview);
        sheet_->SwitchPage(1).Check([&](const SheetView& v) {
            // The cache must already exist, or the test would pass without showing that old cached
            // colours are dropped.
            ASSERT_NE(v.Context()->ucColorPreview, nullptr);
            HWND preview = v.Control(k.preview);
            SendMessageW(v.Page(), WM_COMMAND, static_cast<WPARAM>(k.preview), 0);
            // The level at the starting brightness is measured before the slider moves, as both
            // ends are compared with it.
            double middle = MeanLevel(preview);
            HWND slider = BasicSlider(v.Control(k.slider), 0);
            DragThumbToEnd(slider, true);
            double bright = MeanLevel(preview);
            // Goes straight from the brightest setting to the darkest, so colours left over from
            // the bright picture would show as a level that is too high.
            DragThumbToEnd(slider, false);
            double dark = MeanLevel(preview);
            // Far more than colours the cache could not hold would move.
            EXPECT_GT(bright, middle + kClearlyLighter);
            EXPECT_LT(dark, middle - kClearlyLighter);
            // A single step up from 0 must already lighten the picture, so small changes redraw as
            // well as large ones. No margin is used, because the difference is slight.
            ClickSliderButton(slider, 1010);
            EXPECT_GT(MeanLevel(preview), dark) << "one step up";
        });
        Close({kImagePage, k.page});
    }
}

}  // namespace
}  // namespace tqtest
