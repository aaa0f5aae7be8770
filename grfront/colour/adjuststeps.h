// The steps the solid-colour and the image conversions share.
#pragma once

#include <windows.h>

#include "pdev.h"

inline bool IsGreyColor(COLORREF c) {
    return GetRValue(c) == GetGValue(c) && GetGValue(c) == GetBValue(c);
}

inline bool IsColourPage(const PDEV* dev) { return (dev->dvBitsFlags & 0x80) != 0; }

// The settings ask for the system's colour management, not the driver's own.
inline bool SystemCmsChosen(const PDEV* dev) {
    return !dev->dvDriverMatching && dev->dvDevmode.dm.dmICMMethod == DMICMMETHOD_DRIVER;
}

inline DWORD FunctionFlags(const PDEV* dev) { return dev->dvDevmode.pd.pdFunctionFlags; }

// The device's brightness, contrast, saturation and levels applied.
COLORREF AdjustFull(const PDEV* dev, COLORREF c);
COLORREF AdjustPlain(const PDEV* dev, COLORREF c);
// One colour through the system transform (format flag: 4-byte pixels) or
// the driver's transform; unchanged when there is none or it fails.
COLORREF SystemCmsColor(PDEV* dev, COLORREF c, int quad);
COLORREF DriverCmsColor(PDEV* dev, int cls, COLORREF c);
