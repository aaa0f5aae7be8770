// The settings summary and the quality list, read back as the string numbers
// of the self-naming language library; the layout code as the page-layout
// preview receives it; the N-up normalisation; texts cut at the buffer's end.
#include <algorithm>
#include <string>
#include <vector>

#include "checks_fixture.h"
#include "paper.h"
#include "summary.h"
#include "wmlist.h"

namespace {

using namespace checkstest;
using Tokens = std::vector<std::string>;

constexpr int kEdit = 606;  // the summary; 604 the preview, 603 and 605 its neighbours
// Registered in SetUp and unregistered in TearDown, so each test can register the same name again.
constexpr char16_t kPageClass[] = u"SummaryTestPage";

// The texts of the self-naming library joined as the summary joins them:
// string numbers (three digits from 900 to 999, four from 1000), formats as
// "N:" with their numbers up to ';', and runs of other text (the watermark's
// name) as they stand.
Tokens Decode(const std::u16string& text) {
    Tokens out;
    size_t i = 0;
    while (i < text.size()) {
        // A run without digits becomes one token, such as "Copy" between two numbers. A name with
        // digits in it would be split, so the tests use names of letters only.
        if (text[i] < u'0' || text[i] > u'9') {
            size_t end = i;
            while (end < text.size() && (text[end] < u'0' || text[end] > u'9')) ++end;
            out.push_back(winplat::ToUtf8(text.substr(i, end - i)));
            i = end;
            continue;
        }
        // The summary puts no separator between strings, so the first digit decides the length:
        // "9141597" splits into 914 and 1597. Numbers outside 900 to 8999 would be split wrongly.
        size_t digits = text[i] == u'9' ? 3 : 4;
        std::string token = winplat::ToUtf8(text.substr(i, digits));
        i += digits;
        // A format carries its arguments up to the semicolon. "1534:12,5;" becomes the token
        // "1534:12,5", and reading goes on behind the semicolon, which is itself dropped.
        if (i < text.size() && text[i] == u':') {
            size_t end = text.find(u';', i);
            end = end == std::u16string::npos ? text.size() : end + 1;
            token += winplat::ToUtf8(text.substr(i, end - i - 1));
            i = end;
        }
        out.push_back(token);
    }
    return out;
}

// Makes one string of the tokens so that a failure prints both sides readably. Each token is
// followed by a blank, the last one too, so expectations written as literals end in a blank.
std::string Join(const Tokens& t) {
    std::string s;
    for (const std::string& x : t) s += x + " ";
    return s;
}

LRESULT CALLBACK PageProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

// Gives the summary a page window with the controls it writes to, and a settings record in which
// nothing is switched on. A test picks its pages and settings, then reads the result through Show,
// Code or Quality.
class SummaryTest : public ChecksTest {
protected:
    void SetUp() override {
        // The base is set up first and torn down last, so the window exists only while the base's
        // state does.
        ChecksTest::SetUp();
        WNDCLASSW wc{};
        wc.lpfnWndProc = PageProc;
        wc.lpszClassName = kPageClass;
        ASSERT_NE(RegisterClassW(&wc), 0);
        page_ = CreateWindowExW(0, kPageClass, u"", WS_POPUP | WS_VISIBLE, 0, 0, 400, 300, nullptr,
                                nullptr, nullptr, nullptr);
        ASSERT_NE(page_, nullptr);
        // Four controls, 603 to 606: only the last is an edit, multi-line and read-only as a
        // summary needs. For a child window the menu argument carries the control's ID.
        for (int id = kEdit - 3; id <= kEdit; ++id)
            ASSERT_NE(CreateWindowExW(
                          0, id == kEdit ? u"EDIT" : u"STATIC", u"",
                          WS_CHILD | WS_VISIBLE | (id == kEdit ? ES_MULTILINE | ES_READONLY : 0), 0,
                          0, 50, 20, page_, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                          nullptr, nullptr),
                      nullptr);
        // The starting model. Tests that never call Use themselves run on K20 with these settings.
        Use(MODEL_K20);
    }
    void TearDown() override {
        // SetUp can stop before the window exists, hence the check. The window goes before its
        // class, because a class with open windows cannot be unregistered; its children go with
        // it.
        if (page_) DestroyWindow(page_);
        UnregisterClassW(kPageClass, nullptr);
        ChecksTest::TearDown();
    }

    // A context on the model whose settings switch every page off, with
    // paper lists of known strings and no pages.
    void Use(int model, bool exportModel = false) {
        // Every call puts back the whole starting state, page list included, so a test calls Pages
        // and sets its own values after Use, not before.
        UseModel(model, exportModel);
        // Every string its number: strings 1570 to 1600 are names too.
        ctx_->ucLangCode = 0x4000;
        // The assignments that follow come after this so that they stand whatever Plain has set.
        Plain();
        DRVDEVMODE& r = *rec_;
        PRIVDEVMODE& pd = r.pd;
        r.dm.dmColor = 2;
        // This flag works the other way round from its neighbours: 1 means the output unit is off,
        // and a test sets 0 to have it shown.
        pd.pdOutputUnitOff = 1;
        pd.pdWatermarkOn = 0;
        pd.pdWatermarkIndex = 0;
        // The duplex unit is present by default. Without this option the duplex page shows nothing
        // on K10, K30 and A30, as ModelsChangeWhatIsShown checks.
        pd.pdSourceOption = DRVSRCOPT_DUPLEX;
        pd.pdDuplexOption = 0;
        pd.pdBindEdge = 1;
        pd.pdBindMargin1 = pd.pdBindMargin2 = 0;
        pd.pdDuplexExtra = 0;
        pd.pdUnitFlags = 0;
        pd.pdNupStyle = 0;
        pd.pdNupLayout = 1;
        pd.pdNupOrder = 1;
        pd.pdScaleMode = DRVSCALE_ZOOM;
        pd.pdScalePercent = 100;
        pd.pdOverlayMode = 1;
        pd.pdOverlaySide = 0;
        pd.pdOverlayPages = 0;
        pd.pdOverlayOnce = 0;
        pd.pdPaperBits = 0;
        pd.pdEtcOption1 = pd.pdEtcOption2 = pd.pdEtcOption3 = 0;
        pd.pdBanding = 0;
        pd.pdSurfaceFormat = DRVSURF_COLOR24;
        pd.pdColorPlanes = 0;
        MODELREC& m = model_->model;
        // Each entry pairs a paper number with a string number. The page list and the output list
        // name the same papers 9 and 5 by different strings, so an expected 914 or 1003 also tells
        // which list the text came from.
        m.mrPapers[0] = {9, 914};
        m.mrPapers[1] = {5, 1001};
        m.mrPaperCount = 2;
        m.mrOutputPapers[0] = {9, 1002};
        m.mrOutputPapers[1] = {5, 1003};
        m.mrOutputPaperCount = 2;
        // A zero mask hides no line; one test sets it to 0x1FF to hide them all.
        m.mrEtcHideMask = 0;
        Pages({});
    }
    // Replaces the model's document pages and empties the basic list, so the summary covers just
    // these pages, in this order. The list has to fit into mrDocPages.
    void Pages(std::initializer_list<WORD> pages) {
        MODELREC& m = model_->model;
        std::copy(pages.begin(), pages.end(), m.mrDocPages);
        m.mrDocPageCount = static_cast<WORD>(pages.size());
        m.mrBasicPageCount = 0;
    }
    std::u16string WindowText(int id) {
        // Twice the size of the message buffer, so that a control text longer than that buffer
        // would show up in a comparison instead of being cut to the expected length here.
        WCHAR text[2 * UC_MESSAGE_CHARS] = {};
        GetWindowTextW(GetDlgItem(page_, id), text, 2 * UC_MESSAGE_CHARS);
        return text;
    }
    // Every use also checks that the edit control received the same text as the context's buffer,
    // before the text is split into tokens.
    Tokens Show() {
        ShowSettingsSummary(page_, ctx_.get(), kEdit, 1);
        EXPECT_EQ(WindowText(kEdit), std::u16string(ctx_->ucMessageText));
        return Decode(ctx_->ucMessageText);
    }
    // Reads control 604 as the last Show left it, so a test calls Show first.
    std::string Code() { return winplat::ToUtf8(WindowText(kEdit - 2)); }
    // Builds the quality list straight into the context's buffer. No control takes part, so there
    // is nothing to compare with the window.
    Tokens Quality() {
        EXPECT_EQ(BuildQualitySummary(ctx_.get(), ctx_->ucMessageText), 0);
        return Decode(ctx_->ucMessageText);
    }

    HWND page_ = nullptr;
};

TEST_F(SummaryTest, OutputGroup) {
    struct Case {
        const char* what;
        int model;
        DWORD option;
        // On page 3 sort 0x81 gives 1502 and 0x80 gives 1503, while 0 gives neither. A kind of
        // finishing without a text of its own (4) leaves just the heading 1451 and the line end
        // 1603.
        BYTE sort, unitOff, reverse, finishOn, kind, position;
        Tokens text;
    } cases[] = {
        {"sort, output unit and reverse order",
         MODEL_K20,
         0,
         0x81,
         0,
         1,
         0,
         0,
         0,
         {"1451", "1502", "1603", "1604", "1604", "1529", "1603", "1604", "1604", "1530", "1603"}},
        {"stack and finishing",
         MODEL_K20,
         0,
         0x80,
         1,
         0,
         1,
         6,
         4,
         {"1451", "1503", "1603", "1528", "1603"}},
        {"finishing alone", MODEL_K20, 0, 0, 1, 0, 1, 2, 1, {"1451", "1521", "1603"}},
        {"a finishing without text", MODEL_K20, 0, 0, 1, 0, 1, 4, 1, {"1451", "1603"}},
        {"reverse order alone", MODEL_K20, 0, 0, 1, 1, 0, 0, 0, {"1451", "1530", "1603"}},
        {"nothing on", MODEL_K20, 0, 0, 1, 0, 0, 0, 0, {"1451", "1600", "1603"}},
        {"K10 without output options", MODEL_K10, 0, 0x81, 0, 1, 0, 0, 0, {}},
        {"K10 with the output function",
         MODEL_K10,
         DRVOUTOPT_OUTPUTFUNC,
         0,
         1,
         0,
         0,
         0,
         0,
         {"1451", "1600", "1603"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Use(k.model);
        // Has to follow Use, which empties the page list.
        Pages({3});
        PRIVDEVMODE& pd = rec_->pd;
        pd.pdOutputOption = k.option;
        pd.pdSortStack = k.sort;
        pd.pdOutputUnitOff = k.unitOff;
        pd.pdReverseOrder = k.reverse;
        pd.pdFinishOn = k.finishOn;
        pd.pdFinishKind = k.kind;
        pd.pdFinishPosition = k.position;
        EXPECT_EQ(Join(Show()), Join(k.text));
    }
    Use(MODEL_K20);
    // Pages 2 and 23 lead to the same section, so the list shows it twice. Here 0x80 gives 1500
    // and 0x01 gives 1501, whereas page 3 uses 1502 and 1503.
    Pages({2, 23});
    rec_->pd.pdSortStack = 0x80;
    EXPECT_EQ(Join(Show()), "1450 1500 1603 1450 1500 1603 ");
    rec_->pd.pdSortStack = 0x01;
    EXPECT_EQ(Join(Show()), "1450 1501 1603 1450 1501 1603 ");
}

TEST_F(SummaryTest, PageTexts) {
    // The zeroed array supplies the terminators, since copying four characters writes none.
    WATERMARKREC marks[WMLIST_ENTRIES] = {};
    std::u16string(u"Copy").copy(marks[0].wrName, 4);
    marks[1].wrType = WR_TYPE_BITMAP;
    std::u16string(u"Logo").copy(marks[1].wrName, 4);
    struct Case {
        const char* what;
        WORD page;
        // A plain function pointer is enough because the lambdas capture nothing. It changes the
        // record after Use, so each case states only what differs from the starting state.
        void (*set)(DRVDEVMODE& r);
        Tokens text;
    } cases[] = {
        {"duplex in mm",
         4,
         [](DRVDEVMODE& r) {
             // Binding edge 3 gives 1531, edge 2 gives 1532 and the default edge 1 gives 1533. The
             // margins appear only with pdDuplexOption set, here unconverted as 12 and 5.
             r.pd.pdDuplexFlags = 1, r.pd.pdBindEdge = 3, r.pd.pdDuplexOption = 1;
             r.pd.pdBindMargin1 = 12, r.pd.pdBindMargin2 = 5;
         },
         {"1453", "1531", "1603", "1534:12,5", "1603"}},
        {"duplex in inches",
         4,
         [](DRVDEVMODE& r) {
             r.pd.pdDuplexFlags = 1, r.pd.pdBindEdge = 2, r.pd.pdDuplexOption = 1;
             // The inch format takes two numbers a margin, whole inches and tenths. 25 mm shows as
             // 1,0 and 13 mm, about 0.51 inch, as 0,6, which fits rounding up to the next tenth.
             r.pd.pdBindMargin1 = 25, r.pd.pdBindMargin2 = 13;
             r.pd.pdUnitFlags = DRVUNIT_DUPLEXINCH;
         },
         {"1453", "1532", "1603", "1535:1,0,0,6", "1603"}},
        {"duplex without margins",
         4,
         [](DRVDEVMODE& r) { r.pd.pdDuplexFlags = 1; },
         {"1453", "1533", "1603"}},
        {"duplex flags 3 are off",
         4,
         [](DRVDEVMODE& r) { r.pd.pdDuplexFlags = 3; },
         {"1453", "1600", "1603"}},
        {"zoom",
         5,
         [](DRVDEVMODE& r) {
             // The percentage stands right after the zoom text 1537. Paper 5 changes only the
             // output side to 1003, and the page's own paper stays 914.
             r.pd.pdScaleOn = 1, r.pd.pdScalePercent = 150, r.pd.pdScalePaper = 5;
         },
         {"1454", "1537", "1538:150", "1603", "1598", "914", "1597", "1003", "1603"}},
        {"scaling off", 24, [](DRVDEVMODE& r) { r.pd.pdScaleOn = 2; }, {"1454", "1600", "1603"}},
        {"two-up with a frame",
         6,
         [](DRVDEVMODE& r) {
             // One column by two rows with layout 4 is already the portrait form, so normalisation
             // leaves it alone. The frame adds a line of its own, 1598 1587 1603, after the
             // papers.
             r.pd.pdNupOn = 1, r.pd.pdNupColumns = 1, r.pd.pdNupRows = 2, r.pd.pdNupLayout = 4;
             r.pd.pdNupStyle = 1, r.pd.pdNupPaper = 5;
         },
         {"1455", "1584", "1603", "1598", "914", "1597", "1003", "1603", "1598", "1587", "1603"}},
        {"four-up",
         25,
         [](DRVDEVMODE& r) {
             r.pd.pdNupOn = 1, r.pd.pdNupColumns = 2, r.pd.pdNupRows = 2, r.pd.pdNupLayout = 3;
         },
         {"1455", "1583", "1603", "1598", "914", "1597", "1002", "1603"}},
        {"four-up with layout 2 is off",
         6,
         [](DRVDEVMODE& r) {
             // A two by two arrangement with layout 2 is not among the accepted combinations. It
             // is switched off while the summary is built, so the page reads 1600, as it does with
             // N-up off.
             r.pd.pdNupOn = 1, r.pd.pdNupColumns = 2, r.pd.pdNupRows = 2, r.pd.pdNupLayout = 2;
         },
         {"1455", "1600", "1603"}},
        {"a bitmap watermark",
         7,
         [](DRVDEVMODE& r) { r.pd.pdWatermarkOn = 1, r.pd.pdWatermarkIndex = 1; },
         {"1457", "1571", "1603", "Logo", "1603"}},
        {"a text watermark",
         7,
         [](DRVDEVMODE& r) { r.pd.pdWatermarkOn = 1, r.pd.pdWatermarkIndex = 0; },
         {"1457", "1570", "1603", "Copy", "1603"}},
        {"a watermark past the list is none",
         7,
         [](DRVDEVMODE& r) { r.pd.pdWatermarkOn = 1, r.pd.pdWatermarkIndex = 2; },
         {"1457", "1600", "1603"}},
        {"recording a form",
         8,
         [](DRVDEVMODE& r) { r.pd.pdOverlayOn = 1, r.pd.pdOverlayMode = 2; },
         {"1458", "1577", "1603"}},
        {"using a form",
         26,
         [](DRVDEVMODE& r) {
             r.pd.pdOverlayOn = 1, r.pd.pdOverlayPages = 3, r.pd.pdOverlaySide = 1;
             r.pd.pdOverlayOnce = 1;
         },
         {"1458", "1599", "1603", "1598", "1578", "1603", "1598", "1580", "1603", "1598", "1582",
          "1603"}},
        {"using a form on every page of the front",
         8,
         [](DRVDEVMODE& r) {
             r.pd.pdOverlayOn = 1, r.pd.pdOverlayPages = 1, r.pd.pdOverlaySide = 2;
         },
         {"1458", "1599", "1603", "1598", "1579", "1603", "1598", "1581", "1603"}},
        {"poster off", 9, [](DRVDEVMODE&) {}, {"1456", "1600", "1603"}},
        {"poster of four",
         9,
         [](DRVDEVMODE& r) { r.pd.pdPosterMode = 4, r.pd.pdPosterPaper = 5; },
         {"1456", "1589", "1603", "1598", "914", "1597", "1003", "1603"}},
        {"poster of an unknown kind",
         9,
         [](DRVDEVMODE& r) { r.pd.pdPosterMode = 5; },
         {"1456", "1603", "1598", "914", "1597", "1002", "1603"}},
        {"etc without conditions", 13, [](DRVDEVMODE& r) { r.dm.dmColor = 1; }, {"1460", "1602"}},
        {"etc with the colour planes group",
         13,
         [](DRVDEVMODE&) {},
         {"1460", "1603", "1469", "1607", "1608"}},
        {"etc lines and colour planes",
         27,
         [](DRVDEVMODE& r) {
             // The three bits set in 0x0B give three names, 1470, 1472 and 1473, with 1609 between
             // them. 1607 and 1608 enclose the group, and they appear around nothing when no bit
             // is set.
             r.pd.pdPaperBits = 0x22, r.pd.pdBanding = 1, r.pd.pdColorPlanes = 0x0B;
             r.pd.pdEtcOption2 = 1, r.pd.pdDuplexFlags = 1, r.pd.pdDuplexExtra = 2;
         },
         {"1460", "1603", "1461", "1603", "1467", "1603", "1476", "1603", "1477", "1603",
          "1469", "1607", "1470", "1609", "1472", "1609", "1473", "1608", "1603", "1474"}},
        {"etc in monochrome",
         13,
         [](DRVDEVMODE& r) {
             // In monochrome the colour planes group 1469 is missing altogether, so only the
             // separate lines remain.
             r.dm.dmColor = 1, r.pd.pdSurfaceFormat = 257, r.pd.pdRotate180 = 3;
             r.pd.pdEtcOption1 = 1, r.pd.pdEtcOption3 = 1;
         },
         {"1460", "1603", "1462", "1603", "1465", "1603", "1466", "1603", "1468"}},
        {"a page outside the table", 11, [](DRVDEVMODE& r) { r.pd.pdScaleOn = 1; }, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Use(MODEL_K20);
        ctx_->ucWatermarkList = marks;
        // The array is longer than the count given here. Index 2 therefore lies inside the memory
        // but past the list, and the summary has to go by the count.
        ctx_->ucWatermarkCount = 2;
        Pages({k.page});
        // Applied last, over the defaults from Use.
        k.set(*rec_);
        EXPECT_EQ(Join(Show()), Join(k.text));
    }
}

TEST_F(SummaryTest, ModelsChangeWhatIsShown) {
    // Fit to page: the percentage of the page on the output paper.
    Use(MODEL_K20);
    Pages({5});
    rec_->pd.pdScaleOn = 1;
    rec_->pd.pdScaleMode = DRVSCALE_FIT;
    rec_->pd.pdScalePaper = 5;
    rec_->pd.pdOutputPaper = 5;
    // The scale is computed on a copy, so whatever that call changes in its record cannot affect
    // what the summary then reads.
    DRVDEVMODE copy = *rec_;
    int fit = DmComputeScale(&model_->globals, &copy, 5);
    // When fitting, the percentage follows the output paper 1003 in the same line, whereas zoom
    // shows it directly after 1537. The closing 1603 is added outside Join because it is the last
    // token.
    EXPECT_EQ(Join(Show()), Join({"1454", "1536", "1603", "1598", "914", "1597", "1003",
                                  "1538:" + std::to_string(fit)}) +
                                "1603 ");

    Use(MODEL_C20, true);
    Pages({9, 13});
    rec_->pd.pdPosterMode = 2;
    rec_->pd.pdColorPlanes = 1;
    // For this export model the page's paper reads 4008 instead of the list's 914. The etc page
    // stays at 1460 1602 although the sheet is in colour and a plane is set.
    EXPECT_EQ(Join(Show()), Join({"1456", "1588", "1603", "1598", "4008", "1597", "1002", "1603",
                                  "1460", "1602"}))
        << "the export model's paper text and no colour planes";

    // The settings that follow are among those that bring up etc lines in PageTexts. With all nine
    // mask bits set only the heading 1460 and the closing 1602 may remain.
    model_->model.mrEtcHideMask = 0x1FF;
    rec_->pd.pdPaperBits = 0x22;
    rec_->pd.pdBanding = 1;
    rec_->pd.pdEtcOption2 = 1;
    Pages({13});
    EXPECT_EQ(Join(Show()), "1460 1602 ") << "every line hidden";

    for (int model : {MODEL_K10, MODEL_K30, MODEL_A30}) {
        Use(model);
        Pages({4});
        // The record still asks for duplex, but the model reports no unit. The page then vanishes
        // with its heading, and the preview keeps the single-sided letter A instead of M.
        rec_->pd.pdSourceOption = 0;
        rec_->pd.pdDuplexFlags = 1;
        EXPECT_EQ(Join(Show()), "") << "no duplex unit on " << tqtest::ModelShortName(model);
        EXPECT_EQ(Code(), "A00C00");
        // Only the option changes, so the text that now appears is due to the unit alone. The edge
        // is still 1, hence 1533.
        rec_->pd.pdSourceOption = DRVSRCOPT_DUPLEX;
        EXPECT_EQ(Join(Show()), "1453 1533 1603 ");
    }
}

// The first letter of the code names the picture, in pairs for portrait and landscape: A and B
// plain, C and D two-up, E and F four-up, M and N duplex, O and P two-up with duplex, K and L for
// recording a form.
TEST_F(SummaryTest, LayoutCode) {
    struct Case {
        const char* what;
        bool exportModel;
        SHORT orientation, color;
        // The binding edge shows in the last letter. Edge 3 is A in portrait and B in landscape,
        // and two-up swaps them: O01C0B is portrait, P07C0A landscape. Edge 1 gives E, or K on an
        // export model.
        BYTE duplex, edge;
        BYTE nup, columns, rows, layout, order, style;
        // A form on the back or front replaces the picture letter but not the rest of the code:
        // over landscape N-up with duplex, P07C0A becomes T07C0A. A form with side 0 changes
        // nothing.
        BYTE overlay, mode, side;
        // After the picture letter come two characters for N-up, then C or M for colour or
        // monochrome, then the binding. The second character is 0, or B with a frame, so four-up
        // in state 4 reads EB3.
        const char* code;
    } cases[] = {
        {"portrait colour", false, 1, 2, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0, "A00C00"},
        {"landscape monochrome", false, 2, 1, 0, 0, 0, 1, 1, 1, 1, 0, 0, 1, 0, "B00M00"},
        {"duplex, long edge", false, 1, 2, 1, 3, 0, 1, 1, 1, 1, 0, 0, 1, 0, "M00C0A"},
        {"duplex, landscape", false, 2, 2, 1, 2, 0, 1, 1, 1, 1, 0, 0, 1, 0, "N00C0D"},
        {"duplex, export model", false, 1, 2, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0, "M00C0E"},
        {"duplex, export model", true, 1, 2, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0, "M00C0K"},
        {"duplex flags 3 keep the picture", false, 1, 2, 3, 3, 0, 1, 1, 1, 1, 0, 0, 1, 0, "A00C00"},
        {"two-up made portrait", false, 1, 2, 0, 0, 1, 2, 1, 1, 1, 0, 0, 1, 0, "C01C00"},
        {"two-up landscape, layout 3", false, 2, 2, 0, 0, 1, 2, 1, 3, 1, 0, 0, 1, 0, "D07C00"},
        {"two-up with duplex", false, 1, 2, 1, 3, 1, 1, 2, 4, 1, 0, 0, 1, 0, "O01C0B"},
        {"two-up with duplex, landscape", false, 2, 2, 1, 3, 1, 2, 1, 1, 1, 0, 0, 1, 0, "P07C0A"},
        {"four-up, state 4, framed", false, 1, 2, 0, 0, 1, 2, 2, 4, 1, 1, 0, 1, 0, "EB3C00"},
        {"four-up, state 5", false, 1, 1, 0, 0, 1, 2, 2, 3, 1, 0, 0, 1, 0, "E04M00"},
        {"four-up, state 6, landscape", false, 2, 2, 0, 0, 1, 2, 2, 1, 4, 0, 0, 1, 0, "F05C00"},
        {"four-up, state 7, duplex", false, 1, 2, 1, 2, 1, 2, 2, 1, 3, 0, 0, 1, 0, "Q06C0C"},
        {"four-up switched off", false, 1, 2, 0, 0, 1, 2, 2, 2, 1, 0, 0, 1, 0, "A00C00"},
        {"recording a form", false, 1, 2, 0, 0, 0, 1, 1, 1, 1, 0, 1, 2, 0, "K00C00"},
        {"recording a form, landscape", false, 2, 2, 0, 0, 0, 1, 1, 1, 1, 0, 1, 2, 0, "L00C00"},
        {"form on the back", false, 1, 2, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 1, "G00C00"},
        {"form on the back, duplex, landscape", false, 2, 2, 1, 3, 0, 1, 1, 1, 1, 0, 1, 1, 1,
         "T00C0B"},
        {"form on the back over N-up", false, 2, 2, 1, 3, 1, 2, 1, 1, 1, 0, 1, 1, 1, "T07C0A"},
        {"form on the front", false, 2, 2, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 2, "J00C00"},
        {"form on the front, duplex", false, 1, 2, 1, 3, 0, 1, 1, 1, 1, 0, 1, 1, 2, "U00C0A"},
        {"form of no side", false, 1, 2, 0, 0, 0, 1, 1, 1, 1, 0, 1, 1, 0, "A00C00"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Use(MODEL_K20, k.exportModel);
        // The duplex, N-up and overlay pages. Page 6 has to be among them, because it is the one
        // that brings the N-up settings into their normal form.
        Pages({4, 6, 8});
        DRVDEVMODE& r = *rec_;
        r.dm.dmOrientation = k.orientation;
        r.dm.dmColor = k.color;
        r.pd.pdDuplexFlags = k.duplex;
        r.pd.pdBindEdge = k.edge;
        r.pd.pdNupOn = k.nup;
        r.pd.pdNupColumns = k.columns;
        r.pd.pdNupRows = k.rows;
        r.pd.pdNupLayout = k.layout;
        r.pd.pdNupOrder = k.order;
        r.pd.pdNupStyle = k.style;
        r.pd.pdOverlayOn = k.overlay;
        r.pd.pdOverlayMode = k.mode;
        r.pd.pdOverlaySide = k.side;
        // The text is of no interest here, but the call writes the code that the next line reads.
        Show();
        EXPECT_EQ(Code(), k.code);
    }
}

// Two-up is turned to suit the paper: portrait 2x1 with layout 1 becomes 1x2 with layout 4, and
// landscape 1x2 with layout 4 becomes 2x1 with layout 1. A pair already the right way round keeps
// its layout.
TEST_F(SummaryTest, NupNormalisation) {
    struct Case {
        SHORT orientation;
        BYTE on, columns, rows, layout, order;
        // State 1 means no N-up. Two-up gives 2, or 3 with layout 3. Four-up gives 4 for layout 4,
        // 5 for layout 3, and for layout 1 either 6 with order 4 or 7 with order 3.
        SHORT state;
        // An unaccepted combination loses only its switch: 3x1 ends with pdNupOn 0 but keeps its
        // columns, rows and layout. The same goes for settings that were off from the start.
        BYTE onAfter, columnsAfter, rowsAfter, layoutAfter;
    } cases[] = {
        {1, 0, 2, 1, 1, 1, 1, 0, 2, 1, 1}, {1, 1, 2, 1, 1, 1, 2, 1, 1, 2, 4},
        {2, 1, 1, 2, 4, 1, 2, 1, 2, 1, 1}, {1, 1, 1, 2, 3, 1, 3, 1, 1, 2, 3},
        {2, 1, 2, 1, 4, 1, 2, 1, 2, 1, 4}, {1, 1, 1, 2, 2, 1, 1, 0, 1, 2, 2},
        {1, 1, 2, 2, 4, 1, 4, 1, 2, 2, 4}, {1, 1, 2, 2, 3, 1, 5, 1, 2, 2, 3},
        {1, 1, 2, 2, 1, 4, 6, 1, 2, 2, 1}, {1, 1, 2, 2, 1, 3, 7, 1, 2, 2, 1},
        {1, 1, 2, 2, 1, 1, 1, 0, 2, 2, 1}, {1, 1, 2, 2, 2, 1, 1, 0, 2, 2, 2},
        {1, 1, 3, 1, 1, 1, 1, 0, 3, 1, 1}, {1, 1, 1, 1, 1, 1, 1, 0, 1, 1, 1},
    };
    for (const Case& k : cases) {
        // The bytes are converted to int because a stream would print them as characters.
        SCOPED_TRACE(testing::Message()
                     << k.orientation << " " << int(k.on) << " " << int(k.columns) << "x"
                     << int(k.rows) << " " << int(k.layout) << "/" << int(k.order));
        // There is no Use in this loop. Each case sets all six inputs itself, so nothing carries
        // over from the case before.
        Pages({6});
        DRVDEVMODE& r = *rec_;
        r.dm.dmOrientation = k.orientation;
        r.pd.pdNupOn = k.on;
        r.pd.pdNupColumns = k.columns;
        r.pd.pdNupRows = k.rows;
        r.pd.pdNupLayout = k.layout;
        r.pd.pdNupOrder = k.order;
        // No case expects 99, so a state left untouched cannot pass for a computed one.
        ctx_->ucNupState = 99;
        Show();
        EXPECT_EQ(ctx_->ucNupState, k.state);
        EXPECT_EQ(r.pd.pdNupOn, k.onAfter);
        EXPECT_EQ(r.pd.pdNupColumns, k.columnsAfter);
        EXPECT_EQ(r.pd.pdNupRows, k.rowsAfter);
        EXPECT_EQ(r.pd.pdNupLayout, k.layoutAfter);
    }
    // With no page listed the 99 has to survive, which ties the normalisation to the N-up page and
    // not to the summary as a whole.
    Pages({});
    ctx_->ucNupState = 99;
    Show();
    EXPECT_EQ(ctx_->ucNupState, 99) << "only the N-up page normalises";
}

TEST_F(SummaryTest, ControlsOfThePage) {
    Pages({2});
    SetWindowTextW(GetDlgItem(page_, kEdit), u"before");
    // Clears the pending repaints left by creating the windows and setting the text, so that any
    // update region found later comes from the summary call.
    for (int id = kEdit - 3; id <= kEdit; ++id) ValidateRect(GetDlgItem(page_, id), nullptr);
    // The flag is not zero, but its low byte is. This tells a test of the low byte from a test of
    // the whole value.
    ShowSettingsSummary(page_, ctx_.get(), kEdit, 0x100);
    EXPECT_EQ(WindowText(kEdit), u"before") << "the low byte of the flag asks for the text";
    EXPECT_EQ(WindowText(kEdit - 2), u"A00C00");
    RECT r;
    // The loop stops short of the edit: the preview and its two neighbours must be repainted on
    // every call, the edit only when its text is asked for.
    for (int id = kEdit - 3; id < kEdit; ++id)
        EXPECT_TRUE(GetUpdateRect(GetDlgItem(page_, id), &r, FALSE)) << id;
    EXPECT_FALSE(GetUpdateRect(GetDlgItem(page_, kEdit), &r, FALSE));
    ShowSettingsSummary(page_, ctx_.get(), kEdit, 1);
    // The text as it stands, without Decode: 1450, 1501 and 1603 follow each other with no
    // separator.
    EXPECT_EQ(WindowText(kEdit),
              u"14501501"
              u"1603");
}

TEST_F(SummaryTest, QualityList) {
    struct Case {
        const char* what;
        int model;
        bool exportModel;
        SHORT color, dpi;
        // At 600 dpi the bits matter as well as the list: on K20 one bit shows 1101, the list's
        // own text for 600, and two bits show 1100. The export models show 1102 and 1098, which
        // are in no list set up here.
        BYTE bits;
        DWORD imageHide, colorHide;
        Tokens text;
    } cases[] = {
        {"colour", MODEL_K20, false, 2, 300, 1, 0, 0, {"1478", "1100", "1603", "1479", "1111",
                                                       "1603", "1480", "1113", "1603", "1485",
                                                       "1152", "1603", "1488", "1594", "1603",
                                                       "1481", "1121", "1603", "1483", "1132",
                                                       "1603", "1484", "1141", "1603", "1486",
                                                       "1146"}},
        {"monochrome",
         MODEL_K20,
         false,
         1,
         300,
         1,
         0,
         0,
         {"1478", "1100", "1603", "1479", "1111", "1603", "1480", "1113", "1603", "1485", "1152",
          "1603", "1488", "1594", "1603", "1483", "1133", "1603"}},
        {"600 dpi with two bits",
         MODEL_K20,
         false,
         2,
         600,
         2,
         0x0E,
         0x0F,
         {"1478", "1100", "1603", "1488", "1594", "1603"}},
        {"600 dpi with one bit",
         MODEL_K20,
         false,
         2,
         600,
         1,
         0x0E,
         0x0F,
         {"1478", "1101", "1603", "1488", "1594", "1603"}},
        {"export C20 at 600 dpi", MODEL_C20, true, 2, 600, 2, 0, 0, {"1478", "1102", "1603", "1479",
                                                                     "1111", "1603", "1480", "1113",
                                                                     "1603", "4015", "4002", "1603",
                                                                     "4016", "4007", "1603", "1483",
                                                                     "1132", "1603", "1484", "1142",
                                                                     "1603", "4017", "1146"}},
        {"export C20D at 600 dpi, one bit",
         MODEL_C20D,
         true,
         1,
         600,
         1,
         0x0E,
         0x0F,
         {"1478", "1098", "1603"}},
        {"export A30",
         MODEL_A30,
         true,
         2,
         300,
         1,
         0x06,
         0x06,
         {"1478", "1100", "1603", "4015", "4002", "1603", "4016", "4007", "1603", "4017", "1146"}},
        {"export K10",
         MODEL_K10,
         true,
         2,
         300,
         1,
         0x0E,
         0x06,
         {"1478", "1100", "1603", "1482", "1121", "1603", "1487", "1146"}},
        {"an unknown resolution",
         MODEL_K20,
         false,
         1,
         1200,
         1,
         0x0E,
         0x0F,
         {"1478", "1603", "1488", "1594", "1603"}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Use(k.model, k.exportModel);
        // The lists belong to the model record, so they are filled after Use. Each entry pairs a
        // setting's value with a string number, and no number occurs in two lists, so a text in
        // the result points to its list.
        MODELREC& m = model_->model;
        m.mrResolutions[0] = {300, 1100};
        m.mrResolutions[1] = {600, 1101};
        m.mrResolutionCount = 2;
        m.mrSmoothing[0] = {1, 1111};
        m.mrSmoothingCount = 1;
        m.mrSaveToner[0] = {0, 1113};
        m.mrSaveTonerCount = 1;
        m.mrImageQuality[0] = {2, 1152};
        m.mrImageQualityCount = 1;
        m.mrColorMatching[0] = {3, 1121};
        m.mrColorMatchingCount = 1;
        // Colour and monochrome have a dither setting each but share this list. pdColorDither 7
        // gives 1132 in the colour case, and pdMonoDither 8 gives 1133 in the monochrome one.
        m.mrDitherTypes[0] = {7, 1132};
        m.mrDitherTypes[1] = {8, 1133};
        m.mrDitherTypeCount = 2;
        // With one bit the colour case ends in 1141 for this line, with two bits the export case
        // ends in 1142. In monochrome the line is left out, as are 1481 and 1486.
        m.mrBitsPerColor[0] = {1, 1141};
        m.mrBitsPerColor[1] = {2, 1142};
        m.mrBitsPerColorCount = 2;
        m.mrTrueGray[0] = {0, 1146};
        m.mrTrueGrayCount = 1;
        m.mrImageHideMask = k.imageHide;
        m.mrColorHideMask = k.colorHide;
        DRVDEVMODE& r = *rec_;
        r.dm.dmColor = k.color;
        // Both resolution fields get the same value. For 1200 dpi the list has no entry, and the
        // line then consists of its heading 1478 and the line end alone.
        r.dm.dmPrintQuality = r.dm.dmYResolution = k.dpi;
        PRIVDEVMODE& pd = r.pd;
        pd.pdColorBits = k.bits;
        pd.pdSmoothing = 1;
        pd.pdSaveToner = 0;
        pd.pdImageQuality = 2;
        pd.pdTrueTypeMode = 2;
        pd.pdColorMatchMode = 3;
        pd.pdColorDither = 7;
        pd.pdMonoDither = 8;
        pd.pdTrueGray = 5;  // none matches: the first item
        EXPECT_EQ(Join(Quality()), Join(k.text));
    }
}

TEST_F(SummaryTest, FormatsTakeOnlyTheirArguments) {
    // Under this language code each format carries two conversions more,
    // the other strings are missing.
    ctx_->ucLangCode = 0x1000;
    // The duplex and scaling pages are the ones whose texts have arguments. The strings missing
    // under this code add nothing, so the formats stand side by side in the result.
    Pages({4, 5});
    DRVDEVMODE& r = *rec_;
    r.pd.pdDuplexFlags = 1;
    r.pd.pdDuplexOption = 1;
    r.pd.pdBindMargin1 = 12;
    r.pd.pdBindMargin2 = 5;
    r.pd.pdScaleOn = 1;
    r.pd.pdScalePercent = 150;
    ShowSettingsSummary(page_, ctx_.get(), kEdit, 1);
    // Compared raw, because the point is the tail of each format: the surplus %d and %s stay as
    // plain text, and no argument that was never passed gets read for them.
    EXPECT_EQ(std::u16string(ctx_->ucMessageText), u"1534:12,5;,%d,%s1538:150;,%d,%s");
    r.pd.pdUnitFlags = DRVUNIT_DUPLEXINCH;
    Pages({4});
    ShowSettingsSummary(page_, ctx_.get(), kEdit, 1);
    // The inch format takes four arguments, and the same margins of 12 and 5 mm now read 0,5 and
    // 0,2.
    EXPECT_EQ(std::u16string(ctx_->ucMessageText), u"1535:0,5,0,2;,%d,%s");
}

// Every string of the language library replaced by a text of 520 characters
// while it lives.
class LongStrings {
public:
    explicit LongStrings(HMODULE lang) {
        // The library exports its table, so the strings can be replaced in place without loading
        // another library. The table remains the library's property.
        table_ = reinterpret_cast<WINPLAT_STRING*>(GetProcAddress(lang, "WinplatStringTable"));
        EXPECT_NE(table_, nullptr);
        // The table ends at the first entry without text. If the export was not found, the pointer
        // is null and the loop does not run.
        for (WINPLAT_STRING* s = table_; s && s->pszText; ++s) {
            saved_.push_back(s->pszText);
            // All entries point into long_, which was initialised before this body runs. The
            // object must therefore outlive every call that loads strings.
            s->pszText = long_.c_str();
        }
    }
    // Puts the old pointers back even when a test ends early, as later tests may use the same
    // library. The saved order is the table's order from its first entry, so one index serves
    // both.
    ~LongStrings() {
        for (size_t i = 0; i < saved_.size(); ++i) table_[i].pszText = saved_[i];
    }

private:
    WINPLAT_STRING* table_ = nullptr;
    std::vector<LPCWSTR> saved_;
    // The texts are held once and shared by all entries.
    std::u16string long_ = std::u16string(520, u'x');
};

TEST_F(SummaryTest, LongTextsAreCutAtTheBuffersEnd) {
    WATERMARKREC marks[1] = {};
    std::fill(std::begin(marks[0].wrName), std::end(marks[0].wrName), u'W');
    ctx_->ucWatermarkList = marks;
    ctx_->ucWatermarkCount = 1;
    // Each page listed has something to say, so the texts add up to far more than the buffer
    // holds.
    Pages({2, 3, 4, 5, 6, 7, 8, 9, 13});
    DRVDEVMODE& r = *rec_;
    r.pd.pdWatermarkOn = 1;
    r.pd.pdDuplexFlags = 1;
    r.pd.pdDuplexOption = 1;
    r.pd.pdScaleOn = 1;
    // A guard value in the context: a write running past the message buffer would change it.
    ctx_->ucOverlayIndex = 0x12345678;
    // Created after the settings are in place and destroyed at the end of the test, which limits
    // the long strings to the two calls below.
    LongStrings texts(lang_);
    // The first pass builds the settings summary, the second the quality list. Both write to the
    // same buffer and must stop at the same limit.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        if (pass == 0)
            ShowSettingsSummary(page_, ctx_.get(), kEdit, 1);
        else
            BuildQualitySummary(ctx_.get(), ctx_->ucMessageText);
        std::u16string text = ctx_->ucMessageText;
        // The text fills the buffer up to the last place, which is left for the terminator.
        EXPECT_EQ(text.size(), size_t{UC_MESSAGE_CHARS - 1});
        // Only x may be found: the buffer is full before the watermark page is reached, so none of
        // its W characters gets in.
        EXPECT_EQ(text.find_first_not_of(u'x'), std::u16string::npos);
        EXPECT_EQ(ctx_->ucOverlayIndex, 0x12345678) << "nothing written past the buffer";
    }
    // The second pass wrote only to the context's buffer, so the control still shows the summary
    // of the first pass, at its full length.
    EXPECT_EQ(WindowText(kEdit).size(), size_t{UC_MESSAGE_CHARS - 1});
}

TEST_F(SummaryTest, WatermarkNamesNeedNoTerminator) {
    WATERMARKREC marks[1] = {};
    // Fills the name to its last character and leaves no room for a terminator.
    std::fill(std::begin(marks[0].wrName), std::end(marks[0].wrName), u'W');
    // If the name were read on past its end into this field, "after" would turn up behind the W
    // characters.
    std::u16string(u"after").copy(marks[0].wrText, 5);
    ctx_->ucWatermarkList = marks;
    ctx_->ucWatermarkCount = 1;
    rec_->pd.pdWatermarkOn = 1;
    Pages({7});
    // Exactly WR_NAME_CHARS characters are expected, so the name's length has to come from its
    // field size and not from a search for zero.
    EXPECT_EQ(Join(Show()), "1457 1570 1603 " + std::string(WR_NAME_CHARS, 'W') + " 1603 ");
}

}  // namespace
