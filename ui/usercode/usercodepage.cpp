// The user-code page (template 24, or 130 on model P90): the code's
// compulsory flag, sending it, the code (shown masked) and the clearing of
// a code set at installation.
#include <prsht.h>

#include <cstring>

#include "context.h"
#include "messages.h"
#include "output.h"
#include "pagekit.h"
#include "pageprocs.h"
#include "usercode.h"
#include "utils.h"

namespace {

// Runs the user-code property page from dialog set-up to Apply. Set-up arranges the help controls,
// fills the fields from the device mode and enables what the user may change. Clicks update the
// flags at once, but the typed code reaches pdUserCode only through the check made when the page
// is activated or left. Apply then passes the working device mode and extension record on to the
// committed copies or to the stack level below, so it relies on that check having stored the code.
enum : UINT {
    kCompulsory = 402,
    kSend = 404,
    kCodeLabel = 405,
    kCode = 406,
    kClear = 407,
    kPicture = 408,
    kDescription = 409,
    kAltPicture = 410,
    kAltDescription = 411,
};

// Limits the edit field, the read buffer and the copies to and from pdUserCode alike, so these
// must change together with the size of pdUserCode.
constexpr int kCodeChars = 8;
// A double-byte text of kCodeChars characters and its terminator.
constexpr int kAnsiBytes = 2 * kCodeChars + 1;
constexpr UINT kTitle = 1902;
constexpr UINT kAskClear = 3075;
constexpr UINT kAskStore = 3076;
constexpr UINT kCompulsoryOff = 3077;
constexpr UINT kBadCode = 3078;
constexpr DWORD kHelpTopic = 1109;
// Message result of a refused check; for PSN_KILLACTIVE a nonzero result keeps the page active.
constexpr LONG_PTR kRefuse = 2;

constexpr HELPIDPAIR kUserCodeHelpIds[] = {{402, 1100}, {403, 1100}, {404, 1100}, {405, 1100},
                                           {406, 1100}, {407, 1100}, {0, 0}};

const HELPIDPAIR* UserCodeHelpTable(PUICONTEXT context) {
    return MapHelpIds(context, kUserCodeHelpIds);
}

const PAGEDEF kUserCodePage = {
    24,      UserCodePageProc, nullptr, kDescription, 0,       0,
    nullptr, nullptr,          nullptr, nullptr,      nullptr, UserCodeHelpTable,
};

// Dereferences ucDevMode without a test; UserCodePageProc turns messages away while it is null.
PRIVDEVMODE& Pd(PUICONTEXT context) { return context->ucDevMode->pd; }

void HideControl(HWND hwnd, UINT id) {
    HWND control = GetDlgItem(hwnd, static_cast<int>(id));
    if (!control) return;
    ShowWindow(control, SW_HIDE);
    // Hiding alone would leave the control enabled and reachable by its keyboard mnemonic.
    EnableWindow(control, FALSE);
}

// Gives the control's rectangle in the client coordinates of the page, the ones MoveWindow expects
// for a child window. False means a missing control or a failed call, and r may then hold screen
// coordinates, so callers use it only on true.
bool ControlRect(HWND hwnd, UINT id, RECT* r) {
    HWND control = GetDlgItem(hwnd, static_cast<int>(id));
    if (!control || !GetWindowRect(control, r)) return false;
    POINT corners[2] = {{r->left, r->top}, {r->right, r->bottom}};
    if (!ScreenToClient(hwnd, &corners[0]) || !ScreenToClient(hwnd, &corners[1])) return false;
    *r = RECT{corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    return true;
}

void PlaceControl(HWND hwnd, UINT id, const RECT& r) {
    if (HWND control = GetDlgItem(hwnd, static_cast<int>(id)))
        MoveWindow(control, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

// Step 1: the help picture and line into their alternative places.
void UseAlternativePlaces(HWND hwnd, PUICONTEXT context) {
    int model = SheetModel(context);
    if ((model == MODEL_C20 || model == MODEL_C20D || model == MODEL_A20) &&
        !IsExportModel(context)) {
        RECT r;
        // The alternative controls serve as place holders: their rectangles are taken over by the
        // real picture and line. A template without them leaves the real controls where they are.
        if (ControlRect(hwnd, kAltPicture, &r)) PlaceControl(hwnd, kPicture, r);
        if (ControlRect(hwnd, kAltDescription, &r)) PlaceControl(hwnd, kDescription, r);
    }
    // Hidden on every model, whether or not their places were used.
    HideControl(hwnd, kAltPicture);
    HideControl(hwnd, kAltDescription);
}

// Step 4: the help picture and line lower on the K models.
void LowerHelpLine(HWND hwnd, PUICONTEXT context) {
    int model = SheetModel(context);
    if (!IsOxbrinModel(model)) return;
    bool multi = IsExportModel(context);
    // Offsets in pixels. An export K30 ends with down = 81 + 57 = 138 and wider = 25 - 5 = 20; a
    // K30 that is no export model gets 35 + 57 = 92 and -5, so its line becomes narrower.
    int down = multi ? 81 : 35, wider = multi ? 25 : 0;
    if (model == MODEL_K30) down += 57, wider -= 5;
    RECT r;
    // Only the line below changes width; the picture keeps its size and just moves down.
    if (ControlRect(hwnd, kPicture, &r))
        PlaceControl(hwnd, kPicture, RECT{r.left, r.top + down, r.right, r.bottom + down});
    if (ControlRect(hwnd, kDescription, &r))
        PlaceControl(hwnd, kDescription,
                     RECT{r.left, r.top + down, r.right + wider, r.bottom + down});
}

void DisableAll(HWND hwnd) {
    for (UINT id : {kCompulsory, kSend, kCodeLabel, kCode, kClear}) EnableControl(hwnd, id, false);
}

// The field's 8 characters as ANSI text of the process's code page.
bool ReadCodeField(HWND hwnd, char (&ansi)[kAnsiBytes]) {
    WCHAR wide[kCodeChars + 1] = {};
    GetDlgItemTextW(hwnd, kCode, wide, kCodeChars + 1);
    std::memset(ansi, 0, sizeof ansi);
    // An empty field is a successful read with empty text; whether that is acceptable depends on
    // the send box and is decided by ValidateCodeField.
    if (!wide[0]) return true;
    // The length -1 includes the terminator in the conversion, so eight digits need 9 bytes of the
    // 16 offered. A result of 0 means failure, for example when the text does not fit.
    return WideCharToMultiByte(CP_ACP, 0, wide, -1, ansi, kAnsiBytes - 1, nullptr, nullptr) > 0;
}

// Digits to the end, single-byte characters only.
bool IsDigitCode(const char* text) {
    // Walks the text by character so that a trail byte is not mistaken for a digit. "1234" passes,
    // "12a4" fails at the third character, and empty text passes.
    BYTE pair[2];
    for (;;) {
        int kind = SplitDbcsChar(text, pair);
        // Kind 0 also stands for a lead byte cut off from its trail byte; the byte at text is then
        // nonzero and the code is rejected.
        if (kind == 0) return *text == 0;
        if (kind == 2 || pair[0] < '0' || pair[0] > '9') return false;
        ++text;
    }
}

LONG_PTR Refuse(HWND hwnd, PUICONTEXT context, UINT number) {
    // The message is shown before the result is returned, so callers only have to pass the value
    // on.
    LangMessageBox(context, hwnd, number, MB_OK | MB_ICONEXCLAMATION);
    return kRefuse;
}

void StoreCode(PUICONTEXT context, const char* ansi) {
    WCHAR* code = Pd(context).pdUserCode;
    // Clears the old code first: storing "12" over "98765432" would otherwise leave "12765432".
    std::memset(code, 0, sizeof Pd(context).pdUserCode);
    // The digits are widened one by one; the BYTE cast prevents sign extension of a char above
    // 0x7F.
    for (int i = 0; i < kCodeChars && ansi[i]; ++i) code[i] = static_cast<BYTE>(ansi[i]);
}

// PSN_SETACTIVE and PSN_KILLACTIVE: 0, or 2 when the page keeps the user.
LONG_PTR ValidateCodeField(HWND hwnd, PUICONTEXT context, bool leaving) {
    // The checks run from the flags to the text, and the code is stored only after all have
    // passed, so a refusal leaves pdUserCode as it was.
    char ansi[kAnsiBytes];
    bool send = IsControlChecked(hwnd, kSend);
    // With the compulsory flag set the send box may not be off, whatever the field contains.
    if (context->ucUserCodeFlag == 1 && !send) return Refuse(hwnd, context, kCompulsoryOff);
    if (!ReadCodeField(hwnd, ansi)) return Refuse(hwnd, context, kBadCode);
    // Empty text is refused only while sending is on. With sending off it passes the digit test
    // too, and StoreCode then erases the stored code.
    if (!ansi[0] && send) return Refuse(hwnd, context, kBadCode);
    if (!IsDigitCode(ansi)) return Refuse(hwnd, context, kBadCode);
    // Confirmation is asked only on leaving and only while the send box is enabled, that is, when
    // the user could have edited the settings. Cancel keeps the page active and stores nothing.
    if (leaving && IsWindowEnabled(GetDlgItem(hwnd, kSend)) &&
        LangMessageBox(context, hwnd, kAskStore, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK)
        return kRefuse;
    StoreCode(context, ansi);
    return 0;
}

void ApplyUserCode(HWND hwnd, PUICONTEXT context) {
    // From here on UserCodePageInit shows the send box and the code disabled, until OnClear resets
    // the flag. Both a code and the send setting are needed.
    if (Pd(context).pdUserCode[0] && Pd(context).pdUseUserCode) context->ucUserCodeSet = 1;
    context->ucFlags |= UCF_DEVICECHANGED;
    // Without a stacked level the settings are committed and become the new committed copies.
    // Otherwise they go to the level below the top: with ucStackTop 2, index 1 receives them.
    if (context->ucStackTop < 1) {
        CommitSettings(context);
        std::memcpy(&context->ucCommittedDevMode, context->ucDevMode, sizeof(DRVDEVMODE));
        std::memcpy(&context->ucCommittedExt, context->ucExtRec, sizeof(UIEXTREC));
    } else {
        int below = context->ucStackTop - 1;
        if (context->ucDevModeStack[below])
            std::memcpy(context->ucDevModeStack[below], context->ucDevMode, sizeof(DRVDEVMODE));
        if (context->ucExtStack[below])
            std::memcpy(context->ucExtStack[below], context->ucExtRec, sizeof(UIEXTREC));
    }
    // Tells the property sheet that this page has no pending changes, which disables Apply if no
    // other page has any.
    SendMessageW(GetParent(hwnd), PSM_UNCHANGED, reinterpret_cast<WPARAM>(hwnd), 0);
    context->ucFlags |= UCF_CHANGED;
}

INT_PTR UserCodeNotify(HWND hwnd, PUICONTEXT context, const NMHDR* header) {
    if (!header) return 0;
    switch (header->code) {
    case PSN_SETACTIVE:
    case PSN_KILLACTIVE:
        // A dialog procedure returns its notification result through DWLP_MSGRESULT; the 1
        // returned afterwards only says that the message was handled.
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT,
                          ValidateCodeField(hwnd, context, header->code == PSN_KILLACTIVE));
        return 1;
    case PSN_APPLY:
        SetWindowLongPtrW(hwnd, DWLP_MSGRESULT, PSNRET_NOERROR);
        // ApplyUserCode copies from the extension record in both of its branches, so without one
        // nothing is applied, yet the sheet still gets PSNRET_NOERROR.
        if (context->ucExtRec) ApplyUserCode(hwnd, context);
        return 1;
    case PSN_RESET: return 1;
    case PSN_HELP: ShowTopicHelp(context, hwnd, kHelpTopic); return 1;
    default: return 0;
    }
}

void OnSend(HWND hwnd, PUICONTEXT context) {
    bool send = IsControlChecked(hwnd, kSend);
    // The setting changes with the click, whereas the typed code waits for ValidateCodeField.
    Pd(context).pdUseUserCode = send ? 1 : 0;
    EnableControl(hwnd, kCodeLabel, send);
    EnableControl(hwnd, kCode, send);
}

void OnClear(HWND hwnd, PUICONTEXT context) {
    if (LangMessageBox(context, hwnd, kAskClear, MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) return;
    // Lifts the lock that UserCodePageInit derives from this flag. The stored code and the field
    // text are left alone here.
    context->ucUserCodeSet = 0;
    for (UINT id : {kSend, kCodeLabel, kCode}) EnableControl(hwnd, id, true);
}

INT_PTR UserCodeCommand(HWND hwnd, PUICONTEXT context, UINT id) {
    switch (id) {
    case kCompulsory: context->ucUserCodeFlag = IsControlChecked(hwnd, kCompulsory); return 1;
    case kSend: OnSend(hwnd, context); return 1;
    case kClear: OnClear(hwnd, context); return 1;
    default: return 0;
    }
}

void InitUserCodePage(HWND hwnd, PUICONTEXT context) {
    UseAlternativePlaces(hwnd, context);
    SetWindowTextW(hwnd, LoadLangText(context->ucLangModule, kTitle | context->ucLangCode));
    SetControlTexts(context, hwnd, 24);
    UserCodePageInit(hwnd, context);
    // Does not clash with UseAlternativePlaces, which moves these controls on other models only.
    LowerHelpLine(hwnd, context);
}

}  // namespace

int SplitDbcsChar(LPCSTR text, BYTE pair[2]) {
    BYTE lead = static_cast<BYTE>(text[0]);
    pair[0] = lead;
    pair[1] = 0;
    if (lead == 0) return 0;
    // Bytes 0x01 to 0x7F and 0xA0 to 0xDF stand alone; 0x80 to 0x9F and 0xE0 to 0xFF are lead
    // bytes, the split used by Shift-JIS. So 0xB1 gives 1, while 0x82 followed by 0x4F gives 2.
    if (lead < 0x80 || (lead > 0x9F && lead < 0xE0)) return 1;
    BYTE trail = static_cast<BYTE>(text[1]);
    if (trail == 0) return 0;
    pair[1] = trail;
    return 2;
}

void UserCodePageInit(HWND hwnd, PUICONTEXT context) {
    const PRIVDEVMODE& pd = Pd(context);
    HWND code = GetDlgItem(hwnd, kCode);
    if (code) {
        SendMessageW(code, EM_LIMITTEXT, kCodeChars, 0);
        // The code is a credential: the field shows stars.
        SendMessageW(code, EM_SETPASSWORDCHAR, u'*', 0);
    }
    CheckControl(hwnd, kCompulsory, context->ucUserCodeFlag != 0);
    CheckControl(hwnd, kSend, pd.pdUseUserCode != 0);
    // The ninth, zeroed element terminates the text when the stored code fills all eight places.
    WCHAR text[kCodeChars + 1] = {};
    for (int i = 0; i < kCodeChars && pd.pdUserCode[i]; ++i) text[i] = pd.pdUserCode[i];
    SetDlgItemTextW(hwnd, kCode, text);
    // The basic state comes first; the steps below can only disable more, so their order after it
    // matters.
    bool free = !context->ucUserCodeSet;
    EnableControl(hwnd, kSend, free);
    EnableControl(hwnd, kCodeLabel, free);
    EnableControl(hwnd, kCode, free && pd.pdUseUserCode);
    bool local = context->ucLocalPrinter != FALSE;
    // A local printer with permission to change needs none of the restrictions below, just the
    // lockdown.
    if (context->ucMayChange == 1 && local) {
        ApplyLockdown(hwnd, context);
        return;
    }
    // For a printer that is not local, the extension record can mark the user code as held by the
    // server; the whole page is then disabled, as it is without permission to change.
    bool serverHeld =
        !local && context->ucExtRec && (context->ucExtRec->uxUserCodeState & UXUC_SERVER);
    if (!context->ucMayChange || serverHeld) DisableAll(hwnd);
    if (!local) EnableControl(hwnd, kCompulsory, false);
    // Runs last on both paths, after the other enabling, so that no later call here undoes its
    // effect.
    ApplyLockdown(hwnd, context);
}

INT_PTR UserCodePageProc(PUICONTEXT context, HWND hwnd, UINT message, WPARAM wParam,
                         LPARAM lParam) {
    if (!context->ucDevMode) return 0;
    switch (message) {
    case WM_INITDIALOG: InitUserCodePage(hwnd, context); return 1;
    case WM_COMMAND: return UserCodeCommand(hwnd, context, LOWORD(wParam));
    case WM_NOTIFY: return UserCodeNotify(hwnd, context, reinterpret_cast<const NMHDR*>(lParam));
    default: return PageCommonCases(&kUserCodePage, context, hwnd, message, wParam, lParam);
    }
}

INT_PTR CALLBACK UsercodeDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    return PageFrameProc(&kUserCodePage, hwnd, message, wParam, lParam);
}
