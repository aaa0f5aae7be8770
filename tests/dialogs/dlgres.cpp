// A library with dialog resources: the sample dialog with every control
// kind (by number 112 and by name "SAMPLE"), a template cut short (113),
// and icon 91, a 16 x 16 icon: black with a white left half.
#include <vector>

#include "support/dialog_template.h"
#include "windows.h"

namespace {

using testsupport::Tpl;

// Takes a position and a size, as resource scripts do, and gives the edges that Tpl wants: Box(10,
// 16, 80, 10) becomes {10, 16, 90, 26}.
RECT Box(short x, short y, short cx, short cy) { return {x, y, x + cx, y + cy}; }

constexpr WORD kButton = 0x80, kEdit = 0x81, kStatic = 0x82, kScrollBar = 0x84;

std::vector<WORD> Sample() {
    Tpl t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 220, 150, u"Sample",
          u"MS Shell Dlg", 8);
    t.Item(kButton, 10, BS_GROUPBOX | WS_VISIBLE, Box(4, 4, 100, 66), u"Options");
    // WS_GROUP opens a group that lasts until the next control with that style, number 13. The two
    // radio buttons 11 and 12 therefore switch each other off and leave the check boxes alone.
    t.Item(kButton, 11, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP | WS_VISIBLE,
           Box(10, 16, 80, 10), u"First");
    t.Item(kButton, 12, BS_AUTORADIOBUTTON | WS_VISIBLE, Box(10, 28, 80, 10), u"Second");
    t.Item(kButton, 13, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP | WS_VISIBLE, Box(10, 40, 80, 10),
           u"Check");
    t.Item(kButton, 14, BS_AUTO3STATE | WS_TABSTOP | WS_VISIBLE, Box(10, 52, 80, 10), u"Three");
    t.Item(kStatic, 20, SS_LEFT | WS_VISIBLE, Box(110, 6, 60, 8), u"Left");
    t.Item(kStatic, 21, SS_CENTER | WS_VISIBLE, Box(110, 16, 60, 8), u"Centre");
    t.Item(kStatic, 22, SS_RIGHT | WS_VISIBLE, Box(110, 26, 60, 8), u"Right");
    // 91 is the ordinal of the icon group in the resource table below; the two must change
    // together.
    t.ItemOrdinal(kStatic, 23, SS_ICON | WS_VISIBLE, Box(180, 6, 20, 20), 91);
    t.Item(kStatic, 24, SS_ETCHEDFRAME | WS_VISIBLE, Box(110, 38, 60, 20), u"");
    t.Item(kStatic, 25, SS_BLACKRECT | WS_VISIBLE, Box(180, 38, 20, 20), u"");
    t.Item(kEdit, 30, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_VISIBLE, Box(4, 76, 100, 12),
           u"Edit text");
    t.Item(kEdit, 31, ES_READONLY | WS_BORDER | WS_VISIBLE, Box(4, 92, 100, 12), u"Read only");
    t.Item(kEdit, 32, ES_MULTILINE | WS_BORDER | WS_TABSTOP | WS_VISIBLE, Box(110, 62, 90, 30),
           u"");
    t.Item(kScrollBar, 40, SBS_HORZ | WS_VISIBLE, Box(4, 108, 100, 10), u"");
    t.Item(kScrollBar, 41, SBS_VERT | WS_VISIBLE, Box(206, 6, 10, 86), u"");
    t.Item(kButton, 50, BS_OWNERDRAW | WS_VISIBLE, Box(110, 96, 40, 14), u"Drawn");
    t.Item(kButton, IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_VISIBLE, Box(110, 130, 50, 14), u"OK");
    t.Item(kButton, IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP | WS_VISIBLE, Box(166, 130, 50, 14),
           u"Cancel");
    return t.words();
}

// The table below stores this vector's address and size, so it must be defined above the table and
// never changed afterwards: objects in one source file are initialised in order of definition.
const std::vector<WORD> kSample = Sample();

// Rows of a bitmap are padded to 32 bits, so 16 pixels of one bit take 4 bytes, of which the first
// two are used. The whole is 40 + 8 + 64 + 64 = 176 bytes.
struct Icon1 {
    BITMAPINFOHEADER h;
    RGBQUAD colors[2];
    BYTE image[16 * 4];
    BYTE mask[16 * 4];
};
Icon1 MakeIcon() {
    // An icon's header gives the height of image and mask together, hence 32 for 16 rows.
    Icon1 i{{sizeof(BITMAPINFOHEADER), 16, 32, 1, 1, BI_RGB, 0, 0, 0, 0, 0},
            {{0, 0, 0, 0}, {255, 255, 255, 0}},
            {},
            {}};
    for (int r = 0; r < 16; ++r) i.image[r * 4] = 0xFF;  // the left 8 columns white
    return i;                                            // mask all zero: opaque
}
const Icon1 kIcon = MakeIcon();
// The size of Icon1 has to fit one byte here: 176 does, but above 255 the braces would refuse the
// narrowing.
const BYTE kIconGroup[] = {0, 0, 1, 0, 1, 0, 16, 16, 2, 0, 1, 0, 1, 0, sizeof(Icon1),
                           0, 0, 0, 5, 0};

}  // namespace

// Lengths are in bytes, so the word count is multiplied. Entry 113 points at the same words as 112
// but admits to only 40 bytes, 20 words.
extern "C" DECLSPEC_EXPORT const WINPLAT_RESOURCE WinplatResourceTable[] = {
    {RT_DIALOG, MAKEINTRESOURCEW(112), kSample.data(), DWORD(kSample.size() * sizeof(WORD))},
    {RT_DIALOG, u"SAMPLE", kSample.data(), DWORD(kSample.size() * sizeof(WORD))},
    {RT_DIALOG, MAKEINTRESOURCEW(113), kSample.data(), 40},
    {RT_ICON, MAKEINTRESOURCEW(5), &kIcon, sizeof kIcon},
    {RT_GROUP_ICON, MAKEINTRESOURCEW(91), kIconGroup, sizeof kIconGroup},
    {RT_GROUP_ICON, u"HALFWHITE", kIconGroup, sizeof kIconGroup},
    {nullptr, nullptr, nullptr, 0}};
