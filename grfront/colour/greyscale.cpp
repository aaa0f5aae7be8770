// The grey of a colour as the driver computes it everywhere.
#include "coloradjust.h"

BYTE GreyScale24To8(BYTE red, BYTE green, BYTE blue) {
    return static_cast<BYTE>((5 * red + 9 * green + 2 * blue) / 16);
}
