/*
 * Keeps an update box and an erase flag for each window and turns them into WM_PAINT and
 * WM_ERASEBKGND. Mark adds to or takes from the box and passes the matching parts down to the
 * children. The box is then served either by the message queue, through NextToPaint, or at once by
 * RedrawWindow. BeginPaint hands the box to the painter and clears it, with the DC coming from the
 * installed hooks. Handlers may destroy windows, so code that sends messages holds them and tests
 * the dead flag.
 */
#include <algorithm>

#include "user32/paint_hooks.h"
#include "user32/window.h"

namespace winplat::user {
namespace {

PaintHooks& Hooks() {
    static PaintHooks hooks{};
    return hooks;
}

enum class Kids { ByStyle, All, None };

bool Includes(const Window* w, Kids kids) {
    return kids == Kids::All || (kids == Kids::ByStyle && !(w->style & WS_CLIPCHILDREN));
}

// What remains of the update box after taking r away, as a box.
void Subtract(RECT& u, const RECT& r) {
    // A box can shrink only where r spans its full height or width and reaches an edge. From
    // (0,0,100,50), taking (0,0,30,50) moves the left edge to 30, but taking (20,0,30,50) would
    // leave two pieces, so the box stays whole.
    if (r.top <= u.top && r.bottom >= u.bottom) {
        if (r.left <= u.left && r.right > u.left) u.left = std::min(r.right, u.right);
        if (r.right >= u.right && r.left < u.right) u.right = std::max(r.left, u.left);
    }
    if (r.left <= u.left && r.right >= u.right) {
        if (r.top <= u.top && r.bottom > u.top) u.top = std::min(r.bottom, u.bottom);
        if (r.bottom >= u.bottom && r.top < u.bottom) u.bottom = std::max(r.top, u.top);
    }
    if (IsRectEmpty(&u)) SetRectEmpty(&u);
}

void Mark(Window* w, const RECT* rc, bool invalidate, bool erase, Kids kids);

// Marks the children's parts of r (client coordinates of w) as kids says.
// Siblings never touch each other.
void MarkChildren(Window* w, const RECT& r, bool invalidate, bool erase, Kids kids) {
    if (!Includes(w, kids)) return;
    // All is handed down unchanged, while ByStyle lets each child's own WS_CLIPCHILDREN decide
    // about the level below it.
    Kids next = kids == Kids::All ? Kids::All : Kids::ByStyle;
    for (Window* c : w->children) {
        RECT part;
        if (!(c->style & WS_VISIBLE) || !IntersectRect(&part, &r, &c->rect)) continue;
        RECT in = Insets(c);
        // From the parent's client coordinates to the child's: for a child at (10,20) with insets
        // of 2, the parent's point (15,30) becomes (3,8).
        OffsetRect(&part, -(c->rect.left + in.left), -(c->rect.top + in.top));
        Mark(c, &part, invalidate, erase, next);
    }
}

// Invalidates (or validates) a client rectangle of w, and the children's
// parts of it as kids says.
void Mark(Window* w, const RECT* rc, bool invalidate, bool erase, Kids kids) {
    // Hidden windows collect no damage, but they can still be validated.
    if (invalidate && !Visible(w)) return;
    RECT client = ClientSize(w);
    RECT r;
    if (!IntersectRect(&r, rc ? rc : &client, &client)) return;
    if (invalidate) {
        // The union is again one box, so two distant corners also mark what lies between them. An
        // erase request stays set until the box is emptied or the erase is carried out.
        UnionRect(&w->update, &w->update, &r);
        w->erase = w->erase || erase;
    } else {
        Subtract(w->update, r);
        if (IsRectEmpty(&w->update)) w->erase = false;
    }
    MarkChildren(w, r, invalidate, erase, kids);
}

// A window without WS_CLIPCHILDREN draws over its children: their parts
// under the box it is about to paint or erase are painted again after it.
// The box may hold more than was invalidated, and children painted since.
void RepaintCovered(Window* w, const RECT& box, bool erase) {
    MarkChildren(w, box, true, erase, Kids::ByStyle);
}

void MarkAll(const RECT* rc, bool invalidate, bool erase, Kids kids) {
    for (Window* t : std::vector<Window*>(S().topLevel)) Mark(t, rc, invalidate, erase, kids);
}

void Paint(Window* w, Kids kids) {
    Hold hold(w);
    if (Visible(w) && !IsRectEmpty(&w->update)) Send(w, WM_PAINT, 0, 0);
    if (w->dead || !Includes(w, kids)) return;
    // The children are held as a list of their own, because a WM_PAINT handler may destroy some of
    // them or change the window's child list during the walk.
    HoldAll held(w->children);
    for (Window* c : held.list())
        if (!c->dead) Paint(c, kids);
}

void EraseNow(Window* w) {
    if (!w->erase || !Visible(w)) return;
    // Cleared before the message goes out, so a handler that calls GetUpdateRect does not start
    // the same erase again. The update box itself stays, and WM_PAINT is still due.
    w->erase = false;
    // A copy, because the handler may change the update box while the covered children still have
    // to be marked from the old one.
    RECT box = w->update;
    const PaintHooks& h = Hooks();
    HDC dc = h.beginPaint ? h.beginPaint(w->handle, &box) : nullptr;
    Hold hold(w);
    Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    if (dc && h.endPaint) h.endPaint(w->handle, dc);
    if (!w->dead) RepaintCovered(w, box, true);
}

// A hidden window rules out its whole subtree. With a filter the search still goes down through
// windows that do not match, since the wanted one may lie below them.
Window* FirstToPaint(Window* w, Window* filter) {
    if (!(w->style & WS_VISIBLE)) return nullptr;
    if (!IsRectEmpty(&w->update) && (!filter || filter == w)) return w;
    for (Window* c : w->children)
        if (Window* p = FirstToPaint(c, filter)) return p;
    return nullptr;
}

}  // namespace

void SetPaintHooks(const PaintHooks& hooks) { Hooks() = hooks; }
const PaintHooks& GetPaintHooks() { return Hooks(); }

void Invalidate(Window* w, const RECT* rc, bool erase) {
    // For the desktop the rectangle is dropped and every top-level window is marked whole,
    // children included.
    if (IsDesktop(w))
        MarkAll(nullptr, true, erase, Kids::All);
    else
        Mark(w, rc, true, erase, Kids::ByStyle);
}

void ClearUpdate(Window* w) {
    SetRectEmpty(&w->update);
    w->erase = false;
}

// Parents before their children, top-level windows in z-order.
Window* NextToPaint(Window* filter) {
    for (Window* t : S().topLevel)
        if (Window* p = FirstToPaint(t, filter)) return p;
    return nullptr;
}

}  // namespace winplat::user

using namespace winplat::user;

WINBASEAPI BOOL WINAPI InvalidateRect(HWND hWnd, const RECT* lpRect, BOOL bErase) {
    return RedrawWindow(hWnd, lpRect, nullptr, RDW_INVALIDATE | (bErase ? RDW_ERASE : 0));
}

WINBASEAPI BOOL WINAPI ValidateRect(HWND hWnd, const RECT* lpRect) {
    return RedrawWindow(hWnd, lpRect, nullptr, RDW_VALIDATE);
}

WINBASEAPI BOOL WINAPI GetUpdateRect(HWND hWnd, LPRECT lpRect, BOOL bErase) {
    Window* w = Check(hWnd);
    if (!w) return FALSE;
    if (bErase) EraseNow(w);
    if (lpRect) *lpRect = w->update;
    return !IsRectEmpty(&w->update);
}

WINBASEAPI BOOL WINAPI UpdateWindow(HWND hWnd) {
    return RedrawWindow(hWnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Regions are not kept: an update region stands for its whole client area.
WINBASEAPI BOOL WINAPI RedrawWindow(HWND hWnd, const RECT* lprcUpdate, HRGN hrgnUpdate,
                                    UINT flags) {
    // A null handle is valid and stands for all top-level windows, unlike a handle that fails the
    // check.
    Window* w = hWnd ? Check(hWnd) : nullptr;
    if (hWnd && !w) return FALSE;
    const RECT* rc = hrgnUpdate ? nullptr : lprcUpdate;
    Kids kids = (flags & RDW_ALLCHILDREN)  ? Kids::All
                : (flags & RDW_NOCHILDREN) ? Kids::None
                                           : Kids::ByStyle;
    bool all = !w || IsDesktop(w);
    if (flags & (RDW_INVALIDATE | RDW_VALIDATE)) {
        bool inv = flags & RDW_INVALIDATE;
        bool erase = inv && (flags & RDW_ERASE);
        if (all)
            MarkAll(rc, inv, erase, kids);
        else
            Mark(w, rc, inv, erase, kids);
    }
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        std::vector<Window*> roots = all ? S().topLevel : std::vector<Window*>{w};
        HoldAll held(roots);
        for (Window* r : held.list()) {
            if (r->dead) continue;
            // RDW_UPDATENOW wins over RDW_ERASENOW, as BeginPaint does the pending erase during
            // WM_PAINT.
            if (flags & RDW_UPDATENOW)
                Paint(r, kids);
            else
                EraseNow(r);
        }
    }
    return TRUE;
}

WINBASEAPI HDC WINAPI BeginPaint(HWND hWnd, LPPAINTSTRUCT lpPaint) {
    Window* w = Check(hWnd);
    if (!w) return nullptr;
    if (!lpPaint) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    *lpPaint = PAINTSTRUCT{};
    lpPaint->rcPaint = w->update;
    bool erase = w->erase;
    // The box is cleared before any handler runs, so what the erase handler invalidates is kept
    // for a later WM_PAINT instead of being wiped.
    ClearUpdate(w);
    RepaintCovered(w, lpPaint->rcPaint, erase);
    const PaintHooks& h = GetPaintHooks();
    lpPaint->hdc = h.beginPaint ? h.beginPaint(hWnd, &lpPaint->rcPaint) : nullptr;
    if (erase) {
        Hold hold(w);
        // A handler returning 0 did not erase, and fErase then tells the painter to do it.
        lpPaint->fErase = Send(w, WM_ERASEBKGND, reinterpret_cast<WPARAM>(lpPaint->hdc), 0) == 0;
    }
    return lpPaint->hdc;
}

WINBASEAPI BOOL WINAPI EndPaint(HWND hWnd, const PAINTSTRUCT* lpPaint) {
    if (!lpPaint) return FALSE;
    const PaintHooks& h = GetPaintHooks();
    // Nothing is validated here, since BeginPaint has already done that; the DC goes back to the
    // hooks that supplied it.
    if (lpPaint->hdc && h.endPaint) h.endPaint(hWnd, lpPaint->hdc);
    return TRUE;
}
