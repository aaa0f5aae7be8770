// Finishing and duplex rules.
#include "finishing.h"

#include "capabilities.h"

namespace {

// Kind and position that fit a paper in its feeding direction, by
// orientation after the two-up turn. A4, B5 and Letter are fed long edge
// first, so their rows are the reverse of the others.
struct FINISHENTRY {
    int paper;
    int orientation;
    int kind;
    int position;
};

// Each paper has one row per orientation, and its second row holds the other kind and the other
// position. Against kFinishSimplex the kind is the same and the position is opposite: paper 8 at
// orientation 1 gives kind 1, position 2 here but position 1 there.
const FINISHENTRY kFinishDuplex[16] = {
    {8, 1, 1, 2},  {8, 2, 2, 1},  {12, 1, 1, 2}, {12, 2, 2, 1}, {9, 1, 2, 1}, {9, 2, 1, 2},
    {13, 1, 2, 1}, {13, 2, 1, 2}, {14, 1, 1, 2}, {14, 2, 2, 1}, {3, 1, 1, 2}, {3, 2, 2, 1},
    {5, 1, 1, 2},  {5, 2, 2, 1},  {1, 1, 2, 1},  {1, 2, 1, 2},
};

const FINISHENTRY kFinishSimplex[16] = {
    {8, 1, 1, 1},  {8, 2, 2, 2},  {12, 1, 1, 1}, {12, 2, 2, 2}, {9, 1, 2, 2}, {9, 2, 1, 1},
    {13, 1, 2, 2}, {13, 2, 1, 1}, {14, 1, 1, 1}, {14, 2, 2, 2}, {3, 1, 1, 1}, {3, 2, 2, 2},
    {5, 1, 1, 1},  {5, 2, 2, 2},  {1, 1, 2, 2},  {1, 2, 1, 1},
};

// These are the papers 9, 13 and 1 whose rows are reversed in both tables. DmCheckFinishing picks
// the answer function by this test, so a change here must go with the table rows.
bool IsLongEdgePaper(int paper) {
    return paper == DMPAPER_A4 || paper == 13 || paper == DMPAPER_LETTER;
}

// The pointer goes into the static table. It is null for a paper outside the eight listed or an
// orientation other than 1 and 2.
const FINISHENTRY* FindEntry(const FINISHENTRY (&table)[16], int paper, int orientation) {
    for (const FINISHENTRY& e : table) {
        if (e.paper == paper && e.orientation == orientation) {
            return &e;
        }
    }
    return nullptr;
}

// Fit-to wins over N-up. The last case reads pdOutputPaper, so the output paper has to be set in
// the record before a finishing check.
int FinishingPaper(const DRVDEVMODE* record) {
    const PRIVDEVMODE& pd = record->pd;
    if (pd.pdScaleOn) {
        return pd.pdScalePaper;
    }
    return pd.pdNupOn ? pd.pdNupPaper : pd.pdOutputPaper;
}

// The duplex table applies with duplex on, unless reverse order undoes the
// duplex turn on the model.
bool UsesDuplexTable(const MODELCAPS& caps, const DRVDEVMODE* record) {
    if (!(record->pd.pdDuplexFlags & DRVDUP_ON)) {
        return false;
    }
    return !(caps.capReverseSimplexFinishing && record->pd.pdReverseOrder != 0);
}

// The target is the entry's own kind and position, and the answer names what must change to reach
// it. With entry kind 1, position 1, a request of kind 2, position 1 gives DMFIN_SWAPKIND.
int PlainAnswer(const FINISHENTRY& e, int kind, int position) {
    if (position == e.position) {
        return kind == e.kind ? DMFIN_KEEP : DMFIN_SWAPKIND;
    }
    return kind == e.kind ? DMFIN_SWAPPOS : DMFIN_SWAPBOTH;
}

// The target is the entry's position with the other kind. For A4 at orientation 1 in the simplex
// table the entry is kind 2, position 2, so a request of exactly that gives DMFIN_SWAPKIND and
// ends as kind 1, position 2.
int ReversedAnswer(const FINISHENTRY& e, int kind, int position) {
    if (position == e.position) {
        return kind == e.kind ? DMFIN_SWAPKIND : DMFIN_KEEP;
    }
    return kind == e.kind ? DMFIN_SWAPBOTH : DMFIN_SWAPPOS;
}

// A request that differs in both is what the row for the other orientation holds, so it suits
// paper lying the other way round and is left alone.
int BothEdgesAnswer(const FINISHENTRY& e, int kind, int position) {
    if (position == e.position) {
        return kind == e.kind ? DMFIN_KEEP : DMFIN_SWAPKIND;
    }
    return kind == e.kind ? DMFIN_SWAPPOS : DMFIN_MIXED;
}

void SwitchFinishingOff(DRVDEVMODE* record) {
    record->pd.pdFinishOn = 0;
    record->pd.pdFinishKind = 0;
    record->pd.pdFinishPosition = 0;
}

}  // namespace

int DmIsDuplexAllowed(const DRVGLOBALS* globals, const DRVDEVMODE* record) {
    if (record == nullptr) {
        return 0;
    }
    const PRIVDEVMODE& pd = record->pd;
    int paper = pd.pdScaleOn == 1 ? pd.pdScalePaper
                                  : (pd.pdNupOn == 1 ? pd.pdNupPaper : record->dm.dmPaperSize);
    const MODELCAPS& caps = DmGetModelCaps(globals);
    if (DmCapListHas(caps.capDuplexRefused, paper)) return 0;
    // The domestic list counts only for models without MRMF_MULTILANG.
    if (caps.capDuplexRefusedDomestic.count != 0 &&
        !(globals->pModelRec->mrModelFlags & MRMF_MULTILANG) &&
        DmCapListHas(caps.capDuplexRefusedDomestic, paper))
        return 0;
    if (caps.capDuplexListedOnly && !DmIsDuplexPaper(globals, paper)) return 0;
    // The output function takes no duplex.
    if (caps.capOutputUnit == CAPOUT_FUNCTION && pd.pdOutputUnitOff == 0) return 0;
    return pd.pdMediaType == DRVMEDIA_PLAIN && record->dm.dmDefaultSource != DRVSRC_BYPASS;
}

int DmTrayHoldsPaper(const DRVDEVMODE* record, int paper, int edge) {
    if (record == nullptr || (edge != DMEDGE_CLEAR && edge != DMEDGE_SET)) {
        return 0;
    }
    bool wantBit = edge == DMEDGE_SET;
    WORD code = static_cast<WORD>(paper);
    int source = record->dm.dmDefaultSource;
    int first = DMTRAY_TRAY1;
    int last = DMTRAY_OPTION4;
    // A fixed source narrows the loop to its one tray, so it can match at most one feed edge.
    if (source != DRVSRC_AUTO) {
        first = last = DmSourceTray(source);
        if (first < 0 || first == DMTRAY_BYPASS) {
            return 0;
        }
    }
    for (int t = first; t <= last; ++t) {
        DMTRAY tray = DmGetTray(record, t);
        if (tray.installed && tray.paper == code && (tray.feedBit != 0) == wantBit) {
            return 1;
        }
    }
    return 0;
}

int DmCheckFinishing(const DRVGLOBALS* globals, const DRVDEVMODE* record, int kind, int position) {
    // A request for no finishing is answered even without a record, so this comes before the null
    // test.
    if (kind == 0 && position == 0) {
        return DMFIN_KEEP;
    }
    if (record == nullptr) {
        return DMFIN_NOENTRY;
    }
    const MODELCAPS& caps = DmGetModelCaps(globals);
    const FINISHENTRY(&table)[16] = UsesDuplexTable(caps, record) ? kFinishDuplex : kFinishSimplex;
    int paper = FinishingPaper(record);
    int o = DmTwoUpOrientation(record);
    const FINISHENTRY* entry = FindEntry(table, paper, o);
    if (entry == nullptr) {
        return DMFIN_NOENTRY;
    }
    bool e1 = DmTrayHoldsPaper(record, paper, DMEDGE_CLEAR);
    bool e2 = DmTrayHoldsPaper(record, paper, DMEDGE_SET);
    bool automatic = record->dm.dmDefaultSource == DRVSRC_AUTO;
    if (e1 && e2 && automatic) {
        return BothEdgesAnswer(*entry, kind, position);
    }
    if (e1) {
        return IsLongEdgePaper(paper) ? ReversedAnswer(*entry, kind, position)
                                      : PlainAnswer(*entry, kind, position);
    }
    if (e2) {
        return IsLongEdgePaper(paper) ? PlainAnswer(*entry, kind, position) : DMFIN_NOENTRY;
    }
    if (!automatic) {
        return DMFIN_NOTRAY;
    }
    // Nothing loaded yet: a model that feeds by its reported trays would feed
    // a long-edge paper turned.
    if (caps.capReportsTrays && IsLongEdgePaper(paper)) {
        // A4 at orientation 1 in the simplex table then uses its orientation 2 row: kind 1,
        // position 1 in place of 2 and 2.
        const FINISHENTRY* other = FindEntry(table, paper, o == 1 ? 2 : 1);
        if (other != nullptr) {
            entry = other;
        }
    }
    return PlainAnswer(*entry, kind, position);
}

int DmCheckFinishingK30(const DRVGLOBALS* globals, DRVDEVMODE* record, int kind, int position) {
    if (kind == 0 && position == 0) {
        return 1;
    }
    if (record == nullptr) {
        return DMFIN_NOTRAY;
    }
    int paper = FinishingPaper(record);
    int o = DmTwoUpOrientation(record);
    bool e1 = DmTrayHoldsPaper(record, paper, DMEDGE_CLEAR);
    bool e2 = DmTrayHoldsPaper(record, paper, DMEDGE_SET);
    bool automatic = record->dm.dmDefaultSource == DRVSRC_AUTO;
    // Positions 1 and 2 fit either feed edge as soon as one tray holds the paper.
    if (((position == 1 || position == 2) && (e1 || e2)) || (e1 && e2 && automatic)) {
        return 1;
    }
    if (e1 || (!e2 && automatic)) {
        // With this feed edge, kind 6 stays on at orientation 1 only with position 3, and at
        // orientation 2 only with another position; the edge-2 branch below is the reverse. The
        // answer stays 1 because the record is already corrected.
        if (kind == 6 && ((o == 1 && position != 3) || (o == 2 && position == 3))) {
            SwitchFinishingOff(record);
        }
        return 1;
    }
    if (e2) {
        if (kind == 6 && ((o == 1 && position == 3) || (o == 2 && position != 3))) {
            SwitchFinishingOff(record);
        }
        return 1;
    }
    return DMFIN_NOTRAY;
}

DRVDEVMODE* DmApplyPublicDuplex(DRVDEVMODE* dest, const DRVDEVMODE* src) {
    if (dest == nullptr || src == nullptr) {
        return dest;
    }
    // Landscape and two-up each turn the page once, so both together cancel out.
    int turns = (src->dm.dmOrientation == DMORIENT_LANDSCAPE ? 1 : 0) + DmIsTwoUp(src);
    // Binding 1 on the other kind of turn becomes 3.
    BYTE turned = src->pd.pdBindEdge == 1 ? 3 : src->pd.pdBindEdge;
    switch (src->dm.dmDuplex) {
    case DMDUP_SIMPLEX:
        dest->pd.pdDuplexFlags = 0;
        dest->dm.dmDuplex = DMDUP_SIMPLEX;
        break;
    case DMDUP_VERTICAL:
        dest->pd.pdDuplexFlags = DRVDUP_ON;
        dest->dm.dmDuplex = DMDUP_VERTICAL;
        // Portrait without two-up has 0 turns, so a source edge of 1 becomes 3 and other edges
        // stay; with one turn the edge is 1.
        dest->pd.pdBindEdge = (turns % 2 == 1) ? 1 : turned;
        break;
    case DMDUP_HORIZONTAL:
        dest->pd.pdDuplexFlags = DRVDUP_ON;
        dest->dm.dmDuplex = DMDUP_HORIZONTAL;
        dest->pd.pdBindEdge = (turns % 2 == 0) ? 1 : turned;
        break;
    // An unknown dmDuplex leaves the destination's duplex mode and edge, but the option and
    // margins below are still copied.
    default: break;
    }
    dest->pd.pdDuplexOption = src->pd.pdDuplexOption;
    dest->pd.pdBindMargin1 = src->pd.pdBindMargin1;
    dest->pd.pdBindMargin2 = src->pd.pdBindMargin2;
    return dest;
}
