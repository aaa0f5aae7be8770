// Devices of the graphics driver's static library in a prepared root: the
// module record loaded from the root's driver directory, the printer open,
// devices enabled with settings records of the printer's model.
#pragma once

#include <gtest/gtest.h>
#include <winddi.h>
#include <winspool.h>

#include <vector>

#include "drvmodules.h"
#include "hooks.h"
#include "pdev.h"
#include "prepare_root.h"
#include "rulesmod.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace tqtest {

class DeviceTest : public RootTest {
protected:
    void SetUp() override {
        tqtools::RootReport report;
        ASSERT_TRUE(tqtools::PrepareRoot(root_.path(), TQ_MODULE_DIR, &report)) << report.error;
        printerName_ = report.printer;
        ASSERT_TRUE(OpenPrinterW(printerName_.data(), &printer_, nullptr));
        NoteDriverEnabled(DDI_DRIVER_VERSION_NT5, sizeof(DRVENABLEDATA));
        ASSERT_TRUE(InitDriverModules(printer_));
        m_ = DriverModules();
    }
    void TearDown() override {
        for (PDEV* dev : devices_) DrvDisablePDEV(m_, reinterpret_cast<DHPDEV>(dev));
        DisableDriverModules();
        if (printer_) ClosePrinter(printer_);
    }
    // The printer's default record with the resolution, colour and banding.
    DRVDEVMODE Settings(SHORT dpi = 600, SHORT color = 2, BYTE banding = 0) {
        DRVDEVMODE d{};
        auto setDefault = reinterpret_cast<PFN_UI_SETDEFAULT>(m_->pUiTable[UIF_SLOT_SETDEFAULT]);
        EXPECT_TRUE(setDefault(&d, nullptr, printer_));
        d.dm.dmPrintQuality = d.dm.dmYResolution = dpi;
        d.dm.dmColor = color;
        d.pd.pdBanding = banding;
        if (dpi == 300) d.pd.pdFunctionFlags |= DRVFUNC_ALLOW300DPI;
        return d;
    }
    PDEV* Enable(DRVDEVMODE* pdm, GDIINFO* gi = nullptr, DEVINFO* di = nullptr,
                 ULONG cjCaps = sizeof(GDIINFO), ULONG cjDevInfo = sizeof(DEVINFO)) {
        DHPDEV d = DrvEnablePDEV(m_, reinterpret_cast<DEVMODEW*>(pdm), nullptr, HS_DDI_MAX,
                                 patterns_, cjCaps, reinterpret_cast<ULONG*>(gi), cjDevInfo, di,
                                 nullptr, printerName_.data(), printer_, kModule);
        auto* dev = reinterpret_cast<PDEV*>(d);
        if (dev) devices_.push_back(dev);
        return dev;
    }
    void Disable(PDEV* dev) {
        DrvDisablePDEV(m_, reinterpret_cast<DHPDEV>(dev));
        std::erase(devices_, dev);
    }

    // The driver module handle the device keeps; the device-font resources
    // are not read from it yet.
    static inline const HMODULE kModule = reinterpret_cast<HMODULE>(0x1000);
    DRVMODULES* m_ = nullptr;
    HANDLE printer_ = nullptr;
    std::u16string printerName_;
    HSURF patterns_[HS_DDI_MAX] = {};
    std::vector<PDEV*> devices_;
};

}  // namespace tqtest
