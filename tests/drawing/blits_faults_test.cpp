// The transfer hooks when an engine call or an allocation fails: FALSE
// with ERROR_NOT_ENOUGH_MEMORY and nothing sent, or the whole image; no
// surface, clip or block left behind.
#include <gtest/gtest.h>

#include "arena.h"
#include "blit_device.h"
#include "hooks.h"

namespace drawtest {
namespace {

// Eight transfer calls are each run once undisturbed and then again with a single fault armed, and
// every outcome is judged against the undisturbed one. A scenario first builds its sources on a
// new device and hands back a closure holding just the hook call, so RunOnce can arm the fault
// between the two. RunOnce also counts live objects before the device exists and after it is
// destroyed. The three tests differ in which fault they arm: a named engine call, one of the
// driver's own allocations, or an allocation inside the engine.
const char* const kEngCalls[] = {
    "EngCreateBitmap", "EngAssociateSurface", "EngLockSurface", "EngCreateClip",
    "EngEraseSurface", "EngCopyBits",         "EngStretchBlt",  "EngBitBlt"};

// One hook call on a device set up by the scenario itself; the device's
// sources are made before the fault is armed.
struct Scenario {
    const char* name;
    bool colour;
    // The returned closure holds references to the device and its sources, so it has to be called
    // and dropped while that device still exists. RunOnce declares it after the device in the same
    // block, which destroys it first.
    std::function<std::function<BOOL()>(BlitDevice&)> prepare;
};

std::vector<uint32_t> Indexed() { return {0x102030, 0x405060, 0x708090, 0xA0B0C0}; }
// Gives diagonal stripes over the four colours of Indexed: (5, 2) is 7 % 4 = 3, the last entry, so
// no index passes the end of the table.
uint32_t Index(LONG x, LONG y) { return uint32_t(x + y) % 4; }

std::vector<Scenario> Scenarios() {
    return {
        {"copy 16-bit", true,
         [](BlitDevice& d) {
             BlitSource& s = d.Source(BMF_16BPP, 24, 8, false,
                                      [](LONG x, LONG) { return x % 3 ? 0xFF00FFu : 0x00FF00u; });
             return std::function<BOOL()>([&d, &s] {
                 RECTL t = {5, 5, 29, 13};
                 POINTL p = {0, 0};
                 return DrvCopyBits(&d.m, d.target, s.so, nullptr, s.xlo, &t, &p);
             });
         }},
        {"stretch continued", true,
         [](BlitDevice& d) {
             BlitSource& s = d.Source(BMF_8BPP, 10, 4, false, Index, Indexed());
             // Stands in for an earlier band from x = 20 to 30 that ended at y = 34. The target
             // below has the same sides and starts at 34, so it takes the continued path without a
             // first transfer, which would add a second image to the count.
             d.d()->dvBltCache[0] = 20, d.d()->dvBltCache[1] = 30, d.d()->dvBltCache[2] = 34;
             return std::function<BOOL()>([&d, &s] {
                 RECTL t = {20, 34, 30, 42}, r = {0, 0, 10, 4};
                 return DrvStretchBlt(&d.m, d.target, s.so, nullptr, nullptr, s.xlo, nullptr,
                                      nullptr, &t, &r, nullptr, COLORONCOLOR);
             });
         }},
        {"stretch masked", true,
         [](BlitDevice& d) {
             BlitSource& s = d.Gradient(12, 6);
             // Mask columns alternate between index 0 and 1, so both mask values occur in each
             // row.
             BlitSource& mask =
                 d.Source(BMF_1BPP, 12, 6, false, [](LONG x, LONG) { return uint32_t(x % 2); },
                          {0, 0xFFFFFF});
             return std::function<BOOL()>([&d, &s, &mask] {
                 RECTL t = {0, 0, 24, 12}, r = {0, 0, 12, 6};
                 POINTL mp = {0, 0};
                 return DrvStretchBlt(&d.m, d.target, s.so, mask.so, nullptr, s.xlo, nullptr,
                                      nullptr, &t, &r, &mp, COLORONCOLOR);
             });
         }},
        {"bitblt rendered", true,
         [](BlitDevice& d) {
             BlitSource& s = d.Gradient(16, 5);
             return std::function<BOOL()>([&d, &s] {
                 RECTL t = {3, 3, 19, 8};
                 POINTL p = {0, 0};
                 return DrvBitBlt(&d.m, d.target, s.so, nullptr, nullptr, s.xlo, &t, &p, nullptr,
                                  nullptr, nullptr, 0x8888);
             });
         }},
        {"grey copy", false,
         [](BlitDevice& d) {
             BlitSource& s = d.Gradient(20, 20);
             return std::function<BOOL()>([&d, &s] {
                 RECTL t = {0, 0, 20, 20}, r = {0, 0, 20, 20};
                 return DrvStretchBlt(&d.m, d.target, s.so, nullptr, nullptr, s.xlo, nullptr,
                                      nullptr, &t, &r, nullptr, COLORONCOLOR);
             });
         }},
        {"mirrored top-down, two colours", true,
         [](BlitDevice& d) {
             BlitSource& s = d.Source(BMF_24BPP, 30, 6, true,
                                      [](LONG x, LONG) { return x % 2 ? 0xFFFFFFu : 0x112233u; });
             return std::function<BOOL()>([&d, &s] {
                 // Left is greater than right, which asks for a mirrored image 30 wide, the width
                 // of the source. Top and bottom are in order, so nothing is flipped.
                 RECTL t = {40, 0, 10, 6}, r = {0, 0, 30, 6};
                 return DrvStretchBlt(&d.m, d.target, s.so, nullptr, nullptr, s.xlo, nullptr,
                                      nullptr, &t, &r, nullptr, COLORONCOLOR);
             });
         }},
        {"two colours, reduced into a new buffer", true,
         [](BlitDevice& d) {
             BlitSource& s = d.Source(BMF_24BPP, 30, 6, false,
                                      [](LONG x, LONG) { return x % 3 ? 0xFFFFFFu : 0x112233u; });
             return std::function<BOOL()>([&d, &s] {
                 RECTL t = {0, 0, 30, 6}, r = {0, 0, 30, 6};
                 return DrvStretchBlt(&d.m, d.target, s.so, nullptr, nullptr, s.xlo, nullptr,
                                      nullptr, &t, &r, nullptr, COLORONCOLOR);
             });
         }},
        {"copy under a rectangle clip", true,
         [](BlitDevice& d) {
             BlitSource& s = d.Source(BMF_4BPP, 16, 8, false, Index, Indexed());
             // Made during preparation, before the fault is armed, so an armed EngCreateClip
             // failure strikes a clip made by the hook and not this one.
             CLIPOBJ* pco = winplat::MakeClip({{2, 2, 12, 7}});
             return std::function<BOOL()>([&d, &s, pco] {
                 RECTL t = {0, 0, 16, 8};
                 POINTL p = {0, 0};
                 BOOL ok = DrvCopyBits(&d.m, d.target, s.so, pco, s.xlo, &t, &p);
                 // Deleted inside the call because RunOnce knows nothing of the clip; left alive,
                 // it would show up as a difference in the clip count.
                 winplat::DeleteClip(pco);
                 return ok;
             });
         }},
    };
}

struct Live {
    size_t surfaces, clips, engine;
    LONG blocks;
    static Live Now() {
        return {winplat::LiveSurfaces(), winplat::LiveClips(), winplat::LiveEngineBlocks(),
                DrvAllocLiveBlocks()};
    }
};

// EXPECT rather than ASSERT, so one run reports each kind of object that was left behind.
void ExpectSame(const Live& a, const Live& b) {
    EXPECT_EQ(a.surfaces, b.surfaces);
    EXPECT_EQ(a.clips, b.clips);
    EXPECT_EQ(a.engine, b.engine);
    EXPECT_EQ(a.blocks, b.blocks);
}

// Runs the scenario with arm() called just before the hook: its result,
// the images sent and what stayed alive once the device is gone.
struct Outcome {
    BOOL result;
    DWORD error;
    int images;
};
Outcome RunOnce(const Scenario& s, const std::function<void()>& arm,
                const std::function<void()>& disarm) {
    // Taken before the device is made and compared after the inner block has destroyed it, so
    // whatever the device itself holds cancels out.
    const Live before = Live::Now();
    Outcome r{};
    {
        BlitDevice d(s.colour);
        std::function<BOOL()> call = s.prepare(d);
        // A marker no hook is expected to set. Without it, an ERROR_NOT_ENOUGH_MEMORY left by the
        // previous faulty run could pass for this run's error.
        SetLastError(0xdeadbeef);
        arm();
        r.result = call();
        // Read before disarm() and the writer are called, since either could change the thread's
        // last error.
        r.error = GetLastError();
        disarm();
        r.images = d.writer.Count(DlFn::StretchBlt);
    }
    ExpectSame(before, Live::Now());
    return r;
}

// Success is accepted under an armed fault, because the fault may lie beyond the last call made or
// the hook may have another way to finish. It must then have sent as many images as the
// undisturbed run; the error code matters only on failure.
void ExpectWholeOrNothing(const Outcome& r, const Outcome& clean) {
    if (r.result) {
        EXPECT_EQ(r.images, clean.images);
    } else {
        EXPECT_EQ(r.error, DWORD(ERROR_NOT_ENOUGH_MEMORY));
        EXPECT_EQ(r.images, 0);
    }
}

TEST(BlitFaults, EveryEngineCallFailing) {
    for (const Scenario& s : Scenarios()) {
        SCOPED_TRACE(s.name);
        const Outcome clean = RunOnce(
            s, [] {}, [] {});
        ASSERT_TRUE(clean.result);
        // Fixes the yardstick at one image, so a faulty run that succeeds has to send exactly one
        // as well.
        ASSERT_EQ(clean.images, 1);
        for (const char* call : kEngCalls)
            for (unsigned long nth = 1; nth <= 3; nth++) {
                // A scenario that makes fewer than nth such calls never meets the fault, and its
                // run simply has to match the undisturbed one.
                SCOPED_TRACE(testing::Message() << call << " " << nth);
                const Outcome r = RunOnce(
                    s, [&] { winplat::FailEngineCallAt(call, nth); },
                    [&] { winplat::FailEngineCallAt(call, 0); });
                ExpectWholeOrNothing(r, clean);
            }
    }
}

TEST(BlitFaults, EveryAllocationFailing) {
    for (const Scenario& s : Scenarios()) {
        SCOPED_TRACE(s.name);
        const Outcome clean = RunOnce(
            s, [] {}, [] {});
        ASSERT_TRUE(clean.result);
        // No upper limit is needed: a hook making three allocations fails at 1, 2 and 3, and at 4
        // the count of 3 is below nth and ends the loop. That last, undisturbed run is still
        // checked before the break.
        for (LONG nth = 1;; nth++) {
            SCOPED_TRACE(nth);
            LONG calls = 0;
            const Outcome r = RunOnce(
                s, [&] { SetDrvAllocFailure(nth); },
                [&] {
                    // The count is read before the failure is switched off, so that it belongs to
                    // the run just made.
                    calls = DrvAllocCalls();
                    SetDrvAllocFailure(0);
                });
            ExpectWholeOrNothing(r, clean);
            if (calls < nth) break;
        }
    }
}

// The engine's own allocations: a failing one makes a transfer fail or
// leaves it whole.
TEST(BlitFaults, EngineAllocationsFailing) {
    for (const Scenario& s : Scenarios()) {
        SCOPED_TRACE(s.name);
        const Outcome clean = RunOnce(
            s, [] {}, [] {});
        // There is no count of engine allocations to end on here, so the first six are tried in
        // each scenario; a number past the last one leaves the run undisturbed.
        for (unsigned long nth = 1; nth <= 6; nth++) {
            SCOPED_TRACE(nth);
            const Outcome r = RunOnce(
                s, [&] { winplat::FailEngineAllocAt(nth); }, [] { winplat::FailEngineAllocAt(0); });
            ExpectWholeOrNothing(r, clean);
        }
    }
}

}  // namespace
}  // namespace drawtest
