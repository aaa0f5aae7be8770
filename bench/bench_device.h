// A device of the graphics driver drawing into a job of the real writer
// module tqemit.dll on the bench printer, for the benchmarks of the
// driver's drawing layer.
#pragma once

#include <cstring>
#include <memory>

#include "bench_support.h"
#include "bench_writer.h"
#include "clipcache.h"
#include "drvmodules.h"
#include "pdev.h"
#include "writer_records.h"

// A job started on the printer; ctx is NULL when it could not be.
struct BenchDevice {
    DRVMODULES m{};
    std::unique_ptr<PDEV> dev = std::make_unique<PDEV>();
    std::unique_ptr<MODELDATA> file = std::make_unique<MODELDATA>();
    DLCONTEXT* ctx = nullptr;
    DL_PAGEINFO page{};
    DWORD limits[5] = {1u << 20, 1u << 20, 1u << 20, 1u << 20, 0};
    DL_INITINFO init{};

    BenchDevice(const DLFUNCTIONS* dl, HANDLE printer, SHORT angle, WORD width, WORD length) {
        std::memset(dev.get(), 0, sizeof(PDEV));
        std::memset(file.get(), 0, sizeof(MODELDATA));
        DWORD flags = MDT_DIRECT_SCANLINES;
        std::memcpy(file->abHeader + MDF_TAG_FLAGS, &flags, 4);
        m.pDataFile = file.get();
        m.pDlTable = reinterpret_cast<void**>(const_cast<DLFUNCTIONS*>(dl));
        dev->dvAngle = angle;
        dev->dvBandSize = 128;
        dev->dvMaxPathPoints = 1000;
        init = {DLI_KIND_DIRECT, 5, limits, printer, 0x51, nullptr, nullptr};
        ctx = dl->pfnDlInitialize(&init);
        DL_JOBINFO job{};
        job.cCopies = 1;
        page = tqtools::PageRecord(9, width, length, width, length, 128, angle);
        if (CreateClipState(dev.get()) != 0 || !ctx || dl->pfnDlJobStart(ctx, &job) != 0)
            ctx = nullptr;
        dev->dvWriter = ctx;
    }
    ~BenchDevice() {
        const DLFUNCTIONS* dl = DlTable(&m);
        if (ctx) {
            dl->pfnDlJobEnd(ctx, nullptr);
            dl->pfnDlTerminate(ctx);
        }
        DestroyClipState(dev.get());
    }
    BenchDevice(const BenchDevice&) = delete;
    BenchDevice& operator=(const BenchDevice&) = delete;
};
