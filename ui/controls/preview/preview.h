// The page-layout preview ctlx50JPExtBmp: its window fields, the state all
// previews of a process share, and its painter.
#pragma once

#include <windows.h>

#include "frame/frame.h"
#include "uicontext.h"

namespace ctls {

// Window extra bytes: an unused word, the creation style, the repaint
// count, one window to repaint, the sheet's context.
constexpr int kPvStyle = 2;
constexpr int kPvRepaintCount = 6;
constexpr int kPvRepaint = 8;
constexpr int kPvContext = kPvRepaint + static_cast<int>(sizeof(HWND));
constexpr int kPvBytes = kPvContext + static_cast<int>(sizeof(PUICONTEXT));

// One preview is painted or dragged at a time.
struct PreviewShared {
    bool dragging = false;
    HWND dragWindow = nullptr;  // the preview whose drag confines the pointer
    SHORT lastX = 0;
    SHORT lastY = 0;
    HCURSOR dragCursor = nullptr;
    HCURSOR dropCursor = nullptr;
    WORD scale = 1;  // the watermark module's, never below 1
    WCHAR text[kMaxControlText + 1] = {};
};
PreviewShared& Preview();
// At the library's last detach.
void ReleasePreviewCursors();

inline PUICONTEXT PreviewContext(HWND hwnd) {
    return reinterpret_cast<PUICONTEXT>(GetWindowLongPtrW(hwnd, kPvContext));
}

// The watermark module's table of a context; nullptr without one.
const WMFUNCTIONS* WatermarkTable(const UICONTEXT* uc);

// Paints the preview of the layout code in Preview().text.
void PaintPreview(HWND hwnd, HDC dc, UICONTEXT* uc);

}  // namespace ctls
