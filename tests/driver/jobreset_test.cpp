// DrvResetPDEV: the job carried over to the new device, or ended and
// started again; the settings comparison that decides it; and the old
// device left holding nothing that moved.
#include <algorithm>
#include <cstring>
#include <functional>

#include "job_fixture.h"

namespace {

using tqtest::JobTest;

// Adds the reset sequence to the job fixture. Tests create both devices themselves and alter the
// new one's fields before the reset, since that is when the two are compared.
class JobResetTest : public JobTest {
protected:
    // The reset as a printer DC does it: the new device enabled, the reset,
    // the old device disabled, the document started again on the new one.
    BOOL Reset(PDEV* old, PDEV* fresh) {
        // The old device must still be enabled here, because the reset takes the writer and the
        // other job state out of it. If the reset fails, the old device is left enabled.
        BOOL ok = DrvResetPDEV(m_, reinterpret_cast<DHPDEV>(old), reinterpret_cast<DHPDEV>(fresh));
        if (!ok) return FALSE;
        Disable(old);
        // The document start follows a reset whether the job was carried over or ended, with the
        // same job id in both cases.
        return DrvStartDoc(m_, SurfaceOf(fresh), const_cast<LPWSTR>(u"Job test"), jobId_);
    }
};

TEST_F(JobResetTest, MissingDevicesAreRefusedAndIdleOnesPass) {
    PDEV* a = JobDevice();
    PDEV* b = JobDevice();
    ASSERT_TRUE(a && b);
    for (auto pair : {std::pair<PDEV*, PDEV*>{nullptr, b}, {a, nullptr}, {nullptr, nullptr}}) {
        // A marker value, so that the error checked below must have been set by this call.
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(DrvResetPDEV(m_, reinterpret_cast<DHPDEV>(pair.first),
                                  reinterpret_cast<DHPDEV>(pair.second)));
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
    }
    // With no document open there is nothing to carry: the reset succeeds, sets no job flags and
    // raises no job event.
    EXPECT_TRUE(DrvResetPDEV(m_, reinterpret_cast<DHPDEV>(a), reinterpret_cast<DHPDEV>(b)));
    EXPECT_EQ(b->dvJobFlags, 0u);
    EXPECT_TRUE(events_.empty());
}

TEST_F(JobResetTest, ACopyCountChangeKeepsTheJobAndSendsTheNewCount) {
    PDEV* old = JobDevice();
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(StartDoc(old));
    PDEV* fresh = JobDevice();
    ASSERT_NE(fresh, nullptr);
    // Uncollated, so that the printer makes the copies from one job.
    fresh->dvCopies = 3;
    fresh->dvCollate = 0;
    ASSERT_TRUE(Reset(old, fresh));
    EXPECT_NE(fresh->dvWriter, nullptr);
    ASSERT_TRUE(Pages(fresh, 2));
    ASSERT_TRUE(EndDoc(fresh));
    auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].pages.size(), 2u);
    EXPECT_EQ(jobs[0].header.copies, 3);
    // The document start was called on both devices, yet the rules hear of one job start, as the
    // second call continues the job.
    EXPECT_EQ(std::count(events_.begin(), events_.end(), UIF_JOBSTART), 1);
}

// Once a page has ended, the reset puts the old device's copy count over the one asked for, so
// that the job keeps a single count.
TEST_F(JobResetTest, CopiesStayOnceAPageHasEnded) {
    PDEV* old = JobDevice();
    ASSERT_NE(old, nullptr);
    ASSERT_TRUE(StartDoc(old));
    ASSERT_TRUE(Page(old));
    const SHORT copies = old->dvCopies;
    PDEV* fresh = JobDevice();
    ASSERT_NE(fresh, nullptr);
    // Two more than the old count, so the values differ whatever the default is.
    fresh->dvCopies = static_cast<SHORT>(copies + 2);
    ASSERT_TRUE(Reset(old, fresh));
    EXPECT_EQ(fresh->dvCopies, copies);
    // One page has ended, so the new device goes on with page 2 instead of starting again at 1.
    EXPECT_EQ(fresh->dvPageNo, 2u);
    ASSERT_TRUE(Page(fresh));
    ASSERT_TRUE(EndDoc(fresh));
    auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].pages.size(), 2u);
}

TEST_F(JobResetTest, ReverseOrderChangeRestartsWhereTheSwitchesSayItMust) {
    // A changed reverse order restarts the job when exactly one of the two words is set. With both
    // or neither the job is carried over, so the flag word works as an inversion of the file word.
    const struct {
        bool fileWord, flagWord;
        size_t jobs;
    } cases[] = {{true, false, 2}, {false, true, 2}, {true, true, 1}, {false, false, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "file word " << c.fileWord << " flag word " << c.flagWord);
        // Writes and events are cleared per case, as the job and event checks below cover a single
        // case.
        winplat::ClearPrinterWrites();
        events_.clear();
        SetPageFeatures(c.fileWord ? MDY_RESET_RESTART : 0);
        PDEV* old = JobDevice();
        ASSERT_NE(old, nullptr);
        old->dvDevmode.pd.pdReverseOrder = 0;
        // The bit is set or cleared outright, so the case does not depend on the default settings.
        if (c.flagWord)
            old->dvDevmode.pd.pdFunctionFlags |= 0x2000;
        else
            old->dvDevmode.pd.pdFunctionFlags &= ~0x2000u;
        ASSERT_TRUE(StartDoc(old));
        ASSERT_TRUE(Pages(old, 2));
        PDEV* fresh = JobDevice();
        ASSERT_NE(fresh, nullptr);
        fresh->dvDevmode.pd.pdReverseOrder = 1;
        ASSERT_TRUE(Reset(old, fresh));
        ASSERT_TRUE(Page(fresh));
        ASSERT_TRUE(EndDoc(fresh));
        auto jobs = Jobs();
        ASSERT_EQ(jobs.size(), c.jobs);
        size_t pages = 0;
        for (const auto& j : jobs) pages += j.pages.size();
        // Two pages before the reset and one after it, whether they lie in one job or two.
        EXPECT_EQ(pages, 3u);
        if (c.jobs == 2) {
            EXPECT_EQ(jobs[0].pages.size(), 2u);
            // The first job's end must come before the second job's start, and each page event
            // must fall inside its own job.
            EXPECT_EQ(events_,
                      (std::vector<int>{UIF_JOBSTART, UIF_PAGESTART, UIF_PAGEEND, UIF_PAGESTART,
                                        UIF_PAGEEND, UIF_JOBEND, UIF_JOBSTART, UIF_PAGESTART,
                                        UIF_PAGEEND, UIF_JOBEND}));
            EXPECT_EQ(fresh->dvRestart, 0);
        }
        Disable(fresh);
    }
}

TEST_F(JobResetTest, TheOldDeviceKeepsNothingThatMoved) {
    PDEV* old = JobDevice();
    ASSERT_NE(old, nullptr);
    // With duplex on, the page printed below leaves dvBlankPage set, which gives the test a kept
    // page to follow across the reset.
    old->dvDevmode.pd.pdDuplexFlags = DRVDUP_ON;
    ASSERT_TRUE(StartDoc(old));
    ASSERT_TRUE(Page(old));
    ASSERT_NE(old->dvBlankPage, nullptr);
    ASSERT_NE(old->dvDocNameA, nullptr);
    // The pointers are noted before the reset so that the checks after it can tell that the same
    // objects moved and were not built again.
    DLCONTEXT* writer = old->dvWriter;
    DL_PAGEINFO* kept = old->dvBlankPage;
    PDEV* fresh = JobDevice();
    ASSERT_NE(fresh, nullptr);
    fresh->dvDevmode.pd.pdDuplexFlags = DRVDUP_ON;
    // Called directly and not through Reset, which would disable the old device before its fields
    // could be looked at.
    ASSERT_TRUE(DrvResetPDEV(m_, reinterpret_cast<DHPDEV>(old), reinterpret_cast<DHPDEV>(fresh)));
    EXPECT_EQ(old->dvWriter, nullptr);
    EXPECT_EQ(old->dvBlankPage, nullptr);
    EXPECT_EQ(old->dvDocNameA, nullptr);
    EXPECT_EQ(old->dvPrintLog, nullptr);
    for (auto* x : old->dvXform) EXPECT_EQ(x, nullptr);
    EXPECT_EQ(fresh->dvWriter, writer);
    EXPECT_EQ(fresh->dvBlankPage, kept);
    EXPECT_EQ(fresh->dvPageNo, 2u);
    // The flag marks a carried job from the reset on, and is gone once a page has been printed on
    // the new device.
    EXPECT_TRUE(fresh->dvJobFlags & DVJ_CONTINUED);
    // The old device goes while the job is still open. The page and the document end that follow
    // need the moved writer, so disabling must not release it.
    Disable(old);
    ASSERT_TRUE(DrvStartDoc(m_, SurfaceOf(fresh), const_cast<LPWSTR>(u"Job test"), jobId_));
    ASSERT_TRUE(Page(fresh));
    EXPECT_FALSE(fresh->dvJobFlags & DVJ_CONTINUED);
    ASSERT_TRUE(EndDoc(fresh));
    auto jobs = Jobs();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].pages.size(), 2u);
}

TEST_F(JobResetTest, SettingsDifferOnTheFieldsACarriedJobCannotChange) {
    PDEV* dev = JobDevice();
    ASSERT_NE(dev, nullptr);
    using Change = std::function<void(PRIVDEVMODE&)>;
    // `before` sets the starting state and `after` makes the change to be judged. Many fields
    // count only while their switch is on: the date text matters with the date stamp on and is
    // ignored with it off. Text is compared up to its terminator, so with pdBasicText[0] at 0 a
    // change at index 5 makes no difference. Switching forms on counts when recording but not when
    // printing.
    const struct {
        const char* name;
        // An empty function stands for no change; calling one would throw, hence the tests before
        // the calls below.
        Change before, after;
        bool differ;
    } cases[] = {
        {"nothing", {}, {}, false},
        {"reverse order", {}, [](PRIVDEVMODE& p) { p.pdReverseOrder ^= 1; }, true},
        {"finishing summary", {}, [](PRIVDEVMODE& p) { p.pdSummaryFinish ^= 0x20; }, true},
        {"output summary", {}, [](PRIVDEVMODE& p) { p.pdSummaryOutput ^= 1; }, true},
        {"duplex summary", {}, [](PRIVDEVMODE& p) { p.pdSummaryDuplex ^= 0x80; }, true},
        {"poster mode", {}, [](PRIVDEVMODE& p) { p.pdPosterMode = 4; }, true},
        {"colour planes", {}, [](PRIVDEVMODE& p) { p.pdColorPlanes ^= 1; }, true},
        {"toner saving is not compared", {}, [](PRIVDEVMODE& p) { p.pdSaveToner ^= 1; }, false},
        {"user name", {}, [](PRIVDEVMODE& p) { p.pdBasicText[0] ^= 1; }, true},
        {"user name past its end", [](PRIVDEVMODE& p) { p.pdBasicText[0] = 0; },
         [](PRIVDEVMODE& p) { p.pdBasicText[5] ^= 1; }, false},
        {"duplex option with duplex off", [](PRIVDEVMODE& p) { p.pdDuplexFlags = 0; },
         [](PRIVDEVMODE& p) { p.pdDuplexOption ^= 1; }, false},
        {"duplex option with duplex on",
         [](PRIVDEVMODE& p) { p.pdDuplexFlags = DRVDUP_ON, p.pdDuplexOption = 0; },
         [](PRIVDEVMODE& p) { p.pdDuplexOption = 1; }, true},
        {"binding margin without the option",
         [](PRIVDEVMODE& p) { p.pdDuplexFlags = 0, p.pdDuplexOption = 0; },
         [](PRIVDEVMODE& p) { p.pdBindMargin1 ^= 1; }, false},
        {"binding margin with the option",
         [](PRIVDEVMODE& p) { p.pdDuplexFlags = 0, p.pdDuplexOption = 1; },
         [](PRIVDEVMODE& p) { p.pdBindMargin2 ^= 1; }, true},
        {"form recording switched on",
         [](PRIVDEVMODE& p) { p.pdOverlayOn = 0, p.pdOverlayMode = DRVOVL_RECORD; },
         [](PRIVDEVMODE& p) { p.pdOverlayOn = 1; }, true},
        {"form printing switched on",
         [](PRIVDEVMODE& p) { p.pdOverlayOn = 0, p.pdOverlayMode = DRVOVL_PRINT; },
         [](PRIVDEVMODE& p) { p.pdOverlayOn = 1; }, false},
        {"form recording switched off",
         [](PRIVDEVMODE& p) { p.pdOverlayOn = 1, p.pdOverlayMode = DRVOVL_RECORD; },
         [](PRIVDEVMODE& p) { p.pdOverlayOn = 0; }, true},
        {"form mode with forms on",
         [](PRIVDEVMODE& p) { p.pdOverlayOn = 1, p.pdOverlayMode = DRVOVL_PRINT; },
         [](PRIVDEVMODE& p) { p.pdOverlayMode = DRVOVL_RECORD; }, true},
        {"form mode with forms off",
         [](PRIVDEVMODE& p) { p.pdOverlayOn = 0, p.pdOverlayMode = DRVOVL_PRINT; },
         [](PRIVDEVMODE& p) { p.pdOverlayMode = 3; }, false},
        {"date stamp switched on", [](PRIVDEVMODE& p) { p.pdStampDateOn = 0; },
         [](PRIVDEVMODE& p) { p.pdStampDateOn = 1; }, true},
        {"date text with the date stamp on",
         [](PRIVDEVMODE& p) { p.pdStampDateOn = 1, p.pdStampUserOn = 0; },
         [](PRIVDEVMODE& p) { p.pdStampDateText[0] ^= 1; }, true},
        {"date text with the date stamp off",
         [](PRIVDEVMODE& p) { p.pdStampDateOn = 0, p.pdStampUserOn = 0; },
         [](PRIVDEVMODE& p) { p.pdStampDateText[0] ^= 1; }, false},
        {"stamp position with a stamp on",
         [](PRIVDEVMODE& p) { p.pdStampDateOn = 0, p.pdStampUserOn = 1; },
         [](PRIVDEVMODE& p) { p.pdStampPosition ^= 1; }, true},
        {"stamp position with no stamp",
         [](PRIVDEVMODE& p) { p.pdStampDateOn = 0, p.pdStampUserOn = 0; },
         [](PRIVDEVMODE& p) { p.pdStampPosition ^= 1; }, false},
        {"user text with the user stamp on",
         [](PRIVDEVMODE& p) { p.pdStampDateOn = 0, p.pdStampUserOn = 1; },
         [](PRIVDEVMODE& p) { p.pdStampUserText[0] ^= 1; }, true},
    };
    const DRVDEVMODE base = dev->dvDevmode;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same settings, since `before` writes into the device itself.
        dev->dvDevmode = base;
        if (c.before) c.before(dev->dvDevmode.pd);
        // Taken after `before` and ahead of `after`, so that the starting state is in the snapshot
        // and `after` alone can make a difference.
        SnapshotSettings(dev);
        DRVDEVMODE changed = dev->dvDevmode;
        if (c.after) c.after(changed.pd);
        // Compared with 0 first, so that any nonzero result counts as a difference.
        EXPECT_EQ(SettingsDiffer(&changed, dev) != 0, c.differ);
    }
}

}  // namespace
