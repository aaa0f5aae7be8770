// The N-up page: an owner-drawn list of page orders, the paper of the N-up
// sheet and the frame check box.
#include <prsht.h>

#include "helptables.h"
#include "messages.h"
#include "nupchoices.h"
#include "outputpapers.h"
#include "pagekit.h"
#include "pageprocs.h"
#include "paper.h"
#include "records.h"
#include "scalingpages.h"
#include "utils.h"
#include "validator.h"

namespace {

enum : int {
    kBackground = 763,
    kPreview = 764,
    kLegacyLabel = 765,
    kSummary = 766,
    kChoices = 769,
    kBlockFirst = 771,
    kComputer = 772,
    kPagePaper = 774,
    kPrinter = 775,
    kNupPaper = 777,
    kFrames = 780,
    kBlockLast = 781,
    kDefaults = 782,
    kDescription = 784,
};

constexpr int kCaptionChars = 32;
// Icon number of item 0; DrawIconOf adds the item data and the offsets for state and orientation.
constexpr UINT kFirstIcon = 1720;

constexpr HELPIDPAIR kNupHelpIds[] = {
    {762, 1010}, {763, 1010}, {764, 1010}, {766, 1010}, {765, 1010}, {769, 1042}, {770, 1042},
    {771, 1098}, {772, 1098}, {773, 1098}, {774, 1098}, {775, 1098}, {776, 1098}, {777, 1098},
    {778, 1098}, {779, 1098}, {780, 1099}, {782, 1020}, {0, 0}};
// The count includes the closing pair of zeros, so a row added beyond the limit stops the build.
static_assert(std::size(kNupHelpIds) <= HELP_LONGEST_TABLE);

PDRVDEVMODE Rec(PUICONTEXT c) { return c->ucDevMode; }
PRIVDEVMODE& Pd(PUICONTEXT c) { return c->ucDevMode->pd; }
// Tested from left to right, so no pointer is followed before it is known to be set. The helpers
// below rely on this check having been made by the page handler or by the callbacks themselves.
bool Usable(PUICONTEXT c) { return c && c->ucDevMode && c->ucGlobals && c->ucGlobals->pModelRec; }

BOOL Validate(HWND hwnd, PUICONTEXT c, int id, LONG_PTR value) {
    return ValidateSettingChange(hwnd, c, GROUP_NUP, id, value, 0);
}

LRESULT List(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendDlgItemMessageW(hwnd, kChoices, message, wParam, lParam);
}

// Once per page life: one column a quarter of the list wide, items as high
// as the list.
void SetListMetrics(HWND hwnd, PUICONTEXT c) {
    if (c->ucListInit769) return;
    RECT client;
    HWND list = GetDlgItem(hwnd, kChoices);
    // The flag stays FALSE when the list is missing or cannot be measured, so the next fill of the
    // page tries again.
    if (!list || !GetClientRect(list, &client)) return;
    // A client area 400 pixels wide gives columns of 100.
    List(hwnd, LB_SETCOLUMNWIDTH, static_cast<WPARAM>((client.right - client.left) / 4), 0);
    List(hwnd, LB_SETITEMHEIGHT, 0, client.bottom - client.top);
    c->ucListInit769 = TRUE;
}

// The items of the orientation; the item of code selected. No item has the
// code of a portrait two-up choice (3) in landscape: the item with as many
// pages per sheet is selected, the one the settings summary turns that
// record into; any other code without an item selects the one-page item.
void FillChoices(HWND hwnd, PUICONTEXT c, SHORT code) {
    bool portrait = Rec(c)->dm.dmOrientation == 1;
    const BYTE* items = portrait ? kPortraitItems : kLandscapeItems;
    int count = portrait ? NUP_PORTRAIT_ITEMS : NUP_LANDSCAPE_ITEMS;
    List(hwnd, LB_RESETCONTENT, 0, 0);
    int exact = -1, samePages = -1;
    for (int i = 0; i < count; ++i) {
        // The list keeps no strings: the value passed here becomes the item data, an index into
        // kNupChoices that SelectedCode and DrawNupItem read back. The returned position is used
        // instead of i, because a failed add moves the later items up.
        LRESULT at = List(hwnd, LB_ADDSTRING, 0, items[i]);
        if (at < 0) continue;
        int itemCode = kNupChoices[items[i]].ncCode;
        if (itemCode == code && exact < 0) exact = static_cast<int>(at);
        if (NupPagesPerSheet(itemCode) == NupPagesPerSheet(code) && samePages < 0)
            samePages = static_cast<int>(at);
    }
    // Code 3 in landscape finds no exact item, but item 7 also puts two pages on a sheet and sits
    // at position 1, so that one is selected.
    int selected = exact >= 0 ? exact : code == 3 && samePages >= 0 ? samePages : 0;
    // LB_SETCURSEL sends no LBN_SELCHANGE, so filling the list does not run OnChoice.
    List(hwnd, LB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

// The code of the list's current selection; 0 for none.
SHORT SelectedCode(HWND hwnd) {
    LRESULT at = List(hwnd, LB_GETCURSEL, 0, 0);
    if (at < 0) return 0;
    LRESULT data = List(hwnd, LB_GETITEMDATA, static_cast<WPARAM>(at), 0);
    // The bound protects the table lookup. Codes start at 1, which leaves 0 free to mean no
    // selection.
    if (data < 0 || data >= NUP_ITEM_COUNT) return 0;
    return kNupChoices[data].ncCode;
}

// The paper the sheet prints on: the N-up paper, the fit-to paper, or the
// page's own.
int EffectivePaper(const DRVDEVMODE* r) {
    // N-up is asked first, so its paper wins when fit-to is switched on as well.
    if (r->pd.pdNupOn == 1) return r->pd.pdNupPaper;
    if (r->pd.pdScaleOn == 1) return r->pd.pdScalePaper;
    return r->dm.dmPaperSize;
}

// The N-up fields a refused choice gives back.
struct NUPFIELDS {
    // SaveNupFields fills these by position, so both must list the fields in the same order.
    BYTE on, columns, rows, layout, order;
};

NUPFIELDS SaveNupFields(const PRIVDEVMODE& pd) {
    return {pd.pdNupOn, pd.pdNupColumns, pd.pdNupRows, pd.pdNupLayout, pd.pdNupOrder};
}

void RestoreNupFields(PRIVDEVMODE& pd, const NUPFIELDS& f) {
    pd.pdNupOn = f.on;
    pd.pdNupColumns = f.columns;
    pd.pdNupRows = f.rows;
    pd.pdNupLayout = f.layout;
    pd.pdNupOrder = f.order;
}

// A choice from the list. The code is that of the current selection: the
// list need not have painted it (keyboard, hidden list) before it reports
// the change, and the validator reads it from ucNupPrevState. A refusal
// gives back the N-up setting the user had, switch included.
void OnChoice(HWND hwnd, PUICONTEXT c) {
    SHORT code = SelectedCode(hwnd);
    // Without a selection the code recorded last stays in force.
    if (code) c->ucNupPrevState = code;
    PRIVDEVMODE& pd = Pd(c);
    const NUPCHOICE* choice = NupChoiceOfCode(c->ucNupPrevState, Rec(c)->dm.dmOrientation);
    if (!choice) return;
    NUPFIELDS saved = SaveNupFields(pd);
    // The new layout is in the record while the validator runs, which is why the old fields are
    // saved first. For codes 2 to 7 pdNupOn is raised only after acceptance.
    SetNupChoiceFields(&pd, *choice);
    if (Validate(hwnd, c, kChoices, 0)) {
        pd.pdNupOn = choice->ncCode == 1 ? 0 : 1;
        c->ucNupState = choice->ncCode;
    } else {
        // If the user had code 4 and code 2 is refused, the fields of code 4 come back,
        // ucNupPrevState returns to 4 through ucNupState, and the refill selects that item again.
        RestoreNupFields(pd, saved);
        c->ucNupPrevState = c->ucNupState;
        FillNupPage(hwnd, c);
    }
    EnableNupBlock(c->ucLangModule, hwnd, pd.pdNupOn == 1);
    // Runs after acceptance and refusal alike, so the output paper follows whichever fields the
    // record ended up with.
    DmSetOutputPaper(c->ucGlobals, Rec(c), EffectivePaper(Rec(c)));
    RefreshPreviewAndSummary(hwnd, c, kSummary);
}

void OnNupPaper(HWND hwnd, PUICONTEXT c) {
    LONG_PTR paper = SelectedPaper(hwnd, kNupPaper);
    if (paper < 0) return;
    if (Validate(hwnd, c, kNupPaper, paper)) {
        Pd(c).pdNupPaper = static_cast<SHORT>(paper);
        DmSetOutputPaper(c->ucGlobals, Rec(c), Pd(c).pdNupPaper);
    }
    // Also refills after a refusal, so the paper list shows the value still in the record and not
    // the rejected one.
    FillNupPage(hwnd, c);
}

void OnFrames(HWND hwnd, PUICONTEXT c) {
    PRIVDEVMODE& pd = Pd(c);
    if (IsDlgButtonChecked(hwnd, kFrames) == BST_CHECKED) {
        pd.pdNupStyle = 1;
        pd.pdNupFlag1 = 2;
        pd.pdNupFlag2 = 1;
    } else {
        pd.pdNupStyle = 0;
    }
    RefreshPreviewAndSummary(hwnd, c, kSummary);
}

void OnDefaults(HWND hwnd, PUICONTEXT c) {
    // The validator gets the page's own paper, the one the sheet goes back to when N-up is off.
    if (Validate(hwnd, c, kDefaults, Rec(c)->dm.dmPaperSize)) {
        ResetSettingsGroup(c, GROUP_NUP);
        Pd(c).pdNupOn = 0;
        FillNupPage(hwnd, c);
    }
    // The button gets the focus back whether or not the reset was accepted.
    SetFocus(GetDlgItem(hwnd, kDefaults));
}

BOOL OnNupCommand(HWND hwnd, PUICONTEXT c, WPARAM wParam) {
    UINT code = HIWORD(wParam);
    switch (LOWORD(wParam)) {
    case kChoices:
        // Other notifications of the list are still reported as handled; only a changed selection
        // has an effect.
        if (code == LBN_SELCHANGE) OnChoice(hwnd, c);
        return TRUE;
    case kNupPaper:
        if (code == CBN_SELCHANGE) OnNupPaper(hwnd, c);
        return TRUE;
    case kFrames: OnFrames(hwnd, c); return TRUE;
    case kDefaults: OnDefaults(hwnd, c); return TRUE;
    default: return FALSE;
    }
}

// Item colours: disabled greyed, selected highlighted (and its code
// recorded as the painted code); the previous colours are given back.
class ItemColours {
public:
    ItemColours(const DRAWITEMSTRUCT* item, PUICONTEXT c, SHORT code) : dc_(item->hDC) {
        // Disabled is tested first, so an item both disabled and selected is greyed and its code
        // is not recorded.
        if (item->itemState & ODS_DISABLED) {
            Set(COLOR_BTNSHADOW, COLOR_BTNFACE);
        } else if (item->itemState & ODS_SELECTED) {
            c->ucNupPrevState = code;
            Set(COLOR_HIGHLIGHTTEXT, COLOR_HIGHLIGHT);
        }
    }
    ~ItemColours() {
        // An item in its normal state saved no colours, and giving back the initial zeros would
        // turn text and background black.
        if (!changed_) return;
        SetTextColor(dc_, text_);
        SetBkColor(dc_, back_);
    }
    ItemColours(const ItemColours&) = delete;
    ItemColours& operator=(const ItemColours&) = delete;

private:
    // May run only once per object: a second call would save the colours set by the first as the
    // ones to give back.
    void Set(int text, int back) {
        text_ = SetTextColor(dc_, GetSysColor(text));
        back_ = SetBkColor(dc_, GetSysColor(back));
        changed_ = true;
    }
    HDC dc_;
    COLORREF text_ = 0, back_ = 0;
    bool changed_ = false;
};

void DrawCaption(const DRAWITEMSTRUCT* item, PUICONTEXT c, UINT caption, int pages) {
    // One character longer than the highest limit and zeroed, so the text stays terminated even
    // when it is cut.
    WCHAR text[LANG_TEXT_CHARS + 1] = {};
    LPCWSTR loaded = LoadLangText(c->ucLangModule, caption | c->ucLangCode);
    // The one-page caption may use the full buffer; the others are cut at 32 characters.
    int limit = pages == 1 ? LANG_TEXT_CHARS : kCaptionChars;
    int length = 0;
    while (loaded && length < limit && loaded[length]) {
        text[length] = loaded[length];
        ++length;
    }
    const RECT& r = item->rcItem;
    SIZE extent{};
    if (!GetTextExtentPoint32W(item->hDC, text, length, &extent)) return;
    // Centres the text: an item from 0 to 100 with text 40 wide starts at 30. The line begins 8
    // units below the middle, which leaves the upper half to the icon.
    int x = r.left + (r.right - r.left - extent.cx) / 2;
    int y = r.top + (r.bottom - r.top) / 2 + 8;
    ExtTextOutW(item->hDC, x, y, ETO_CLIPPED, &r, text, static_cast<UINT>(length), nullptr);
}

void DrawIconOf(const DRAWITEMSTRUCT* item, PUICONTEXT c, int pages) {
    // Each group has eight icons, one per item: item 3 is 1723, disabled 1731, and disabled in
    // landscape 1747. Two-page items get no landscape offset because portrait and landscape have
    // items of their own, 1 and 7.
    UINT number = kFirstIcon + static_cast<UINT>(item->itemData);
    if (item->itemState & ODS_DISABLED) number += 8;
    if ((pages == 1 || pages == 4) && Rec(c)->dm.dmOrientation == 2) number += 16;
    HICON icon = LoadIconW(c->ucGlobals->hCtlModule, LoadLangText(c->ucLangModule, number));
    if (!icon) return;
    const RECT& r = item->rcItem;
    // In MM_TEXT one unit is one pixel, which the icon's size of 32 in the sums below counts on.
    // SetMapMode returns 0 on failure, and then there is no mode to put back.
    int mode = SetMapMode(item->hDC, MM_TEXT);
    // In an item 100 high the icon starts 12 below the top: half the height less 26, halved.
    DrawIcon(item->hDC, r.left + (r.right - r.left - 32) / 2,
             r.top + ((r.bottom - r.top) / 2 - 26) / 2, icon);
    if (mode) SetMapMode(item->hDC, mode);
    DestroyIcon(icon);
}

void InitNup(PUICONTEXT c, HWND hwnd) {
    if (Usable(c))
        SetUpBackground(hwnd, c->ucGlobals->pModelRec->mrNupFlags, kBackground, kLegacyLabel);
}

void FillNup(PUICONTEXT c, HWND hwnd) { FillNupPage(hwnd, c); }

BOOL LeaveNup(PUICONTEXT c, HWND hwnd) {
    // The notification code stands in for a control id, so the validator can tell leaving the page
    // from a changed control. Without a usable context the page may be left unchecked.
    return Usable(c) ? Validate(hwnd, c, PSN_KILLACTIVE, 0) : TRUE;
}

void ApplyNup(PUICONTEXT c, HWND) {
    // With N-up off the output paper is left as the other settings made it.
    if (Usable(c) && Pd(c).pdNupOn == 1) DmSetOutputPaper(c->ucGlobals, Rec(c), Pd(c).pdNupPaper);
}

DWORD NupHelpTopic(PUICONTEXT c) { return UsesCurrentPageTopics(c) ? 1041 : 3; }

const HELPIDPAIR* NupHelpTable(PUICONTEXT c) { return MapHelpIds(c, kNupHelpIds); }

// The pair of zeros ends the list; the 0 beside the check box and the button is their click
// notification.
const CHANGEMARK kNupChangeMarks[] = {
    {kChoices, LBN_SELCHANGE}, {kNupPaper, CBN_SELCHANGE}, {kFrames, 0}, {kDefaults, 0}, {0, 0}};

const PAGEDEF kNupPage = {GROUP_NUP, NupPageHandler, kNupChangeMarks, kDescription,
                          kPreview,  PGF_PICTURES,   InitNup,         FillNup,
                          LeaveNup,  ApplyNup,       NupHelpTopic,    NupHelpTable};

}  // namespace

void EnableNupBlock(HMODULE langModule, HWND hwnd, BOOL enable) {
    EnablePaperBlock(langModule, hwnd, kBlockFirst, kBlockLast, kComputer, kPrinter, enable);
}

void FillNupPage(HWND hwnd, PUICONTEXT context) {
    if (!Usable(context)) return;
    PRIVDEVMODE& pd = Pd(context);
    // Taken from the record before the list is filled, since FillChoices selects by it and
    // OnChoice falls back to it after a refusal.
    context->ucNupState = NupChoiceCode(Rec(context));
    SetListMetrics(hwnd, context);
    FillChoices(hwnd, context, context->ucNupState);
    ShowPagePaper(hwnd, context, kPagePaper);
    FillOutputPaperList(hwnd, context, kNupPaper, &pd.pdNupPaper);
    if (pd.pdNupStyle == 1) {
        pd.pdNupBorder = 0;
        pd.pdNupFlag1 = 1;
        pd.pdNupFlag2 = 1;
    }
    CheckDlgButton(hwnd, kFrames, pd.pdNupStyle == 1 ? BST_CHECKED : BST_UNCHECKED);
    // Done before the block is enabled and the summary refreshed, so the refresh sees the sheet's
    // paper.
    if (pd.pdNupOn == 1) DmSetOutputPaper(context->ucGlobals, Rec(context), pd.pdNupPaper);
    EnableNupBlock(context->ucLangModule, hwnd, pd.pdNupOn == 1);
    FinishPageRefresh(hwnd, context, kSummary);
}

BOOL DrawNupItem(const DRAWITEMSTRUCT* item, PUICONTEXT context) {
    // Item data of 8 or more would index past kNupChoices.
    if (!item || !Usable(context) || item->itemData >= NUP_ITEM_COUNT) return FALSE;
    // DrawFocusRect inverts the pixels, so the same call draws the rectangle when the focus
    // arrives and removes it when the focus leaves.
    if (item->itemAction == ODA_FOCUS) return DrawFocusRect(item->hDC, &item->rcItem);
    if (item->itemAction != ODA_DRAWENTIRE && item->itemAction != ODA_SELECT) return FALSE;
    const NUPCHOICE& choice = kNupChoices[item->itemData];
    int pages = NupPagesPerSheet(choice.ncCode);
    // Must stand before the caption is drawn and live to the end of the function; its destructor
    // gives the colours back.
    ItemColours colours(item, context, choice.ncCode);
    DrawCaption(item, context, choice.ncCaption, pages);
    DrawIconOf(item, context, pages);
    return TRUE;
}

INT_PTR NupPageHandler(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!Usable(context)) return PageCommonCases(&kNupPage, context, hwnd, message, wParam, lParam);
    switch (message) {
    case WM_INITDIALOG:
        PageCommonCases(&kNupPage, context, hwnd, message, wParam, lParam);
        // Cleared after the common setup, so a page that has only just been filled does not count
        // as changed.
        context->ucFlags &= ~static_cast<DWORD>(UCF_CHANGED);
        return TRUE;
    case WM_COMMAND: return OnNupCommand(hwnd, context, wParam);
    case WM_DRAWITEM: {
        const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
        // Only the list of choices is drawn here; another control's request is reported as not
        // handled.
        if (!item || item->CtlID != kChoices) return FALSE;
        return DrawNupItem(item, context);
    }
    default: return PageCommonCases(&kNupPage, context, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK NupDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageFrameProc(&kNupPage, hwnd, message, wParam, lParam);
}
