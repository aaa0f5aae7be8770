// What the colour benchmarks share: a transform of the driver's engine over
// a smooth table, the same table as an lcms2 device link, and a timer.
#pragma once

#include <lcms2.h>

#include <chrono>
#include <vector>

#include "icc.h"

namespace benchcolour {

// A table of smooth, distinct node values in every plane.
inline ICCXFORM* MakeTransform() {
    ICCTABLE* table = NewIccTable();
    auto* x = static_cast<ICCXFORM*>(IccAlloc(sizeof(ICCXFORM)));
    if (!table || !x) {
        FreeIccTable(table);
        IccFree(x);
        return nullptr;
    }
    table->bGrid = ICC_NODES;
    for (int c = 0; c < 3; c++)
        for (int i = 0; i < ICC_NODES; i++)
            for (int j = 0; j < ICC_NODES; j++)
                for (int k = 0; k < ICC_NODES; k++)
                    table->abPlane[c][ICC_NODE(i, j, k)] =
                        static_cast<BYTE>((i * 9 + j * 5 + k * 2 + c * 3) % 256);
    x->pDest = x->pTable = table;
    return x;
}

// The table's nodes as the 17-point grid of an lcms2 device link, 8-bit
// RGB in and out, no one-pixel cache.
inline cmsHTRANSFORM LcmsTransform(const ICCTABLE* table, cmsUInt32Number format = TYPE_RGB_8) {
    std::vector<cmsUInt16Number> grid(3 * ICC_PLANE_SIZE);
    for (int node = 0; node < ICC_PLANE_SIZE; node++)
        for (int c = 0; c < 3; c++)
            grid[3 * node + c] = static_cast<cmsUInt16Number>(table->abPlane[c][node] * 257);
    cmsPipeline* lut = cmsPipelineAlloc(nullptr, 3, 3);
    cmsStage* clut = cmsStageAllocCLut16bit(nullptr, ICC_NODES, 3, 3, grid.data());
    cmsHPROFILE link = cmsCreateProfilePlaceholder(nullptr);
    cmsHTRANSFORM xform = nullptr;
    if (lut && clut && link && cmsPipelineInsertStage(lut, cmsAT_END, clut)) {
        clut = nullptr;
        cmsSetDeviceClass(link, cmsSigLinkClass);
        cmsSetColorSpace(link, cmsSigRgbData);
        cmsSetPCS(link, cmsSigRgbData);
        if (cmsWriteTag(link, cmsSigAToB0Tag, lut))
            xform = cmsCreateTransform(link, format, nullptr, format, INTENT_PERCEPTUAL,
                                       cmsFLAGS_NOCACHE);
    }
    if (clut) cmsStageFree(clut);
    if (lut) cmsPipelineFree(lut);
    if (link) cmsCloseProfile(link);
    return xform;
}

inline double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace benchcolour
