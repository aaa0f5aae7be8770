// ctlx50JPExtBmp, the page-layout preview: painting with the sheet's
// context, and dragging the watermark within the page box.
#include <initializer_list>

#include "preview/figures.h"
#include "preview/preview.h"

namespace ctls {

// Made at the first call and then the same object for every preview of the process, so a value one
// window leaves here is seen by the next.
PreviewShared& Preview() {
    static PreviewShared shared;
    return shared;
}

void ReleasePreviewCursors() {
    PreviewShared& s = Preview();
    // Both slots go back to null, so a later ShowCursorNamed would load the cursor again rather
    // than use a destroyed one.
    for (HCURSOR* c : {&s.dragCursor, &s.dropCursor}) {
        if (*c) DestroyCursor(*c);
        *c = nullptr;
    }
}

namespace {

// A single watermark with a text can be dragged.
bool Draggable(const UICONTEXT* uc) {
    // The tests run from left to right, each guarding the next access. The mouse handlers rely on
    // this before they touch the watermark records.
    return uc && uc->ucEditWatermark && uc->ucWatermarkDraw && uc->ucEditWatermark->wrText[0] &&
           !uc->ucWatermarkDraw->bTile;
}

POINT PointOf(LPARAM lParam) {
    // The casts keep the sign: a low word of 0xFFFB is -5, not 65531, for a pointer left of the
    // window.
    return {static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
}

// The library's cursors are loaded once and kept until the last detach.
void ShowCursorNamed(HCURSOR& slot, LPCWSTR name) {
    if (!slot) slot = LoadCursorW(Library().instance, name);
    if (slot) SetCursor(slot);
}

// Ends a drag and gives the pointer back its freedom.
void EndDrag() {
    PreviewShared& s = Preview();
    s.dragging = false;
    // The clip is lifted only when a drag set it, so a plain button release leaves the pointer's
    // confinement alone.
    if (s.dragWindow) ClipCursor(nullptr);
    s.dragWindow = nullptr;
}

// Needs an edit record; its callers have passed Draggable.
POINT MarkAnchor(const UICONTEXT* uc) {
    BYTE anchor = uc->ucEditWatermark->wrAnchor;
    return AnchorPoint(uc->ucPvPageRect, anchor < WM_ANCHOR_COUNT ? anchor : WM_ANCHOR_CENTRE);
}

void OnButtonDown(HWND hwnd, POINT p) {
    PUICONTEXT uc = PreviewContext(hwnd);
    if (!Draggable(uc)) return;
    // A press beside the mark starts nothing and ends a drag still marked as running.
    if (!PtInRect(&uc->ucPvMarkRect, p)) {
        EndDrag();
        return;
    }
    PreviewShared& s = Preview();
    s.dragging = true;
    s.dragWindow = hwnd;
    // DragTo measures the next move from here, so the mark moves with the pointer and does not
    // jump to it.
    s.lastX = static_cast<SHORT>(p.x);
    s.lastY = static_cast<SHORT>(p.y);
    ShowCursorNamed(s.dragCursor, TEXT("WM_DRAG"));
    RECT clip = uc->ucPvPageRect;
    // ClipCursor wants screen coordinates; the rectangle is converted as its two corner points.
    MapWindowPoints(hwnd, nullptr, reinterpret_cast<POINT*>(&clip), 2);
    ClipCursor(&clip);
}

// The old mark and the new drawing box with the anchor point, 3 pixels
// around.
void InvalidateMove(HWND hwnd, const UICONTEXT* uc, const RECT& oldMark) {
    RECT r;
    UnionRect(&r, &uc->ucPvDrawRect, &oldMark);
    POINT a = MarkAnchor(uc);
    // One pixel in size, because UnionRect ignores an empty rectangle and the anchor would be
    // lost.
    RECT anchor{a.x, a.y, a.x + 1, a.y + 1};
    UnionRect(&r, &r, &anchor);
    InflateRect(&r, 3, 3);
    InvalidateRect(hwnd, &r, TRUE);
    // Paints at once. The painter measures the mark anew, which brings ucPvMarkRect up to date;
    // DragTo itself moves only the drawing box.
    UpdateWindow(hwnd);
}

void DragTo(HWND hwnd, UICONTEXT* uc, POINT p) {
    PreviewShared& s = Preview();
    if (s.dragCursor) SetCursor(s.dragCursor);
    // Only the step since the last message counts: from 100 to 107 moves the box by 7.
    SHORT dx = static_cast<SHORT>(static_cast<SHORT>(p.x) - s.lastX);
    SHORT dy = static_cast<SHORT>(static_cast<SHORT>(p.y) - s.lastY);
    const RECT oldMark = uc->ucPvMarkRect;
    OffsetRect(&uc->ucPvDrawRect, dx, dy);
    s.lastX = static_cast<SHORT>(p.x);
    s.lastY = static_cast<SHORT>(p.y);
    if (dx || dy) {
        WMDRAWREC* d = uc->ucWatermarkDraw;
        // The origin is where the drawing box would lie at offset 0, so a box at 130 with its
        // origin at 100 gives lX 30. The record gets the pixels for the painter, the edit record
        // the converted position.
        d->lX = uc->ucPvDrawRect.left - uc->ucPvOriginRect.left;
        d->lY = uc->ucPvDrawRect.top - uc->ucPvOriginRect.top;
        uc->ucEditWatermark->wrPosX = DraggedPosition(d->lX, s.scale);
        uc->ucEditWatermark->wrPosY = DraggedPosition(d->lY, s.scale);
        InvalidateMove(hwnd, uc, oldMark);
    }
    // Posted even when the step was 0, and without waiting for the parent to handle it.
    PostMessageW(GetParent(hwnd), ZCN_WATERMARKMOVED,
                 static_cast<WPARAM>(static_cast<WORD>(GetDlgCtrlID(hwnd))), 0);
}

void OnMouseMove(HWND hwnd, POINT p) {
    PUICONTEXT uc = PreviewContext(hwnd);
    if (!Draggable(uc)) return;
    PreviewShared& s = Preview();
    // A drag that belongs to another preview counts as plain hovering here.
    if (s.dragging && s.dragWindow == hwnd)
        DragTo(hwnd, uc, p);
    else if (PtInRect(&uc->ucPvMarkRect, p))
        ShowCursorNamed(s.dropCursor, TEXT("WM_DROP"));
}

void OnButtonUp(HWND hwnd, POINT p) {
    // Comes before the context is looked at, so the pointer is freed even when there is none.
    EndDrag();
    PUICONTEXT uc = PreviewContext(hwnd);
    if (Draggable(uc) && PtInRect(&uc->ucPvMarkRect, p))
        ShowCursorNamed(Preview().dropCursor, TEXT("WM_DROP"));
}

bool AllZero(const RECT& r) { return !r.left && !r.top && !r.right && !r.bottom; }

void OnPaint(HWND hwnd) {
    PUICONTEXT uc = PreviewContext(hwnd);
    PAINTSTRUCT ps;
    if (HDC dc = BeginPaint(hwnd, &ps)) {
        // The layout code is read into the shared buffer just before PaintPreview parses it.
        ControlText(hwnd, Preview().text);
        PaintPreview(hwnd, dc, uc);
        auto again = reinterpret_cast<HWND>(GetWindowLongPtrW(hwnd, kPvRepaint));
        // Painting this preview also marks the listed window for repainting, without erasing it.
        if (GetWindowWord(hwnd, kPvRepaintCount) && again) InvalidateRect(again, nullptr, FALSE);
        EndPaint(hwnd, &ps);
    }
    // Waits until after the paint, which sets ucPvDrawRect. All zeros means that no origin has
    // been taken: a box at 130 with lX 30 gives 100, which then stays fixed while the box is
    // dragged.
    if (uc && uc->ucWatermarkDraw && AllZero(uc->ucPvOriginRect)) {
        uc->ucPvOriginRect = uc->ucPvDrawRect;
        OffsetRect(&uc->ucPvOriginRect, -uc->ucWatermarkDraw->lX, -uc->ucWatermarkDraw->lY);
    }
}

// Keeps the count and the first window.
void SetRepaintList(HWND hwnd, WPARAM count, const HWND* windows) {
    // A count of 0 or a null list clears both fields. Larger counts are held at 65,535 to fit the
    // word.
    bool any = count && windows;
    SetWindowWord(hwnd, kPvRepaintCount,
                  any ? static_cast<WORD>(count > 0xFFFF ? 0xFFFF : count) : 0);
    SetWindowLongPtrW(hwnd, kPvRepaint, any ? reinterpret_cast<LONG_PTR>(windows[0]) : 0);
}

}  // namespace
}  // namespace ctls

using namespace ctls;

LRESULT CALLBACK ZmlExtBmpWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_CREATE: {
        LONG style = static_cast<LONG>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->style);
        SetWindowLongW(hwnd, kPvStyle, style);
        SetWindowWord(hwnd, kPvRepaintCount, 0);
        // A disabled window gets no mouse input, so only previews with ZSS_CLICK can be dragged
        // in.
        if (!(style & ZSS_CLICK)) EnableWindow(hwnd, FALSE);
        return 0;
    }
    case WM_DESTROY:
        // Without this, a window destroyed during its drag would leave the pointer confined.
        if (Preview().dragWindow == hwnd) EndDrag();
        break;
    case WM_PAINT: OnPaint(hwnd); return 0;
    // Nothing is erased here; the background is left to the painter.
    case WM_ERASEBKGND: return 0;
    case WM_MOUSEMOVE: OnMouseMove(hwnd, PointOf(lParam)); break;
    case WM_LBUTTONDOWN: OnButtonDown(hwnd, PointOf(lParam)); break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP: OnButtonUp(hwnd, PointOf(lParam)); break;
    case ZCM_SETREPAINTLIST:
        SetRepaintList(hwnd, wParam, reinterpret_cast<const HWND*>(lParam));
        return 0;
    // The pointer is stored as it comes and is not freed here, so the context has to outlive its
    // use by the window.
    case ZCM_SETCONTEXT: SetWindowLongPtrW(hwnd, kPvContext, lParam); return 0;
    default: break;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}
