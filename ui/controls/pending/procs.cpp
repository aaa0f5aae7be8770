/*
 * Gives two window classes default behaviour by forwarding their messages to DefWindowProcW.
 */
#include "pending/pending.h"

#define ZML_PENDING_PROC(name) \
    LRESULT CALLBACK name(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

ZML_PENDING_PROC(ZmlTabBtnWndProc)
ZML_PENDING_PROC(ZmlExtBmpWndProc)
