// Device enabling through the static library: what the engine is told, the
// working copies, the request summary, the work folder and the release of
// everything made when a step fails.
#include <cstring>
#include <string>

#include "arena.h"
#include "device.h"
#include "device/devsteps.h"
#include "device_fixture.h"

namespace {

using tqtest::DeviceTest;

TEST_F(DeviceTest, GdiInfoAndDevInfoFollowTheSettings) {
    const struct {
        SHORT dpi, color;
        BYTE banding;
        // The aspect values are the diagonal of a dpi square, cut to a whole number: 300 gives 424
        // and 600 gives 848. The 1,200 dpi value is twice the 600 dpi one, 2 * 848 = 1696, not the
        // 1697 that the diagonal itself would give.
        ULONG aspectXY, patternSize;
    } cases[] = {
        {300, 2, 0, 424, 5}, {600, 2, 0, 848, 7}, {600, 1, 0, 848, 7},
        {600, 2, 1, 848, 7}, {300, 1, 1, 424, 5}, {1200, 2, 0, 1696, 11},
    };
    // The model prints at 300 and 600 dpi; the 1,200 dpi answer is that of
    // an enabled device whose settings say 1,200.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.dpi << " dpi colour " << c.color << " banding " << int(c.banding));
        DRVDEVMODE d = Settings(c.dpi, c.color, c.banding);
        GDIINFO gi;
        DEVINFO di;
        // The filler makes unwritten fields visible. The checks for 0 below, such as ulVRefresh
        // and cFonts, pass only if the zero was really stored.
        std::memset(&gi, 0xA5, sizeof gi);
        std::memset(&di, 0xA5, sizeof di);
        PDEV* dev = Enable(&d, &gi, &di);
        ASSERT_NE(dev, nullptr);
        // A reference, not a copy, so the 1,200 dpi change made below is seen through it as well.
        const DRVDEVMODE& s = dev->dvDevmode;
        EXPECT_EQ(s.pd.pdBanding, c.banding);
        if (c.dpi == 1200) {
            dev->dvDevmode.dm.dmPrintQuality = dev->dvDevmode.dm.dmYResolution = 1200;
            // The changed settings are copied into the device's working fields first, and then
            // both records are filled again over the answer given at 600 dpi.
            ASSERT_TRUE(CopySettings(dev));
            ASSERT_TRUE(
                FillDeviceInfo(dev, sizeof gi, reinterpret_cast<ULONG*>(&gi), sizeof di, &di));
        }
        ASSERT_EQ(s.dm.dmPrintQuality, c.dpi);
        const ULONG dpi = static_cast<ULONG>(c.dpi);
        EXPECT_EQ(gi.ulVersion, 0x310u);
        EXPECT_EQ(gi.ulTechnology, ULONG(DT_RASPRINTER));
        EXPECT_EQ(gi.ulHorzRes, ULONG(s.pd.pdPageWidthPx));
        EXPECT_EQ(gi.ulVertRes, ULONG(s.pd.pdPageLengthPx));
        // Pixels to whole millimetres, cut off at both divisions: 4961 pixels at 600 dpi give 4961
        // * 254 / 600 = 2100 tenths, then 210 mm.
        EXPECT_EQ(gi.ulHorzSize, ULONG(s.pd.pdPageWidthPx * 254 / c.dpi / 10));
        // The surface format packs two numbers: bits per pixel in the low byte and planes above
        // it, so 0x0118 would mean 24 bits in 1 plane.
        EXPECT_EQ(gi.cBitsPixel, ULONG(s.pd.pdSurfaceFormat & 0xFF));
        EXPECT_EQ(gi.cPlanes, ULONG(s.pd.pdSurfaceFormat >> 8));
        // Two colours are reported only for a one-bit, one-plane surface printed in monochrome.
        // Monochrome on a deeper surface still reports 8.
        const bool bilevel = gi.cBitsPixel == 1 && gi.cPlanes == 1 && s.dm.dmColor == 1;
        EXPECT_EQ(gi.ulNumColors, bilevel ? 2u : 8u);
        EXPECT_EQ(gi.ulLogPixelsX, dpi);
        EXPECT_EQ(gi.ulAspectXY, c.aspectXY);
        // A whole-number division: 12 at 300 dpi, 24 at 600 and 48 at 1,200.
        EXPECT_EQ(gi.denStyleStep, LONG(dpi / 25));
        EXPECT_EQ(gi.ulHTPatternSize, c.patternSize);
        EXPECT_EQ(gi.ulHTOutputFormat, s.dm.dmColor == 2 ? ULONG(HT_FORMAT_4BPP) : 0u);
        EXPECT_EQ(gi.ptlPhysOffset.x, s.pd.pdPrintLeft);
        EXPECT_EQ(gi.szlPhysSize.cy, s.pd.pdPaperLengthPx);
        EXPECT_EQ(gi.ciDevice.Red.x, 6700);
        EXPECT_EQ(gi.ciDevice.AlignmentWhite.y, 3290);
        EXPECT_EQ(gi.ciDevice.BlueGamma, 20000);
        EXPECT_EQ(gi.ulVRefresh, 0u);
        EXPECT_TRUE(di.flGraphicsCaps & GCAPS_HALFTONE);
        // Banding overrides the no-journal setting: the flag is reported only for a device that
        // has dvNoJournal set and is not banding.
        EXPECT_EQ((di.flGraphicsCaps & GCAPS_DONTJOURNAL) != 0,
                  dev->dvNoJournal && !dev->dvBanding);
        // With the two flags checked above masked out, what remains must be exactly the device's
        // own capability bits.
        EXPECT_EQ(di.flGraphicsCaps & ~(GCAPS_HALFTONE | GCAPS_DONTJOURNAL), dev->dvGraphicsCaps);
        EXPECT_EQ(di.iDitherFormat, ULONG(BMF_24BPP));
        EXPECT_EQ(di.cFonts, 0u);
        EXPECT_EQ(di.lfDefaultFont.lfCharSet, 0);
        EXPECT_NE(di.hpalDefault, nullptr);
        EXPECT_EQ(di.hpalDefault, dev->dvPalette);
        EXPECT_EQ(dev->dvBanding, s.pd.pdBanding);
        Disable(dev);
    }
}

// The engine's records are copied out no further than the sizes it gives.
TEST_F(DeviceTest, RecordsAreCopiedUpToTheSizeGiven) {
    // 0 asks for nothing, 4 ends right after ulVersion, and 12 stops part of the way into the
    // record. Enabling must succeed with each size.
    for (ULONG cj : {0u, 4u, 12u}) {
        SCOPED_TRACE(cj);
        DRVDEVMODE d = Settings();
        GDIINFO gi;
        DEVINFO di;
        std::memset(&gi, 0xA5, sizeof gi);
        std::memset(&di, 0xA5, sizeof di);
        ASSERT_NE(Enable(&d, &gi, &di, cj, cj), nullptr);
        const BYTE* g = reinterpret_cast<const BYTE*>(&gi);
        const BYTE* i = reinterpret_cast<const BYTE*>(&di);
        // Bytes from cj onwards belong to the caller and must still hold the filler.
        for (size_t k = cj; k < sizeof gi; k++) ASSERT_EQ(g[k], 0xA5) << k;
        for (size_t k = cj; k < sizeof di; k++) ASSERT_EQ(i[k], 0xA5) << k;
        if (cj >= 4) {
            EXPECT_EQ(gi.ulVersion, 0x310u);
        }
    }
}

TEST_F(DeviceTest, WorkingCopiesAndWorkFolder) {
    DRVDEVMODE d = Settings(600, 2);
    PDEV* dev = Enable(&d);
    ASSERT_NE(dev, nullptr);
    const DRVDEVMODE& s = dev->dvDevmode;
    EXPECT_EQ(dev->dvPrinter, printer_);
    EXPECT_EQ(dev->dvModule, kModule);
    EXPECT_EQ(dev->dvModules, m_);
    ASSERT_NE(dev->dvPrintCopy, nullptr);
    // The print copy must be equal in content but a block of its own, so that changing one does
    // not change the other.
    EXPECT_NE(dev->dvPrintCopy, &dev->dvDevmode);
    EXPECT_EQ(std::memcmp(dev->dvPrintCopy, &dev->dvDevmode, sizeof(DRVDEVMODE)), 0);
    EXPECT_EQ(dev->dvPrintWidthPx, s.pd.pdPageWidthPx);
    // Pixels to tenths of a millimetre at 600 dpi: 4961 * 254 / 600 gives 2100.
    EXPECT_EQ(dev->dvPrintWidth, s.pd.pdPageWidthPx * 254 / 600);
    // The opposite conversion, from tenths of a millimetre to pixels. Both cut off the remainder,
    // so a round trip can lose a pixel: 2100 * 600 / 254 gives 4960, not 4961.
    EXPECT_EQ(dev->dvOutWidthPx, s.pd.pdOutputWidth * 600 / 254);
    EXPECT_EQ(dev->dvCopies, s.dm.dmCopies);
    EXPECT_EQ(dev->dvBits, s.pd.pdColorBits);
    EXPECT_EQ(dev->dvBitsFlags, s.pd.pdColorBits | 0x80);
    EXPECT_EQ(dev->dvColorAdjust, 1);
    for (LONG v : dev->dvBltCache) EXPECT_EQ(v, -1);
    EXPECT_EQ(dev->dvAnsiCodePage, GetACP());
    EXPECT_GT(dev->dvBandSize, 0);
    EXPECT_GE(dev->dvMaxPathPoints, 5);
    ASSERT_NE(dev->dvPort, nullptr);
    EXPECT_EQ(std::u16string(dev->dvPort), u"LPT1:");
    ASSERT_NE(dev->dvWorkDir, nullptr);
    // The work folder sits at the root of the driver directory's drive: the first three
    // characters, such as C:\, are kept and the rest of the path is dropped. The closing backslash
    // is part of the stored string.
    EXPECT_EQ(std::u16string(dev->dvWorkDir), std::u16string(s.pd.pdDriverDir, 3) + u"_keslc\\");
    EXPECT_EQ(dev->dvCmsState != nullptr, true);
    for (HSURF h : patterns_) EXPECT_EQ(h, nullptr);
}

// Without any record from the caller the printer's defaults serve.
TEST_F(DeviceTest, NoCallerRecord) {
    PDEV* dev = Enable(nullptr);
    ASSERT_NE(dev, nullptr);
    EXPECT_EQ(dev->dvDriverMatching, 0);
    EXPECT_TRUE(DmIsDriverDevMode(&dev->dvDevmode));
}

// The request summary describes the merged record while no document is
// open; during a document the caller's request is kept where the rules
// changed it.
TEST_F(DeviceTest, RequestSummary) {
    DRVDEVMODE asked = Settings();
    asked.pd.pdFinishOn = 1;
    asked.pd.pdFinishKind = 3;
    asked.pd.pdFinishPosition = 2;
    asked.pd.pdFinishExtra = 1;
    asked.pd.pdDuplexFlags = DRVDUP_ON;
    asked.pd.pdBindEdge = 2;
    // The summary bytes for the request above. Finish packs kind, position and extra: 3 << 5 | 2
    // << 2 | 1 = 96 + 8 + 1 = 0x69. Duplex packs the binding edge with an on bit: 2 << 4 | 0x80 =
    // 0xA0.
    const BYTE askedFinish = 3 << 5 | 2 << 2 | 1, askedDuplex = 2 << 4 | 0x80;
    PDEV* closed = Enable(&asked);
    ASSERT_NE(closed, nullptr);
    const PRIVDEVMODE& c = closed->dvDevmode.pd;
    // Built from the merged record, because merging may have changed or switched off the finishing
    // that was asked for. With finishing off the byte is 0, whatever the other fields hold.
    const BYTE mergedFinish =
        c.pdFinishOn ? BYTE(c.pdFinishKind << 5 | c.pdFinishPosition << 2 | c.pdFinishExtra) : 0;
    EXPECT_EQ(c.pdSummaryValid, 1);
    EXPECT_EQ(c.pdSummaryFinish, mergedFinish);
    EXPECT_EQ(c.pdSummaryDuplex, c.pdDuplexFlags ? BYTE(c.pdBindEdge << 4 | 0x80) : 0);

    // From here a document counts as open, so the summary has to follow the caller's request and
    // not the merged record.
    m_->fDocOpen = TRUE;
    // Marks the caller's summary as not filled in, so Enable has to work it out from the request's
    // own fields.
    asked.pd.pdSummaryValid = 0;
    PDEV* open = Enable(&asked);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->dvDevmode.pd.pdSummaryValid, 1);
    EXPECT_EQ(open->dvDevmode.pd.pdSummaryFinish, askedFinish);
    EXPECT_EQ(open->dvDevmode.pd.pdSummaryDuplex, askedDuplex);

    asked.pd.pdSummaryValid = 1;
    asked.pd.pdSummaryFinish = 0x11;
    PDEV* kept = Enable(&asked);
    ASSERT_NE(kept, nullptr);
    // When the caller brings a valid summary, its byte 0x11 stays unless merging changed the
    // finishing; in that case the asked value 0x69 replaces it. Which case applies depends on the
    // printer's rules, so the test works it out from the first device.
    const BYTE expected = askedFinish != mergedFinish ? askedFinish : 0x11;
    EXPECT_EQ(kept->dvDevmode.pd.pdSummaryFinish, expected);
    // The flag is in the fixture's modules and not in a device, so it is put back by hand.
    m_->fDocOpen = FALSE;
}

// The total size of the arenas' free pieces.
size_t ArenaFree() {
    size_t total = 0;
    // A slot's free list ends at a null pointer or at an entry of size 0, whichever comes first.
    for (int slot = 0; slot < ArenaCount(); slot++)
        for (const ARENA_FREE* f = ArenaFreeList(slot); f && f->dwSize; f++) total += f->dwSize;
    return total;
}

// Each heap and engine allocation of the enabling failing in turn gives
// NULL and leaves the heap, the arenas, the engine and colour management as
// they were.
TEST_F(DeviceTest, EachAllocationFailureReleasesEverything) {
    DRVDEVMODE d = Settings();
    for (void (*fail)(unsigned long) : {winplat::FailHeapAt, winplat::FailEngineAllocAt}) {
        // The failing allocation moves on by one each pass until Enable succeeds. Success means
        // fewer than nth allocations of that kind were made, so each of them has failed once by
        // then.
        for (unsigned long nth = 1;; nth++) {
            SCOPED_TRACE(nth);
            // Stops the loop if Enable never succeeds, which would otherwise run without end.
            ASSERT_LT(nth, 200u);
            // The counts are taken anew before each attempt, so a failure is compared with the
            // state just before it and a leak is reported at the allocation that caused it.
            const size_t blocks = winplat::LiveHeapBlocks(), free = ArenaFree();
            const size_t palettes = winplat::LivePalettes(), engine = winplat::LiveEngineBlocks();
            const size_t profiles = winplat::LiveColorProfiles();
            fail(nth);
            SetLastError(0xdeadbeef);
            PDEV* dev = Enable(&d);
            // Disarmed before any check, so that a failure still pending cannot strike a later
            // allocation.
            fail(0);
            if (dev) break;
            // The exact code is left open; the failing step only has to have replaced the marker.
            EXPECT_NE(GetLastError(), 0xdeadbeefu);
            EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
            EXPECT_EQ(ArenaFree(), free);
            EXPECT_EQ(winplat::LivePalettes(), palettes);
            EXPECT_EQ(winplat::LiveEngineBlocks(), engine);
            EXPECT_EQ(winplat::LiveColorProfiles(), profiles);
        }
    }
}

// With and without an N-up layout.
TEST_F(DeviceTest, DisableReleasesEverything) {
    for (BYTE nup : {0, 1}) {
        SCOPED_TRACE(int(nup));
        DRVDEVMODE d = Settings();
        d.pd.pdNupOn = nup;
        // Two pages side by side when N-up is on, a plain 1 by 1 otherwise.
        d.pd.pdNupColumns = nup ? 2 : 1;
        d.pd.pdNupRows = 1;
        const size_t blocks = winplat::LiveHeapBlocks(), free = ArenaFree();
        const size_t palettes = winplat::LivePalettes();
        PDEV* dev = Enable(&d);
        ASSERT_NE(dev, nullptr);
        // Makes sure merging kept the N-up setting; otherwise the layout check below would test
        // the wrong case.
        ASSERT_EQ(dev->dvDevmode.pd.pdNupOn, nup);
        EXPECT_EQ(dev->dvLayout != nullptr, nup != 0);
        Disable(dev);
        // Disabling has to bring the counts back to those taken before Enable, with the layout
        // block included when N-up was on.
        EXPECT_EQ(winplat::LiveHeapBlocks(), blocks);
        EXPECT_EQ(ArenaFree(), free);
        EXPECT_EQ(winplat::LivePalettes(), palettes);
    }
}

TEST_F(DeviceTest, BadCallsFail) {
    DRVDEVMODE d = Settings();
    SetLastError(0xdeadbeef);
    // The settings, the modules and the printer are given, but the other pointers are null, so
    // there is nowhere to put the answers.
    EXPECT_EQ(DrvEnablePDEV(m_, reinterpret_cast<DEVMODEW*>(&d), nullptr, 0, nullptr, 0, nullptr, 0,
                            nullptr, nullptr, nullptr, printer_, nullptr),
              nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    // A record of the driver that the rules refuse to merge.
    DRVDEVMODE bad = d;
    // Two outcomes are accepted: the rules repair the resolution to a positive value, or enabling
    // fails with ERROR_INVALID_PARAMETER. A device left at 0 dpi is not, since pixel sizes are
    // divided by the resolution.
    bad.dm.dmPrintQuality = 0;
    SetLastError(0xdeadbeef);
    PDEV* dev = Enable(&bad);
    if (dev) {
        EXPECT_GT(dev->dvDevmode.dm.dmPrintQuality, 0);
    } else {
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    SetLastError(0xdeadbeef);
    DrvCompletePDEV(m_, nullptr, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    SetLastError(0xdeadbeef);
    DrvDisablePDEV(m_, nullptr);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
}

TEST_F(DeviceTest, CompleteKeepsTheEngineDevice) {
    PDEV* dev = Enable(nullptr);
    ASSERT_NE(dev, nullptr);
    // An arbitrary value, not a real engine device: completing must store the handle as given.
    HDEV hdev = reinterpret_cast<HDEV>(0x77);
    DrvCompletePDEV(m_, reinterpret_cast<DHPDEV>(dev), hdev);
    EXPECT_EQ(dev->dvHdev, hdev);
}

}  // namespace
