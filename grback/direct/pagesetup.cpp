/*
 * Turns a DL_PAGEINFO into the sizes and set-up bytes of a DL_PAGESETUP. PageSetupFill drives the
 * rest: paper, media and source codes go through constant tables, while the colour, finisher and
 * flag bytes are assembled from several fields. Its rotation argument is a code as RotationCode
 * gives it, not an angle. Nothing is kept between calls.
 */
#include "pagesetup.h"

namespace {

struct CodeByte {
    WORD code;
    BYTE value;
};

const CodeByte kPaper[] = {
    {257, 0x9E}, {8, 0x84}, {9, 0x05}, {11, 0x06}, {70, 0x87}, {12, 0x8D}, {13, 0x0E}, {88, 0x8F},
    {43, 0x87},  {3, 0xA0}, {5, 0xA4}, {14, 0xA5}, {1, 0x26},  {6, 0x2C},  {7, 0x2D},
};

const CodeByte kMedia[] = {
    {1, 0x00},   {2, 0x01},   {257, 0x02}, {263, 0x03},
    {272, 0x80}, {273, 0x81}, {274, 0x82}, {276, 0x83},
};

const CodeByte kSource[] = {
    {7, 0x00},   {4, 0x01},   {257, 0x02}, {273, 0x03},
    {274, 0x04}, {275, 0x05}, {276, 0x06}, {289, 0x01},
};

// The first matching row wins. For media and source the fallback 0x00 is also a row value, so an
// unknown code reads like media 1 or source 7.
template <size_t N>
BYTE Lookup(const CodeByte (&table)[N], WORD code, BYTE missing) {
    for (const CodeByte& row : table)
        if (row.code == code) return row.value;
    return missing;
}

BYTE ColorByte(const DL_PAGEINFO* pi) {
    // Any other depth gives 0. Four bits with wColor 2 gives 0x02 | 0x80 = 0x82.
    BYTE depth = pi->wBits == 2 ? 1 : pi->wBits == 4 ? 2 : pi->wBits == 8 ? 3 : 0;
    return static_cast<BYTE>(depth | (pi->wColor == 2 ? 0x80 : 0));
}

BYTE FinisherByte(const DL_PAGEINFO* pi) {
    BYTE b = LOBYTE(pi->lFinisher);
    if (pi->wCollate) {
        // The sort mode is added to the low byte, and only when collating: 0x05 with wSortStack 2
        // becomes 0x45.
        if (pi->wSortStack == 1) b = static_cast<BYTE>(b + 0x20);
        if (pi->wSortStack == 2) b = static_cast<BYTE>(b + 0x40);
    }
    return b;
}

// Duplex and binding bits count only when bit 0x8000 marks them valid.
BYTE FlagsByte(const DL_PAGEINFO* pi) {
    BYTE b = 0;
    if (pi->wFeed != 1) b |= 0x01;
    if ((pi->fwOrient & 0x0F) == 1) b |= 0x02;
    if (pi->fwOrient & 0x8000) {
        if (pi->fwOrient & 0x4000) b |= 0x04;
        if (pi->fwOrient & 0x1000) b |= 0x08;
        // Moves bits 10 and 11 down to bits 4 and 5. With wFeed 1, fwOrient 0xC801 gives 0x02 |
        // 0x04 | 0x20 = 0x26.
        b |= static_cast<BYTE>((pi->fwOrient & 0x0C00) >> 6);
    }
    return b;
}

}  // namespace

WORD RotationCode(SHORT nAngle) {
    switch (nAngle) {
    case 90: return 1;
    case 180: return 2;
    case 270: return 3;
    default: return 0;
    }
}

BYTE PaperByte(WORD wPaper) {
    // Codes from 512 up carry the printer's byte themselves: 0x0226 gives 0x26 without a table
    // search.
    return wPaper >= 512 ? LOBYTE(wPaper) : Lookup(kPaper, wPaper, DL_PAPER_CUSTOM);
}

BYTE MediaByte(WORD wMedia) { return Lookup(kMedia, wMedia, 0x00); }

BYTE SourceByte(WORD wSource) { return Lookup(kSource, wSource, 0x00); }

void PageSetupFill(DL_PAGESETUP* ps, const DL_PAGEINFO* pi, WORD wRotation) {
    bool turned = wRotation == 1 || wRotation == 3;
    ps->cxPage = turned ? pi->cyPage : pi->cxPage;
    ps->cyPage = turned ? pi->cxPage : pi->cyPage;
    ps->cxPaper = turned ? pi->cyPaper : pi->cxPaper;
    ps->cyPaper = turned ? pi->cxPaper : pi->cyPaper;
    ps->bPaper = PaperByte(pi->wPaper);
    ps->bMedia = MediaByte(pi->wMedia);
    ps->bResolution = static_cast<BYTE>(pi->wDpi / 10);
    ps->bColor = ColorByte(pi);
    ps->bSource = static_cast<BYTE>(SourceByte(pi->wSource) | (pi->wSourceFlag == 1 ? 0x80 : 0));
    ps->bFinisher = FinisherByte(pi);
    ps->bFlags = FlagsByte(pi);
}
