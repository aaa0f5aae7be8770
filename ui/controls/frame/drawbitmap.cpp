// Drawing a bitmap resource of the library: a device-independent bitmap
// (BITMAPINFOHEADER, colour table, pixel bits) turned into a bitmap
// compatible with the target and copied or stretched into a rectangle.
#include <cstdlib>
#include <cstring>

#include "frame/frame.h"

namespace ctls {
namespace {

// A bitmap resource checked against its size.
struct PackedDib {
    const BITMAPINFO* info;
    const void* bits;
    DWORD colours;  // entries of the colour table
    LONG cx, cy;
};

DWORD ColourTableEntries(const BITMAPINFOHEADER& h) {
    if (h.biClrUsed) return h.biClrUsed;
    switch (h.biBitCount) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

bool ReadPackedDib(const BYTE* data, DWORD size, PackedDib* out) {
    BITMAPINFOHEADER h;
    if (size < sizeof h) return false;
    std::memcpy(&h, data, sizeof h);
    if (h.biSize < sizeof h || h.biSize > size || h.biWidth <= 0 || h.biHeight == 0 ||
        h.biHeight == LONG(0x80000000) || h.biClrUsed > 256)
        return false;
    DWORD colours = ColourTableEntries(h);
    unsigned long long stride =
        (static_cast<unsigned long long>(h.biWidth) * h.biBitCount + 31) / 32 * 4;
    unsigned long long cy = static_cast<unsigned long long>(std::labs(h.biHeight));
    unsigned long long offset = h.biSize + 4ull * colours;
    if (h.biBitCount == 0 || offset + stride * cy > size) return false;
    *out = {reinterpret_cast<const BITMAPINFO*>(data), data + offset, colours, h.biWidth,
            static_cast<LONG>(cy)};
    return true;
}

// The first key-colour entry of the table takes the button face's colour.
void ReplaceKeyColour(RGBQUAD* table, DWORD entries) {
    COLORREF face = GetSysColor(COLOR_BTNFACE);
    if (face == ZML_KEYCOLOR) return;
    for (DWORD i = 0; i < entries; ++i) {
        RGBQUAD& q = table[i];
        if (q.rgbBlue == 0x33 && q.rgbGreen == 0x00 && q.rgbRed == 0xCC) {
            q.rgbBlue = GetBValue(face);
            q.rgbGreen = GetGValue(face);
            q.rgbRed = GetRValue(face);
            return;
        }
    }
}

// Sets the compatible bitmap's pixels, through a copy of the header and
// colour table when the key colour is to be replaced.
bool SetPixels(HDC dc, HBITMAP bitmap, const PackedDib& dib, DWORD flags) {
    const BITMAPINFO* info = dib.info;
    BITMAPINFO* copy = nullptr;
    if ((flags & ZSS_KEYCOLOR) && dib.colours) {
        SIZE_T bytes = dib.info->bmiHeader.biSize + 4 * SIZE_T(dib.colours);
        copy = static_cast<BITMAPINFO*>(LocalAlloc(LMEM_FIXED, bytes));
        if (!copy) return false;
        std::memcpy(copy, dib.info, bytes);
        ReplaceKeyColour(
            reinterpret_cast<RGBQUAD*>(reinterpret_cast<BYTE*>(copy) + copy->bmiHeader.biSize),
            dib.colours);
        info = copy;
    }
    SetDIBits(dc, bitmap, 0, static_cast<UINT>(dib.cy), dib.bits, info, DIB_RGB_COLORS);
    if (copy) LocalFree(copy);
    return true;
}

// Copies one to one when the sizes agree or stretching is off, else
// stretches to one pixel less than the rectangle in each direction.
void Transfer(HDC dc, HBITMAP bitmap, const PackedDib& dib, DWORD flags, const RECT& dst) {
    HDC mem = CreateCompatibleDC(dc);
    if (!mem) return;
    HGDIOBJ old = SelectObject(mem, bitmap);
    int oldMode = SetStretchBltMode(dc, COLORONCOLOR);
    LONG cx = dst.right - dst.left, cy = dst.bottom - dst.top;
    if ((cx == dib.cx && cy == dib.cy) || (flags & ZSS_NOSTRETCH))
        BitBlt(dc, dst.left, dst.top, cx, cy, mem, 0, 0, SRCCOPY);
    else
        StretchBlt(dc, dst.left, dst.top, cx - 1, cy - 1, mem, 0, 0, dib.cx, dib.cy, SRCCOPY);
    if (oldMode) SetStretchBltMode(dc, oldMode);
    if (old) SelectObject(mem, old);
    DeleteDC(mem);
}

void DrawResource(HDC dc, DWORD flags, LPCWSTR name, const RECT& dst) {
    HINSTANCE module = Library().instance;
    HRSRC found = FindResourceW(module, name, RT_BITMAP);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    PackedDib dib;
    if (data &&
        ReadPackedDib(static_cast<const BYTE*>(data), SizeofResource(module, found), &dib)) {
        if (HBITMAP bitmap = CreateCompatibleBitmap(dc, dib.cx, dib.cy)) {
            if (SetPixels(dc, bitmap, dib, flags)) Transfer(dc, bitmap, dib, flags, dst);
            DeleteObject(bitmap);
        }
    }
    if (loaded) FreeResource(loaded);
}

}  // namespace
}  // namespace ctls

int WINAPI DrawBitmap(HDC dc, DWORD flags, LPCWSTR name, RECT* dst) {
    if (!dst) return 0;
    if (flags & ZSS_FRAME) {
        ZmlDrawFrame3D(dc, dst, TRUE);
        dst->left += 2;
        dst->top += 2;
        dst->right -= 1;
        dst->bottom -= 1;
    }
    if (name) ctls::DrawResource(dc, flags, name, *dst);
    return 0;
}
