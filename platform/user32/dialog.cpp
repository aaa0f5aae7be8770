/*
 * Builds dialogs from templates. The four entry points check the owner and meet in
 * CreateFromTemplate, which parses the template, makes the window in MakeDialogWindow and its
 * controls in CreateControls, sends WM_INITDIALOG and shows the result; the modal ones then enter
 * RunModal. Template coordinates are scaled by the base units of the dialog's font, kept in
 * DialogState and used again by MapDialogRect. Creating windows and sending messages runs
 * application code, so the dialog may be gone after each such step and is tested for that.
 */
#include <algorithm>

#include "user32/dialog.h"

namespace winplat::user {
namespace {

// The predefined classes that templates name by ordinal 0x80 to 0x85.
LPCWSTR ClassOf(const SzOrOrd& c) {
    static const char16_t* const kNames[] = {u"Button",  u"Edit",      u"Static",
                                             u"ListBox", u"ScrollBar", u"ComboBox"};
    // A name is returned as a pointer into c, which must outlive its use. Ordinal 0x81 gives Edit;
    // one outside the range is passed on as a class atom.
    if (!c.isOrdinal) return c.text.c_str();
    if (c.ordinal >= 0x80 && c.ordinal <= 0x85) return kNames[c.ordinal - 0x80];
    return MAKEINTATOM(c.ordinal);
}

LONG Scale(LONG v, LONG unit, LONG per) {
    // Rounds to the nearest, halves away from zero, with a 64-bit product so that it cannot
    // overflow. For v 5, unit 7, per 4: 35 + 2 = 37, divided by 4 gives 9; v -5 gives -9.
    LONGLONG n = static_cast<LONGLONG>(v) * unit;
    return static_cast<LONG>(n >= 0 ? (n + per / 2) / per : -((-n + per / 2) / per));
}

RECT MapUnits(SIZE u, short x, short y, short cx, short cy) {
    // Size and position are scaled separately, so equal template widths give equal pixel widths
    // wherever the control stands. With u.cx 7, x 2 and cx 1 the left is 4 and the right 4 + 2 =
    // 6, while scaling the right edge 3 directly would give 5.
    LONG left = Scale(x, u.cx, 4), top = Scale(y, u.cy, 8);
    return {left, top, left + Scale(cx, u.cx, 4), top + Scale(cy, u.cy, 8)};
}

bool IsDefaultButton(const Window* c) {
    return c->cls && c->cls->system && c->cls->name == u"Button" &&
           (c->style & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
}

bool CreateControls(Window* dlg, const DialogTemplate& t, HINSTANCE inst) {
    DialogState* d = DialogOf(dlg);
    for (const ItemTemplate& it : t.items) {
        // A numbered title is handed over in the resource form: 0xFFFF, the number, then a null.
        WCHAR ordinal[3] = {0xFFFF, it.title.ordinal, 0};
        LPCWSTR title = it.title.isOrdinal ? ordinal : it.title.text.c_str();
        RECT r = MapUnits(d->units, it.x, it.y, it.cx, it.cy);
        // WS_EX_NOPARENTNOTIFY keeps the dialog from getting WM_PARENTNOTIFY for each control made
        // or destroyed.
        HWND c =
            CreateWindowExW(it.exStyle | WS_EX_NOPARENTNOTIFY, ClassOf(it.cls), title,
                            it.style | WS_CHILD, r.left, r.top, r.right - r.left, r.bottom - r.top,
                            dlg->handle, reinterpret_cast<HMENU>(static_cast<UINT_PTR>(it.id)),
                            inst, const_cast<BYTE*>(it.data));
        // Tested before d is used again, because the control's creation can run code that destroys
        // the dialog.
        if (dlg->dead) return false;
        if (!c) {
            // With DS_NOFAILCREATE a control that cannot be made is skipped; otherwise the whole
            // dialog fails.
            if (t.style & DS_NOFAILCREATE) continue;
            return false;
        }
        Window* cw = Find(c);
        if (d->font) SendMessageW(c, WM_SETFONT, reinterpret_cast<WPARAM>(d->font), FALSE);
        // If the template marks several default buttons, the last one created gives the id.
        if (cw && !cw->dead && IsDefaultButton(cw)) d->defId = it.id;
        if (dlg->dead) return false;
    }
    return true;
}

// The window rectangle of a dialog: the template's client box in the
// owner's client coordinates (the screen's with DS_ABSALIGN or no owner).
RECT DialogRect(const DialogTemplate& t, DWORD style, DWORD exStyle, SIZE u, Window* parent) {
    // This Window has no handle and is not linked anywhere; it only carries the styles from which
    // Insets works out the frame.
    Window probe;
    probe.style = style;
    probe.exStyle = exStyle;
    RECT in = Insets(&probe);
    RECT r = MapUnits(u, t.x, t.y, t.cx, t.cy);
    // The frame is added to the size alone. The template's position therefore becomes the window's
    // corner, not the client area's.
    r.right += in.left + in.right;
    r.bottom += in.top + in.bottom;
    if (style & WS_CHILD) return r;
    POINT o{0, 0};
    if (parent && !(t.style & DS_ABSALIGN)) o = ClientOrigin(parent);
    if (t.style & DS_CENTER) {
        RECT area{0, 0, S().metrics[SM_CXSCREEN], S().metrics[SM_CYSCREEN]};
        if (parent) area = ScreenRect(parent);
        // The template position is subtracted so that it cancels out in OffsetRect. In an area
        // 1000 wide, a dialog 200 wide with r.left 10 gets o.x = 400 - 10 = 390 and ends at 400.
        o = {(area.left + area.right - (r.right - r.left)) / 2 - r.left,
             (area.top + area.bottom - (r.bottom - r.top)) / 2 - r.top};
    }
    OffsetRect(&r, o.x, o.y);
    return r;
}

Window* MakeDialogWindow(HINSTANCE inst, const DialogTemplate& t, HWND parent, DLGPROC proc,
                         const TemplateKey& key, bool modal) {
    // The font comes first because the units, and through them each size, depend on it. Until
    // DialogState takes it over, each failing path has to delete it.
    HFONT font = (t.style & DS_SETFONT) ? DialogFont(t.face, t.points) : nullptr;
    if ((t.style & DS_SETFONT) && !font) return nullptr;
    SIZE units = font ? FontUnits(font) : SystemUnits();
    if (!units.cx || !units.cy) {
        if (font) DeleteObject(font);
        return nullptr;
    }
    // The window starts hidden whatever the template says; CreateFromTemplate shows it after
    // WM_INITDIALOG.
    DWORD style = t.style & ~WS_VISIBLE;
    DWORD exStyle = t.exStyle;
    if (t.style & DS_MODALFRAME) exStyle |= WS_EX_DLGMODALFRAME;
    if (t.style & DS_CONTROL) exStyle |= WS_EX_CONTROLPARENT;
    Window* p = parent ? Find(parent) : nullptr;
    RECT r = DialogRect(t, style, exStyle, units, p);
    // The dialog class goes by its name; its atom is the register's own.
    LPCWSTR cls = t.cls.isOrdinal || !t.cls.text.empty() ? ClassOf(t.cls) : u"#32770";
    // 0x8002 is 32770, the number in the class name.
    if (t.cls.isOrdinal && t.cls.ordinal == 0x8002) cls = u"#32770";
    HWND h = CreateWindowExW(exStyle, cls, t.title.c_str(), style, r.left, r.top, r.right - r.left,
                             r.bottom - r.top, parent, nullptr, inst, nullptr);
    Window* w = h ? Find(h) : nullptr;
    if (!w) {
        if (font) DeleteObject(font);
        return nullptr;
    }
    // A custom class must reserve room for the dialog procedure and its result. The error is set
    // last, since destroying the window can change it.
    if (w->extra.size() < DLGWINDOWEXTRA) {
        DestroyWindow(h);
        if (font) DeleteObject(font);
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto d = std::make_shared<DialogState>();
    // WM_SETFONT later replaces font only, so ownFont still names the font made here.
    d->font = d->ownFont = font;
    d->units = units;
    d->modal = modal;
    d->key = key;
    w->dialog = d;
    // Stored only after the window exists. The extra bytes start as zero, so WM_NCCREATE,
    // WM_CREATE and the other creation messages do not reach the dialog procedure.
    SetWindowLongPtrW(h, DWLP_DLGPROC, reinterpret_cast<LONG_PTR>(proc));
    return w;
}

// The key scripts match: a number (IS_INTRESOURCE or "#123") or a name.
TemplateKey KeyOf(HINSTANCE inst, LPCWSTR name) {
    TemplateKey key{inst, 0, {}};
    if (IS_INTRESOURCE(name)) {
        key.number = static_cast<WORD>(reinterpret_cast<uintptr_t>(name));
        return key;
    }
    unsigned long n = 0;
    bool digits = name[0] == u'#' && name[1];
    for (LPCWSTR p = name + 1; digits && *p; ++p) {
        // "#123" gives 123, while "#", "#12a" and "#70000" stay names. The limit on n stops the
        // loop soon after it passes 0xFFFF, so a long row of digits cannot overflow.
        digits = *p >= u'0' && *p <= u'9' && n <= 0xFFFF;
        n = n * 10 + static_cast<unsigned long>(*p - u'0');
    }
    if (digits && n <= 0xFFFF)
        key.number = static_cast<WORD>(n);
    else
        key.name = name;
    return key;
}

// FindResourceW sets the error of a missing template.
HWND FromResource(HINSTANCE inst, LPCWSTR name, HWND parent, DLGPROC proc, LPARAM param,
                  bool modal) {
    if (!name) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HRSRC res = FindResourceW(inst, name, RT_DIALOG);
    HGLOBAL data = res ? LoadResource(inst, res) : nullptr;
    auto* tpl = data ? static_cast<const DLGTEMPLATE*>(LockResource(data)) : nullptr;
    if (!tpl) return nullptr;
    // The resource's size goes along as the limit for ParseTemplate.
    return CreateFromTemplate(inst, tpl, SizeofResource(inst, res), parent, proc, param,
                              KeyOf(inst, name), modal);
}

}  // namespace

// Null for no window, a dead one or one that is not a dialog, so callers need this one test.
DialogState* DialogOf(Window* w) { return w && !w->dead ? w->dialog.get() : nullptr; }

Window* DialogParentOf(Window* control) {
    Window* p = control ? control->parent : nullptr;
    return p && DialogOf(p) ? p : nullptr;
}

void NotifyParent(Window* control, WORD code) {
    // A dead control or one without a parent sends nothing.
    if (!control->parent || control->dead) return;
    Send(control->parent, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(control->id), code),
         reinterpret_cast<LPARAM>(control->handle));
}

// Creation: the window, WM_SETFONT to it, the controls in template order
// each followed by its WM_SETFONT, then WM_INITDIALOG; TRUE from it puts the
// focus on the control it names.
HWND CreateFromTemplate(HINSTANCE inst, const DLGTEMPLATE* tpl, size_t size, HWND parent,
                        DLGPROC proc, LPARAM param, const TemplateKey& key, bool modal) {
    DialogTemplate t;
    if (!tpl || !ParseTemplate(tpl, size, &t)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    Window* w = MakeDialogWindow(inst, t, parent, proc, key, modal);
    if (!w) return nullptr;
    Hold hold(w);
    // A shared copy keeps the state readable even if a handler destroys the window.
    std::shared_ptr<DialogState> d = w->dialog;
    if (d->font) Send(w, WM_SETFONT, reinterpret_cast<WPARAM>(d->font), FALSE);
    if (w->dead || !CreateControls(w, t, inst)) {
        // Destroying the half-built dialog runs handlers that may change the last error, so the
        // cause of the failure is saved and put back.
        DWORD err = GetLastError();
        if (!w->dead) DestroyWindow(w->handle);
        SetLastError(err);
        return nullptr;
    }
    HWND first = GetNextDlgTabItem(w->handle, nullptr, FALSE);
    LRESULT focus = Send(w, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param);
    if (w->dead) return nullptr;
    // FALSE from WM_INITDIALOG means the procedure has dealt with the focus itself. The control is
    // looked up again because the procedure may have destroyed it.
    if (focus && first && IsWindow(first))
        SendMessageW(w->handle, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(first), TRUE);
    // The template's WS_VISIBLE decides, as the window's own bit was removed. A dialog ended
    // during WM_INITDIALOG is not shown.
    if (!w->dead && (t.style & WS_VISIBLE) && !d->ended) ShowWindow(w->handle, SW_SHOWNORMAL);
    return w->dead ? nullptr : w->handle;
}

void RegisterDialogClasses() {
    static bool done = false;
    if (done) return;
    // Set before registering, so that later or nested calls do nothing.
    done = true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = DefDlgProcW;
    // The extra bytes that DefDlgProcW and MakeDialogWindow require.
    wc.cbWndExtra = DLGWINDOWEXTRA;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // A class background may be a system colour number plus one instead of a brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_3DFACE + 1));
    wc.lpszClassName = u"#32770";
    RegisterSystemClass(wc);
    RegisterButtonClass();
    RegisterEditClass();
    RegisterStaticClass();
    RegisterScrollBarClass();
    RegisterListBoxClasses();
    RegisterComboBoxClass();
}

}  // namespace winplat::user

using namespace winplat::user;

WINBASEAPI HWND WINAPI CreateDialogIndirectParamW(HINSTANCE hInstance, LPCDLGTEMPLATEW lpTemplate,
                                                  HWND hWndParent, DLGPROC lpDialogFunc,
                                                  LPARAM dwInitParam) {
    if (hWndParent && !Check(hWndParent)) return nullptr;
    // A template in memory comes without a length, so kUnsized stands where a resource gives its
    // size. Its key has number 0 and no name.
    return CreateFromTemplate(hInstance, lpTemplate, kUnsized, hWndParent, lpDialogFunc,
                              dwInitParam, TemplateKey{hInstance, 0, {}}, false);
}

// 0 for an invalid owner, -1 when the dialog cannot be made.
WINBASEAPI INT_PTR WINAPI DialogBoxIndirectParamW(HINSTANCE hInstance,
                                                  LPCDLGTEMPLATEW hDialogTemplate, HWND hWndParent,
                                                  DLGPROC lpDialogFunc, LPARAM dwInitParam) {
    if (hWndParent && !Check(hWndParent)) return 0;
    HWND h = CreateFromTemplate(hInstance, hDialogTemplate, kUnsized, hWndParent, lpDialogFunc,
                                dwInitParam, TemplateKey{hInstance, 0, {}}, true);
    if (!h) return -1;
    // The owner is read back from the window, because creation raises hWndParent to its top-level
    // ancestor. If the caller passes a button, its main window is the owner.
    return RunModal(h, GetWindow(h, GW_OWNER), IDCANCEL);
}

// Templates from the instance's RT_DIALOG resources, by number or name.
WINBASEAPI HWND WINAPI CreateDialogParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName,
                                          HWND hWndParent, DLGPROC lpDialogFunc,
                                          LPARAM dwInitParam) {
    if (hWndParent && !Check(hWndParent)) return nullptr;
    return FromResource(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam, false);
}

// 0 for an invalid owner, -1 when the template is missing or the dialog
// cannot be made.
WINBASEAPI INT_PTR WINAPI DialogBoxParamW(HINSTANCE hInstance, LPCWSTR lpTemplateName,
                                          HWND hWndParent, DLGPROC lpDialogFunc,
                                          LPARAM dwInitParam) {
    if (hWndParent && !Check(hWndParent)) return 0;
    HWND h = FromResource(hInstance, lpTemplateName, hWndParent, lpDialogFunc, dwInitParam, true);
    // The failure value differs from the 0 of a bad owner, so the caller can tell the two apart.
    if (!h) return -1;
    return RunModal(h, GetWindow(h, GW_OWNER), IDCANCEL);
}

WINBASEAPI BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect) {
    Window* w = Check(hDlg);
    DialogState* d = DialogOf(w);
    if (!d || !lpRect) {
        // A null rectangle on a valid dialog is a bad parameter; without a dialog the handle is to
        // blame.
        SetLastError(d ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    // Horizontal units are quarters of the base width, vertical ones eighths of the base height.
    // With units of 8 by 16, a left of 10 becomes 20 and a top of 10 also 20.
    lpRect->left = Scale(lpRect->left, d->units.cx, 4);
    lpRect->right = Scale(lpRect->right, d->units.cx, 4);
    lpRect->top = Scale(lpRect->top, d->units.cy, 8);
    lpRect->bottom = Scale(lpRect->bottom, d->units.cy, 8);
    return TRUE;
}

WINBASEAPI LONG WINAPI GetDialogBaseUnits(void) {
    // Takes the system's units, not those of a particular dialog: width in the low word, height in
    // the high word.
    SIZE u = SystemUnits();
    return MAKELONG(u.cx, u.cy);
}
