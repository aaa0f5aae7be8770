// The steps of device enabling shared by the files of this folder.
#pragma once

#include <windows.h>
#include <winddi.h>

struct DRVMODULES;
struct PDEV;

// The working copies of the settings the drawing code reads; FALSE with
// ERROR_INVALID_PARAMETER for a resolution of 0 or below.
BOOL CopySettings(PDEV* dev);
// Device features, bold values and device-font count from the model data file.
void ReadDeviceFeatures(const DRVMODULES* m, PDEV* dev);
// The colour profile paths when the device uses the driver's own matching.
void ChooseProfiles(const DRVMODULES* m, PDEV* dev);
void FreeProfiles(PDEV* dev);

// Creates the device's palette (deleting one it made before) and copies
// GDIINFO and DEVINFO out, at most the sizes given; FALSE when the palette
// cannot be made.
BOOL FillDeviceInfo(PDEV* dev, ULONG cjCaps, ULONG* pdevcaps, ULONG cjDevInfo, DEVINFO* pdi);
// dvDeviceFonts and DEVINFO.cFonts lowered to the table's count.
void SetDeviceFontCount(PDEV* dev, ULONG cjDevInfo, DEVINFO* pdi, ULONG tableCount);

// The transforms made through the colour-management hook, deleted.
void ReleaseIcmTransforms(PDEV* dev);
