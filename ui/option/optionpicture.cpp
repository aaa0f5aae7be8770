// The picture of the printer with its installed options: one bitmap of the
// controls library per option, the first copied, the others laid over it.
#include "messages.h"
#include "option.h"

namespace {

// Composes a picture from bitmaps chosen by the option bits of the working record.
// DrawOptionPicture clears the control to white, has K30Layers or OxbrinLayers list the bitmaps in
// drawing order, and passes them one by one to BlitBitmap. The first layer is copied and the rest
// are combined with SRCAND, where white source pixels leave the picture beneath unchanged, so the
// order of the list matters.
constexpr COLORREF kWhite = 0xFFFFFF;
// Three layers are the most either function adds, because the last Oxbrin layer appears when both
// feeder bits are clear. Both rely on this limit when they append, so raise it before adding
// layers beyond it.
constexpr int kMaxLayers = 4;

struct LAYER {
    LPCWSTR lyName;
    DWORD lyRop;
};

int OxbrinLayers(const PRIVDEVMODE& pd, LAYER* layers) {
    int n = 0;
    layers[n++] = {pd.pdSourceOption & 0x1 ? TEXT("OP_NEMBO_ED") : TEXT("OP_NEMBO_BE"), SRCCOPY};
    // Bit 0x4 takes precedence: with 0xC set, OP_VESKORA2 is drawn and OP_VESKORA3 is not.
    if (pd.pdSourceOption & 0x4)
        layers[n++] = {TEXT("OP_VESKORA2"), SRCAND};
    else if (pd.pdSourceOption & 0x8)
        layers[n++] = {TEXT("OP_VESKORA3"), SRCAND};
    DWORD output = pd.pdOutputOption;
    if (output & 0x20)
        layers[n++] = {TEXT("OP_FURA"), SRCAND};
    else if (output & 0x80)
        layers[n++] = {TEXT("OP_TOLVEK"), SRCAND};
    else if (output & 0x200)
        layers[n++] = {TEXT("OP_3KELVAS"), SRCAND};
    // 0x2A0 joins the three output bits 0x20, 0x80 and 0x200. A source of 0x40 with no output
    // option gives two layers, OP_NEMBO_BE and OP_MORLIN.
    if (!(pd.pdSourceOption & 0xC))
        layers[n++] = {output & 0x2A0 ? TEXT("OP_VUD") : TEXT("OP_MORLIN"), SRCAND};
    return n;
}

int K30Layers(const PRIVDEVMODE& pd, LAYER* layers) {
    int n = 0;
    layers[n++] = {pd.pdSourceOption & 0x1 ? TEXT("OP_MIRSOVEL2_D") : TEXT("OP_MIRSOVEL2"),
                   SRCCOPY};
    if (pd.pdSourceOption & 0x10) layers[n++] = {TEXT("OP_DUVRAN"), SRCAND};
    layers[n++] = {pd.pdOutputOption & 0x80 ? TEXT("OP_SELKIR") : TEXT("OP_GORNU"), SRCAND};
    return n;
}

// The bitmap into the control's DC at its place.
BOOL DrawLayer(HDC dc, HBITMAP bitmap, const BITMAP& size, const RECT& client, DWORD rop,
               POINT* position, POINT offset, BOOL centre, BOOL* fits) {
    HDC memory = CreateCompatibleDC(dc);
    if (!memory) return FALSE;
    HGDIOBJ old = SelectObject(memory, bitmap);
    BOOL done = FALSE;
    LONG cx = client.right - client.left, cy = client.bottom - client.top;
    // Both sides must be strictly smaller; a bitmap as wide or as high as the control is stretched
    // instead, and offset and centre are then ignored.
    BOOL smaller = size.bmWidth < cx && size.bmHeight < cy;
    if (old && smaller) {
        if (centre)
            CenterBitmap(&client, SIZE{size.bmWidth, size.bmHeight}, position);
        else
            *position = POINT{client.left, client.top};
        done = BitBlt(dc, position->x + offset.x, position->y + offset.y, size.bmWidth,
                      size.bmHeight, memory, 0, 0, rop);
    } else if (old) {
        *position = POINT{client.left, client.top};
        done = StretchBlt(dc, client.left, client.top, cx - 1, cy - 1, memory, 0, 0, size.bmWidth,
                          size.bmHeight, rop);
    }
    if (fits) *fits = smaller;
    // A bitmap should not be deleted while it is selected into a DC, and BlitBitmap deletes it
    // after this returns.
    if (old) SelectObject(memory, old);
    DeleteDC(memory);
    return done;
}

}  // namespace

BOOL ClearPicture(HWND hwnd, UINT ctrlId, COLORREF colour) {
    HWND control = GetDlgItem(hwnd, static_cast<int>(ctrlId));
    RECT client;
    if (!control || !GetClientRect(control, &client)) return FALSE;
    HDC dc = GetDC(control);
    if (!dc) return FALSE;
    HBRUSH brush = CreateSolidBrush(colour);
    BOOL done = brush && FillRect(dc, &client, brush);
    if (brush) DeleteObject(brush);
    ReleaseDC(control, dc);
    return done;
}

void CenterBitmap(const RECT* client, SIZE bitmap, POINT* position) {
    LONG cx = client->right - client->left, cy = client->bottom - client->top;
    // A client width of 200 and a bitmap width of 120 give a left margin of 40; odd remainders
    // lose half a pixel.
    position->x = client->left + (cx - bitmap.cx) / 2;
    position->y = client->top + (cy - bitmap.cy) / 2;
}

BOOL BlitBitmap(HWND hwnd, HINSTANCE instance, UINT ctrlId, LPCWSTR name, DWORD rop,
                POINT* position, POINT offset, BOOL centre, BOOL* fits) {
    HWND control = GetDlgItem(hwnd, static_cast<int>(ctrlId));
    RECT client;
    if (!control || !GetClientRect(control, &client)) return FALSE;
    HBITMAP bitmap = LoadBitmapW(instance, name);
    if (!bitmap) return FALSE;
    BITMAP size{};
    BOOL done = FALSE;
    // The DC is taken after the size is known, so a failed GetObjectW leaves no DC to release.
    HDC dc = GetObjectW(bitmap, sizeof size, &size) ? GetDC(control) : nullptr;
    if (dc) {
        done = DrawLayer(dc, bitmap, size, client, rop, position, offset, centre, fits);
        ReleaseDC(control, dc);
    }
    DeleteObject(bitmap);
    return done;
}

void DrawOptionPicture(HWND hwnd, PUICONTEXT context, UINT ctrlId) {
    if (!context || !context->ucDevMode || !context->ucGlobals) return;
    if (!ClearPicture(hwnd, ctrlId, kWhite)) return;
    LAYER layers[kMaxLayers];
    const PRIVDEVMODE& pd = context->ucDevMode->pd;
    int count = SheetModel(context) == MODEL_K30 ? K30Layers(pd, layers) : OxbrinLayers(pd, layers);
    HINSTANCE instance = context->ucGlobals->hCtlModule;
    for (int i = 0; i < count; ++i) {
        POINT position{};
        BOOL fits = FALSE;
        // A bitmap that cannot be loaded is left out of the picture.
        BlitBitmap(hwnd, instance, ctrlId, layers[i].lyName, layers[i].lyRop, &position,
                   POINT{0, 0}, TRUE, &fits);
    }
}
