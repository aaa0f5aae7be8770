// Memory, wide-string and box-fitting helpers of the settings-model library.
// They need nothing but the Windows types, so that the controls library can
// link them alone (library uitext).
#pragma once

#include "windows.h"

// Fills count bytes with the low 8 bits of value; returns dest.
LPVOID MemFill(LPVOID dest, int value, DWORD count);
// Copies count bytes from the lowest address upwards, so overlapping areas
// are safe only when dest lies below src; returns dest.
LPVOID MemCopy(LPVOID dest, LPCVOID src, DWORD count);

// Characters before the terminator.
int WStrLen(LPCWSTR text);
// Appends src; the caller's buffer holds both. Returns dest.
LPWSTR WStrCat(LPWSTR dest, LPCWSTR src);
// Copies src with its terminator; returns dest.
LPWSTR WStrCpy(LPWSTR dest, LPCWSTR src);
// Copies at most n characters and pads the rest of the n with zeros. A source
// of n or more characters leaves no terminator: fixed text fields of stored
// records rely on that. Returns dest.
LPWSTR WStrNCpy(LPWSTR dest, LPCWSTR src, int n);
// 0 when equal, else negative or positive by the first differing character
// (unsigned 16-bit order).
int WStrCmp(LPCWSTR a, LPCWSTR b);
// Reverses the characters in place; returns 0.
int WStrReverse(LPWSTR text);

// Fits a box of the proportions a : b into 5/7 of the smaller of *x and *y:
// the larger of a and b gets that side, the other keeps the ratio. A box
// without proportions (zero divisor) comes out as 0 x 0. The third argument
// is not read.
void FitPreviewBox(LONG a, LONG b, LONG unused, LONG* x, LONG* y);
