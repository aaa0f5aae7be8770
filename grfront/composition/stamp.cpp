// The stamp: the date and the user name of the job, expanded from their
// templates at job start and printed on every logical page in the
// printer's stamp font.
#include <winddi.h>

#include <cstring>

#include "composition.h"
#include "drvmodules.h"
#include "nuplayout.h"
#include "pdev.h"
#include "rulesmod.h"

namespace {

constexpr int kTemplateChars = 32;
constexpr int kStampChars = DV_STAMP_CHARS - 1;
constexpr ULONG kStampBytes = 256;
constexpr WORD kStampFont = 12;
constexpr BYTE kStampCharSet = 128;

// The stamp text as it is written: never past its 128 characters.
class StampText {
public:
    explicit StampText(WCHAR* out) : out_(out) { out_[0] = 0; }
    bool Fits(int n) const { return used_ + n <= kStampChars; }
    bool Put(WCHAR c) {
        if (!Fits(1)) return false;
        out_[used_++] = c;
        out_[used_] = 0;
        return true;
    }
    // At least 'digits' digits, as "%0Nd" writes them.
    bool Number(int value, int digits) {
        WCHAR buffer[12];
        int n = 0;
        for (unsigned v = static_cast<unsigned>(value); v || n < digits; v /= 10)
            buffer[n++] = static_cast<WCHAR>(TEXT('0') + v % 10);
        if (!Fits(n)) return false;
        while (n) Put(buffer[--n]);
        return true;
    }
    void DropLast() {
        if (used_) out_[--used_] = 0;
    }

private:
    WCHAR* out_;
    int used_ = 0;
};

// Whether the template at i, no further than its field, starts with token.
bool TokenAt(const WCHAR* text, int i, const char* token) {
    for (int k = 0; token[k]; k++)
        if (i + k >= kTemplateChars || text[i + k] != static_cast<WCHAR>(token[k])) return false;
    return true;
}

void ExpandDate(const WCHAR* text, StampText* out) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const struct {
        const char* token;
        int value, digits;
    } tokens[] = {{"yyyy", now.wYear, 4},
                  {"yy", now.wYear % 100, 2},
                  {"mm", now.wMonth, 2},
                  {"dd", now.wDay, 2}};
    for (int i = 0; i < kTemplateChars && text[i]; i++) {
        bool done = false;
        for (const auto& t : tokens) {
            if (text[i] != TEXT('%') || !TokenAt(text, i + 1, t.token)) continue;
            if (!out->Number(t.value, t.digits)) return;
            i += static_cast<int>(std::strlen(t.token));
            done = true;
            break;
        }
        if (!done && !out->Put(text[i])) return;
    }
}

int FieldLength(const WCHAR* field) {
    int n = 0;
    while (n < kTemplateChars && field[n]) n++;
    return n;
}

// "%user" takes the user name; a name that does not fit ends the text.
void ExpandUser(const WCHAR* text, const WCHAR* user, StampText* out) {
    const int nameChars = FieldLength(user);
    for (int i = 0; i < kTemplateChars && text[i]; i++) {
        if (text[i] == TEXT('%') && TokenAt(text, i + 1, "user")) {
            if (!out->Fits(nameChars)) return;
            for (int k = 0; k < nameChars; k++) out->Put(user[k]);
            i += 4;
        } else if (!out->Put(text[i])) {
            return;
        }
    }
}

bool StampOn(const PRIVDEVMODE& pd) { return pd.pdStampDateOn || pd.pdStampUserOn; }

// Byte values that start a double-byte character of the stamp font.
bool LeadByte(BYTE b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

struct StampArea {
    RECTL rect;  // inclusive corners
    LONG percent;
};

LONG StampPercent(PDEV* dev, const NUPLAYOUT* layout) {
    PRIVDEVMODE& pd = dev->dvDevmode.pd;
    if (pd.pdPosterMode) {
        const DRVMODULES* m = dev->dvModules;
        if (!m->pUiTable || !m->pUiTable[UIF_SLOT_GETPOSTERMAG]) return pd.pdScalePercent;
        const BYTE scale = pd.pdScaleOn;
        pd.pdScaleOn = 1;
        LONG s = reinterpret_cast<PFN_UI_GETPOSTERMAG>(m->pUiTable[UIF_SLOT_GETPOSTERMAG])(
            &dev->dvDevmode);
        pd.pdScaleOn = scale;
        return s;
    }
    if (pd.pdBookletFlags || (pd.pdNupOn && layout->cCells == 2))
        return pd.pdScalePercent * 68 / 100;
    if (!pd.pdNupOn) return pd.pdScalePercent;
    return pd.pdScalePercent / 2;
}

StampArea AreaOf(PDEV* dev) {
    NUPLAYOUT* layout = dev->dvLayout;
    if (!layout) return {{0, 0, dev->dvOutPrintWidthPx - 1, dev->dvOutPrintLengthPx - 1}, 100};
    StampArea a{{0, 0, 0, 0}, StampPercent(dev, layout)};
    RECTL src;
    const int cell = dev->dvSheetSlots < layout->cCells ? dev->dvSheetSlots : 0;
    if (GetCellRects(layout, cell, &src, &a.rect) != 0)
        a.rect = {0, 0, dev->dvOutPrintWidthPx - 1, dev->dvOutPrintLengthPx - 1};
    return a;
}

DL_FONTINFO StampFont(const PDEV* dev, LONG s) {
    DL_FONTINFO f{};
    f.wKind = DLFONT_DEVICE;
    f.wFontCode = kStampFont;
    f.wHeight = f.wWidth = f.wMaxWidth = static_cast<WORD>(88 * s / 100);
    f.wAvgWidth = static_cast<WORD>(44 * s / 100);
    f.wAscent = static_cast<WORD>(76 * s / 100);
    f.wEscapement = dev->dvAngle;
    f.wWeight = 400;
    f.bCharSet = kStampCharSet;
    return f;
}

DL_GLYPHINFO StampGlyph(const DL_FONTINFO& f) {
    DL_GLYPHINFO g{};
    g.wKind = DLFONT_DEVICE;
    g.wFontCode = f.wFontCode;
    g.wWeight = static_cast<SHORT>(f.wWeight);
    g.wCharSet = f.bCharSet;
    g.wEscapement = f.wEscapement;
    g.wHeight = g.wCellHeight = static_cast<SHORT>(f.wHeight);
    g.wWidth = static_cast<SHORT>(f.wWidth);
    g.wAvgWidth = static_cast<SHORT>(f.wAvgWidth);
    g.wAscent = static_cast<SHORT>(f.wAscent);
    return g;
}

// Declares the characters the printer does not hold yet and returns the
// text's width; a lead byte with nothing after it is dropped from *n.
// -1 when a declaration fails. The stamp is sized and placed on the sheet
// already: its glyphs go to the writer as they are, as its string does, so
// that under a layout the font the string names is the one declared.
LONG DeclareStampGlyphs(PDEV* dev, const BYTE* bytes, ULONG* n, const DL_FONTINFO& font) {
    const DLFUNCTIONS* dl = DlTable(dev->dvModules);
    DL_GLYPHINFO g = StampGlyph(font);
    LONG total = 0;
    for (ULONG i = 0; i < *n; i++) {
        const bool wide = LeadByte(bytes[i]);
        if (wide && i + 1 == *n) {
            *n = i;
            break;
        }
        g.wCode = static_cast<WORD>(wide ? bytes[i] << 8 | bytes[i + 1] : bytes[i]);
        g.wAdvance = static_cast<SHORT>(wide ? font.wMaxWidth : font.wAvgWidth);
        if (wide) i++;
        total += g.wAdvance;
        if (dl->pfnDlFontQuery(dev->dvWriter, &g) == 1) continue;
        if (dl->pfnDlFontCache(dev->dvWriter, &g) != DLERR_OK) return -1;
    }
    return total;
}

}  // namespace

void BuildStampText(PDEV* dev) {
    PRIVDEVMODE& pd = dev->dvDevmode.pd;
    StampText out(dev->dvStampText);
    if (!StampOn(pd)) return;
    if (pd.pdStampDateOn == 1) {
        ExpandDate(pd.pdStampDateText, &out);
        out.Put(TEXT(' '));
    }
    if (pd.pdStampUserOn == 1) {
        if (pd.pdUserName[0] == 0) {
            const WCHAR noName[] = TEXT("NoName");
            for (size_t i = 0; i < sizeof noName / sizeof noName[0]; i++)
                pd.pdUserName[i] = noName[i];
        }
        ExpandUser(pd.pdStampUserText, pd.pdUserName, &out);
    } else if (pd.pdStampDateOn == 1) {
        out.DropLast();
    }
}

void DrawStamp(PDEV* dev) {
    const PRIVDEVMODE& pd = dev->dvDevmode.pd;
    const DLFUNCTIONS* dl = DlTable(dev->dvModules);
    if (!dl || !dev->dvWriter || !StampOn(pd) || pd.pdOverlayMode == 2 || dev->dvSkipPage) return;
    BYTE bytes[kStampBytes];
    ULONG chars = 0, n = 0;
    while (chars < kStampChars && dev->dvStampText[chars]) chars++;
    if (chars == 0) return;
    EngUnicodeToMultiByteN(reinterpret_cast<LPSTR>(bytes), kStampBytes, &n, dev->dvStampText,
                           chars * sizeof(WCHAR));
    const StampArea area = AreaOf(dev);
    DL_FONTINFO font = StampFont(dev, area.percent);
    const LONG total = DeclareStampGlyphs(dev, bytes, &n, font);
    if (total < 0 || n == 0) return;
    const LONG width = area.rect.right - area.rect.left + 1;
    const LONG height = area.rect.bottom - area.rect.top + 1;
    LONG x = area.rect.left, y = area.rect.top;
    const BYTE position = pd.pdStampPosition;
    if (position == 2 || position == 5) x += (width - total) / 2;
    if (position == 3 || position == 6) x += width - total;
    if (position >= 4 && position <= 6) y += height - font.wHeight;
    RECTL box = {x, y, x + total, y + font.wHeight};
    DL_ATTR attr{R2_COPYPEN, TRANSPARENT, 0, 0, 0};
    dl->pfnDlStringOut(dev->dvWriter, x, y, &box, nullptr, bytes, static_cast<LONG>(n), &font,
                       &attr);
}
