// Paper rules: trays, feed codes, page rotation and the model's paper lists.
#include "paper.h"

#include "capabilities.h"

namespace {

// Trays that may feed the paper: A when one feeds with feed code 1, B when
// one feeds with feed code 0.
struct Candidates {
    bool a = false;
    bool b = false;
    // Flags are only ever set here, so trays with different feed bits leave both true and the
    // order of the trays does not matter.
    void Add(bool feedBit) { (feedBit ? a : b) = true; }
};

bool Holds(const DMTRAY& tray, WORD paper) { return tray.installed && tray.paper == paper; }

// The automatic source considers tray 1 and the option trays, never the bypass, and also requires
// the record's media type. A tray selected by name has to match on paper only. If nothing matches,
// both flags stay false.
Candidates FindCandidates(const MODELCAPS& caps, const DRVDEVMODE* record, WORD paper) {
    Candidates c;
    int source = record->dm.dmDefaultSource;
    if (source == DRVSRC_AUTO) {
        for (int t = DMTRAY_TRAY1; t <= DMTRAY_OPTION4; ++t) {
            DMTRAY tray = DmGetTray(record, t);
            if (Holds(tray, paper) && tray.media == record->pd.pdMediaType) {
                // Option tray 4 counts as feed code 1 whatever its feed bit says.
                c.Add(t == DMTRAY_OPTION4 || tray.feedBit);
            }
        }
    } else if (source == DRVSRC_BYPASS) {
        DMTRAY tray = DmGetTray(record, DMTRAY_BYPASS);
        // Where the model does not report the bypass feed, code 0 is assumed without looking at
        // the paper in the tray.
        if (!caps.capReportsBypassFeed) {
            c.b = true;
        } else if (Holds(tray, paper)) {
            c.Add(tray.feedBit);
        }
    } else if (int t = DmSourceTray(source); t >= 0) {
        DMTRAY tray = DmGetTray(record, t);
        if (Holds(tray, paper)) {
            c.Add(t == DMTRAY_OPTION4 || tray.feedBit);
        }
    }
    return c;
}

// mrFeedEdge runs parallel to mrPapers and shares its index, so the two lists must be kept in the
// same order. A paper not in the list gives 0.
int FeedEdgeOf(const MODELREC* model, int paper) {
    int place = DmFindListItem(model->mrPapers, model->mrPaperCount, paper);
    return place >= 0 ? model->mrFeedEdge[place] : 0;
}

// Feed code that the finishing position asks for, or -1 when it does not
// decide. o is the orientation after the two-up turn.
int FinishingFeedK10(const DRVDEVMODE* record, int o, const Candidates& c) {
    const PRIVDEVMODE& pd = record->pd;
    // Duplex exchanges the positions that the two finishing kinds respond to, but only while
    // pdReverseOrder is 0.
    bool duplex = (pd.pdDuplexFlags & DRVDUP_ON) && pd.pdReverseOrder == 0;
    int kind1Position = duplex ? 2 : 1;
    int kind2Position = duplex ? 1 : 2;
    if (pd.pdFinishKind == 1 && pd.pdFinishPosition == kind1Position) {
        // A code is returned only if some tray can feed that way. With kind 1, position 1, no
        // duplex and o = 1, the answer is 0 if c.b is set; otherwise the choice is left to the
        // caller.
        if (o == 1 && c.b) return 0;
        if (o == 2 && c.a) return 1;
    }
    if (pd.pdFinishKind == 2 && pd.pdFinishPosition == kind2Position) {
        if (o == 2 && c.b) return 0;
        if (o == 1 && c.a) return 1;
    }
    return -1;
}

int FinishingFeedK30(const DRVDEVMODE* record, int o, Candidates& c) {
    const PRIVDEVMODE& pd = record->pd;
    // The candidates are narrowed in the caller's copy, and this lasts even when -1 is returned.
    // With both set and pdFeedEdgeCache 1, only a remains, so DmGetFeedCode ends with 1. Other
    // cache values leave both.
    if (c.a && c.b) {
        if (pd.pdFeedEdgeCache == 1) c.b = false;
        if (pd.pdFeedEdgeCache == 0) c.a = false;
    }
    if (pd.pdFinishKind != 6) {
        return -1;
    }
    int pos = pd.pdFinishPosition;
    bool first = pos == 3;
    bool second = pos == 4 || pos == 5;
    // In duplex a position counts only together with its binding edge: 3 with 1, 4 with 2, and 5
    // with 3.
    if (pd.pdDuplexFlags & DRVDUP_ON) {
        int bind = pd.pdBindEdge;
        first = pos == 3 && bind == 1;
        second = (pos == 5 && bind == 3) || (pos == 4 && bind == 2);
    }
    // Turning the page exchanges the roles of the two position groups.
    if (o == 1) {
        if (first && c.b) return 0;
        if (second && c.a) return 1;
    } else if (o == 2) {
        if (second && c.b) return 0;
        if (first && c.a) return 1;
    }
    return -1;
}

}  // namespace

DMTRAY DmGetTray(const DRVDEVMODE* record, int tray) {
    // The record is read without a test, so callers must pass a valid one.
    const PRIVDEVMODE& pd = record->pd;
    if (tray == DMTRAY_TRAY1) {
        return DMTRAY{(pd.pdTrayField[DRVTRAY_BASE] & DRVTRAY_TRAY1) != 0,
                      (pd.pdTrayFeed[DRVTRAY_BASE] & DRVTRAY_TRAY1) != 0, pd.pdBaseTrayPaper[0],
                      pd.pdBaseTrayMedia[0]};
    }
    if (tray >= DMTRAY_OPTION1 && tray <= DMTRAY_OPTION4) {
        // Option trays count from 1 but their arrays from 0: tray 3 reads entry 2.
        WORD bit = static_cast<WORD>(DRVTRAY_OPTTRAY(tray));
        int entry = tray - DMTRAY_OPTION1;
        return DMTRAY{(pd.pdTrayField[DRVTRAY_OPTION] & bit) != 0,
                      (pd.pdTrayFeed[DRVTRAY_OPTION] & bit) != 0, pd.pdOptionTrayPaper[entry],
                      pd.pdOptionTrayMedia[entry]};
    }
    if (tray == DMTRAY_BYPASS) {
        return DMTRAY{(pd.pdTrayField[DRVTRAY_SPECIAL] & DRVTRAY_BYPASS) != 0,
                      (pd.pdTrayFeed[DRVTRAY_SPECIAL] & DRVTRAY_BYPASS) != 0,
                      pd.pdSpecialTrayPaper[0], pd.pdSpecialTrayMedia[0]};
    }
    return DMTRAY{FALSE, FALSE, 0, 0};
}

int DmSourceTray(int source) {
    switch (source) {
    case DRVSRC_TRAY1: return DMTRAY_TRAY1;
    case DRVSRC_OPTTRAY1: return DMTRAY_OPTION1;
    case DRVSRC_OPTTRAY2: return DMTRAY_OPTION1 + 1;
    case DRVSRC_OPTTRAY3: return DMTRAY_OPTION1 + 2;
    case DRVSRC_OPTTRAY4: return DMTRAY_OPTION4;
    case DRVSRC_BYPASS: return DMTRAY_BYPASS;
    default: return -1;
    }
}

int DmTwoUpOrientation(const DRVDEVMODE* record) {
    // Orientations other than 1 and 2 pass through unchanged.
    int o = record->dm.dmOrientation;
    if (DmIsTwoUp(record)) {
        o = o == 1 ? 2 : (o == 2 ? 1 : o);
    }
    return o;
}

int DmIsTraySource(int source) {
    int tray = DmSourceTray(source);
    // The range leaves out both the bypass and the -1 of an unknown source.
    return tray >= DMTRAY_TRAY1 && tray <= DMTRAY_OPTION4;
}

DWORD DmGetFeedCode(const DRVGLOBALS* globals, const DRVDEVMODE* record, int paper) {
    const MODELREC* model = globals != nullptr ? globals->pModelRec : nullptr;
    if (model == nullptr || record == nullptr) {
        return 0;
    }
    const MODELCAPS& caps = DmGetModelCaps(globals);
    // Without tray reporting the model's table decides alone; trays and finishing are not
    // consulted.
    if (!caps.capReportsTrays) {
        return static_cast<DWORD>(FeedEdgeOf(model, paper));
    }
    const PRIVDEVMODE& pd = record->pd;
    // The tray matching goes by the paper actually fed, not the argument.
    WORD fed = static_cast<WORD>(pd.pdPosterMode != 0 ? pd.pdPosterPaper : pd.pdOutputPaper);
    Candidates c = FindCandidates(caps, record, fed);
    // Finishing goes first because it may override the tray choice, and the K30 variant may also
    // strike a candidate used below.
    if (pd.pdFinishOn) {
        int o = DmTwoUpOrientation(record);
        int decided = caps.capFinishing == CAPFIN_KIND6 ? FinishingFeedK30(record, o, c)
                                                        : FinishingFeedK10(record, o, c);
        if (decided >= 0) {
            return static_cast<DWORD>(decided);
        }
    }
    // No candidate at all also ends here with 0. Only when both feeds remain possible does the
    // table decide, and it is asked about the argument paper rather than the fed one.
    if (!c.a) {
        return 0;
    }
    if (!c.b) {
        return 1;
    }
    return static_cast<DWORD>(FeedEdgeOf(model, paper));
}

int DmGetRotation(const DRVGLOBALS* globals, const DRVDEVMODE* record, DWORD feedCode,
                  int orientation) {
    DWORD feed = feedCode & 0xFF;
    if (record == nullptr || (orientation != 1 && orientation != 2) || feed > 1) {
        return 0;
    }
    // Orientation, feed code and two-up each contribute one binary digit, so the index runs from 0
    // to 7. Landscape with feed 1 and two-up gives 1 + 2 + 4 = 7. Two-up has its own half of the
    // table, so the orientation is not turned here.
    int index = (orientation - 1) + 2 * static_cast<int>(feed) +
                (DmIsTwoUp(record) ? DM_ROTATION_TWOUP : 0);
    return DmGetModelCaps(globals).capRotation[index];
}

int DmIsDuplexPaper(const DRVGLOBALS* globals, int paper) {
    return DmCapListHas(DmGetModelCaps(globals).capDuplexPapers, paper);
}

// The list is a constant, so the answer does not depend on the model in use.
int DmIsBypassPaperK10(int paper) { return DmCapListHas(kCapBypassPapersK10, paper); }

int DmIsBypassPaperK30(int paper) { return DmCapListHas(kCapBypassPapersK30, paper); }

int DmIsK30OutputPaper(const DRVGLOBALS* globals, int paper) {
    const CAPLIST& papers = DmGetModelCaps(globals).capOutputUnitPapers;
    // An empty list means no restriction, so every paper is accepted.
    return papers.count == 0 || DmCapListHas(papers, paper);
}
