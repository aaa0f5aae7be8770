// Record-level services of the sheets: group defaults, the stamp texts, the
// tray paper tables and the rules that follow a change of output options.
#pragma once

#include <windows.h>

#include "uicontext.h"

// Group ids of ResetSettingsGroup: the pages' dialog template ids.
#define GROUP_BASIC 16
#define GROUP_PAPER 17
#define GROUP_USERSIZE 18
#define GROUP_OUTPUT_OLD 26
#define GROUP_OUTPUT 27
#define GROUP_DUPLEX 28
#define GROUP_SCALING 29
#define GROUP_NUP 30
#define GROUP_OVERLAY 31
#define GROUP_WATERMARK 32
#define GROUP_ETC 33
#define GROUP_WMEDIT_TEXT 38
#define GROUP_WMEDIT_BITMAP 39
#define GROUP_QUALITY 48
#define GROUP_IMAGE 49
#define GROUP_COLOUR 50
#define GROUP_MONO 51
#define GROUP_LAYOUT 64
#define GROUP_BOOKLET 65
#define GROUP_STAMP 66
#define GROUP_ROTATION 67
#define GROUP_COLORMGMT 71

// Letter (1) when ucUnitFlags has 0x2, else A4 (9).
int SheetDefaultPaper(PUICONTEXT context);
// The group's fields of the working record (or of the extension record or
// the edited watermark) back to their defaults; on/off fields stay. Any
// other id changes nothing.
void ResetSettingsGroup(PUICONTEXT context, int group);
// The stamp's default texts of the sheet's language from the model's
// interface INI ("Not Found" when missing), cut to 31 characters.
void LoadStampTexts(PUICONTEXT context);

// One row of the tray paper lists.
typedef struct _TRAYPAPERITEM {
    WORD tpPaper;
    WORD tpEdge;  // 1 or 2 (DMEDGE_*)
    WORD tpValue;
    WORD tpName;  // string ids
    WORD tpSize;
} TRAYPAPERITEM;
#define TRAYPAPER_ROWS 25
extern const TRAYPAPERITEM TrayPaperItems[TRAYPAPER_ROWS];

// The availability tables: one flag per row of TrayPaperItems. They are
// constant; row 0 of a bypass table is offered by TrayRowOffered.
extern const DWORD TrayAvailK10[TRAYPAPER_ROWS];
extern const DWORD BypassAvailK10[TRAYPAPER_ROWS];
extern const DWORD TrayAvailK20[TRAYPAPER_ROWS];
extern const DWORD BypassAvailK20[TRAYPAPER_ROWS];
extern const DWORD Tray1AvailK30[TRAYPAPER_ROWS];
extern const DWORD Tray2to4AvailK30[TRAYPAPER_ROWS];
extern const DWORD Tray5AvailK30[TRAYPAPER_ROWS];
extern const DWORD BypassAvailK30[TRAYPAPER_ROWS];

// The rows and the availability table of a tray's source code (257, 273 to
// 276, 289; any other code takes the tray-1 table). Returns TRAYPAPER_ROWS.
int GetTrayPaperTable(PUICONTEXT context, const TRAYPAPERITEM** table, const DWORD** avail,
                      int source);
// Whether the list of that table offers the row: the table's flag, but row
// 0 (paper 667) of a bypass table is offered unless pdOutputOption has 0x20.
bool TrayRowOffered(PUICONTEXT context, const DWORD* avail, int row);

// Every tray paper 0; every tray media 1.
void ClearTrayPapers(PUICONTEXT context);
void ResetTrayMedia(PUICONTEXT context);
// Collation, finishing and output-unit fields after the output options
// changed.
void ApplyOutputOptionRules(PUICONTEXT context);
