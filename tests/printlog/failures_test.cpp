// Failures on the way to a record: each allocation, a missing library and
// each missing export give no record, leak nothing and leave the library
// unloaded.
#include "log_fixture.h"

namespace {

class LogFailureTest : public tqtest::LogTest {
protected:
    void Job() {
        winplat::ClearOutsideCalls();
        SetVersionWord(1);
        RunJob(Pages(2));
    }
    bool Recorded() { return !CallsOf("VDrvLogWriteRecord").empty(); }
};

TEST_F(LogFailureTest, EachAllocationFailing) {
    SetDrvAllocFailure(0);
    Job();
    ASSERT_TRUE(Recorded());
    LONG calls = DrvAllocCalls();
    ASSERT_GE(calls, 5);  // the state, the spooler's answer, the record, the text, the path
    for (LONG nth = 1; nth <= calls; nth++) {
        SCOPED_TRACE(nth);
        SetDrvAllocFailure(nth);
        Job();
        SetDrvAllocFailure(0);
        EXPECT_FALSE(Recorded());
        EXPECT_TRUE(winplat::OutsideCalls().empty());
        EXPECT_EQ(DrvAllocLiveBlocks(), baseBlocks_);
        EXPECT_EQ(dev_->dvPrintLog, nullptr);
        EXPECT_FALSE(LibraryLoaded());
    }
    Job();
    EXPECT_TRUE(Recorded());
}

TEST_F(LogFailureTest, MissingLibrary) {
    ASSERT_TRUE(std::filesystem::remove(LibraryFile()));
    Job();
    EXPECT_TRUE(winplat::OutsideCalls().empty());
    EXPECT_EQ(DrvAllocLiveBlocks(), baseBlocks_);
    InstallLibrary();
    Job();
    EXPECT_TRUE(Recorded());
}

TEST_F(LogFailureTest, EachMissingExport) {
    for (const char* name :
         {"VDrvLogInitializeInfo", "VDrvLogFormatRecord", "VDrvLogWriteRecord"}) {
        SCOPED_TRACE(name);
        winplat::HideExport(u"vdrvlog.dll", name);
        Job();
        winplat::ShowAllExports();
        EXPECT_TRUE(winplat::OutsideCalls().empty());
        EXPECT_FALSE(LibraryLoaded());
        EXPECT_EQ(DrvAllocLiveBlocks(), baseBlocks_);
    }
}

TEST_F(LogFailureTest, ALibraryThatFailsChangesNothingForTheJob) {
    // The writer refuses the file name: the job goes on and its state is freed.
    HKEY k = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE,
                              u"SYSTEM\\CurrentControlSet\\Control\\Print\\Printers\\Accounts "
                              u"Printer\\PrinterDriverData",
                              0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &k, nullptr),
              ERROR_SUCCESS);
    const std::u16string bad = u"..\\escape.log";
    ASSERT_EQ(
        RegSetValueExW(k, u"LogFileName", 0, REG_SZ, reinterpret_cast<const BYTE*>(bad.c_str()),
                       static_cast<DWORD>((bad.size() + 1) * 2)),
        ERROR_SUCCESS);
    RegCloseKey(k);
    Job();
    auto write = CallsOf("VDrvLogWriteRecord");
    ASSERT_EQ(write.size(), 1u);
    EXPECT_EQ(write[0].result, 0u);
    EXPECT_FALSE(std::filesystem::exists(winplat::HostPath(u"C:\\WINDOWS\\temp\\escape.log")));
    EXPECT_EQ(dev_->dvPrintLog, nullptr);
    EXPECT_EQ(DrvAllocLiveBlocks(), baseBlocks_);
}

}  // namespace
