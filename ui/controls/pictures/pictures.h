// Per-window fields of the label and the pictures, in their windows' extra
// bytes: the fields in order, handles at their native width.
#pragma once

#include <windows.h>

namespace ctls {

// ctlx50JPString: state word (always 0), creation style, font of WM_SETFONT.
constexpr int kStringState = 0;
constexpr int kStringStyle = 2;
constexpr int kStringFont = 6;  // 8 bytes

// ctlx50JPBitmap and ctlx50JPBmpBtn: an unused word, the creation style;
// the BmpBtn adds the repaint count and two windows to repaint.
constexpr int kPictureStyle = 2;
constexpr int kRepaintCount = 6;
constexpr int kHandleBytes = static_cast<int>(sizeof(HWND));
constexpr int kRepaintFirst = 8;  // two handles
constexpr int kRepaintMax = 2;

}  // namespace ctls
