// The control block of the test graphics driver tqtestdrv.dll, reached
// through its export TestDriverState: what it answers and what it received.
#pragma once

#include <windows.h>
#include <winddi.h>

#include <functional>
#include <mutex>
#include <map>
#include <string>
#include <vector>

struct TestDriverState {
    // What the driver gives the engine.
    FLONG hooks = HOOK_BITBLT;
    FLONG gcaps = 0;
    ULONG format = BMF_24BPP;
    SIZEL size = {64, 48};
    bool userMode = true;
    // The driver-level export or hook ("DrvStartDoc" ...) that fails, with
    // the last error it sets; a drawing hook so named answers FALSE.
    std::string fail;
    DWORD error = 0x20001234;
    // Escapes DrvEscape takes: each copies its input to its output.
    std::vector<ULONG> escapes = {QUERYESCSUPPORT, 0x1001};
    // Run inside DrvStartDoc, and inside each drawing hook.
    std::function<void()> onStartDoc, onDraw;
    // Calls of the named one that succeed before it fails.
    int failAfter = 0;
    // What a drawing hook answers (TRUE when not given): TRUE, FALSE or
    // DDI_ERROR. A blit hook that answers TRUE draws through the engine.
    std::map<std::string, BOOL> answers;
    // The surface of the last device, while enabled.
    HSURF surface = nullptr;
    // The family of the driver's one device font (none when empty): the
    // characters 0x20 to 0x7E, each glyph advance pixels wide.
    std::u16string deviceFace;
    LONG advance = 20;
    // Banding: when band.cx > 0 the surface is one band of this size, marked
    // for banding; the bands run left to right, then down the page. Each
    // band as DrvNextBand received it: its origin and its rows, top-down.
    SIZEL band = {0, 0};
    struct Band {
        POINTL at;
        LONG stride;
        std::vector<BYTE> bits;
    };
    std::vector<Band> bands;
    // One line per call: its name and what it was given.
    std::vector<std::string> received;
    // Devices and surfaces alive in the driver; devices are numbered from 1.
    int devices = 0, surfaces = 0, serial = 0;
    // Hooks entered for a device while another hook of it ran.
    int overlaps = 0;
    std::mutex lock;  // hooks of devices on several threads
};

typedef TestDriverState*(WINAPI* PFN_TestDriverControl)();
