// The Option page of the printer properties in its two layouts, the option
// view dialog of the Basic page, the option lists, the tray paper and media
// lists and the composed picture of the printer with its options.
#pragma once

#include <windows.h>

#include "records.h"
#include "uicontext.h"

// Templates.
#define OPTION_TEMPLATE_ZANTO 19
#define OPTION_TEMPLATE_P90 130
#define OPTION_TEMPLATE_TRAYS 61
#define OPTION_TEMPLATE_K30 81
#define OPTION_TEMPLATE_VIEW 62
#define OPTION_TEMPLATE_VIEW_K30 80
#define OPTION_TEMPLATE_ABOUT 112
#define OPTION_TEMPLATE_ABOUT_P90 132
#define OPTION_TEMPLATE_FONTS 52
#define OPTION_TEMPLATE_FONTS_P90 131

// Controls of the ZANTO layout.
#define IDC_OPT_PICTURE 302
#define IDC_OPT_TRAYS 314
#define IDC_OPT_MEMORY 316
#define IDC_OPT_DUPLEX 317
#define IDC_OPT_ABOUT 318
#define IDC_OPT_FONTS 319
#define IDC_OPT_HELPPIC 320
#define IDC_OPT_DESC 321
#define IDC_OPT_HELP 322
#define IDC_OPT_SPARE_FIRST 323
#define IDC_OPT_SPARE_LAST 328

// Controls of the tray layout and the view dialog.
#define IDC_TRAY_PICTURE 1251
#define IDC_TRAY_FIRST 1252
#define IDC_TRAY_AVAILABLE 1253
#define IDC_TRAY_ADD 1254
#define IDC_TRAY_REMOVE 1255
#define IDC_TRAY_INSTALLED 1257
#define IDC_TRAY_LABEL1 1259
#define IDC_TRAY_LABEL5 1263
#define IDC_TRAY_PAPER1 1265
#define IDC_TRAY_PAPER5 1269
#define IDC_TRAY_BYPASS 1270
#define IDC_TRAY_MEDIA1 1271
#define IDC_TRAY_MEDIA2 1272
#define IDC_TRAY_MEDIA4 1274
#define IDC_TRAY_MEDIA5 1275
#define IDC_TRAY_DEFAULT 1277
#define IDC_TRAY_LAST 1279
#define IDC_TRAY_DESC 1281
#define IDC_TRAY_VIEWHELP 1282
#define IDC_TRAY_QUERY 1283

// One option of the option tables: offered when present, its name, and a
// pdSourceOption bit or, with OPTION_OUTPUT_MARK, a pdOutputOption bit.
typedef struct _OPTIONITEM {
    WORD oiPresent;
    WORD oiStrId;
    DWORD oiValue;
} OPTIONITEM;
#define OPTION_OUTPUT_MARK 0x80000000
#define STD_OPTION_ITEMS 7
#define K30_OPTION_ITEMS 3
extern const OPTIONITEM StdOptionItems[STD_OPTION_ITEMS];
extern const OPTIONITEM K30OptionItems[K30_OPTION_ITEMS];
// GetSelectedOption without a selected option.
#define OPTION_NONE 0xFFFFFFFF

// One media type of the K30 media fields.
typedef struct _MEDIAITEM {
    DWORD miMedia;
    DWORD miStrId;
} MEDIAITEM;
#define MEDIA_ITEMS 3
extern const MEDIAITEM MediaItems[MEDIA_ITEMS];

// ---------------------------------------------------------------------------
// The page (zantopage.cpp, traypage.cpp, optionpage.cpp)

INT_PTR OptionPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam);
INT_PTR TrayOptionPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                              LPARAM lParam);
INT_PTR OptionViewHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                          LPARAM lParam);
void FillOptionPage(HWND hwnd, PUICONTEXT context);
void RefreshTrayOptionPage(HWND hwnd, PUICONTEXT context);
// The tray layout's messages that the page and the view dialog share
// (paint, owner-drawn items, help, description line, activation); -1 for
// any other message.
INT_PTR TrayCommonCases(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// The tray layout's title and control texts.
void SetTrayPageTexts(HWND hwnd, PUICONTEXT context);
void EnableTrayControls(HWND hwnd, PUICONTEXT context);
void EnableAllTrayControls(HWND hwnd, BOOL enable, PUICONTEXT context);
// The page's title: language string number of the sheet's language.
void SetPageTitle(HWND hwnd, PUICONTEXT context, UINT number);

// ---------------------------------------------------------------------------
// Option lists (optionlists.cpp)

void SetDefaultOptions(PUICONTEXT context);
BOOL IsOptionValueInstalled(PUICONTEXT context, DWORD value);
// The present options not installed, and those installed, packed from the
// front of list (UC_OPTION_ENTRIES entries; the rest zero). Return the count.
int BuildAvailableOptions(PUICONTEXT context, UCOPTIONENTRY* list, const OPTIONITEM* table,
                          int count);
int BuildInstalledOptions(PUICONTEXT context, UCOPTIONENTRY* list, const OPTIONITEM* table,
                          int count);
// The entries' texts into the list box; select 0 selects the first item,
// -1 none.
void FillOptionList(HWND hwnd, PUICONTEXT context, UINT listId, const UCOPTIONENTRY* list,
                    int count, int select);
DWORD GetSelectedOption(HWND hwnd, UINT listId, const UCOPTIONENTRY* list, int count);
// Both option lists; unless keepPicture, the option picture drawn again.
int FillOptionLists(HWND owner, PUICONTEXT context, BOOL keepPicture);
int FillTrayMediaLists(HWND owner, PUICONTEXT context, int unused);
int UpdateTrayControl(HWND owner, UINT ctrlId, PUICONTEXT context);

// ---------------------------------------------------------------------------
// Tray paper lists (traylists.cpp)

typedef struct _TRAYCOMBOARGS {
    HWND tcWindow;
    PUICONTEXT tcContext;
    BOOL tcSetHeight;
} TRAYCOMBOARGS;

// Tray 1 to 6 (6 the bypass): the paper code of its field.
int GetTrayPaper(PUICONTEXT context, int tray);
int FillTrayPaperCombos(const TRAYCOMBOARGS* args);
int FillTrayPaperCombo(HWND hwnd, PUICONTEXT context, UINT listId, const TRAYPAPERITEM* table,
                       const DWORD* avail, int count, int select, BOOL setHeight);
// A selection change of list 1265 to 1270 into the tray's fields.
void SelectTrayPaper(HWND hwnd, PUICONTEXT context, UINT listId);
void DrawTrayPaperItem(const DRAWITEMSTRUCT* item, PUICONTEXT context, UINT listId);

// ---------------------------------------------------------------------------
// Option picture (optionpicture.cpp)

void DrawOptionPicture(HWND hwnd, PUICONTEXT context, UINT ctrlId);
BOOL ClearPicture(HWND hwnd, UINT ctrlId, COLORREF colour);
void CenterBitmap(const RECT* client, SIZE bitmap, POINT* position);
// Draws the named bitmap of the instance into the control: centred when it
// is smaller than the client area (with centre), else stretched onto it
// less one pixel. FALSE when the bitmap cannot be loaded or drawn.
BOOL BlitBitmap(HWND hwnd, HINSTANCE instance, UINT ctrlId, LPCWSTR name, DWORD rop,
                POINT* position, POINT offset, BOOL centre, BOOL* fits);
