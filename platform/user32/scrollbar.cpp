/*
 * Implements the scroll bar control, along with the geometry and position rules that a window's
 * own bars share. Mouse and keyboard input does not move the position: ScrollBarProc reports it to
 * the parent through Tell, and the position changes when somebody sets it by message. A drag runs
 * from Press through Drag to Release, with the held part, the grab offset and the tracking
 * position kept in the control's state. ThumbOf turns a position into pixels and ThumbPos turns
 * pixels back into a position.
 */
#include <algorithm>

#include "user32/dialog.h"

namespace winplat::user {
namespace {

struct Thumb {
    int start;
    int size;
};

// The highest position is the one at which the last page still fits: with range 0 to 99 and page
// 10 it is 90. A page of 0 or 1 allows the full range, and the result is never below min.
int MaxPos(const ScrollBar& b) {
    int page = b.page ? static_cast<int>(b.page) - 1 : 0;
    return std::max(b.min, b.max - page);
}

// The thumb along a bar: arrows of size arrow at both ends, the thumb in the
// track between them (size 0 when the track is too short for one).
Thumb ThumbOf(const ScrollBar& b, int length, int arrow) {
    int track = length - 2 * arrow;
    // Both ends of the range count, hence the added 1. The wide type keeps a range across all of
    // int from overflowing.
    long long span = static_cast<long long>(b.max) - b.min + 1;
    int size = S().metrics[SM_CXHTHUMB];
    // The thumb covers the share of the track that the page has of the range, but at least 8
    // pixels. Without a page it keeps the fixed metric size.
    if (b.page) size = static_cast<int>(std::max<long long>(track * (long long)b.page / span, 8));
    if (size > track) return {arrow, 0};
    int range = MaxPos(b) - b.min;
    // For length 200, arrows of 16, range 0 to 99 and page 10, the track is 168 and the thumb 16.
    // Position 45 of 90 then puts the start at 16 + 152 * 45 / 90 = 92.
    int start = arrow + (range > 0 ? static_cast<int>((long long)(track - size) *
                                                      (ClampScrollPos(b, b.pos) - b.min) / range)
                                   : 0);
    return {start, size};
}

struct ScrollCtl {
    ScrollBar bar;
    int part = -1;  // the part held down, or -1
    int grab = 0;   // where in the thumb it was taken
};

bool Vertical(const Window* w) { return (w->style & SBS_VERT) != 0; }

int Length(const Window* w) {
    RECT r = ClientSize(w);
    return Vertical(w) ? r.bottom : r.right;
}

int Arrow(const Window* w) {
    RECT r = ClientSize(w);
    int thick = Vertical(w) ? r.right : r.bottom;
    // Arrows are square until two of them no longer fit; a bar 16 thick and 20 long gets arrows of
    // 10.
    return std::min(thick, Length(w) / 2);
}

// The message has 16 bits for the position, so 70000 arrives as 4464. The full value can be read
// through SBM_GETSCROLLINFO.
void Tell(Window* w, int code, int pos) {
    if (!w->parent) return;
    Send(w->parent, Vertical(w) ? WM_VSCROLL : WM_HSCROLL,
         MAKEWPARAM(static_cast<WORD>(code), static_cast<WORD>(pos)),
         reinterpret_cast<LPARAM>(w->handle));
}

int Along(const Window* w, LPARAM lp) {
    // The casts keep the sign, because a captured mouse can be left of or above the bar.
    return Vertical(w) ? static_cast<SHORT>(HIWORD(lp)) : static_cast<SHORT>(LOWORD(lp));
}

LRESULT Press(Window* w, ScrollCtl* c, LPARAM lp) {
    if (w->style & WS_TABSTOP) SetFocus(w->handle);
    // Changing the focus can run other window procedures, which may destroy this bar.
    if (w->dead) return 0;
    SetCapture(w->handle);
    int at = Along(w, lp);
    c->part = ScrollPart(c->bar, Length(w), Arrow(w), at);
    if (c->part == SB_THUMBTRACK) {
        // Remembering where the thumb was taken keeps it from jumping to the pointer: pressing at
        // 100 on a thumb that starts at 92 stores 8.
        c->grab = at - ThumbOf(c->bar, Length(w), Arrow(w)).start;
        // A release without any movement then reports the current position.
        c->bar.trackPos = c->bar.pos;
    } else if (c->part >= 0) {
        Tell(w, c->part, 0);
    }
    return 0;
}

LRESULT Drag(Window* w, ScrollCtl* c, LPARAM lp) {
    if (c->part != SB_THUMBTRACK) return 0;
    c->bar.trackPos = ThumbPos(c->bar, Length(w), Arrow(w), Along(w, lp) - c->grab);
    Tell(w, SB_THUMBTRACK, c->bar.trackPos);
    return 0;
}

LRESULT Release(Window* w, ScrollCtl* c) {
    int part = c->part;
    // The press is cleared before any message goes out, so a handler that causes more mouse input
    // finds no part held.
    c->part = -1;
    if (S().capture == w) ReleaseCapture();
    if (part == SB_THUMBTRACK) Tell(w, SB_THUMBPOSITION, c->bar.trackPos);
    // The parent may have destroyed the bar while handling the final thumb position.
    if (part >= 0 && !w->dead) Tell(w, SB_ENDSCROLL, 0);
    return 0;
}

int KeyCode(WPARAM vk) {
    switch (vk) {
    case VK_UP:
    case VK_LEFT: return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT: return SB_LINEDOWN;
    case VK_PRIOR: return SB_PAGEUP;
    case VK_NEXT: return SB_PAGEDOWN;
    case VK_HOME: return SB_TOP;
    case VK_END: return SB_BOTTOM;
    default: return -1;
    }
}

int SetInfo(Window* w, ScrollBar& b, const SCROLLINFO* si, BOOL redraw) {
    if (!si) return b.pos;
    if (si->fMask & SIF_RANGE) {
        b.min = si->nMin;
        // A maximum below the minimum collapses the range to a single position.
        b.max = std::max(si->nMin, si->nMax);
    }
    if (si->fMask & SIF_PAGE)
        b.page = std::min<UINT>(si->nPage, static_cast<UINT>(b.max - b.min + 1));
    if (si->fMask & SIF_POS) b.pos = si->nPos;
    // Clamping comes last because the limit depends on the new range and page. Setting just a page
    // of 10 on range 0 to 99 pulls position 95 back to 90.
    b.pos = ClampScrollPos(b, b.pos);
    if (redraw) InvalidateRect(w->handle, nullptr, TRUE);
    return b.pos;
}

BOOL GetInfo(const ScrollBar& b, SCROLLINFO* si) {
    if (!si) return FALSE;
    if (si->fMask & SIF_RANGE) {
        si->nMin = b.min;
        si->nMax = b.max;
    }
    if (si->fMask & SIF_PAGE) si->nPage = b.page;
    if (si->fMask & SIF_POS) si->nPos = b.pos;
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b.trackPos;
    return TRUE;
}

// SBM_SETPOS and the range messages return the position from before the change, whereas
// SBM_SETSCROLLINFO returns the new one after clamping.
LRESULT Bar(Window* w, ScrollBar& b, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case SBM_SETPOS: {
        int old = b.pos;
        b.pos = ClampScrollPos(b, static_cast<int>(wp));
        if (lp) InvalidateRect(w->handle, nullptr, TRUE);
        return old;
    }
    case SBM_GETPOS: return b.pos;
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW: {
        int old = b.pos;
        SCROLLINFO si{sizeof si, SIF_RANGE, static_cast<int>(wp), static_cast<int>(lp), 0, 0, 0};
        SetInfo(w, b, &si, msg == SBM_SETRANGEREDRAW);
        return old;
    }
    case SBM_GETRANGE:
        if (wp) *reinterpret_cast<LPINT>(wp) = b.min;
        if (lp) *reinterpret_cast<LPINT>(lp) = b.max;
        return 0;
    case SBM_SETSCROLLINFO: return SetInfo(w, b, reinterpret_cast<const SCROLLINFO*>(lp), wp != 0);
    default: return GetInfo(b, reinterpret_cast<SCROLLINFO*>(lp));  // SBM_GETSCROLLINFO
    }
}

LRESULT CALLBACK ScrollBarProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    Window* w = Find(hwnd);
    if (!w) return 0;
    ScrollCtl* c = ControlState<ScrollCtl>(w);
    switch (msg) {
    // The range starts as 0 to 0, so the position stays 0 until a range is set.
    case WM_NCCREATE: c->bar = ScrollBar{0, 0, 0, 0, 0}; return TRUE;
    case WM_GETDLGCODE: return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: return Press(w, c, lp);
    case WM_MOUSEMOVE: return Drag(w, c, lp);
    case WM_LBUTTONUP: return Release(w, c);
    case WM_KEYDOWN:
        if (KeyCode(wp) >= 0) Tell(w, KeyCode(wp), 0);
        return 0;
    case WM_KEYUP:
        if (KeyCode(wp) >= 0) Tell(w, SB_ENDSCROLL, 0);
        return 0;
    case WM_ENABLE: InvalidateRect(hwnd, nullptr, TRUE); return 0;
    case SBM_SETPOS:
    case SBM_GETPOS:
    case SBM_SETRANGE:
    case SBM_SETRANGEREDRAW:
    case SBM_GETRANGE:
    case SBM_SETSCROLLINFO:
    case SBM_GETSCROLLINFO: return Bar(w, c->bar, msg, wp, lp);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(hwnd, &ps);
        if (w->parent)
            Send(w->parent, WM_CTLCOLORSCROLLBAR, reinterpret_cast<WPARAM>(dc),
                 reinterpret_cast<LPARAM>(hwnd));
        // The parent gets the device context while painting is under way and may destroy the bar
        // in its handler.
        if (!w->dead) EndPaint(hwnd, &ps);
        return 0;
    }
    default: return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

}  // namespace

int ClampScrollPos(const ScrollBar& b, int pos) { return std::clamp(pos, b.min, MaxPos(b)); }

// Works inwards from the ends. With the thumb at 92 to 107 in a bar of 200 with arrows of 16, 50
// is page up, 100 the thumb, 150 page down and 190 the lower arrow.
int ScrollPart(const ScrollBar& b, int length, int arrow, int at) {
    if (at < 0 || at >= length) return -1;
    if (at < arrow) return SB_LINEUP;
    if (at >= length - arrow) return SB_LINEDOWN;
    Thumb t = ThumbOf(b, length, arrow);
    if (!t.size) return -1;
    if (at < t.start) return SB_PAGEUP;
    if (at < t.start + t.size) return SB_THUMBTRACK;
    return SB_PAGEDOWN;
}

// Here at is the wanted start of the thumb, not the pointer, which is why Drag subtracts the grab
// offset first. In a bar of 200 with arrows of 16, a thumb of 16 and a top position of 90, 92
// gives 76 * 90 / 152 = 45.
int ThumbPos(const ScrollBar& b, int length, int arrow, int at) {
    Thumb t = ThumbOf(b, length, arrow);
    int room = length - 2 * arrow - t.size;
    if (room <= 0) return b.min;
    long long pos = b.min + (long long)(at - arrow) * (MaxPos(b) - b.min) / room;
    // The value is limited to int before the cast, since a drag far off the bar could exceed it.
    return ClampScrollPos(b, static_cast<int>(std::clamp<long long>(pos, INT32_MIN, INT32_MAX)));
}

int SetBarInfo(Window* w, ScrollBar& b, const SCROLLINFO* si, BOOL redraw) {
    return SetInfo(w, b, si, redraw);
}

BOOL GetBarInfo(const ScrollBar& b, SCROLLINFO* si) { return GetInfo(b, si); }

void RegisterScrollBarClass() {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = ScrollBarProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = u"ScrollBar";
    RegisterSystemClass(wc);
}

}  // namespace winplat::user
