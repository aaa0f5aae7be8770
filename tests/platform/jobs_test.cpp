/*
 * Drives print jobs through printer handles and compares the printer's output file on the host
 * with what was written. A handle must start a document before it can write, and ending, aborting
 * or closing finishes that document. The fixture keeps one open handle per test and clears the
 * injected write faults and the record of writes, which all handles share. The last test opens
 * three handles of its own to check how overlapping jobs are ordered in the one file.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "spool_fixture.h"

namespace {

using tqtest::kPrinter;
using tqtest::kSentinel;

class JobsTest : public tqtest::SpoolTest {
protected:
    void SetUp() override {
        SpoolTest::SetUp();
        ResetFaults();
        h_ = Open();
    }
    // The handle is null when a test has already closed it, and must not be closed twice.
    void TearDown() override {
        if (h_) ClosePrinter(h_);
        ResetFaults();
    }
    // Drops the recorded writes and both injected faults; a write number of 0 matches no write.
    // Runs before and after each test so that neither reaches the next one.
    static void ResetFaults() {
        winplat::ClearPrinterWrites();
        winplat::FailWritePrinterAt(0);
        winplat::ShortWritePrinterAt(0, 0);
    }
    // Returns the job's number, or 0 when the document could not be started. The casts are there
    // because the structure's fields are not const.
    DWORD StartDoc() {
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"job"), nullptr, const_cast<LPWSTR>(u"RAW")};
        return StartDocPrinterW(h_, 1, reinterpret_cast<BYTE*>(&doc));
    }
    BOOL Write(const std::string& bytes, DWORD* written) {
        return WritePrinter(h_, const_cast<char*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                            written);
    }
    std::string Output() const {
        return tqtest::ReadHostFile(winplat::PrinterOutputPath(kPrinter));
    }
    // One string per recorded write, built from its full length so that NUL bytes inside are kept.
    static std::vector<std::string> Recorded() {
        std::vector<std::string> out;
        for (const auto& w : winplat::PrinterWrites()) out.emplace_back(w.begin(), w.end());
        return out;
    }

    HANDLE h_ = nullptr;
};

TEST_F(JobsTest, CallsOutsideADocumentFail) {
    // Only the WritePrinter case touches this. The sentinel shows that the failing call itself set
    // the count to 0.
    DWORD written = kSentinel;
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to this plain function pointer.
        BOOL (*call)(HANDLE, DWORD*);
    } cases[] = {
        {"WritePrinter",
         [](HANDLE h, DWORD* w) { return WritePrinter(h, const_cast<char*>("x"), 1, w); }},
        {"StartPagePrinter", [](HANDLE h, DWORD*) { return StartPagePrinter(h); }},
        {"EndPagePrinter", [](HANDLE h, DWORD*) { return EndPagePrinter(h); }},
        {"EndDocPrinter", [](HANDLE h, DWORD*) { return EndDocPrinter(h); }},
        {"AbortPrinter", [](HANDLE h, DWORD*) { return AbortPrinter(h); }},
    };
    for (const auto& c : cases) {
        SetLastError(kSentinel);
        EXPECT_FALSE(c.call(h_, &written)) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SPL_NO_STARTDOC)) << c.what;
    }
    EXPECT_EQ(written, 0u);
    EXPECT_TRUE(winplat::PrinterWrites().empty());
}

TEST_F(JobsTest, JobsAreAppendedToThePrintersFile) {
    // Printer names match without regard to case, and the file takes the printer's own spelling.
    EXPECT_EQ(winplat::PrinterOutputPath(u"test printer"), root_.host("c/spool/Test Printer.prn"));
    DWORD first = StartDoc();
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(StartPagePrinter(h_));
    DWORD written = 0;
    ASSERT_TRUE(Write("\x1b%-12345X", &written));
    EXPECT_EQ(written, 9u);
    // The length is given because the data holds a NUL. With the 9 bytes before it, the file now
    // has 12.
    ASSERT_TRUE(Write(std::string("a\0b", 3), &written));
    EXPECT_EQ(Output(), std::string("\x1b%-12345Xa\0b", 12)) << "visible before the job ends";
    EXPECT_TRUE(EndPagePrinter(h_));
    EXPECT_TRUE(EndDocPrinter(h_));

    DWORD second = StartDoc();
    EXPECT_NE(second, 0u);
    EXPECT_NE(second, first);
    // An empty write succeeds and adds nothing to the file, yet it gets its own entry in the
    // record checked below.
    ASSERT_TRUE(Write("", &written));
    ASSERT_TRUE(Write("next", &written));
    EXPECT_TRUE(EndDocPrinter(h_));

    EXPECT_EQ(Output(), std::string("\x1b%-12345Xa\0bnext", 16));
    EXPECT_EQ(Recorded(),
              (std::vector<std::string>{"\x1b%-12345X", std::string("a\0b", 3), "", "next"}));
}

TEST_F(JobsTest, FailedAndShortWrites) {
    // Write numbers count from 1. A failed write returns FALSE with 0 bytes, and the next one
    // works again. A short write still returns TRUE and shows only in the count: {0, 3, 1} lets 1
    // of the third write's 4 bytes through, giving "aaaabbbbc". A short count above the length,
    // such as 9, changes nothing, and failure wins when both name the same write.
    struct Case {
        unsigned long failAt, shortAt;
        DWORD shortBytes;
        std::vector<BOOL> results;
        std::vector<DWORD> written;
        std::string output;
    } cases[] = {
        {2, 0, 0, {TRUE, FALSE, TRUE}, {4, 0, 4}, "aaaacccc"},
        {0, 3, 1, {TRUE, TRUE, TRUE}, {4, 4, 1}, "aaaabbbbc"},
        {0, 1, 0, {TRUE, TRUE, TRUE}, {0, 4, 4}, "bbbbcccc"},
        {0, 2, 9, {TRUE, TRUE, TRUE}, {4, 4, 4}, "aaaabbbbcccc"},
        {1, 1, 2, {FALSE, TRUE, TRUE}, {0, 4, 4}, "bbbbcccc"},
    };
    const std::string chunks[] = {"aaaa", "bbbb", "cccc"};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << &c - cases);
        // Jobs are appended to this file, so output left by the case before would spoil the
        // comparison.
        std::remove(winplat::PrinterOutputPath(kPrinter).c_str());
        winplat::ClearPrinterWrites();
        ASSERT_NE(StartDoc(), 0u);
        winplat::FailWritePrinterAt(c.failAt);
        winplat::ShortWritePrinterAt(c.shortAt, c.shortBytes);
        std::string recorded;
        for (size_t i = 0; i < 3; ++i) {
            DWORD written = kSentinel;
            SetLastError(kSentinel);
            EXPECT_EQ(Write(chunks[i], &written), c.results[i]);
            EXPECT_EQ(written, c.written[i]);
            // A short write counts as success, so the last error stays as it was.
            EXPECT_EQ(GetLastError(),
                      c.results[i] ? kSentinel : static_cast<DWORD>(ERROR_WRITE_FAULT));
        }
        EXPECT_TRUE(EndDocPrinter(h_));
        EXPECT_EQ(Output(), c.output);
        for (const auto& w : Recorded()) recorded += w;
        EXPECT_EQ(recorded, c.output) << "the record holds what was written";
    }
}

TEST_F(JobsTest, AbortTakesOnlyTheAbortedJobOut) {
    DWORD written = 0;
    ASSERT_NE(StartDoc(), 0u);
    ASSERT_TRUE(Write("kept", &written));
    ASSERT_TRUE(EndDocPrinter(h_));
    ASSERT_NE(StartDoc(), 0u);
    ASSERT_TRUE(Write("dropped", &written));
    EXPECT_TRUE(AbortPrinter(h_));
    // The aborted bytes are gone, while those of the job finished earlier stay. The abort also
    // ended the document, which is why the next write finds none open.
    EXPECT_EQ(Output(), "kept");
    SetLastError(kSentinel);
    EXPECT_FALSE(Write("late", &written));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SPL_NO_STARTDOC));
}

TEST_F(JobsTest, StartDocChecksLevelStateAndRights) {
    DOC_INFO_1W doc{const_cast<LPWSTR>(u"job"), nullptr, nullptr};
    struct Case {
        DWORD level;
        LPBYTE info;
        DWORD error;
    } cases[] = {
        {2, reinterpret_cast<BYTE*>(&doc), ERROR_INVALID_LEVEL},
        {1, nullptr, ERROR_INVALID_PARAMETER},
    };
    for (const auto& c : cases) {
        SetLastError(kSentinel);
        EXPECT_EQ(StartDocPrinterW(h_, c.level, c.info), 0u);
        EXPECT_EQ(GetLastError(), c.error);
    }
    // One handle holds at most one open document, so the second start fails. The first stays open
    // until TearDown closes the handle.
    ASSERT_NE(StartDoc(), 0u);
    SetLastError(kSentinel);
    EXPECT_EQ(StartDoc(), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PRINTER_STATE));

    // Rights are fixed when the handle is opened: one opened only to administer may not print.
    HANDLE admin = Open(PRINTER_ACCESS_ADMINISTER);
    SetLastError(kSentinel);
    EXPECT_EQ(StartDocPrinterW(admin, 1, reinterpret_cast<BYTE*>(&doc)), 0u);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    ClosePrinter(admin);
}

TEST_F(JobsTest, ClosingWithADocumentOpenKeepsItsBytes) {
    DWORD written = 0;
    ASSERT_NE(StartDoc(), 0u);
    ASSERT_TRUE(Write("partial", &written));
    // Closing finishes the open document and keeps its bytes, unlike an abort. The member is then
    // cleared so that TearDown doesn't close it again.
    EXPECT_TRUE(ClosePrinter(h_));
    h_ = nullptr;
    EXPECT_EQ(Output(), "partial");
}

// Jobs open at the same time on one printer: each job's bytes stay
// together, in the order the jobs started; a job's bytes appear once every
// job before it is done.
TEST_F(JobsTest, JobsOpenAtOnceAreKeptApart) {
    // The meaning of bytes depends on op, so a write step carries no expected output and its
    // effect is checked at the next other step.
    struct Step {
        char op;  // S start, W write, E end, A abort, C close with the job open
        int job;
        const char* bytes;  // W: what is written; else the output expected after the step
    };
    // Take the first case: job 1 writes b1 and ends, but job 0 started earlier and is still open,
    // so the file shows only a1. When job 0 ends after writing a2, the waiting bytes follow and
    // the file reads a1a2b1. Once a job is the oldest one open, its writes go straight through, as
    // b2 does in the second case. Aborting drops only that job's bytes, and closing the handle
    // counts as ending.
    struct Case {
        const char* what;
        std::vector<Step> steps;
    } cases[] = {
        {"later job ends first",
         {{'S', 0, ""},
          {'S', 1, ""},
          {'W', 1, "b1"},
          {'W', 0, "a1"},
          {'E', 1, "a1"},
          {'W', 0, "a2"},
          {'E', 0, "a1a2b1"}}},
        {"later job writes on once the first is out",
         {{'S', 0, ""},
          {'S', 1, ""},
          {'W', 1, "b1"},
          {'W', 0, "a1"},
          {'E', 0, "a1b1"},
          {'W', 1, "b2"},
          {'S', 2, "a1b1b2"},
          {'W', 2, "c1"},
          {'E', 1, "a1b1b2c1"},
          {'E', 2, "a1b1b2c1"}}},
        {"three jobs end in reverse",
         {{'S', 0, ""},
          {'S', 1, ""},
          {'S', 2, ""},
          {'W', 2, "c"},
          {'W', 1, "b"},
          {'W', 0, "a"},
          {'E', 2, "a"},
          {'E', 1, "a"},
          {'E', 0, "abc"}}},
        {"first job aborted",
         {{'S', 0, ""}, {'S', 1, ""}, {'W', 0, "a"}, {'W', 1, "b"}, {'E', 1, "a"}, {'A', 0, "b"}}},
        {"waiting job aborted",
         {{'S', 0, ""}, {'S', 1, ""}, {'W', 0, "a"}, {'W', 1, "b"}, {'A', 1, "a"}, {'E', 0, "a"}}},
        {"handle closed with its job open",
         {{'S', 0, ""}, {'S', 1, ""}, {'W', 0, "a"}, {'W', 1, "b"}, {'C', 1, "a"}, {'E', 0, "ab"}}},
    };
    const std::string folder =
        std::filesystem::path(winplat::PrinterOutputPath(kPrinter)).parent_path().string();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::remove(winplat::PrinterOutputPath(kPrinter).c_str());
        // Each job needs its own handle, since one handle can't hold two documents.
        HANDLE h[3] = {Open(), Open(), Open()};
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"job"), nullptr, nullptr};
        for (const Step& s : c.steps) {
            SCOPED_TRACE(testing::Message() << s.op << s.job);
            DWORD written = 0;
            switch (s.op) {
            case 'S':
                EXPECT_NE(StartDocPrinterW(h[s.job], 1, reinterpret_cast<BYTE*>(&doc)), 0u);
                break;
            case 'W':
                EXPECT_TRUE(WritePrinter(h[s.job], const_cast<char*>(s.bytes),
                                         DWORD(std::string(s.bytes).size()), &written));
                break;
            case 'E': EXPECT_TRUE(EndDocPrinter(h[s.job])); break;
            case 'A': EXPECT_TRUE(AbortPrinter(h[s.job])); break;
            case 'C':
                EXPECT_TRUE(ClosePrinter(h[s.job]));
                // Marks the handle as closed for the clean-up loop.
                h[s.job] = nullptr;
                break;
            }
            // The file is compared after each of these steps, so bytes that appear too early are
            // caught as well as wrong final contents.
            if (s.op != 'W') {
                EXPECT_EQ(Output(), s.bytes);
            }
        }
        // Handles are closed before the folder is searched, so jobs left open by a failed step are
        // finished first. By then only .prn files may remain, with nothing left over from bytes
        // that had to wait.
        for (HANDLE each : h)
            if (each) ClosePrinter(each);
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_EQ(entry.path().extension(), ".prn") << "left behind: " << entry.path();
    }
}

}  // namespace
