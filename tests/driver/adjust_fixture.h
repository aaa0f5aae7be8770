// Devices for the colour adjustment without a root: a zeroed device record
// with neutral settings on a colour page, its caches, a module record whose
// model data file holds only the second feature word, and transforms of the
// driver's engine that send every colour to one colour.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "arena.h"
#include "coloradjust.h"
#include "device.h"
#include "drvmodules.h"
#include "icc.h"
#include "pdev.h"
#include "winplat_test.h"

namespace tqtest {

// Every input gives this colour.
inline ICCXFORM* ConstantXform(COLORREF to) {
    auto* x = static_cast<ICCXFORM*>(IccAlloc(sizeof(ICCXFORM)));
    ICCTABLE* t = NewIccTable();
    if (!x || !t) {
        IccFree(x);
        IccFree(t);
        return nullptr;
    }
    t->bGrid = ICC_NODES;
    const BYTE values[3] = {GetRValue(to), GetGValue(to), GetBValue(to)};
    for (int c = 0; c < 3; c++) std::memset(t->abPlane[c], values[c], ICC_PLANE_SIZE);
    x->pDest = x->pTable = t;
    return x;
}

class AdjustTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(ArenaInit(), 0);
        data_ = static_cast<MODELDATA*>(std::calloc(1, sizeof(MODELDATA)));
        ASSERT_NE(data_, nullptr);
        modules_.pDataFile = data_;
        dev_ = NewDevice();
        ASSERT_NE(dev_, nullptr);
    }
    void TearDown() override {
        for (PDEV* d : devices_) {
            FreeColorCaches(d);
            for (ICCXFORM* x : d->dvXform) DeleteIccTransform(x);
            std::free(d);
        }
        std::free(data_);
        winplat::FailHeapAt(0);
        ArenaRelease();
    }
    PDEV* NewDevice() {
        auto* d = static_cast<PDEV*>(std::calloc(1, sizeof(PDEV)));
        if (!d) return nullptr;
        devices_.push_back(d);
        d->dvModules = &modules_;
        d->dvColorAdjust = 1;
        d->dvBitsFlags = 0x80 | 24;
        d->dvBrightness = d->dvContrast = d->dvSaturation = 50;
        d->dvRedLevel = d->dvGreenLevel = d->dvBlueLevel = 50;
        d->dvTrueGray = 64;
        CreateColorCaches(d);
        return d;
    }
    void SetTrueGreyBit(bool on) {
        const DWORD w = on ? MDY_TRUE_GREY : 0;
        std::memcpy(data_->abHeader + MDF_FEATURES2, &w, sizeof w);
    }
    // The driver's own matching, every class's transform sending colours to
    // the given one.
    void UseConstantXforms(PDEV* d, COLORREF to) {
        d->dvDriverMatching = 1;
        for (ICCXFORM*& x : d->dvXform) {
            DeleteIccTransform(x);
            x = ConstantXform(to);
            ASSERT_NE(x, nullptr);
        }
    }

    DRVMODULES modules_{};
    MODELDATA* data_ = nullptr;
    PDEV* dev_ = nullptr;
    std::vector<PDEV*> devices_;
};

}  // namespace tqtest
