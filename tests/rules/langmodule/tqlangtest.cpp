// A language library with known texts, for the language-text tests. English
// texts are numbered bare, German ones ORed with 0x1000.
#include "windows.h"

#define TEN u"0123456789"
#define HUNDRED TEN TEN TEN TEN TEN TEN TEN TEN TEN TEN
#define SIX_HUNDRED HUNDRED HUNDRED HUNDRED HUNDRED HUNDRED HUNDRED

extern "C" DECLSPEC_EXPORT const WINPLAT_STRING WinplatStringTable[] = {
    {100, u"abc+++"},
    {101, u"def"},
    {0x1000 | 100, u"Hallo +++"},
    {0x1000 | 101, u"Welt"},
    {200, u"+++"},
    {201, u"only the next"},
    {300, u"plain"},
    {301, u"never shown"},
    {400, u"ab"},
    {500, SIX_HUNDRED},
    {600, SIX_HUNDRED u"+++"},
    {601, SIX_HUNDRED},
    {700, u"+++"},
    {0, nullptr},
};
