// Bitmaps, icons and cursors from a module's resources, and drawing icons.
// An icon (or cursor) holds a colour bitmap and a monochrome mask: drawn,
// the mask is ANDed onto the destination and the image XORed over it.
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "gdi32/dc/dc.h"
#include "gdi32/gdiobj/gdiobj.h"
#include "kernel32/handles.h"
#include "user32/window.h"
#include "winplat_test.h"

namespace winplat::user {
namespace {

// Owns both bitmaps, which CloseIcon deletes with it. cx and cy are the pixel size of the image
// and of the mask alike. Cursors loaded from a module are Icons too, with the hotspot set.
struct Icon {
    HBITMAP image = nullptr;
    HBITMAP mask = nullptr;
    LONG cx = 0, cy = 0;
    POINT hotspot{};
    bool shared = false;  // system icons stay
    std::u16string name;  // the resource name it was loaded by, if a name
};

// Icons drawn while the record is on, for tests.
bool g_recordIcons = false;
std::vector<DrawnIcon> g_drawnIcons;

void RecordDraw(HDC hdc, const Icon& icon, int x, int y) {
    if (!g_recordIcons) return;
    gdi::Dc* dc = gdi::FindDc(hdc);
    g_drawnIcons.push_back({dc ? dc->hwnd : nullptr, icon.name, x, y});
}

// Also clears up an Icon that failed half way and never got a handle, so either bitmap may still
// be null.
BOOL CloseIcon(void* object) {
    auto* icon = static_cast<Icon*>(object);
    if (icon->image) DeleteObject(icon->image);
    if (icon->mask) DeleteObject(icon->mask);
    delete icon;
    return TRUE;
}

const HandleKind kIconKind{"icon", CloseIcon, false};

// Writes *size on every path, 0 when the resource is not found. The bytes belong to the module and
// are not freed by the callers.
const BYTE* Resource(HINSTANCE instance, LPCWSTR name, LPCWSTR type, DWORD* size) {
    HRSRC r = FindResourceW(instance, name, type);
    HGLOBAL g = r ? LoadResource(instance, r) : nullptr;
    *size = r ? SizeofResource(instance, r) : 0;
    return g ? static_cast<const BYTE*>(LockResource(g)) : nullptr;
}

// Little-endian, read byte by byte so that p needs no alignment: 0x34, 0x12 gives 0x1234.
WORD Word(const BYTE* p) { return WORD(p[0] | p[1] << 8); }

// A 24-bit bitmap of a packed DIB's rows lines (from the bottom for a
// bottom-up DIB), or nullptr. The header's height is taken as lines.
HBITMAP BitmapOfDib(const BYTE* dib, DWORD size, LONG lines, WORD bpp, const void* bits) {
    // bpp is the depth of the bitmap made, 24 for an icon's image and 1 for its mask; SetDIBits
    // converts from the DIB's own depth. size is not tested here, so the header and colour table
    // must be known to fit before the call.
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    HBITMAP bm = CreateBitmap(h->biWidth, lines, 1, bpp, nullptr);
    if (!bm) return nullptr;
    // A copy of the header and colour table, because the height has to be replaced and dib is
    // read-only: an icon's header counts image and mask rows together. A biClrUsed of 0 means a
    // full table, so a 4-bit DIB has 16 entries of 4 bytes.
    std::vector<BYTE> info(
        dib,
        dib + h->biSize +
            4 * ((h->biBitCount <= 8) ? (h->biClrUsed ? h->biClrUsed : 1u << h->biBitCount) : 0));
    reinterpret_cast<BITMAPINFOHEADER*>(info.data())->biHeight = lines;
    // SetDIBits returns the number of lines it set; fewer than asked counts as failure and the
    // bitmap is deleted.
    if (SetDIBits(nullptr, bm, 0, UINT(lines), bits, reinterpret_cast<BITMAPINFO*>(info.data()),
                  DIB_RGB_COLORS) != lines) {
        DeleteObject(bm);
        return nullptr;
    }
    return bm;
}

// Bytes a packed DIB's header and colour table take, or 0 when the data
// is too short for them.
DWORD HeaderBytes(const BYTE* dib, DWORD size) {
    // The size is tested before any header field is read.
    if (size < sizeof(BITMAPINFOHEADER)) return 0;
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    if (h->biSize < sizeof(BITMAPINFOHEADER) || h->biSize > size || h->biBitCount > 32) return 0;
    // An 8-bit DIB with biClrUsed 0 has 256 entries, so header and table take 40 + 4 * 256 = 1064
    // bytes. Above 8 bits no table is counted.
    DWORD colors = h->biBitCount <= 8 ? (h->biClrUsed ? h->biClrUsed : 1u << h->biBitCount) : 0;
    DWORD bytes = h->biSize + 4 * colors;
    return bytes <= size ? bytes : 0;
}

// Bytes in one DIB row, padded to a multiple of 4: 33 pixels at 1 bit take 8 bytes, 10 pixels at
// 24 bits take 32.
LONG Stride(LONG cx, WORD bpp) { return (cx * bpp + 31) / 32 * 4; }

// An icon image: a DIB of twice the height, the image rows then the mask's.
HICON IconOfImage(const BYTE* dib, DWORD size, POINT hotspot) {
    DWORD head = HeaderBytes(dib, size);
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    // head is tested first, since h may be read only when the header is known to fit. An odd
    // height cannot be split into image and mask.
    if (!head || h->biWidth <= 0 || h->biHeight <= 0 || h->biHeight % 2) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // For a 32 x 32 icon of 4 bits biHeight is 64 and cy 32; the image takes 16 * 32 = 512 bytes,
    // the mask 4 * 32 = 128, and with 104 bytes of header and colours the data must hold at least
    // 744.
    LONG cy = h->biHeight / 2;
    size_t xorBytes = size_t(Stride(h->biWidth, h->biBitCount)) * cy;
    size_t andBytes = size_t(Stride(h->biWidth, 1)) * cy;
    if (head + xorBytes + andBytes > size) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    auto* icon = new (std::nothrow) Icon;
    if (!icon) {
        SetLastError(ERROR_NOT_ENOUGH_MEMORY);
        return nullptr;
    }
    icon->cx = h->biWidth, icon->cy = cy, icon->hotspot = hotspot;
    icon->image = BitmapOfDib(dib, size, cy, 24, dib + head);
    // The mask: a 1-bit DIB of black and white after the image rows.
    std::vector<BYTE> maskInfo(sizeof(BITMAPINFOHEADER) + 8);
    auto* mh = reinterpret_cast<BITMAPINFOHEADER*>(maskInfo.data());
    *mh = {sizeof(BITMAPINFOHEADER), h->biWidth, cy, 1, 1, BI_RGB, 0, 0, 0, 2, 0};
    // Entry 0 of the two colours stays black and entry 1 becomes white, so a set mask bit keeps
    // the destination when the mask is ANDed onto it.
    std::memset(maskInfo.data() + sizeof(BITMAPINFOHEADER) + 4, 0xFF, 3);
    icon->mask = BitmapOfDib(maskInfo.data(), DWORD(maskInfo.size()), cy, 1, dib + head + xorBytes);
    HICON handle =
        icon->image && icon->mask ? static_cast<HICON>(AddHandle(&kIconKind, icon)) : nullptr;
    // No handle owns the Icon yet, so it is freed here with whichever bitmap was made.
    if (!handle) CloseIcon(icon);
    return handle;
}

// The first image of a group (icon: 14-byte entries with the id at 12;
// cursor: the same size, a hotspot before the image).
HICON FromGroup(HINSTANCE instance, LPCWSTR name, bool cursor) {
    DWORD size;
    const BYTE* dir = Resource(instance, name, cursor ? RT_GROUP_CURSOR : RT_GROUP_ICON, &size);
    if (!dir) return nullptr;
    // The group starts with 6 bytes, the image count at offset 4, so 20 bytes are the least that
    // hold one entry.
    if (size < 6 + 14 || Word(dir + 4) == 0) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    WORD id = Word(dir + 6 + 12);
    DWORD imageSize;
    const BYTE* image =
        Resource(instance, MAKEINTRESOURCEW(id), cursor ? RT_CURSOR : RT_ICON, &imageSize);
    if (!image) return nullptr;
    if (!cursor) return IconOfImage(image, imageSize, {});
    // A cursor image starts with the hotspot, x and y as two words, and the DIB follows at offset
    // 4.
    if (imageSize < 4) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    return IconOfImage(image + 4, imageSize - 4, {Word(image), Word(image + 2)});
}

// The system icon: a 32 x 32 white square in a black frame.
HICON SystemIcon() {
    // Made on the first call and shared from then on. A failure leaves it null, so the next call
    // tries again.
    static HICON icon = nullptr;
    if (icon) return icon;
    auto* i = new (std::nothrow) Icon;
    if (!i) return nullptr;
    i->cx = i->cy = 32;
    i->shared = true;
    i->image = CreateBitmap(32, 32, 1, 24, nullptr);
    i->mask = CreateBitmap(32, 32, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(nullptr);
    if (i->image && dc) {
        HGDIOBJ old = SelectObject(dc, i->image);
        SelectObject(dc, GetStockObject(WHITE_BRUSH));
        Rectangle(dc, 0, 0, 32, 32);
        // The bitmap must leave this DC, as a bitmap can be selected into only one DC at a time
        // and DrawIconEx selects it into its own.
        SelectObject(dc, old);
    }
    if (dc) DeleteDC(dc);
    icon = i->image && i->mask ? static_cast<HICON>(AddHandle(&kIconKind, i)) : nullptr;
    if (!icon) {
        CloseIcon(i);
        return nullptr;
    }
    // Done last, because the failure path above still has to delete both bitmaps.
    gdi::MakePermanent(i->image);
    gdi::MakePermanent(i->mask);
    return icon;
}

}  // namespace

HCURSOR LoadModuleCursor(HINSTANCE instance, LPCWSTR name) {
    return FromGroup(instance, name, true);
}

}  // namespace winplat::user

using namespace winplat;
using namespace winplat::user;

WINBASEAPI HBITMAP WINAPI LoadBitmapW(HINSTANCE hInstance, LPCWSTR lpBitmapName) {
    DWORD size;
    const BYTE* dib = Resource(hInstance, lpBitmapName, RT_BITMAP, &size);
    if (!dib) return nullptr;
    DWORD head = HeaderBytes(dib, size);
    const auto* h = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    LONG lines = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    if (!head || h->biWidth <= 0 || lines == 0 ||
        head + size_t(Stride(h->biWidth, h->biBitCount)) * lines > size) {
        SetLastError(ERROR_INVALID_DATA);
        return nullptr;
    }
    // There are no mask rows here, so the resource's own header goes to SetDIBits unchanged, and a
    // negative height keeps its meaning of top-down rows.
    HBITMAP bm = CreateBitmap(h->biWidth, lines, 1, 24, nullptr);
    if (bm && SetDIBits(nullptr, bm, 0, UINT(lines), dib + head,
                        reinterpret_cast<const BITMAPINFO*>(dib), DIB_RGB_COLORS) != lines) {
        DeleteObject(bm);
        return nullptr;
    }
    return bm;
}

WINBASEAPI HICON WINAPI LoadIconW(HINSTANCE hInstance, LPCWSTR lpIconName) {
    if (!hInstance) {
        // Every integer name gives the same system icon when there is no module.
        if (IS_INTRESOURCE(lpIconName)) return SystemIcon();
        SetLastError(ERROR_RESOURCE_NAME_NOT_FOUND);
        return nullptr;
    }
    HICON handle = FromGroup(hInstance, lpIconName, false);
    // The name is kept for RecordDraw; an icon loaded by number has an empty one.
    if (handle && !IS_INTRESOURCE(lpIconName)) {
        Icon* icon = static_cast<Icon*>(HandleObject(handle, &kIconKind));
        if (icon) icon->name = reinterpret_cast<const char16_t*>(lpIconName);
    }
    return handle;
}

WINBASEAPI BOOL WINAPI DrawIconEx(HDC hdc, int xLeft, int yTop, HICON hIcon, int cxWidth,
                                  int cyWidth, UINT istepIfAniCur, HBRUSH hbrFlickerFreeDraw,
                                  UINT diFlags) {
    HandleHold hold(hIcon, &kIconKind);
    if (!hold) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    const Icon& icon = *hold.as<Icon>();
    // A size given by the caller wins, then the system metric if DI_DEFAULTSIZE is set, then the
    // icon's own size. The height is chosen apart from the width.
    int cx = cxWidth ? cxWidth : (diFlags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CXICON) : icon.cx;
    int cy = cyWidth ? cyWidth : (diFlags & DI_DEFAULTSIZE) ? GetSystemMetrics(SM_CYICON) : icon.cy;
    HDC mem = CreateCompatibleDC(hdc);
    if (!mem) return FALSE;
    // A monochrome source is drawn with the text colour for 0 bits and the background colour for 1
    // bits. Black and white make the mask work as a mask; the caller's own colours would tint it.
    // They are put back at the end.
    COLORREF text = SetTextColor(hdc, RGB(0, 0, 0)), bk = SetBkColor(hdc, RGB(255, 255, 255));
    int mode = SetStretchBltMode(hdc, COLORONCOLOR);
    bool ok = true;
    HGDIOBJ old = SelectObject(mem, icon.mask);
    // With both flags the AND blackens the pixels where the mask is black and the XOR then fills
    // in the image there; where the mask is white and the image black, the destination shows
    // through. With one flag alone that bitmap is simply copied.
    if (diFlags & DI_MASK)
        ok = StretchBlt(hdc, xLeft, yTop, cx, cy, mem, 0, 0, icon.cx, icon.cy,
                        (diFlags & DI_IMAGE) ? SRCAND : SRCCOPY);
    SelectObject(mem, icon.image);
    if (ok && (diFlags & DI_IMAGE))
        ok = StretchBlt(hdc, xLeft, yTop, cx, cy, mem, 0, 0, icon.cx, icon.cy,
                        (diFlags & DI_MASK) ? SRCINVERT : SRCCOPY);
    // Frees the icon's bitmap from mem, so that the next draw can select it again.
    SelectObject(mem, old);
    DeleteDC(mem);
    SetStretchBltMode(hdc, mode);
    SetTextColor(hdc, text);
    SetBkColor(hdc, bk);
    if (ok) RecordDraw(hdc, icon, xLeft, yTop);
    return ok;
}

WINBASEAPI BOOL WINAPI DrawIcon(HDC hDC, int X, int Y, HICON hIcon) {
    return DrawIconEx(hDC, X, Y, hIcon, 0, 0, 0, nullptr, DI_NORMAL | DI_DEFAULTSIZE);
}

WINBASEAPI BOOL WINAPI DestroyIcon(HICON hIcon) {
    Icon* icon = static_cast<Icon*>(HandleObject(hIcon, &kIconKind));
    if (!icon) {
        SetLastError(ERROR_INVALID_CURSOR_HANDLE);
        return FALSE;
    }
    // SystemIcon gives the same handle to later callers, so destroying it reports success and
    // leaves it in place.
    if (icon->shared) return TRUE;
    return CloseHandleOf(hIcon, &kIconKind);
}

WINBASEAPI BOOL WINAPI DestroyCursor(HCURSOR hCursor) { return DestroyIcon(hCursor); }

namespace winplat {

void RecordDrawnIcons(bool on) {
    // Turning the record on or off empties it; read DrawnIcons before switching it off.
    g_recordIcons = on;
    g_drawnIcons.clear();
}

std::vector<DrawnIcon> DrawnIcons() { return g_drawnIcons; }

}  // namespace winplat
