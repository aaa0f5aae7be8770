// DrvEscape on an enabled device: the support query, the copy count, the
// technology name and the device units, with their edge cases.
#include <cstring>

#include "device_fixture.h"

namespace {

using tqtest::DeviceTest;

// Fixture with one device enabled from the printer's defaults and a bare surface object that
// carries only that device's handle. DrvEscape finds the device through the surface, so no real
// surface is enabled.
class EscapeTest : public DeviceTest {
protected:
    void SetUp() override {
        DeviceTest::SetUp();
        dev_ = Enable(nullptr);
        // A fatal failure in SetUp makes gtest skip the test body, so the tests can use dev_
        // without checking it.
        ASSERT_NE(dev_, nullptr);
        so_.dhpdev = reinterpret_cast<DHPDEV>(dev_);
    }
    ULONG Escape(ULONG esc, ULONG cjIn, PVOID in, ULONG cjOut, PVOID out, SURFOBJ* so = nullptr) {
        // A null surface is replaced by so_, so tests that need to pass none call DrvEscape
        // directly.
        return DrvEscape(m_, so ? so : &so_, esc, cjIn, in, cjOut, out);
    }
    PDEV* dev_ = nullptr;
    SURFOBJ so_{};
};

TEST_F(EscapeTest, QueryEscSupport) {
    // The input is a WORD holding the escape asked about. Two bytes or more are accepted; with 1
    // or 0 bytes, or no pointer, the answer is 0 even for a supported escape.
    const struct {
        WORD esc;
        ULONG cjIn;
        bool input;
        ULONG result;
    } cases[] = {
        {SETCOPYCOUNT, 2, true, 1},
        {QUERYESCSUPPORT, 2, true, 1},
        {GETTECHNOLOGY, 4, true, 1},
        {GETDEVICEUNITS, 2, true, 1},
        {21, 2, true, 0},
        {0, 2, true, 0},
        {SETCOPYCOUNT, 1, true, 0},
        {SETCOPYCOUNT, 0, true, 0},
        {SETCOPYCOUNT, 2, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.esc << " cjIn " << c.cjIn << " input " << c.input);
        WORD in = c.esc;
        EXPECT_EQ(Escape(QUERYESCSUPPORT, c.cjIn, c.input ? &in : nullptr, 0, nullptr), c.result);
        // No device is needed.
        EXPECT_EQ(
            DrvEscape(m_, nullptr, QUERYESCSUPPORT, c.cjIn, c.input ? &in : nullptr, 0, nullptr),
            c.result);
    }
}

TEST_F(EscapeTest, SetCopyCount) {
    // All bits set, 0xFFFFFFFF as a ULONG: missing or short input is answered with this and not
    // with 0.
    const ULONG kNoInput = static_cast<ULONG>(-1);
    // The count is held within 1 to 999: 0 and -7 become 1, 1000 and 5000 become 999. The kept
    // value is written back only when there is a pointer and room for 4 bytes; without them the
    // call still succeeds and the count still changes.
    const struct {
        LONG asked;
        ULONG cjIn, cjOut;
        bool input, output;
        ULONG result;
        SHORT kept;
        DWORD written;
    } cases[] = {
        {0, 4, 4, true, true, 1, 1, 1},
        {5000, 4, 4, true, true, 1, 999, 999},
        {1000, 4, 4, true, true, 1, 999, 999},
        {999, 4, 4, true, true, 1, 999, 999},
        {998, 4, 4, true, true, 1, 998, 998},
        {3, 4, 8, true, true, 1, 3, 3},
        {-7, 4, 4, true, true, 1, 1, 1},
        {7, 4, 3, true, true, 1, 7, 0x55555555},
        {7, 4, 4, true, false, 1, 7, 0x55555555},
        {7, 3, 4, true, true, kNoInput, 0, 0x55555555},
        {7, 4, 4, false, true, kNoInput, 0, 0x55555555},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.asked << " cjIn " << c.cjIn << " cjOut " << c.cjOut);
        // 0 is outside the range that can be kept, so a count that was not stored is told apart
        // from one that was.
        dev_->dvCopies = 0;
        LONG in = c.asked;
        DWORD out = 0x55555555;
        EXPECT_EQ(Escape(SETCOPYCOUNT, c.cjIn, c.input ? &in : nullptr, c.cjOut,
                         c.output ? &out : nullptr),
                  c.result);
        EXPECT_EQ(dev_->dvCopies, c.kept);
        EXPECT_EQ(out, c.written);
    }
}

TEST_F(EscapeTest, GetTechnology) {
    // The name and its terminator need 4 bytes, so 3 is refused. A refused call must leave the
    // buffer as it was rather than write part of the name.
    const struct {
        ULONG cjOut;
        bool output;
        ULONG result;
        const char* text;
    } cases[] = {{4, true, 1, "MLC"},
                 {16, true, 1, "MLC"},
                 {3, true, 0, "xxxx"},
                 {0, true, 0, "xxxx"},
                 {4, false, 0, "xxxx"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cjOut);
        char out[5] = "xxxx";
        SetLastError(0xdeadbeef);
        EXPECT_EQ(Escape(GETTECHNOLOGY, 0, nullptr, c.cjOut, c.output ? out : nullptr), c.result);
        EXPECT_STREQ(out, c.text);
        // Success must leave the last error alone, so the marker is still there.
        EXPECT_EQ(GetLastError(), c.result ? 0xdeadbeefu : DWORD(ERROR_INVALID_PARAMETER));
    }
}

// The printable size always; its offset only while a page is open.
TEST_F(EscapeTest, GetDeviceUnits) {
    // The answer is four FLOATs, 16 bytes: 20 is accepted and 15 is refused with nothing written.
    // A started job is not enough for the offsets; the page itself must be open.
    const struct {
        DWORD jobFlags;
        ULONG cjOut;
        ULONG result;
        bool offsets;
    } cases[] = {{0, 16, 1, false},
                 {DVJ_PAGEOPEN, 16, 1, true},
                 {DVJ_JOBSTARTED, 20, 1, false},
                 {DVJ_PAGEOPEN, 15, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.jobFlags << " " << c.cjOut);
        dev_->dvJobFlags = c.jobFlags;
        // -1 is none of the expected answers, so an element that was not written shows up.
        FLOAT out[4] = {-1, -1, -1, -1};
        EXPECT_EQ(Escape(GETDEVICEUNITS, 0, nullptr, c.cjOut, out), c.result);
        if (!c.result) {
            EXPECT_EQ(out[0], -1.0f);
            continue;
        }
        EXPECT_EQ(out[0], FLOAT(dev_->dvPrintWidthPx));
        EXPECT_EQ(out[1], FLOAT(dev_->dvPrintLengthPx));
        EXPECT_EQ(out[2], c.offsets ? FLOAT(dev_->dvPrintLeft) : 0.0f);
        EXPECT_EQ(out[3], c.offsets ? FLOAT(dev_->dvPrintTop) : 0.0f);
    }
    // Guards the table above: with a left offset of 0, the cases with and without an open page
    // would look the same.
    EXPECT_GT(dev_->dvPrintLeft, 0);
    EXPECT_EQ(Escape(GETDEVICEUNITS, 0, nullptr, 16, nullptr), 0u);
}

TEST_F(EscapeTest, UnsupportedEscapesAndMissingDevice) {
    for (ULONG esc : {0u, 1u, 21u, 0x1000u})
        EXPECT_EQ(Escape(esc, 0, nullptr, 0, nullptr), 0u) << esc;
    SURFOBJ none{};
    LONG copies = 3;
    char text[8];
    // No surface at all, and a surface whose device handle is null, must be refused in the same
    // way.
    for (SURFOBJ* so : {static_cast<SURFOBJ*>(nullptr), &none}) {
        SetLastError(0xdeadbeef);
        // The input here is valid, so the 0 comes from the missing device; bad input on a real
        // device gives 0xFFFFFFFF instead.
        EXPECT_EQ(DrvEscape(m_, so, SETCOPYCOUNT, 4, &copies, 0, nullptr), 0u);
        EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        EXPECT_EQ(DrvEscape(m_, so, GETTECHNOLOGY, 0, nullptr, sizeof text, text), 0u);
    }
}

}  // namespace
