// What the validator's cases share: the call, the fed papers, the combined
// question, the range notices and the shared rules of the checks.
#pragma once

#include <windows.h>

#include <initializer_list>

#include "uicontext.h"

// One call of the validator as the case routines see it.
typedef struct _VALIDATECALL {
    HWND owner;
    PUICONTEXT context;
    int group;
    int id;
    LONG_PTR value;
    LONG_PTR extra;
} VALIDATECALL;

inline DRVDEVMODE& Rec(const VALIDATECALL& call) { return *call.context->ucDevMode; }
inline PRIVDEVMODE& Pd(const VALIDATECALL& call) { return call.context->ucDevMode->pd; }
int CallModel(const VALIDATECALL& call);
bool CallOnOxbrin(const VALIDATECALL& call);
bool Ask(const VALIDATECALL& call, UINT number);
void Notice(const VALIDATECALL& call, UINT number);
// The text of number shown as it stands with OK and Cancel, Cancel the
// default; true for OK.
bool CombinedQuestion(const VALIDATECALL& call, UINT number);

// The papers a case may feed, in the order the case names them.
enum FEDPAPER { FED_POSTER, FED_SCALE, FED_NUP, FED_BOOKLET };
// The paper of the first source in order that is on (poster non-zero,
// fit-to-page and N-up 1, booklet bit 0), else fallback.
int FedPaper(const DRVDEVMODE& record, std::initializer_list<FEDPAPER> order, int fallback);
inline bool PosterOn(const DRVDEVMODE& r) { return r.pd.pdPosterMode != 0; }
inline bool BookletOn(const DRVDEVMODE& r) { return (r.pd.pdBookletFlags & 1) != 0; }

// A range kept in a model record: minimum and maximum.
struct LIMITS {
    LONG low;
    LONG high;
};
// The first maximum and minimum of a four-byte margin set (maximum 1,
// maximum 2, minimum 1, minimum 2); index 1 takes the second pair.
LIMITS MarginLimits(const BYTE (&set)[4], int index);
// Rule 5: within the limits, else the formatted notice with (minimum,
// maximum), or for tenths of an inch (minimum, maximum / 10, maximum % 10).
bool InLimitsMm(const VALIDATECALL& call, LONG value, LIMITS limits, UINT notice);
bool InLimitsTenths(const VALIDATECALL& call, LONG value, LIMITS limits, UINT notice);

// Rule 1, the finishing fix-up with its questions.
int FinishingFixupRule(const VALIDATECALL& call);
// The fix-up's test without asking: on K30 the record's feed check, else
// DmCheckFinishing with the flips; 0 or 4 switch finishing off with
// pdFinishExtra.
void RecheckFinishingQuietly(const VALIDATECALL& call);
// Rule 2 after a stored paper; false when question 3104 was answered no.
bool PaperChangeTail(const VALIDATECALL& call);
// Rule 3.
int MediaRule(const VALIDATECALL& call);
// Rule 4's conflict of the duplex binding edge with the finishing position.
bool BindingConflict(const VALIDATECALL& call);
// Rule 4 asking number (3136, or 3132 on the Output page's leave check).
int BindingRule(const VALIDATECALL& call);
// Rule 6 for a number of copies.
bool SortingLimit(const VALIDATECALL& call, DWORD copies);
bool StackingLimit(const VALIDATECALL& call, DWORD copies);
// Finishing off: on, kind and position 0; with pdFinishExtra as well.
void FinishingOffWithExtra(DRVDEVMODE& record);
