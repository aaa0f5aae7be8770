// Surfaces: bitmap layout, device surfaces, association, locking.
#include "engine_fixture.h"

using namespace enginetest;

namespace {

// Exercises the life of engine surfaces: creation from caller parameters, association with a
// device, locking, erasing and deletion. The bitmap tests compare the fields of the SURFOBJ with
// values computed from the parameters, or look at raw bytes where memory order matters. Tests that
// create or refuse surfaces by hand take LiveCounts first and compare at the end, so a leaked
// object fails them. Handles and locked records are separate things here: a deleted handle stops
// working at once, while a record lasts until its last unlock.
TEST(SurfaceTest, BitmapRowsFollowTheCallersStrideAndOrder) {
    struct Case {
        ULONG format;
        LONG cx, cy, stride;
        FLONG fl;
    };
    const Case cases[] = {
        {BMF_24BPP, 5, 3, 16, 0},
        {BMF_24BPP, 5, 3, 20, BMF_TOPDOWN},
        {BMF_1BPP, 9, 4, 4, 0},
        {BMF_4BPP, 3, 2, 8, BMF_TOPDOWN | BMF_USERMEM},
        {BMF_32BPP, 2, 7, 8, BMF_USERMEM},
        {BMF_16BPP, 3, 2, 0, 0},
    };
    for (const Case& c : cases) {
        Bitmap b(c.cx, c.cy, c.format, c.fl, c.stride);
        SURFOBJ* so = b.so();
        ASSERT_NE(so, nullptr);
        // A stride of 0 leaves the choice to the engine, which rounds rows up to 32 bits: 3 pixels
        // of 16 bits are 48 bits, so (48 + 31) / 32 * 4 = 8 bytes.
        LONG stride =
            c.stride ? c.stride : ((c.cx * static_cast<LONG>(Bits(c.format)) + 31) / 32) * 4;
        bool topDown = c.fl & BMF_TOPDOWN;
        BYTE* bits = static_cast<BYTE*>(so->pvBits);
        EXPECT_EQ(so->iType, STYPE_BITMAP);
        EXPECT_EQ(so->iBitmapFormat, c.format);
        EXPECT_EQ(so->sizlBitmap.cx, c.cx);
        EXPECT_EQ(so->cjBits, static_cast<ULONG>(stride * c.cy));
        EXPECT_EQ(so->lDelta, topDown ? stride : -stride);
        // A bottom-up bitmap keeps its top row last in memory and walks backwards. With stride 16
        // and 3 rows, pvScan0 is 32 bytes into the bits and lDelta is -16.
        EXPECT_EQ(so->pvScan0, topDown ? bits : bits + stride * (c.cy - 1));
        EXPECT_EQ((so->fjBitmap & BMF_TOPDOWN) != 0, topDown);
        EXPECT_EQ(so->hsurf, b.hsurf());
        for (ULONG i = 0; i < so->cjBits; ++i) ASSERT_EQ(bits[i], 0) << "zero-filled";
    }
}

TEST(SurfaceTest, BitmapOverCallersBitsUsesThem) {
    std::vector<BYTE> bits(2 * 8, 0);
    bits[8] = 0x80;  // first pixel of the second row in memory: the top row
    // The stride of 8 is wider than an 8-pixel row of one bit needs, so a row offset computed from
    // the width alone would miss the byte set above.
    Bitmap b(8, 2, BMF_1BPP, 0, 8, bits.data());
    EXPECT_EQ(b.so()->pvBits, bits.data());
    EXPECT_EQ(b.Get(0, 0), 1u);
    EXPECT_EQ(b.Get(0, 1), 0u);
}

TEST(SurfaceTest, BadBitmapsFailWithInvalidParameter) {
    BYTE rle[4] = {0, 1};
    struct Case {
        SIZEL size;
        LONG stride;
        ULONG format;
        void* bits;
    };
    // Covers empty and negative sizes, strides shorter than a row (9 one-bit pixels need 2 bytes),
    // a negative stride, unsupported formats, and RLE lacking either its bits or its stride. The
    // last size needs 0x10000 * 4 * 0x10000 bytes, which is 2 to the 34th and does not fit the
    // 32-bit cjBits.
    const Case cases[] = {
        {{0, 4}, 0, BMF_8BPP, nullptr},  {{4, -1}, 0, BMF_8BPP, nullptr},
        {{4, 4}, 3, BMF_8BPP, nullptr},  {{9, 1}, 1, BMF_1BPP, nullptr},
        {{4, 4}, 0, 0, nullptr},         {{4, 4}, 0, BMF_JPEG, nullptr},
        {{4, 4}, 4, BMF_8RLE, nullptr},  {{4, 4}, 0, BMF_4RLE, rle},
        {{4, 4}, -4, BMF_8BPP, nullptr}, {{0x10000, 0x10000}, 0, BMF_32BPP, nullptr},
    };
    LiveCounts before;
    for (const Case& c : cases) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(EngCreateBitmap(c.size, c.stride, c.format, 0, c.bits), nullptr);
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    }
    before.ExpectSame();
}

TEST(SurfaceTest, DeviceSurfaceAssociatedTakesDevicePaletteAndHooks) {
    LiveCounts before;
    {
        // The palette lives in this inner block so that it is gone before the counts are compared.
        Palette rgb(PAL_RGB);
        // This value and 0x55 below are opaque to the test, which only checks that they come back
        // unchanged in the SURFOBJ.
        DHPDEV dhpdev = reinterpret_cast<DHPDEV>(0x1234);
        HDEV hdev = winplat::MakeEngineDevice(dhpdev, rgb.get());
        ASSERT_NE(hdev, nullptr);
        HSURF h = EngCreateDeviceSurface(reinterpret_cast<DHSURF>(0x55), SIZEL{100, 50}, BMF_24BPP);
        ASSERT_NE(h, nullptr);
        EXPECT_TRUE(EngAssociateSurface(h, hdev, 0x4E3));
        SURFOBJ* so = EngLockSurface(h);
        ASSERT_NE(so, nullptr);
        EXPECT_EQ(so->iType, STYPE_DEVICE);
        EXPECT_EQ(so->dhsurf, reinterpret_cast<DHSURF>(0x55));
        EXPECT_EQ(so->dhpdev, dhpdev);
        EXPECT_EQ(so->hdev, hdev);
        EXPECT_EQ(so->pvBits, nullptr);
        EXPECT_EQ(so->sizlBitmap.cx, 100);
        RECTL r = {0, 0, 10, 10};
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(EngEraseSurface(so, &r, 0)) << "a device surface has no pixels";
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
        EngUnlockSurface(so);
        EXPECT_TRUE(EngMarkBandingSurface(h));
        EXPECT_TRUE(EngDeleteSurface(h));
        // The second delete must fail on the stale handle, and associating it must fail as well.
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(EngDeleteSurface(h));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(EngAssociateSurface(h, hdev, 0));
        EXPECT_TRUE(winplat::DeleteEngineDevice(hdev));
    }
    before.ExpectSame();
}

TEST(SurfaceTest, AssociatedBitmapIsWrittenInDevicePaletteOrder) {
    // A 24-bit bitmap of a PAL_RGB device holds red (0x0000FF) in byte 0.
    Palette rgb(PAL_RGB);
    HDEV hdev = winplat::MakeEngineDevice(nullptr, rgb.get());
    Bitmap b(1, 1, BMF_24BPP);
    ASSERT_TRUE(EngAssociateSurface(b.hsurf(), hdev, 0));
    RECTL r = {0, 0, 1, 1};
    ASSERT_TRUE(EngEraseSurface(b.so(), &r, 0x0000FF));
    // Reads the bytes directly rather than through Get, because the order of the channels in
    // memory is the point of the test.
    EXPECT_EQ(static_cast<BYTE*>(b.so()->pvScan0)[0], 0xFF);
    EXPECT_EQ(static_cast<BYTE*>(b.so()->pvScan0)[2], 0x00);
    winplat::DeleteEngineDevice(hdev);
}

TEST(SurfaceTest, SurfaceDeletedWhileLockedLivesUntilUnlocked) {
    LiveCounts before;
    HBITMAP h = EngCreateBitmap(SIZEL{4, 4}, 0, BMF_8BPP, 0, nullptr);
    ASSERT_NE(h, nullptr);
    HSURF hs = reinterpret_cast<HSURF>(h);
    // Locking twice yields the same record and counts two locks, so two unlocks are needed below.
    SURFOBJ* a = EngLockSurface(hs);
    SURFOBJ* b = EngLockSurface(hs);
    ASSERT_EQ(a, b);
    EXPECT_TRUE(EngDeleteSurface(hs));
    EXPECT_EQ(EngLockSurface(hs), nullptr) << "the handle is gone at once";
    RECTL r = {0, 0, 4, 4};
    EXPECT_TRUE(EngEraseSurface(a, &r, 7)) << "the locked record stays usable";
    EngUnlockSurface(a);
    // One of the two locks is still held, so the deleted surface still counts as alive; the second
    // unlock frees it.
    EXPECT_EQ(winplat::LiveSurfaces(), before.surfaces + 1);
    EngUnlockSurface(b);
    before.ExpectSame();
}

}  // namespace
