// The frame and kit that every property-sheet page and modal dialog of the
// user interface shares: the dialog-procedure frames, the control texts, the
// description line, the spin-box edit fields, context help, the Apply road
// and the lockdown of what the user may not change.
#pragma once

#include <windows.h>

#include "messages.h"
#include "uicontext.h"

// ---------------------------------------------------------------------------
// Frames (frame.cpp)

// A page's or dialog's own work: (context, window, message, wParam, lParam)
// -> dialog result. Messages it does not handle go to PageCommonCases.
typedef INT_PTR (*PAGEHANDLER)(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                               LPARAM lParam);

// A control whose WM_COMMAND marks the page changed (PSM_CHANGED); code 0
// means every notification, else only that one (CBN_SELCHANGE, ...). A list
// ends with id 0.
typedef struct _CHANGEMARK {
    UINT cmCtrlId;
    UINT cmCode;
} CHANGEMARK;

// One help-id table: pairs of (control id, topic) ended by (0, 0), the form
// WinHelpW takes for HELP_WM_HELP and HELP_CONTEXTMENU.
typedef DWORD HELPIDPAIR[2];

// PAGEDEF.pgFlags.
#define PGF_KEEPGLOBALS 0x0001    // no ucGlobals refresh on every message
#define PGF_PICTURES 0x0002       // repaint the whole page when it is activated
#define PGF_NOCHANGEDFLAG 0x0004  // the Apply road leaves UCF_CHANGED alone

// What a page or dialog gives the frame; the frame and the common cases do
// the rest. Every member but pgTemplateId and pgHandler may be 0.
typedef struct _PAGEDEF {
    DWORD pgTemplateId;               // template in the controls library; its group
    PAGEHANDLER pgHandler;            // the page's own work
    const CHANGEMARK* pgChangeMarks;  // controls that send PSM_CHANGED
    UINT pgDescCtrl;                  // the description line's control
    UINT pgPreviewCtrl;               // receives ZCM_SETCONTEXT at WM_INITDIALOG
    DWORD pgFlags;                    // PGF_*
    // WM_INITDIALOG, after SetControlTexts: model-dependent showing, hiding
    // and captions.
    void (*pgInit)(PUICONTEXT context, HWND hwnd);
    // WM_INITDIALOG (after pgInit and the preview) and PSN_SETACTIVE.
    void (*pgFill)(PUICONTEXT context, HWND hwnd);
    // PSN_KILLACTIVE: the page-wide check; FALSE keeps the page. 0 accepts.
    BOOL (*pgKillActive)(PUICONTEXT context, HWND hwnd);
    // The page's own Apply work (step 2 of the Apply road).
    void (*pgApply)(PUICONTEXT context, HWND hwnd);
    // PSN_HELP and the dialog's Help button: the HELP_CONTEXT topic.
    DWORD (*pgHelpTopic)(PUICONTEXT context);
    // WM_HELP and WM_CONTEXTMENU: the table to pass (MapHelpIds applied by
    // the page where its table is renumbered).
    const HELPIDPAIR* (*pgHelpTable)(PUICONTEXT context);
} PAGEDEF;

// The procedure of a page added to a property sheet: the context from the
// PROPSHEETPAGEW's lParam at WM_INITDIALOG, kept in DWLP_USER; ucGlobals
// refreshed on every message unless PGF_KEEPGLOBALS; PSM_CHANGED for the
// change marks; WM_MEASUREITEM of the owner-drawn lists; then the handler.
INT_PTR PageFrameProc(const PAGEDEF* page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The procedure of a modal dialog opened with DialogBoxParamW and the
// context as its value: no ucGlobals refresh, the context is lParam itself.
INT_PTR ModalFrameProc(const PAGEDEF* page, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The cases every handler shares (WM_INITDIALOG, WM_NOTIFY, WM_HELP,
// WM_CONTEXTMENU, WM_SETCURSOR, WM_MOUSEMOVE, WM_ACTIVATE, WM_DESTROY, and
// PageCtlColor for anything else): a handler's default.
INT_PTR PageCommonCases(const PAGEDEF* page, PUICONTEXT context, HWND hwnd, UINT message,
                        WPARAM wParam, LPARAM lParam);
// The sheet's context of a page or dialog window (DWLP_USER), or NULL.
PUICONTEXT PageContext(HWND hwnd);
// The process's core that page messages write into ucGlobals: set by the
// module's first attach, cleared by its last detach. While it is NULL the
// contexts keep theirs.
void SetPageCore(PDRVGLOBALS core);
PDRVGLOBALS PageCore(void);
// The process's page table, whose lists the pages' own sub-sheets show: set
// beside the core (a host that builds its own core sets its own), NULL
// while there is none.
void SetPageTable(struct _PAGETABLE* table);
struct _PAGETABLE* PageTable(void);

// Modal dialogs that edit settings. Open pushes a snapshot and remembers
// whether it did; OK copies the working records down and pops, Cancel pops;
// a dialog whose push failed works on the level below and neither copies
// down nor pops.
typedef struct _DIALOGSNAPSHOT {
    BOOL dsPushed;
} DIALOGSNAPSHOT;
void OpenDialogSnapshot(PUICONTEXT context, DIALOGSNAPSHOT* snapshot);
// Ends the dialog with 1 (IDOK) or 0 (IDCANCEL) after the snapshot work.
void EndSettingsDialog(PUICONTEXT context, DIALOGSNAPSHOT* snapshot, HWND hwnd, BOOL ok);

// ---------------------------------------------------------------------------
// Control texts (controltexts.cpp)

// One row of the control-text table: template, control, string number.
typedef struct _CONTROLTEXTROW {
    DWORD ctTemplateId;
    DWORD ctCtrlId;
    DWORD ctStringId;
} CONTROLTEXTROW;
#define CONTROLTEXT_ROWS 449
extern const CONTROLTEXTROW ControlTextTable[CONTROLTEXT_ROWS];

// Model tests: SheetModel, IsOxbrinModel and IsExportModel (messages.h).

// The template's texts from the table, then the per-model overrides.
void SetControlTexts(PUICONTEXT context, HWND hwnd, DWORD templateId);
// The range label of a spin box: the millimetre format takes (minimum,
// maximum), the inch format the tenths split into whole and fraction.
void SetRangeLabel(HWND hwnd, UINT labelId, PUICONTEXT context, UINT mmText, UINT inchText,
                   BOOL inch, int minimum, int maximum);
// WM_CTLCOLORSTATIC of a read-only edit: the button colours and
// ucStaticBrush; 0 for every other message.
INT_PTR PageCtlColor(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// EnableWindow on every control from first to last inclusive.
void EnableControlRange(HWND hwnd, UINT first, UINT last, BOOL enable);

// ---------------------------------------------------------------------------
// Description line (descriptions.cpp) and spin-box edit fields (spinedit.cpp)

#define DESC_TEXT_CHARS 256
#define DESC_NONE 3270  // the pointer is over no listed control

// One row of the description tables: control id, description number. Each
// table ends with a row of control id 0.
typedef struct _DESCRIPTIONROW {
    DWORD drCtrlId;
    DWORD drNumber;
} DESCRIPTIONROW;
#define DESCRIPTION_ROWS 185
#define ALT_DESCRIPTION_ROWS 6
extern const DESCRIPTIONROW DescriptionTable[DESCRIPTION_ROWS + 1];
// The alternate descriptions of the bitmap-mark edit dialog (ucWatermarkMode
// 0x2), for the numbers from 3370 to 3390.
extern const DESCRIPTIONROW AltDescriptionTable[ALT_DESCRIPTION_ROWS + 1];

// The text of description number N for control id (at most DESC_TEXT_CHARS
// characters with the terminator); records the number shown in ucDescCtrl.
void GetDescriptionText(PUICONTEXT context, UINT ctrlId, UINT number, LPWSTR text);
// The line for the control under the pointer; returns the number.
UINT ShowControlDescription(HWND hwnd, PUICONTEXT context, UINT ctrlId, UINT descCtrlId);
// The line for the control whose rectangle holds the point (WM_MOUSEMOVE's
// lParam); returns the number.
UINT ShowPointDescription(HWND hwnd, PUICONTEXT context, LPARAM point, UINT descCtrlId);
// On export models the Up and Down keys of the edit field step its spin box
// (the control id + 1). Returns 0.
int SubclassSpinEdit(PUICONTEXT context, HWND hwnd, UINT editId);
LRESULT CALLBACK SpinEditProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// ---------------------------------------------------------------------------
// Context help (helpids.cpp)

// The table itself, or a renumbered copy in a process-wide buffer valid
// until the next call.
const HELPIDPAIR* MapHelpIds(PUICONTEXT context, const HELPIDPAIR* table);
// WM_HELP, WM_CONTEXTMENU: WinHelpW with the sheet's help file; 1.
INT_PTR ShowContextHelp(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam,
                        const HELPIDPAIR* table);
// PSN_HELP and the Help buttons: HELP_CONTEXT with the topic.
void ShowTopicHelp(PUICONTEXT context, HWND hwnd, DWORD topic);
// The models A10, A20, C10, C20, C20D and P90 without the export bit, whose
// help files use the older topic numbers.
BOOL UsesOldHelpTopics(PUICONTEXT context);

// ---------------------------------------------------------------------------
// Apply road and lockdown (apply.cpp, lockdown.cpp)

// Set by the first PSN_APPLY of an Apply, cleared by every PSN_KILLACTIVE.
extern BOOL ApplyCheckDone;

// PSN_APPLY of a page: the whole-sheet check once, the page's own work,
// the commit or the copy into the level below, PSM_UNCHANGED. Returns 1;
// DWLP_MSGRESULT 1 when the check refuses.
INT_PTR RunApplyRoad(const PAGEDEF* page, PUICONTEXT context, HWND hwnd);
// The derived fields of the working record, then (usable context) the
// device settings and the language and unit keys under DM_PROMPT, and the
// copy out under DM_COPY, never past the caller's record.
void CommitSettings(PUICONTEXT context);
// Disables what the user may not change; 0, or DmApplySessionLimits's
// result on Terminal Services.
int ApplyLockdown(HWND hwnd, PUICONTEXT context);
