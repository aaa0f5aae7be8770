// State files and Terminal Services rules: the bytes of zntc40.syn and
// zntc40.env on disk, missing, empty and short files, failed file
// operations, the session flag and the session limits.
#include "statefiles.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "support/model_records.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace {

// The calls under test use Windows paths, while the checks look at the same files through their
// host paths. Terminal Services state and armed file failures live outside the fixture, so
// teardown resets them even when a test stops early.
class StateFileTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        model_ = tqtest::MakeModelRecord(MODEL_K10);
        winplat::SetTerminalServices(false);
        syn_ = winplat::HostPath(u"C:\\_keslc\\zntc40.syn");
        env_ = winplat::HostPath(u"C:\\WINDOWS\\system32\\zntc40.env");
    }
    void TearDown() override {
        winplat::SetTerminalServices(false);
        // Position 0 disarms a failure; position 1 is the next operation of that kind.
        winplat::FailFileOpAt(winplat::FileOp::Open, 0);
        winplat::FailFileOpAt(winplat::FileOp::Read, 0);
        winplat::FailFileOpAt(winplat::FileOp::Write, 0);
    }

    const DRVGLOBALS* G() const { return &model_->globals; }
    bool Exists(const std::string& host) const { return std::filesystem::exists(host); }

    std::unique_ptr<tqtest::ModelRecord> model_;
    std::string syn_;
    std::string env_;
};

// Bytes to write, in a buffer the call may take as its own.
char* Text(const char* bytes) {
    // One buffer serves all calls, so a second call replaces the bytes of the first. At most 7
    // bytes are copied, and the last byte stays zero from static initialisation.
    static char scratch[8];
    std::strncpy(scratch, bytes, sizeof(scratch) - 1);
    return scratch;
}

// The length is explicit because the digits in these buffers have no terminator.
std::string Bytes(const char* buffer, size_t n) { return std::string(buffer, n); }

// ---------------------------------------------------------------- zntc40.syn

TEST_F(StateFileTest, MissingSynFileIsCreatedEmptyAndReadsAsZeros) {
    char buffer[3] = {'x', 'x', 'x'};
    // The last argument selects reading (0) or writing (1), and a result of 1 means success. A
    // missing file still counts as success: an empty one is left behind and the buffer receives
    // the digit '0', not zero bytes.
    EXPECT_EQ(1, DmAccessSynFile(G(), buffer, 3, 0));
    EXPECT_EQ("000", Bytes(buffer, 3));
    ASSERT_TRUE(Exists(syn_));
    EXPECT_EQ("", tqtest::ReadHostFile(syn_));
    EXPECT_EQ(0u, winplat::OpenFileHandles());
}

TEST_F(StateFileTest, SynFileReadModifyWrite) {
    tqtest::WriteHostFile(syn_, "001");
    // Bytes 0 and 1 are written together; byte 2 stays.
    EXPECT_EQ(1, DmAccessSynFile(G(), Text("20"), 2, 1));
    EXPECT_EQ("201", tqtest::ReadHostFile(syn_));
    char buffer[3] = {};
    EXPECT_EQ(1, DmAccessSynFile(G(), buffer, 3, 0));
    EXPECT_EQ("201", Bytes(buffer, 3));
    char first = 0;
    EXPECT_EQ(1, DmAccessSynFile(G(), &first, 1, 0));
    EXPECT_EQ('2', first);
    // Writing nothing changes nothing (and does not cut the file).
    EXPECT_EQ(1, DmAccessSynFile(G(), buffer, 0, 1));
    EXPECT_EQ("201", tqtest::ReadHostFile(syn_));
    // A file created by writing into an empty one.
    std::filesystem::remove(syn_);
    EXPECT_EQ(1, DmAccessSynFile(G(), Text("10"), 2, 1));
    // The new file holds just the two bytes given; it is not padded to three.
    EXPECT_EQ("10", tqtest::ReadHostFile(syn_));
    EXPECT_EQ(0u, winplat::OpenFileHandles());
}

TEST_F(StateFileTest, ShortSynFileReadsItsBytesThenZerosAndFails) {
    tqtest::WriteHostFile(syn_, "2");
    char buffer[3] = {'x', 'x', 'x'};
    // Unlike an empty file, one with too few bytes is a failure, yet the buffer is still filled:
    // '2' from the file, then two '0' digits. A result of 0 therefore does not mean that the
    // buffer is unchanged.
    EXPECT_EQ(0, DmAccessSynFile(G(), buffer, 3, 0));
    EXPECT_EQ("200", Bytes(buffer, 3));
    EXPECT_EQ("2", tqtest::ReadHostFile(syn_)) << "reading does not change the file";
}

TEST_F(StateFileTest, MissingWorkFolderLeavesBufferAndCreatesNothing) {
    // The access creates a missing file but not a missing folder, so both directions fail here.
    std::filesystem::remove_all(root_.host("c/_keslc"));
    char buffer[3] = {'1', '1', '1'};
    EXPECT_EQ(0, DmAccessSynFile(G(), buffer, 3, 0));
    EXPECT_EQ("111", Bytes(buffer, 3));
    EXPECT_EQ(0, DmAccessSynFile(G(), buffer, 3, 1));
    EXPECT_FALSE(Exists(root_.host("c/_keslc")));
    EXPECT_EQ(0, DmStoreSessionFlag(G()));
}

TEST_F(StateFileTest, FailedFileOperationsAreReported) {
    tqtest::WriteHostFile(syn_, "120");
    char buffer[3] = {'x', 'x', 'x'};
    winplat::FailFileOpAt(winplat::FileOp::Read, 1);
    EXPECT_EQ(0, DmAccessSynFile(G(), buffer, 3, 0));
    EXPECT_EQ("xxx", Bytes(buffer, 3)) << "a failed read leaves the buffer";

    winplat::FailFileOpAt(winplat::FileOp::Write, 1);
    EXPECT_EQ(0, DmAccessSynFile(G(), Text("00"), 2, 1));
    EXPECT_EQ("120", tqtest::ReadHostFile(syn_));

    // The second open is the old file functions' open (the first creates).
    winplat::FailFileOpAt(winplat::FileOp::Open, 2);
    EXPECT_EQ(0, DmAccessSynFile(G(), buffer, 3, 0));
    EXPECT_EQ("xxx", Bytes(buffer, 3));
    // When the second open fails, the handle of the first must still be closed.
    EXPECT_EQ(0u, winplat::OpenFileHandles());

    EXPECT_EQ(0, DmAccessSynFile(nullptr, buffer, 3, 0));
    // A zeroed model record is refused in the same way as a null one.
    DRVGLOBALS empty = {};
    EXPECT_EQ(0, DmAccessSynFile(&empty, buffer, 3, 0));
    EXPECT_EQ(0, DmAccessSynFile(G(), nullptr, 3, 0));
}

// ---------------------------------------------------------------- zntc40.env

TEST_F(StateFileTest, EnvFileHoldsTheFlagWordLittleEndian) {
    DWORD flags = 0xAAAAAAAA;
    // Where a missing zntc40.syn is created, a missing zntc40.env is an error for reading and
    // writing, and the caller's value survives.
    EXPECT_EQ(0, DmAccessEnvFile(G(), &flags, 4, 0));
    EXPECT_EQ(0xAAAAAAAAu, flags);
    EXPECT_EQ(0, DmAccessEnvFile(G(), &flags, 4, 1));
    EXPECT_FALSE(Exists(env_)) << "never created";

    // The explicit length keeps the zero byte, at which a plain C string would end. The lowest
    // byte comes first, so 02 40 00 11 reads as 0x11004002.
    tqtest::WriteHostFile(env_, std::string("\x02\x40\x00\x11", 4));
    EXPECT_EQ(1, DmAccessEnvFile(G(), &flags, 4, 0));
    EXPECT_EQ(0x11004002u, flags);
    BYTE word[4] = {0x00, 0x00, 0x00, 0x01};  // bit 24
    EXPECT_EQ(1, DmAccessEnvFile(G(), word, 4, 1));
    EXPECT_EQ(std::string("\x00\x00\x00\x01", 4), tqtest::ReadHostFile(env_));
}

TEST_F(StateFileTest, ShortEnvFileLeavesTheBuffer) {
    for (const char* contents : {"", "\x01\x02"}) {
        tqtest::WriteHostFile(env_, contents);
        DWORD flags = 0x12345678;
        // All four bytes or none: there is no padding as in the other file, so the old flags stay
        // whole.
        EXPECT_EQ(0, DmAccessEnvFile(G(), &flags, 4, 0)) << std::strlen(contents) << " bytes";
        EXPECT_EQ(0x12345678u, flags);
    }
}

// ---------------------------------------------------------------- sessions

TEST_F(StateFileTest, TerminalServerFollowsTheSystem) {
    EXPECT_EQ(0, DmIsTerminalServer());
    winplat::SetTerminalServices(true);
    EXPECT_EQ(1, DmIsTerminalServer());
}

TEST_F(StateFileTest, StoreSessionFlagKeepsTheFirstTwoBytes) {
    // The third byte becomes '1' or '0' from the system's answer, existing bytes around it are
    // carried over and gaps are filled with '0'. So "1" becomes "101", and "1101" becomes "1111"
    // because its fourth byte is kept.
    const struct {
        const char* before;  // nullptr: no file
        bool terminal;
        const char* after;
    } cases[] = {
        {nullptr, true, "001"}, {nullptr, false, "000"}, {"", true, "001"},  {"21", true, "211"},
        {"210", false, "210"},  {"201", false, "200"},   {"1", true, "101"}, {"1101", true, "1111"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before != nullptr ? c.before : "no file");
        std::filesystem::remove(syn_);
        if (c.before != nullptr) {
            tqtest::WriteHostFile(syn_, c.before);
        }
        winplat::SetTerminalServices(c.terminal);
        EXPECT_EQ(1, DmStoreSessionFlag(G()));
        EXPECT_EQ(c.after, tqtest::ReadHostFile(syn_));
    }
}

// If the old bytes cannot be read, writing would lose the first two digits, so a failed read has
// to stop the store before it changes the file.
TEST_F(StateFileTest, StoreSessionFlagLeavesAnUnreadableFile) {
    tqtest::WriteHostFile(syn_, "210");
    winplat::SetTerminalServices(true);
    winplat::FailFileOpAt(winplat::FileOp::Read, 1);
    EXPECT_EQ(0, DmStoreSessionFlag(G()));
    EXPECT_EQ("210", tqtest::ReadHostFile(syn_));
    winplat::FailFileOpAt(winplat::FileOp::Write, 1);
    EXPECT_EQ(0, DmStoreSessionFlag(G()));
    EXPECT_EQ("210", tqtest::ReadHostFile(syn_));
}

TEST_F(StateFileTest, SessionLimitsResetOverlayAndWatermark) {
    DRVDEVMODE rec;
    // Filling the record with 0x5A makes both a missed reset and an unwanted overwrite visible.
    std::memset(&rec, 0x5A, sizeof(rec));
    rec.pd.pdWatermarkOn = 1;
    rec.pd.pdWatermarkDensity = 40;
    rec.pd.pdOverlayOn = 1;
    DRVDEVMODE before = rec;
    // Null here means that no limits were applied, not that the call failed; without Terminal
    // Services the record stays the same to the byte.
    EXPECT_EQ(nullptr, DmApplySessionLimits(&rec));
    EXPECT_EQ(0, std::memcmp(&before, &rec, sizeof(rec)));

    winplat::SetTerminalServices(true);
    // With Terminal Services on, the record is changed in place and returned. Besides the two
    // switches, their settings go back to fixed values, for example the density from 40 to 255.
    EXPECT_EQ(&rec, DmApplySessionLimits(&rec));
    const PRIVDEVMODE& pd = rec.pd;
    EXPECT_EQ(0, pd.pdOverlayOn);
    EXPECT_EQ(1, pd.pdOverlayMode);
    EXPECT_EQ(1, pd.pdOverlaySide);
    EXPECT_EQ(0, pd.pdOverlay319);
    EXPECT_EQ(1, pd.pdOverlayPages);
    EXPECT_EQ(1, pd.pdOverlayOnce);
    EXPECT_EQ(0, pd.pdOverlayFirst);
    EXPECT_EQ(0, pd.pdOverlayLast);
    EXPECT_EQ(0, pd.pdWatermarkOn);
    EXPECT_EQ(0, pd.pdWatermarkIndex);
    EXPECT_EQ(0, pd.pdWatermarkReserved);
    EXPECT_EQ(1, pd.pdWatermarkPages);
    EXPECT_EQ(1, pd.pdWatermarkFirst);
    EXPECT_EQ(999, pd.pdWatermarkLast);
    EXPECT_EQ(0, pd.pdWatermarkAngle);
    EXPECT_EQ(4, pd.pdWatermarkFont);
    EXPECT_EQ(0, pd.pdWatermarkStyle);
    EXPECT_EQ(100, pd.pdWatermarkSize);
    EXPECT_EQ(0u, pd.pdWatermarkRgb);
    EXPECT_EQ(0, pd.pdWatermarkColor);
    EXPECT_EQ(255, pd.pdWatermarkDensity);
    EXPECT_EQ(0, pd.pdWatermarkTile);
    EXPECT_EQ(0, pd.pdWatermarkFrame);
    EXPECT_EQ(0, pd.pdWatermarkGapX);
    EXPECT_EQ(0, pd.pdWatermarkGapY);
    EXPECT_EQ(0, pd.pdWatermarkPosition);
    // The form file and the watermark's placement stay.
    EXPECT_EQ(before.pd.pdWatermarkX, pd.pdWatermarkX);
    EXPECT_EQ(before.pd.pdWatermarkYPx, pd.pdWatermarkYPx);
    EXPECT_EQ(before.pd.pdWatermarkWidth, pd.pdWatermarkWidth);
    EXPECT_EQ(before.pd.pdWatermarkHeight, pd.pdWatermarkHeight);
    EXPECT_EQ(0, std::memcmp(before.pd.pdOverlayFile, pd.pdOverlayFile, sizeof(pd.pdOverlayFile)));
    EXPECT_EQ(before.pd.pdDuplexFlags, pd.pdDuplexFlags);
    // Terminal Services is still on, so this null comes from the missing record.
    EXPECT_EQ(nullptr, DmApplySessionLimits(nullptr));
}

}  // namespace
