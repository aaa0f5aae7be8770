// A spooler printer with a RAW document started, for the tests that create a
// direct writer on it; the writer is ended with the test.
#pragma once

#include "platform/spool_fixture.h"
#include "writer.h"

namespace tqtest {

class DocumentTest : public SpoolTest {
protected:
    void SetUp() override {
        SpoolTest::SetUp();
        winplat::ClearPrinterWrites();
        winplat::FailWritePrinterAt(0);
        h_ = Open();
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"job"), nullptr, const_cast<LPWSTR>(u"RAW")};
        ASSERT_NE(StartDocPrinterW(h_, 1, reinterpret_cast<BYTE*>(&doc)), 0u);
    }
    void TearDown() override {
        if (w_) DirectTerminate(w_);
        EndDocPrinter(h_);
        ClosePrinter(h_);
        winplat::FailWritePrinterAt(0);
    }

    // A direct writer of job 0x31 with the five store limits, its one-copy
    // job started.
    void StartJob(const DWORD (&limits)[5]) {
        DL_INITINFO init = {0, 5, const_cast<DWORD*>(limits), h_, 0x31, nullptr, nullptr};
        w_ = DirectCreate(&init);
        ASSERT_NE(w_, nullptr);
        DL_JOBINFO job = {};
        job.cCopies = 1;
        job.pszDocName = "doc";
        ASSERT_EQ(DirectJobStart(w_, &job), 0);
    }

    HANDLE h_ = nullptr;
    DL_WRITER* w_ = nullptr;
};

}  // namespace tqtest
