// The font-substitution dialog (templates 52 and 131) and the Fonts page
// (template 53): the installed TrueType faces in an owner-drawn list of
// seven visible rows, a box of the printer's fonts beside each row, and a
// scroll bar that moves the rows.
#include <prsht.h>

#include <algorithm>

#include "fontsubst.h"
#include "messages.h"
#include "pagekit.h"
#include "pageprocs.h"
#include "utils.h"

namespace {

// Pairs each installed TrueType face with one of the printer's own fonts and saves the pairs.
// FontDlgProc and FontsDlgProc receive the messages, and the page definitions lead them to
// FontSubstProc, which hands them to the helpers here. The state is a pair of movable blocks in
// the context, names and codes in parallel, plus a count; the list, boxes and scroll bar are only
// views that ShowFontSubstRows brings into step. An opening window sets an outer window's blocks
// aside before it builds its own, and WM_DESTROY brings them back. Choices change only the code
// block until OK or Apply writes them.
constexpr UINT kTitleId = 1933;
constexpr DWORD kTextTemplate = 52;
constexpr UINT kFirstLabel = 1201;
constexpr int kNameChars = 64;
constexpr int kTextHeight = 12;
constexpr DWORD kCtlColorOption = 0x80000000;  // mrOptionFlags: read-only edits coloured

constexpr HELPIDPAIR kFontHelpIds[] = {{1201, 1202}, {1202, 1202}, {1203, 1202}, {1204, 1202},
                                       {1205, 1202}, {1206, 1202}, {1207, 1202}, {1208, 1202},
                                       {1209, 1202}, {1210, 1202}, {1211, 1202}, {1212, 1020},
                                       {1215, 1008}, {1, 1004},    {2, 1005},    {0, 0}};

// The context's blocks as another window of the same sheet left them (the
// Fonts page under a dialog the Option page opened), kept in the dialog's
// GWLP_USERDATA until it closes.
struct OUTERBLOCKS {
    PVOID obFaces;
    PVOID obCodes;
    INT obCount;
    BOOL obListInit;
};

// What CollectTrueTypeFaces appends to.
struct FACECOLLECTION {
    PUICONTEXT fcContext;
    BOOL fcFailed;
};

HWND Item(HWND hwnd, UINT id) { return GetDlgItem(hwnd, static_cast<int>(id)); }

// The list itself holds the scroll position, so the boxes, the scroll bar and the face of a box
// are all worked out from this value and no second copy can drift.
int TopRow(HWND hwnd) {
    LRESULT top = SendDlgItemMessageW(hwnd, IDC_FONTLIST, LB_GETTOPINDEX, 0, 0);
    return top == LB_ERR ? 0 : static_cast<int>(top);
}

// The largest first row that still fills the view: 20 faces give 13, so rows 13 to 19 show; 5
// faces give 0.
int LastFirstRow(PUICONTEXT context) {
    return std::max(0, context->ucFontSubstCount - FONTSUBST_ROWS);
}

// Marks a dialog that closed at its opening and took no blocks.
OUTERBLOCKS g_untouched{};

// Leaves one of three values in GWLP_USERDATA for ReleaseBlocks: 0 when there was nothing to set
// aside, the address of g_untouched on failure, or the saved record. It must run before
// InitFontSubstDialog, which starts by freeing whatever blocks the context holds.
bool SaveOuterBlocks(HWND hwnd, PUICONTEXT context) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (!context->ucFontSubst && !context->ucFontSubstAux) return true;
    auto* outer = static_cast<OUTERBLOCKS*>(GlobalAlloc(GMEM_FIXED, sizeof(OUTERBLOCKS)));
    if (!outer) {
        // The context still holds the outer window's blocks here. The marker keeps this window's
        // WM_DESTROY from freeing them.
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&g_untouched));
        return false;
    }
    *outer = {context->ucFontSubst, context->ucFontSubstAux, context->ucFontSubstCount,
              context->ucListInit1203};
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(outer));
    // The record owns the outer blocks from here on; clearing the pointers keeps FreeBlocks from
    // freeing them.
    context->ucFontSubst = context->ucFontSubstAux = nullptr;
    context->ucFontSubstCount = 0;
    // The row metrics belong to one list window, so the new window's list has to set its own.
    context->ucListInit1203 = FALSE;
    return true;
}

// Pointers and count are cleared together, so a second call does nothing and no view sees a count
// without its blocks.
void FreeBlocks(PUICONTEXT context) {
    if (context->ucFontSubst) GlobalFree(static_cast<HGLOBAL>(context->ucFontSubst));
    if (context->ucFontSubstAux) GlobalFree(static_cast<HGLOBAL>(context->ucFontSubstAux));
    context->ucFontSubst = context->ucFontSubstAux = nullptr;
    context->ucFontSubstCount = 0;
}

// WM_DESTROY: this window's blocks go; an outer window's come back.
void ReleaseBlocks(HWND hwnd, PUICONTEXT context) {
    auto* outer = reinterpret_cast<OUTERBLOCKS*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    if (outer == &g_untouched) return;
    // This window's blocks must go before the outer pointers are put back, or the outer blocks
    // would be the ones freed.
    FreeBlocks(context);
    context->ucListInit1203 = FALSE;
    if (!outer) return;
    context->ucFontSubst = outer->obFaces;
    context->ucFontSubstAux = outer->obCodes;
    context->ucFontSubstCount = outer->obCount;
    context->ucListInit1203 = outer->obListInit;
    GlobalFree(outer);
}

// Step 1: the TrueType faces of the screen; FALSE when one could not be
// kept, so that no face is missing from what OK writes.
bool CollectFaces(PUICONTEXT context) {
    context->ucFontSubstCount = 0;
    // An empty movable block gives CollectTrueTypeFaces a handle it can grow by one name at a
    // time.
    context->ucFontSubst = GlobalAlloc(GMEM_MOVEABLE, 0);
    if (!context->ucFontSubst) return false;
    HDC screen = GetDC(nullptr);
    if (!screen) return false;
    FACECOLLECTION collection{context, FALSE};
    // Failure is read from fcFailed and not from the enumeration's result, which is just the
    // callback's last return value.
    EnumFontsW(screen, nullptr, CollectTrueTypeFaces, reinterpret_cast<LPARAM>(&collection));
    ReleaseDC(nullptr, screen);
    return !collection.fcFailed;
}

// An owner-drawn list without LBS_HASSTRINGS stores the value it is given instead of copying text.
// A name pointer kept there would outlive the lock on the face block, so such a list gets the row
// number.
bool UsesStrings(HWND list) {
    LONG style = GetWindowLongW(list, GWL_STYLE);
    return !(style & (LBS_OWNERDRAWFIXED | LBS_OWNERDRAWVARIABLE)) || (style & LBS_HASSTRINGS);
}

// Step 3: one row per face; the row metrics once per window.
void FillFaceList(HWND hwnd, PUICONTEXT context) {
    HWND list = Item(hwnd, IDC_FONTLIST);
    if (!list) return;
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    if (!context->ucListInit1203) {
        RECT client{};
        GetClientRect(list, &client);
        SendMessageW(list, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(client.right), 0);
        // The item height is a seventh of the client height: 112 pixels give rows of 16.
        SendMessageW(list, LB_SETITEMHEIGHT, 0, MAKELPARAM(client.bottom / FONTSUBST_ROWS, 0));
        context->ucListInit1203 = TRUE;
    }
    FontSubstBlocks blocks(context);
    bool strings = UsesStrings(list);
    // Rows go in by face number, because the list index is used directly as the index into the
    // names and codes.
    for (int i = 0; i < blocks.count(); ++i)
        SendMessageW(list, LB_ADDSTRING, 0,
                     strings ? reinterpret_cast<LPARAM>(blocks.Face(i)) : static_cast<LPARAM>(i));
}

// Step 4: the eleven printer fonts in every box, each with its code.
void FillFontBoxes(HWND hwnd, PUICONTEXT context) {
    for (UINT id = IDC_FONTBOX_FIRST; id <= IDC_FONTBOX_LAST; ++id) {
        HWND box = Item(hwnd, id);
        if (!box) continue;
        SendMessageW(box, CB_RESETCONTENT, 0, 0);
        for (const PRINTERFONT& font : PrinterFonts) {
            WCHAR name[kNameChars] = {};
            // A name that cannot be loaded leaves a blank item, which still carries its code and
            // can still be matched by ItemOfCode.
            if (LoadStringW(context->ucLangModule, font.pfNameId, name, kNameChars) <= 0)
                name[0] = 0;
            LRESULT at = SendMessageW(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
            // The code is tied to the index the box returned, so the lookup does not depend on the
            // order of the items.
            if (at >= 0) SendMessageW(box, CB_SETITEMDATA, static_cast<WPARAM>(at), font.pfCode);
        }
    }
}

// The box's item of a code; -1 (no choice shown) for a code that is none of
// the printer fonts: such a code is kept as stored until the user picks a
// font for the face.
int ItemOfCode(HWND box, WORD code) {
    LRESULT items = SendMessageW(box, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < items; ++i)
        if (SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(i), 0) == code)
            return static_cast<int>(i);
    return -1;
}

void ShowBoxChoice(HWND hwnd, const FontSubstBlocks& blocks, int row, int face) {
    HWND box = Item(hwnd, IDC_FONTBOX_FIRST + static_cast<UINT>(row));
    if (!box) return;
    // A row past the last face shows no choice: with 5 faces and first row 0, boxes 5 and 6 are
    // emptied.
    int item = face < blocks.count() ? ItemOfCode(box, blocks.codes()[face]) : -1;
    SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
}

// The parent test matters because control ids are unique only within one dialog; another window
// may have the same id.
bool IsFontBox(HWND hwnd, HWND window) {
    if (!window || GetParent(window) != hwnd) return false;
    int id = GetDlgCtrlID(window);
    return id >= IDC_FONTBOX_FIRST && id <= IDC_FONTBOX_LAST;
}

// Step 6 of InitFontSubstDialog: the printer-wide controls of K10, K20 and
// K30 without the right to change the printer.
void LockOxbrinControls(HWND hwnd, PUICONTEXT context) {
    if (!IsOxbrinModel(SheetModel(context)) || context->ucMayChange) return;
    // Ids 1201 to 1210 take in the face list and the seven boxes. The scroll bar, 1211, is outside
    // this range, so this call does not stop the user from looking through the faces.
    EnableControlRange(hwnd, kFirstLabel, IDC_FONTBOX_LAST, FALSE);
    EnableControlRange(hwnd, IDC_FONTDEFAULTS, IDC_FONTDEFAULTS, FALSE);
}

void MoveDown(HWND hwnd, UINT id, int pixels) {
    HWND control = Item(hwnd, id);
    RECT r;
    if (!control || !GetWindowRect(control, &r)) return;
    // GetWindowRect gives screen coordinates while MoveWindow expects the parent's client
    // coordinates, so both corners are converted first.
    MapWindowPoints(nullptr, hwnd, reinterpret_cast<LPPOINT>(&r), 2);
    MoveWindow(control, r.left, r.top + pixels, r.right - r.left, r.bottom - r.top, TRUE);
}

// K30's template leaves room for the defaults button and the description
// lower down.
void PlaceK30Controls(HWND hwnd, PUICONTEXT context) {
    // The shifts are relative to where the controls stand, so this may run only once per window.
    if (SheetModel(context) != MODEL_K30) return;
    MoveDown(hwnd, IDC_FONTDEFAULTS, 60);
    MoveDown(hwnd, 1213, 57);
    MoveDown(hwnd, IDC_FONTDESC, 57);
}

DWORD FontHelpTopic(PUICONTEXT context) {
    switch (SheetModel(context)) {
    case MODEL_K10:
    case MODEL_K20:
    case MODEL_K30:
    case MODEL_B10:
    case MODEL_B20:
    case MODEL_A30: return 1218;
    default: break;
    }
    // The export test comes before the C10 one and would win if both applied.
    if (IsExportModel(context)) return 1218;
    return SheetModel(context) == MODEL_C10 ? 1145 : 16;
}

const HELPIDPAIR* FontHelpTable(PUICONTEXT) { return kFontHelpIds; }

INT_PTR InitDialog(PUICONTEXT context, HWND hwnd) {
    // On failure the window closes at once. WM_DESTROY still arrives and finds the marker left in
    // GWLP_USERDATA.
    if (!SaveOuterBlocks(hwnd, context)) {
        EndDialog(hwnd, 0);
        return TRUE;
    }
    SetWindowTextW(hwnd, LoadLangText(context->ucLangModule, kTitleId | context->ucLangCode));
    SetControlTexts(context, hwnd, kTextTemplate);
    InitFontSubstDialog(hwnd, context);
    PlaceK30Controls(hwnd, context);
    return TRUE;
}

// 1204 + i: the face beside it becomes the list's row; a font chosen for a
// row without a face is taken back.
void FontBoxCommand(HWND hwnd, PUICONTEXT context, UINT id, UINT code) {
    int row = static_cast<int>(id - IDC_FONTBOX_FIRST);
    // The box id gives the row and the list gives the offset: box 1206 is row 2, and with first
    // row 10 it stands for face 12.
    int face = TopRow(hwnd) + row;
    FontSubstBlocks blocks(context);
    bool hasFace = face < blocks.count();
    // Any notification from the box, gaining the focus included, selects the face beside it.
    // LB_SETCURSEL sends no LBN_SELCHANGE, so this does not come back through Command.
    if (hasFace)
        SendDlgItemMessageW(hwnd, IDC_FONTLIST, LB_SETCURSEL, static_cast<WPARAM>(face), 0);
    if (code != CBN_SELCHANGE) return;
    HWND box = Item(hwnd, id);
    LRESULT item = SendMessageW(box, CB_GETCURSEL, 0, 0);
    if (!hasFace || item < 0) {
        SendMessageW(box, CB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        return;
    }
    LRESULT font = SendMessageW(box, CB_GETITEMDATA, static_cast<WPARAM>(item), 0);
    // CB_ERR is -1 while FONTSUBST_NONE arrives as 65535, so choosing "no substitute" passes the
    // test and is stored like any other code.
    if (font != CB_ERR) blocks.codes()[face] = static_cast<WORD>(font);
}

INT_PTR Command(PUICONTEXT context, HWND hwnd, WPARAM wParam) {
    UINT id = LOWORD(wParam), code = HIWORD(wParam);
    switch (id) {
    case IDOK:
        // A refused write keeps the printer's table; no message is shown.
        WriteFontSubst(context);
        EndDialog(hwnd, 1);
        return TRUE;
    case IDCANCEL: EndDialog(hwnd, 0); return TRUE;
    case IDC_FONTLIST:
        // The top row stays as it is; the call is made to move the focus to the box beside the
        // chosen face.
        if (code == LBN_SELCHANGE || code == LBN_DBLCLK)
            ShowFontSubstRows(hwnd, context, TopRow(hwnd));
        return TRUE;
    case IDC_FONTDEFAULTS:
        // Only the codes in memory are replaced, and faces the defaults do not name lose their
        // substitute. If loading fails the codes stay as they were and are simply shown again.
        LoadFontSubst(context, TRUE);
        ShowFontSubstRows(hwnd, context, 0);
        // ShowFontSubstRows may have moved the focus to a box, so it is returned to the button the
        // user pressed.
        SetFocus(Item(hwnd, IDC_FONTDEFAULTS));
        return TRUE;
    case IDC_FONTHELP: ShowTopicHelp(context, hwnd, FontHelpTopic(context)); return TRUE;
    default:
        if (id >= IDC_FONTBOX_FIRST && id <= IDC_FONTBOX_LAST) {
            FontBoxCommand(hwnd, context, id, code);
            return TRUE;
        }
        return FALSE;
    }
}

// The scroll codes move the first row; the result stays within the rows.
INT_PTR Scroll(PUICONTEXT context, HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (reinterpret_cast<HWND>(lParam) != Item(hwnd, IDC_FONTSCROLL)) return FALSE;
    int t = TopRow(hwnd);
    switch (LOWORD(wParam)) {
    case SB_LINEUP: t -= 1; break;
    case SB_LINEDOWN: t += 1; break;
    case SB_PAGEUP: t -= FONTSUBST_ROWS; break;
    case SB_PAGEDOWN: t += FONTSUBST_ROWS; break;
    case SB_TOP: t = 0; break;
    // This is negative with fewer than seven faces; the clamp below brings it to 0.
    case SB_BOTTOM: t = context->ucFontSubstCount - FONTSUBST_ROWS; break;
    case SB_THUMBPOSITION:
    // The message carries the thumb position in 16 bits, so it cannot express a row above 65535.
    case SB_THUMBTRACK: t = HIWORD(wParam); break;
    default: break;  // SB_ENDSCROLL
    }
    // With 20 faces and first row 10, a page down asks for 17 and is held at 13.
    ShowFontSubstRows(hwnd, context, std::clamp(t, 0, LastFirstRow(context)));
    return TRUE;
}

INT_PTR DrawItem(PUICONTEXT context, const DRAWITEMSTRUCT* item) {
    if (!item || item->CtlID != IDC_FONTLIST) return FALSE;
    if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) DrawFontFaceItem(context, item);
    // DrawFocusRect inverts pixels, so the same call draws the frame when the focus comes and
    // removes it when it goes. It follows the face drawing, whose opaque fill would cover it.
    if (item->itemAction & ODA_FOCUS) DrawFocusRect(item->hDC, &item->rcItem);
    return TRUE;
}

INT_PTR Notify(const PAGEDEF* page, PUICONTEXT context, HWND hwnd, LPARAM lParam) {
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (!header || header->code != PSN_APPLY)
        return PageCommonCases(page, context, hwnd, WM_NOTIFY, 0, lParam);
    WriteFontSubst(context);
    context->ucFlags |= UCF_CHANGED;
    // A dialog procedure's TRUE only says the message was handled; the property sheet reads the
    // actual answer from DWLP_MSGRESULT.
    SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
    return TRUE;
}

// Declared ahead because kFontsPage names this handler and the handler's body refers to
// kFontsPage.
INT_PTR PageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The seven boxes are listed with their selection change and the defaults button with 0, which is
// BN_CLICKED; a zero pair closes the table.
const CHANGEMARK kPageChangeMarks[] = {{1204, CBN_SELCHANGE},
                                       {1205, CBN_SELCHANGE},
                                       {1206, CBN_SELCHANGE},
                                       {1207, CBN_SELCHANGE},
                                       {1208, CBN_SELCHANGE},
                                       {1209, CBN_SELCHANGE},
                                       {1210, CBN_SELCHANGE},
                                       {1212, 0},
                                       {0, 0}};

const PAGEDEF kFontDialog = {kTextTemplate, FontSubstProc, nullptr, IDC_FONTDESC, 0,
                             PGF_PICTURES,  nullptr,       nullptr, nullptr,      nullptr,
                             FontHelpTopic, FontHelpTable};

const PAGEDEF kFontsPage = {53,      PageHandler,  kPageChangeMarks, IDC_FONTDESC,
                            0,       PGF_PICTURES, nullptr,          nullptr,
                            nullptr, nullptr,      FontHelpTopic,    FontHelpTable};

INT_PTR PageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // Taken here first so that Apply is handled and other notifications go on with kFontsPage;
    // FontSubstProc would pass them on with kFontDialog.
    if (message == WM_NOTIFY) return Notify(&kFontsPage, context, hwnd, lParam);
    return FontSubstProc(context, hwnd, message, wParam, lParam);
}

// WM_MEASUREITEM of the face list: seven rows in the list's client area.
BOOL MeasureFaceList(HWND hwnd, MEASUREITEMSTRUCT* item) {
    if (!item || item->CtlID != IDC_FONTLIST) return FALSE;
    RECT client{};
    HWND list = Item(hwnd, IDC_FONTLIST);
    // Without a list to measure the message counts as unhandled and goes on to the frame
    // procedure.
    if (!list || !GetClientRect(list, &client)) return FALSE;
    item->itemHeight = static_cast<UINT>(client.bottom / FONTSUBST_ROWS);
    item->itemWidth = static_cast<UINT>(client.right);
    return TRUE;
}

}  // namespace

// Appends one name in a fixed slot of 32 characters. Returning 1 continues the enumeration and 0
// ends it; running out of memory also sets fcFailed, so CollectFaces can tell a cut-off list from
// a full one.
int CALLBACK CollectTrueTypeFaces(const LOGFONTW* font, const TEXTMETRICW*, DWORD type,
                                  LPARAM lParam) {
    auto* collection = reinterpret_cast<FACECOLLECTION*>(lParam);
    if (!font || !collection) return 0;
    // Names beginning with @ are the vertical-writing variants of faces that are also listed under
    // their plain name.
    if (!(type & TRUETYPE_FONTTYPE) || font->lfFaceName[0] == u'@') return 1;
    PUICONTEXT context = collection->fcContext;
    // For the third face the count is 2, so the block grows to 3 x 32 x 2 = 192 bytes and the name
    // starts at character 64.
    SIZE_T faces = static_cast<SIZE_T>(context->ucFontSubstCount) + 1;
    HGLOBAL grown = GlobalReAlloc(static_cast<HGLOBAL>(context->ucFontSubst),
                                  faces * FONTSUBST_FACE_CHARS * sizeof(WCHAR), GMEM_MOVEABLE);
    // A failed GlobalReAlloc leaves the old block valid and still in the context, where FreeBlocks
    // finds it.
    if (!grown) {
        collection->fcFailed = TRUE;
        return 0;
    }
    // The handle may have changed, so it is stored before anything else can fail.
    context->ucFontSubst = grown;
    auto* names = static_cast<WCHAR*>(GlobalLock(grown));
    if (!names) {
        collection->fcFailed = TRUE;
        return 0;
    }
    WCHAR* name = names + (faces - 1) * FONTSUBST_FACE_CHARS;
    // The added memory is not zeroed by the call above, and all 32 characters of a slot are later
    // copied into the stored table.
    std::fill_n(name, FONTSUBST_FACE_CHARS, WCHAR{0});
    // At most 31 characters are copied, so the slot stays terminated for the list and for WStrLen.
    for (int c = 0; c < FONTSUBST_FACE_CHARS - 1 && font->lfFaceName[c]; ++c)
        name[c] = font->lfFaceName[c];
    GlobalUnlock(grown);
    // Raised last, so the count covers only names that are completely written.
    ++context->ucFontSubstCount;
    return 1;
}

// Builds the blocks, then the controls that show them. The order matters: the code block is sized
// by the final face count, LoadFontSubst needs both blocks, and the boxes need their items before
// a choice can be shown. FALSE still leaves the controls set up, but over an empty list.
BOOL InitFontSubstDialog(HWND hwnd, PUICONTEXT context) {
    FreeBlocks(context);
    bool complete = CollectFaces(context);
    SIZE_T codes = static_cast<SIZE_T>(context->ucFontSubstCount) * sizeof(WORD);
    if (complete) context->ucFontSubstAux = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, codes);
    complete = complete && context->ucFontSubstAux && LoadFontSubst(context, FALSE);
    // Faces left out or codes not loaded would drop their entries at OK:
    // such a dialog lists nothing and writes nothing.
    if (!complete) FreeBlocks(context);
    FillFaceList(hwnd, context);
    FillFontBoxes(hwnd, context);
    // The range ends at the last useful first row, so a thumb position is a row number with no
    // conversion; up to seven faces give 0 to 0.
    SetScrollRange(Item(hwnd, IDC_FONTSCROLL), SB_CTL, 0, LastFirstRow(context), FALSE);
    ShowFontSubstRows(hwnd, context, 0);
    LockOxbrinControls(hwnd, context);
    ApplyLockdown(hwnd, context);
    return complete ? TRUE : FALSE;
}

void ShowFontSubstRows(HWND hwnd, PUICONTEXT context, int firstRow) {
    HWND list = Item(hwnd, IDC_FONTLIST);
    // The focus leaves the boxes before their rows change, or it would stay in a box that now
    // belongs to another face.
    if (IsFontBox(hwnd, GetFocus()) && list) SetFocus(list);
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(firstRow), 0);
    // The boxes follow the rows the list shows: a list that fits more than
    // seven rows stops short of the last first row asked for.
    firstRow = TopRow(hwnd);
    FontSubstBlocks blocks(context);
    for (int i = 0; i < FONTSUBST_ROWS; ++i) ShowBoxChoice(hwnd, blocks, i, firstRow + i);
    LRESULT selected = SendMessageW(list, LB_GETCURSEL, 0, 0);
    // The focus goes to the selected face's box only while that face is in view: face 12 with
    // first row 10 gives row 2, box 1206. Otherwise it stays where it is.
    if (selected != LB_ERR && selected >= firstRow && selected < firstRow + FONTSUBST_ROWS) {
        HWND box = Item(hwnd, IDC_FONTBOX_FIRST + static_cast<UINT>(selected - firstRow));
        if (box) SetFocus(box);
    }
    // The position is set from the row the list really reached, not from the one asked for.
    SetScrollPos(Item(hwnd, IDC_FONTSCROLL), SB_CTL, firstRow, TRUE);
}

void DrawFontFaceItem(PUICONTEXT context, const DRAWITEMSTRUCT* item) {
    if (!item || !item->hDC) return;
    HDC dc = item->hDC;
    bool selected = (item->itemState & ODS_SELECTED) != 0;
    bool disabled = (item->itemState & ODS_DISABLED) != 0;
    int text = selected ? COLOR_HIGHLIGHTTEXT : disabled ? COLOR_BTNSHADOW : COLOR_WINDOWTEXT;
    COLORREF oldText = SetTextColor(dc, GetSysColor(text));
    COLORREF oldBack = SetBkColor(dc, GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    int oldMode = SetBkMode(dc, OPAQUE);
    FontSubstBlocks blocks(context);
    int row = static_cast<int>(item->itemID);
    // The name is looked up by row number, so both kinds of list draw alike. An empty list reports
    // item -1, which draws as a blank row.
    const WCHAR* face = row >= 0 && row < blocks.count() ? blocks.Face(row) : u"";
    const RECT& r = item->rcItem;
    // Centres a line taken to be 12 pixels high: a row of 16 starts the text 2 pixels down.
    int y = r.top + (r.bottom - r.top - kTextHeight) / 2;
    // ETO_OPAQUE fills the whole row with the background colour, which also erases the previous
    // selection colour.
    ExtTextOutW(dc, r.left + 2, y, ETO_OPAQUE, &r, face, static_cast<UINT>(WStrLen(face)), nullptr);
    // The device context is lent by the list, so its mode and colours are put back before
    // returning.
    SetBkMode(dc, oldMode);
    SetBkColor(dc, oldBack);
    SetTextColor(dc, oldText);
}

// Serves both the dialog and the Fonts page; the page comes here through PageHandler, which keeps
// WM_NOTIFY for itself.
INT_PTR FontSubstProc(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    const PAGEDEF* page = &kFontDialog;
    switch (message) {
    case WM_INITDIALOG: return InitDialog(context, hwnd);
    case WM_DRAWITEM: return DrawItem(context, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    case WM_COMMAND: return Command(context, hwnd, wParam);
    case WM_VSCROLL: return Scroll(context, hwnd, wParam, lParam);
    case WM_DESTROY: ReleaseBlocks(hwnd, context); return FALSE;
    case WM_NOTIFY:
    case WM_HELP:
    case WM_CONTEXTMENU:
    case WM_SETCURSOR:
    case WM_MOUSEMOVE:
    case WM_ACTIVATE: return PageCommonCases(page, context, hwnd, message, wParam, lParam);
    default: {
        // Colouring depends on a flag in the model record; without globals or a record the message
        // is left to default handling.
        const MODELREC* model = context->ucGlobals ? context->ucGlobals->pModelRec : nullptr;
        if (!model || !(model->mrOptionFlags & kCtlColorOption)) return FALSE;
        return PageCtlColor(context, hwnd, message, wParam, lParam);
    }
    }
}

// The ids do not follow the values: 3 gives 1075 and 4 gives 1074. Any value outside 2 to 4 falls
// back to 1072.
UINT TrueTypeModeRadio(int value) {
    switch (value) {
    case 2: return 1073;
    case 3: return 1075;
    case 4: return 1074;
    default: return 1072;
    }
}

INT_PTR CALLBACK FontsDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // An owner-drawn list asks for its row height while it is being created, before WM_INITDIALOG,
    // so the answer is given ahead of the frame procedure and uses no context.
    if (message == WM_MEASUREITEM &&
        MeasureFaceList(hwnd, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
        return TRUE;
    return PageFrameProc(&kFontsPage, hwnd, message, wParam, lParam);
}

INT_PTR CALLBACK FontDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MEASUREITEM &&
        MeasureFaceList(hwnd, reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
        return TRUE;
    // The modal frame gets kFontDialog, whose handler is FontSubstProc itself, so there is no
    // Apply step and IDOK does the writing.
    return ModalFrameProc(&kFontDialog, hwnd, message, wParam, lParam);
}
