// The device record behind the engine's DHPDEV: a whole settings record,
// then the driver's state of the device, in the order of its fields. It holds
// the fields the driver fills so far.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "devmode.h"

struct CMSSTATE;
struct DRVMODULES;
struct ICCXFORM;
struct NUPLAYOUT;
typedef struct DLCONTEXT DLCONTEXT;

// Object classes of the colour matching: text, graphics, images.
#define DV_CLASS_TEXT 0
#define DV_CLASS_GRAPHICS 1
#define DV_CLASS_IMAGE 2
#define DV_CLASSES 3

struct PDEV {
    DRVDEVMODE dvDevmode;
    HANDLE dvPrinter;
    HDEV dvHdev;
    HSURF dvSurface;
    HMODULE dvModule;                 // the driver module (device-font resources)
    DRVMODULES* dvModules;            // the module record, for callbacks given only the device
    WCHAR* dvSrcProfile;              // source colour profile path, or NULL
    WCHAR* dvDstProfile[DV_CLASSES];  // destination profile path per class, or NULL
    ICCXFORM* dvXform[DV_CLASSES];    // the driver's own transforms per class, or NULL
    BYTE dvDriverMatching;            // the settings chose the driver's own colour matching
    // N-up state, the writer context and the page-skip flag the layout reads.
    NUPLAYOUT* dvLayout;  // NULL when neither N-up nor scaling is on
    DWORD dvNupKey;
    WORD dvSheetSlots;    // the current cell: logical pages already on the sheet
    SHORT dvNupStyle;     // separator switch (pdNupStyle)
    SHORT dvScaleOn;      // scaling switch (pdScaleOn)
    RECTL dvLayoutPage;   // rectangle of the current logical page
    DLCONTEXT* dvWriter;  // writer context of the running job, or NULL
    DWORD dvSkipPage;     // the current page is skipped
    // The system colour-management block; the settings record's pdCmsState
    // slot has 32 bits, too few for the pointer.
    CMSSTATE* dvCmsState;
};

// The device of a hook's surface or handle; NULL, with
// ERROR_INVALID_PARAMETER, when there is none.
PDEV* DeviceOf(DHPDEV dhpdev);
PDEV* SurfaceDevice(const SURFOBJ* pso);
