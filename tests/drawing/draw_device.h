// A device for the drawing tests: the recording writer, the module record,
// a page with or without an N-up layout, and the clip state.
#pragma once

#include <cstring>
#include <memory>

#include "clipcache.h"
#include "drvmodules.h"
#include "nuplayout.h"
#include "pdev.h"
#include "spanrun.h"
#include "support/drawing/recording_writer.h"

namespace drawtest {

// cells: 1 no layout, 2 two cells one above the other, 4 a 2 x 2 grid; the sheet
// is target pixels square, the logical page page pixels square.
struct DrawDevice {
    RecordingWriter writer;
    DRVMODULES m{};
    std::unique_ptr<PDEV> dev;

    explicit DrawDevice(int cells = 1, LONG page = 1000, LONG target = 1000)
        : dev(std::make_unique<PDEV>()) {
        std::memset(dev.get(), 0, sizeof(PDEV));
        m.pDlTable = writer.Table();
        dev->dvWriter = writer.Context();
        dev->dvMaxPathPoints = 100;
        PRIVDEVMODE& pd = dev->dvDevmode.pd;
        pd.pdPageWidthPx = pd.pdPageLengthPx = SHORT(page);
        pd.pdTargetWidthPx = pd.pdTargetLengthPx = SHORT(target);
        if (cells > 1) {
            pd.pdNupOn = 1;
            pd.pdNupRows = cells == 4 ? 2 : 1;
            pd.pdNupColumns = 2;
            pd.pdNupOrder = cells == 4 ? 1 : 0;
            pd.pdNupLayout = cells == 4 ? 4 : 1;
            ok = CreateDeviceLayout(&m, dev.get()) == 0 && dev->dvLayout;
            SetLayoutPageRect(&m, dev.get());
        }
        ok = ok && CreateClipState(dev.get()) == 0;
    }
    ~DrawDevice() {
        FreeSpanRun(dev->dvDraw.pPendingRun);
        DestroyClipState(dev.get());
        DestroyDeviceLayout(&m, dev.get());
    }
    DrawDevice(const DrawDevice&) = delete;
    DrawDevice& operator=(const DrawDevice&) = delete;

    PDEV* d() { return dev.get(); }
    // The model data file's tag-flag word.
    void TagFlags(DWORD flags) {
        if (!file) {
            file = std::make_unique<MODELDATA>();
            std::memset(file.get(), 0, sizeof(MODELDATA));
            m.pDataFile = file.get();
        }
        std::memcpy(file->abHeader + MDF_TAG_FLAGS, &flags, 4);
    }
    NUPLAYOUT* layout() { return dev->dvLayout; }
    // The current cell's rectangles.
    RECTL CellDst() {
        RECTL dst = {};
        GetCellRects(dev->dvLayout, dev->dvSheetSlots, nullptr, &dst);
        return dst;
    }
    POINTL Map(POINTL p) {
        if (dev->dvLayout)
            MapCellPoints(dev->dvLayout, dev->dvSheetSlots, NUP_MAP_PLAIN, 1, &p, &p);
        return p;
    }
    LONG Length(LONG v) {
        LONG out = v;
        if (dev->dvLayout) MapCellLength(dev->dvLayout, dev->dvSheetSlots, v, &out);
        return out;
    }
    bool ok = true;
    std::unique_ptr<MODELDATA> file;
};

}  // namespace drawtest
