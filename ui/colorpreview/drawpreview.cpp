// Drawing a preview: the sample picture's colour table converted through
// the page's adjustments, its pixels set into a bitmap compatible with the
// preview control and copied or stretched over the control's client area.
#include <cstdlib>
#include <cstring>

#include "colorpreview.h"

namespace {

// A palette picture checked against the size of its resource: the header
// (biSize bytes), 2^bits table entries, then the rows.
struct PreviewDib {
    const BITMAPINFOHEADER* header;
    const void* rows;
    SIZE_T infoBytes;  // header and table
    UINT bits;
    LONG cx, cy;
};

bool ReadPreviewDib(const void* data, DWORD size, PreviewDib* out) {
    BITMAPINFOHEADER h;
    if (!data || size < sizeof h) return false;
    std::memcpy(&h, data, sizeof h);
    if (h.biSize < sizeof h || h.biSize > size || h.biPlanes != 1 || h.biCompression != BI_RGB ||
        (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8) || h.biWidth <= 0 ||
        h.biHeight == 0 || h.biHeight == LONG(0x80000000))
        return false;
    unsigned long long info = h.biSize + (4ull << h.biBitCount);
    unsigned long long stride =
        (static_cast<unsigned long long>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    unsigned long long cy = static_cast<unsigned long long>(std::labs(h.biHeight));
    if (info > size || stride * cy > size - info) return false;
    *out = {static_cast<const BITMAPINFOHEADER*>(data),
            static_cast<const BYTE*>(data) + info,
            static_cast<SIZE_T>(info),
            h.biBitCount,
            h.biWidth,
            static_cast<LONG>(cy)};
    return true;
}

RGBQUAD* TableOf(BITMAPINFO* info) {
    return reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(info) + info->bmiHeader.biSize);
}

// A locked global block of the given size; the handle stays with the caller.
void* LockedBlock(SIZE_T bytes, HGLOBAL* block) {
    *block = GlobalAlloc(GHND, bytes);
    void* p = *block ? GlobalLock(*block) : nullptr;
    if (!p && *block) {
        GlobalFree(*block);
        *block = nullptr;
    }
    return p;
}

void FreeBlock(HGLOBAL block) {
    GlobalUnlock(block);
    GlobalFree(block);
}

// A copy of the header and colour table whose table is the converted one;
// NULL when a block cannot be had.
HGLOBAL ConvertedInfo(PUICONTEXT context, int controlId, const PreviewDib& dib) {
    HGLOBAL copyBlock, tableBlock;
    auto* copy = static_cast<BITMAPINFO*>(LockedBlock(dib.infoBytes, &copyBlock));
    if (!copy) return nullptr;
    std::memcpy(copy, dib.header, dib.infoBytes);
    SIZE_T tableBytes = dib.infoBytes - dib.header->biSize;
    auto* converted = static_cast<RGBQUAD*>(LockedBlock(tableBytes, &tableBlock));
    if (!converted) {
        FreeBlock(copyBlock);
        return nullptr;
    }
    const DRVDEVMODE* settings = context->ucDevMode;
    if (controlId == IDC_COLOR_PREVIEW)
        ConvertPaletteColor(context, settings, dib.bits, TableOf(copy), converted);
    else
        ConvertPaletteGrey(context, settings, dib.bits, TableOf(copy), converted);
    std::memcpy(TableOf(copy), converted, tableBytes);
    FreeBlock(tableBlock);
    return copyBlock;
}

// The picture's pixels with the converted table, in a bitmap compatible with
// dc, drawn over the client rectangle.
void DrawConverted(HDC dc, const RECT& client, const PreviewDib& dib, const BITMAPINFO* info) {
    HBITMAP bitmap = CreateCompatibleBitmap(dc, dib.cx, dib.cy);
    if (!bitmap) return;
    RECT source{0, 0, dib.cx, dib.cy};
    if (SetDIBits(dc, bitmap, 0, static_cast<UINT>(dib.cy), dib.rows, info, DIB_RGB_COLORS))
        BlitPreview(dc, &client, bitmap, &source);
    DeleteObject(bitmap);
}

void DrawOnControl(HDC dc, HWND control, PUICONTEXT context, int controlId, const PreviewDib& dib) {
    HGLOBAL infoBlock = ConvertedInfo(context, controlId, dib);
    if (!infoBlock) return;
    RECT client;
    HPALETTE palette = context->ucGlobals->hPalette;
    HPALETTE previous = palette ? SelectPalette(dc, palette, FALSE) : nullptr;
    if (GetClientRect(control, &client) && (!palette || previous)) {
        if (palette) RealizePalette(dc);
        DrawConverted(dc, client, dib, static_cast<const BITMAPINFO*>(GlobalLock(infoBlock)));
        GlobalUnlock(infoBlock);
    }
    if (previous) SelectPalette(dc, previous, FALSE);
    FreeBlock(infoBlock);
}

}  // namespace

BOOL BlitPreview(HDC target, const RECT* targetRect, HBITMAP bitmap, const RECT* sourceRect) {
    HDC memory = CreateCompatibleDC(target);
    if (!memory) return FALSE;
    HGDIOBJ previous = SelectObject(memory, bitmap);
    if (!previous) {
        DeleteDC(memory);
        return FALSE;
    }
    LONG tw = targetRect->right - targetRect->left, th = targetRect->bottom - targetRect->top;
    LONG sw = sourceRect->right - sourceRect->left, sh = sourceRect->bottom - sourceRect->top;
    int mode = SetStretchBltMode(target, COLORONCOLOR);
    BOOL ok = tw == sw && th == sh
                  ? BitBlt(target, targetRect->left, targetRect->top, tw, th, memory,
                           sourceRect->left, sourceRect->top, SRCCOPY)
                  : StretchBlt(target, targetRect->left, targetRect->top, tw, th, memory,
                               sourceRect->left, sourceRect->top, sw, sh, SRCCOPY);
    if (mode) SetStretchBltMode(target, mode);
    SelectObject(memory, previous);
    DeleteDC(memory);
    return ok;
}

void DrawColorPreview(HWND page, PUICONTEXT context, int controlId, int resourceId) {
    if (!context || !context->ucGlobals || !context->ucDevMode) return;
    HWND control = GetDlgItem(page, controlId);
    HDC dc = control ? GetDC(control) : nullptr;
    if (!dc) return;
    HMODULE module = context->ucGlobals->hCtlModule;
    HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(resourceId), RT_BITMAP);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    PreviewDib dib;
    if (data && ReadPreviewDib(data, SizeofResource(module, found), &dib))
        DrawOnControl(dc, control, context, controlId, dib);
    if (loaded) FreeResource(loaded);
    ReleaseDC(control, dc);
}
