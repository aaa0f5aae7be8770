// Every engine service and object accessor a graphics driver calls is
// there and exported under its own name.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "winddi.h"

namespace {

struct Service {
    const char* name;
    void* address;
};

#define SERVICE(f) \
    { #f, reinterpret_cast < void*>(&f) }

const Service kServices[] = {
    // Surfaces, palettes and drawing into bitmaps.
    SERVICE(EngCreateDeviceSurface),
    SERVICE(EngAssociateSurface),
    SERVICE(EngDeleteSurface),
    SERVICE(EngCreateBitmap),
    SERVICE(EngLockSurface),
    SERVICE(EngUnlockSurface),
    SERVICE(EngMarkBandingSurface),
    SERVICE(EngCreatePalette),
    SERVICE(EngDeletePalette),
    SERVICE(XLATEOBJ_iXlate),
    SERVICE(EngEraseSurface),
    SERVICE(EngCopyBits),
    SERVICE(EngBitBlt),
    SERVICE(EngStretchBlt),
    // Clips, paths, brushes and transforms.
    SERVICE(EngCreateClip),
    SERVICE(EngDeleteClip),
    SERVICE(CLIPOBJ_cEnumStart),
    SERVICE(CLIPOBJ_bEnum),
    SERVICE(CLIPOBJ_ppoGetPath),
    SERVICE(PATHOBJ_vEnumStart),
    SERVICE(PATHOBJ_bEnum),
    SERVICE(PATHOBJ_vGetBounds),
    SERVICE(EngDeletePath),
    SERVICE(BRUSHOBJ_pvAllocRbrush),
    SERVICE(BRUSHOBJ_pvGetRbrush),
    SERVICE(XFORMOBJ_iGetXform),
    SERVICE(XFORMOBJ_bApplyXform),
    // Strings and fonts.
    SERVICE(STROBJ_vEnumStart),
    SERVICE(STROBJ_bEnum),
    SERVICE(FONTOBJ_pifi),
    SERVICE(FONTOBJ_pxoGetXform),
    SERVICE(FONTOBJ_cGetGlyphs),
    // Text, time and resources.
    SERVICE(EngGetCurrentCodePage),
    SERVICE(EngUnicodeToMultiByteN),
    SERVICE(EngQueryLocalTime),
    SERVICE(EngFindResource),
};

TEST(EngineServices, EveryOneIsExportedUnderItsName) {
    for (const Service& s : kServices) {
        ASSERT_NE(s.address, nullptr) << s.name;
        EXPECT_EQ(dlsym(RTLD_DEFAULT, s.name), s.address) << s.name;
    }
}

}  // namespace
