// The settings summary of the document pages: a few lines per page of the
// model's document and basic lists, and the layout code of the page-layout
// preview, which the pages change in list order.
#include "summary.h"

#include "messages.h"
#include "nupstate.h"
#include "paper.h"
#include "summarytext.h"
#include "utils.h"
#include "wmlist.h"

namespace {

// The summary being built and the layout code beside it.
struct Summary {
    SummaryText text;
    PUICONTEXT c;
    // The context's live record, not a copy: NupPage changes the settings through it.
    PDRVDEVMODE r;
    const MODELREC* m;
    // Position 0 holds the page letter, 1 the frame style, 2 the page order, 3 the colour and 5
    // the binding edge. One further element is kept for the terminator.
    WCHAR code[LAYOUT_CODE_CHARS + 1];
    bool portrait;  // dmOrientation 1
};

void Off(Summary& s, UINT heading) { s.text.Strings({heading, SUM_OFF, SUM_BREAK}); }

void PaperText(Summary& s, const MODELITEM* items, int count, LONG value) {
    s.text.String(
        ExportString(s.c, ItemString(items, count, static_cast<DWORD>(value)), 914, 4008));
}

// "page paper, to, target paper" on an indented line.
void PaperLine(Summary& s, SHORT target) {
    // The two papers are looked up in different lists, the source in mrPapers and the target in
    // mrOutputPapers. No break is added, so that ScalingPage can put the percentage on the same
    // line; callers end the line themselves.
    const MODELREC& m = *s.m;
    s.text.String(SUM_INDENT);
    PaperText(s, MODEL_LIST(m, mrPapers, mrPaperCount), s.r->dm.dmPaperSize);
    s.text.String(SUM_TO);
    PaperText(s, MODEL_LIST(m, mrOutputPapers, mrOutputPaperCount), target);
}

void OutputGroup(Summary& s) {
    s.text.Strings({1450, (s.r->pd.pdSortStack & DRVSORT_ON) ? 1500u : 1501u, SUM_BREAK});
}

UINT FinishingText(BYTE kind, BYTE position) {
    struct FINISHTEXT {
        BYTE kind, position;
        UINT number;
    };
    static const FINISHTEXT kTexts[] = {
        {1, 2, 1522}, {1, 1, 1523}, {2, 2, 1520}, {2, 1, 1521}, {3, 2, 1524}, {3, 1, 1525},
        {5, 2, 1518}, {5, 1, 1519}, {6, 5, 1526}, {6, 3, 1527}, {6, 4, 1528},
    };
    for (const FINISHTEXT& t : kTexts)
        if (t.kind == kind && t.position == position) return t.number;
    // A pair that is not in the table, such as any position of kind 4, has no text number.
    return 0;
}

void OutputPage(Summary& s) {
    const PRIVDEVMODE& pd = s.r->pd;
    // Without one of these options a K10 gets no output lines at all, not even the heading.
    if (SheetModel(s.c) == MODEL_K10 &&
        !(pd.pdOutputOption & (DRVOUTOPT_FINISHER1 | DRVOUTOPT_FINISHER2 | DRVOUTOPT_OUTPUTFUNC)))
        return;
    s.text.String(1451);
    bool written = false;
    if (pd.pdSortStack & DRVSORT_ON) {
        s.text.Strings({(pd.pdSortStack & DRVSORT_SORT) ? 1502u : 1503u, SUM_BREAK});
        written = true;
    }
    if (pd.pdFinishOn & 1) {
        s.text.Strings({FinishingText(pd.pdFinishKind, pd.pdFinishPosition), SUM_BREAK});
        written = true;
    }
    for (UINT line : {pd.pdOutputUnitOff == 0 ? 1529u : 0u, pd.pdReverseOrder == 1 ? 1530u : 0u}) {
        if (!line) continue;
        // The first entry stands right behind the heading; one that follows another entry is led
        // by two SUM_FOLLOWUP items instead.
        if (written) s.text.Strings({SUM_FOLLOWUP, SUM_FOLLOWUP});
        s.text.Strings({line, SUM_BREAK});
        written = true;
    }
    if (!written) s.text.Strings({SUM_OFF, SUM_BREAK});
}

// The binding margins in millimetres, or in tenths of an inch as whole and
// tenth.
void MarginLine(Summary& s) {
    const PRIVDEVMODE& pd = s.r->pd;
    if (pd.pdUnitFlags & DRVUNIT_DUPLEXINCH) {
        // Adding 253 before dividing by 254 rounds up to the next tenth of an inch: 30 mm gives
        // 3253 / 254 = 12, shown as 1 and 2.
        LONG t1 = (100 * pd.pdBindMargin1 + 253) / 254, t2 = (100 * pd.pdBindMargin2 + 253) / 254;
        const LANGARG args[] = {LangNumber(t1 / 10), LangNumber(t1 % 10), LangNumber(t2 / 10),
                                LangNumber(t2 % 10)};
        s.text.Format(1535, args, 4);
    } else {
        const LANGARG args[] = {LangNumber(pd.pdBindMargin1), LangNumber(pd.pdBindMargin2)};
        s.text.Format(1534, args, 2);
    }
}

// 'M' or 'N', and the binding-edge mark: portrait A, C, E by edge 3, 2 and
// any other, landscape B, D, F; the other column on a 2-up record; six
// letters further on export models.
void DuplexCode(Summary& s) {
    const PRIVDEVMODE& pd = s.r->pd;
    s.code[0] = s.portrait ? 'M' : 'N';
    bool twoUp = pd.pdNupOn && (pd.pdNupColumns == 1 || pd.pdNupRows == 1);
    WCHAR mark = pd.pdBindEdge == 3 ? 'A' : pd.pdBindEdge == 2 ? 'C' : 'E';
    // Moves to the second letter of the pair for portrait with 2-up and for landscape without it.
    // Landscape with edge 2 and no 2-up goes from C to D, and on an export model six further to J.
    if (s.portrait == twoUp) ++mark;
    if (IsExportModel(s.c)) mark += 6;
    s.code[5] = mark;
}

void DuplexPage(Summary& s) {
    const PRIVDEVMODE& pd = s.r->pd;
    int model = SheetModel(s.c);
    // These models get no duplex lines while the duplex option is not set in pdSourceOption.
    if ((IsOxbrinModel(model) || model == MODEL_A30) && !(pd.pdSourceOption & DRVSRCOPT_DUPLEX))
        return;
    if (pd.pdDuplexFlags != DRVDUP_ON) return Off(s, 1453);
    s.text.Strings({1453, pd.pdBindEdge == 3 ? 1531u : pd.pdBindEdge == 2 ? 1532u : 1533u});
    // The margin line brings its own break in front, so the page ends with exactly one break
    // whether or not it is shown.
    if (pd.pdDuplexOption) {
        s.text.String(SUM_BREAK);
        MarginLine(s);
    }
    s.text.String(SUM_BREAK);
    DuplexCode(s);
}

void ScalingPage(Summary& s) {
    PRIVDEVMODE& pd = s.r->pd;
    if (pd.pdScaleOn != 1) return Off(s, 1454);
    bool fit = pd.pdScaleMode == DRVSCALE_FIT;
    s.text.String(1454);
    if (fit) {
        s.text.String(1536);
    } else {
        const LANGARG percent = LangNumber(pd.pdScalePercent);
        s.text.String(1537);
        s.text.Format(1538, &percent, 1);
    }
    s.text.String(SUM_BREAK);
    PaperLine(s, pd.pdScalePaper);
    if (fit) {
        // A fitted scale has no stored percentage to show, so it is computed here and put behind
        // the papers; a fixed one was already written before them.
        const LANGARG percent = LangNumber(DmComputeScale(s.c->ucGlobals, s.r, pd.pdOutputPaper));
        s.text.Format(1538, &percent, 1);
    }
    s.text.String(SUM_BREAK);
}

// 'E' four portrait, 'F' four landscape, 'C' and 'D' two; twelve letters on
// with duplex. 'B' second with a frame style; the page order third.
void NupCode(Summary& s) {
    const PRIVDEVMODE& pd = s.r->pd;
    bool four = pd.pdNupColumns * pd.pdNupRows == 4;
    WCHAR first = four ? 'E' : 'C';
    if (!s.portrait) ++first;
    // Keeps the duplex setting visible although this letter replaces the one DuplexCode may have
    // stored: landscape four-up goes from E to F and with duplex to R.
    if (pd.pdDuplexFlags == DRVDUP_ON) first += 12;
    s.code[0] = first;
    if (pd.pdNupStyle) s.code[1] = 'B';
    static const WCHAR kOrder[] = {'3', '4', '5', '6'};  // states 4 to 7
    // Set by NupPage just before this call. States 4 to 7 pick the page order; for two-up,
    // landscape gives '7' in either state and portrait gives '2' for state 3, else '1'.
    SHORT state = s.c->ucNupState;
    if (state >= 4 && state <= 7)
        s.code[2] = kOrder[state - 4];
    else if (!s.portrait)
        s.code[2] = '7';
    else
        s.code[2] = state == 3 ? '2' : '1';
}

void NupPage(Summary& s) {
    PRIVDEVMODE& pd = s.r->pd;
    // Must run before pdNupOn is tested, since it may clear it: a 3 by 3 record is switched off
    // here and then listed as off. The change stays in the context's record.
    s.c->ucNupState = NormaliseNup(s.r);
    if (pd.pdNupOn != 1) return Off(s, 1455);
    s.text.Strings({1455, pd.pdNupColumns * pd.pdNupRows == 4 ? 1583u : 1584u, SUM_BREAK});
    PaperLine(s, pd.pdNupPaper);
    if (pd.pdNupStyle) s.text.Strings({SUM_BREAK, SUM_INDENT, 1587});
    s.text.String(SUM_BREAK);
    NupCode(s);
}

void WatermarkPage(Summary& s) {
    // An index past the list chooses no watermark.
    const WATERMARKREC* entry = SelectedWatermark(s.c);
    // A watermark that is on but has no entry in the list is shown as off, which also keeps the
    // lines below from using a null entry.
    if (s.r->pd.pdWatermarkOn != 1 || !entry) return Off(s, 1457);
    s.text.Strings({1457, entry->wrType ? 1571u : 1570u, SUM_BREAK});
    s.text.Text(entry->wrName, WR_NAME_CHARS);
    s.text.String(SUM_BREAK);
}

// 'K'/'L' recording a form; using one on the back side 'G'/'H' ('S'/'T'
// with duplex), on the front side 'I'/'J' ('U'/'V').
void OverlayCode(Summary& s) {
    const PRIVDEVMODE& pd = s.r->pd;
    bool duplex = pd.pdDuplexFlags == DRVDUP_ON;
    WCHAR letter = 0;
    if (pd.pdOverlayMode == 2)
        letter = 'K';
    else if (pd.pdOverlaySide == 1)
        letter = duplex ? 'S' : 'G';
    else if (pd.pdOverlaySide == 2)
        letter = duplex ? 'U' : 'I';
    // The landscape letter follows the portrait one, so side 1 with duplex gives S or T. With any
    // other side the letter stays 0 and the code keeps what an earlier page stored.
    if (letter) s.code[0] = static_cast<WCHAR>(s.portrait ? letter : letter + 1);
}

void OverlayPage(Summary& s) {
    const PRIVDEVMODE& pd = s.r->pd;
    if (pd.pdOverlayOn != 1) return Off(s, 1458);
    if (pd.pdOverlayMode == 2) {
        s.text.Strings({1458, 1577, SUM_BREAK});
    } else {
        s.text.Strings({1458, 1599, SUM_BREAK});
        UINT pages = pd.pdOverlayPages == 1 ? 1579 : pd.pdOverlayPages == 3 ? 1578 : 0;
        UINT side = pd.pdOverlaySide == 1 ? 1580 : pd.pdOverlaySide == 2 ? 1581 : 0;
        // A 0 marks a value without a text and is skipped, so up to three indented lines follow.
        for (UINT line : {pages, side, pd.pdOverlayOnce ? 1582u : 0u})
            if (line) s.text.Strings({SUM_INDENT, line, SUM_BREAK});
    }
    OverlayCode(s);
}

void LayoutPage(Summary& s) {
    const PRIVDEVMODE& pd = s.r->pd;
    if (pd.pdPosterMode == 0) return Off(s, 1456);
    struct POSTERTEXT {
        BYTE mode;
        UINT number;
    };
    static const POSTERTEXT kTexts[] = {{2, 1588}, {4, 1589}, {8, 1590}, {9, 1591}};
    s.text.String(1456);
    // A mode missing from the table adds no text of its own, but the paper line still follows.
    for (const POSTERTEXT& t : kTexts)
        if (t.mode == pd.pdPosterMode) s.text.String(t.number);
    s.text.String(SUM_BREAK);
    PaperLine(s, pd.pdPosterPaper);
    s.text.String(SUM_BREAK);
}

// The colour planes named in pdColorPlanes, between 1607 and 1608.
void ColorPlanes(Summary& s) {
    // Indexed by the bit of pdColorPlanes, and the numbers are not in ascending order. Planes 0x5
    // write 1607, 1470, 1609, 1471 and 1608.
    static const UINT kPlanes[] = {1470, 1472, 1471, 1473};
    s.text.Strings({SUM_BREAK, 1469, 1607});
    bool first = true;
    for (int bit = 0; bit < 4; ++bit) {
        if (!(s.r->pd.pdColorPlanes & (1 << bit))) continue;
        if (!first) s.text.String(1609);
        s.text.String(kPlanes[bit]);
        first = false;
    }
    s.text.String(1608);
}

void EtcPage(Summary& s) {
    const PRIVDEVMODE& pd = s.r->pd;
    DWORD hide = s.m->mrEtcHideMask;
    // Each line: the hiding bit of mrEtcHideMask, the condition, the text.
    const struct {
        int bit;
        bool on;
        UINT number;
    } lines[] = {
        {0, (pd.pdPaperBits & 0x02) != 0, 1461},
        {1, pd.pdEtcOption1 == 1, 1462},
        {2, pd.pdEtcOption3 == 1, 1465},
        {3, pd.pdRotate180 == 3, 1466},
        {4, pd.pdBanding == 1, 1467},
        {5, pd.pdSurfaceFormat == 257, 1468},
        {7, (pd.pdPaperBits & 0x20) != 0, 1476},
        {8, pd.pdDuplexFlags == 1 && pd.pdDuplexExtra == 2, 1477},
    };
    s.text.String(1460);
    bool written = false;
    for (const auto& line : lines) {
        // A set hide bit suppresses the line even when its setting is on.
        if ((hide & (1u << line.bit)) || !line.on) continue;
        // The break goes in front of each line, so that the text for an empty page, 1602, can
        // stand on the heading's own line.
        s.text.Strings({SUM_BREAK, line.number});
        written = true;
    }
    if (!IsExportModel(s.c) && !(hide & (1u << 30)) && s.r->dm.dmColor == 2) {
        ColorPlanes(s);
        written = true;
    }
    // Bit 6 is handled outside the table because its line comes after the colour planes.
    if (!(hide & (1u << 6)) && pd.pdEtcOption2 == 1) {
        s.text.Strings({SUM_BREAK, 1474});
        written = true;
    }
    if (!written) s.text.String(1602);
}

typedef void (*PAGESUMMARY)(Summary& s);

// The pages of the catalogue that add to the summary.
const struct {
    // Several page numbers may share one function, but each number stands in the table once, so a
    // page is summarised once per listing.
    WORD page;
    PAGESUMMARY summarise;
} kPageSummaries[] = {
    {2, OutputGroup},  {23, OutputGroup}, {3, OutputPage}, {4, DuplexPage},    {5, ScalingPage},
    {24, ScalingPage}, {6, NupPage},      {25, NupPage},   {7, WatermarkPage}, {8, OverlayPage},
    {26, OverlayPage}, {9, LayoutPage},   {13, EtcPage},   {27, EtcPage},
};

void SummarisePage(Summary& s, WORD page) {
    for (const auto& p : kPageSummaries)
        if (p.page == page) p.summarise(s);
}

void SummarisePages(Summary& s, const WORD* pages, int count) {
    // Stops at MR_PAGELIST entries even when the model's count is larger.
    for (int i = 0; i < count && i < MR_PAGELIST; ++i) SummarisePage(s, pages[i]);
}

}  // namespace

void ShowSettingsSummary(HWND page, PUICONTEXT context, int editId, int show) {
    if (!context || !context->ucDevMode || !context->ucGlobals || !context->ucGlobals->pModelRec)
        return;
    // The text is built in the context's own message buffer, so every call replaces what was
    // there, even when show keeps it from being displayed.
    Summary s{SummaryText(context, context->ucMessageText),
              context,
              context->ucDevMode,
              context->ucGlobals->pModelRec,
              {},
              context->ucDevMode->dm.dmOrientation == 1};
    // The defaults must be in place before the pages run, because each page overwrites only its
    // own positions.
    WStrCpy(s.code, s.portrait ? TEXT("A00C00") : TEXT("B00C00"));
    // Document pages run before basic ones, and where two pages set the same position the later
    // one wins.
    SummarisePages(s, s.m->mrDocPages, s.m->mrDocPageCount);
    SummarisePages(s, s.m->mrBasicPages, s.m->mrBasicPageCount);
    // No page function writes position 3. A portrait colour record with four-up state 4 and no
    // duplex or frame ends as E03C00.
    s.code[3] = s.r->dm.dmColor == 2 ? 'C' : 'M';
    SendDlgItemMessageW(page, editId - 2, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(s.code));
    // Only the low byte of show counts, so 0x100 leaves the edit control's text alone.
    if (show & 0xFF)
        SendDlgItemMessageW(page, editId, WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>(context->ucMessageText));
    // Redraws the three controls numbered just below the edit control, among them the one that
    // received the code, so a page's dialog template must keep these ids consecutive.
    for (int id = editId - 3; id < editId; ++id)
        InvalidateRect(GetDlgItem(page, id), nullptr, TRUE);
}
