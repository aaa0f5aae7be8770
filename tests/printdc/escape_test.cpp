// Escape and ExtEscape on printer DCs: the driver's DrvEscape with the
// sizes and surface it is given, the support query, the page escapes the
// engine answers, and bad calls.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "printdc_fixture.h"

namespace {

using namespace tqtest;

// Sends escapes through Escape and ExtEscape on printer DCs and checks both what the caller gets
// back and what reached the driver. Two records serve for the second part: the engine's list of
// DDI calls, read through Names() and DdiCalls(), and the driver's own lines, read through
// Received(). The tests clear the first after Create(), since opening a DC makes driver calls of
// its own. An empty Names() then proves that the engine answered or refused an escape without the
// driver.
const int kEcho = 0x1001;  // the test driver copies its input to its output

// The escape asked about travels as the input data, a DWORD passed by address, while
// QUERYESCSUPPORT is the escape really sent. The result is ExtEscape's own, so 0 means not
// supported.
int Query(HDC dc, int escape) {
    DWORD queried = DWORD(escape);
    return ExtEscape(dc, QUERYESCSUPPORT, sizeof queried, reinterpret_cast<LPCSTR>(&queried), 0,
                     nullptr);
}

TEST_F(PrinterDcTest, QueryEscSupport) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    const struct {
        int escape;
        int supported;
        bool asksDriver;
    } kCases[] = {
        {kEcho, 1, true},
        {SETCOPYCOUNT, 0, true},
        {GETPHYSPAGESIZE, 1, false},
        {GETPRINTINGOFFSET, 1, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.escape);
        // Cleared for each case, so that the count below belongs to this one query: one call when
        // the driver is asked, none when the engine knows the answer.
        winplat::ClearDdiCalls();
        EXPECT_EQ(Query(dc, c.escape), c.supported);
        EXPECT_EQ(Names().size(), c.asksDriver ? 1u : 0u);
    }
    EXPECT_TRUE(DeleteDC(dc));
}

// Escapes reach the driver with their sizes unchanged; before the first
// document its surface is one that names only the device.
TEST_F(PrinterDcTest, EscapesPassThroughToTheDriver) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    const char in[] = "abcdef";
    char out[8] = {};
    winplat::ClearDdiCalls();
    // The output size is below both the input's 6 bytes and the buffer's 8, so the echo must stop
    // at "abcd". kEcho, 0x1001, shows up as 4097 in the recorded lines.
    EXPECT_EQ(ExtEscape(dc, kEcho, 6, in, 4, out), 1);
    EXPECT_EQ(std::string(out, 4), "abcd");
    EXPECT_EQ(winplat::DdiCalls().back().args, "esc=4097 cjIn=6 cjOut=4");
    ASSERT_GT(StartDocW(dc, &doc_), 0);
    EXPECT_EQ(ExtEscape(dc, 0x2002, 0, nullptr, 0, nullptr), 0) << "not taken";
    int copies = 3;
    EXPECT_EQ(Escape(dc, SETCOPYCOUNT, sizeof copies, reinterpret_cast<LPCSTR>(&copies), &copies),
              0);
    // Escape has no parameter for an output size. The driver is therefore told cjOut=0 here
    // although out is given, while SETCOPYCOUNT above arrives with the size of an int.
    EXPECT_EQ(Escape(dc, kEcho, 6, in, out), 1);
    EXPECT_EQ(Received("DrvEscape"),
              (std::vector<std::string>{
                  "DrvEscape esc=4097 cjIn=6 cjOut=4 device=1 surface=device",
                  "DrvEscape esc=8194 cjIn=0 cjOut=0 device=1 surface=ours",
                  "DrvEscape esc=17 cjIn=4 cjOut=" + std::to_string(sizeof(int)) +
                      " device=1 surface=ours",
                  "DrvEscape esc=4097 cjIn=6 cjOut=0 device=1 surface=ours",
              }));
    EXPECT_EQ(EndDoc(dc), 1);
    EXPECT_TRUE(DeleteDC(dc));
    ExpectNothingLeft();
}

TEST_F(PrinterDcTest, PageEscapesComeFromTheDevice) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    winplat::ClearDdiCalls();
    POINT size{}, offset{};
    EXPECT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &size), 0);
    EXPECT_GT(Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset), 0);
    EXPECT_EQ(size.x, GetDeviceCaps(dc, PHYSICALWIDTH));
    EXPECT_EQ(size.y, GetDeviceCaps(dc, PHYSICALHEIGHT));
    EXPECT_EQ(offset.x, GetDeviceCaps(dc, PHYSICALOFFSETX));
    EXPECT_EQ(offset.y, GetDeviceCaps(dc, PHYSICALOFFSETY));
    // A POINT needs 8 bytes and the call offers 4, so it must be refused. The marker value shows
    // that the error was set by this call and is not left from an earlier one.
    SetLastError(0xdeadbeef);
    EXPECT_EQ(ExtEscape(dc, GETPHYSPAGESIZE, 0, nullptr, 4, reinterpret_cast<LPSTR>(&size)),
              SP_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    EXPECT_TRUE(Names().empty());
    EXPECT_TRUE(DeleteDC(dc));
}

TEST_F(PrinterDcTest, BadEscapesFailClearly) {
    HDC dc = Create();
    ASSERT_NE(dc, nullptr);
    // PASSTHROUGH data: a 16-bit count and that many bytes.
    const char tooLong[] = {5, 0, 'a', 'b'};
    char out[4];
    const struct {
        const char* what;
        int cjIn;
        const char* in;
        int cjOut;
        char* out;
        int escape;
    } kCases[] = {
        {"negative input size", -1, tooLong, 0, nullptr, kEcho},
        {"negative output size", 0, nullptr, -4, out, kEcho},
        {"input size without input", 4, nullptr, 0, nullptr, kEcho},
        {"output size without output", 0, nullptr, 4, nullptr, kEcho},
        {"pass-through count beyond its data", 4, tooLong, 0, nullptr, PASSTHROUGH},
        {"pass-through without a count", 1, tooLong, 0, nullptr, PASSTHROUGH},
    };
    winplat::ClearDdiCalls();
    // In tooLong the count reads 5, low byte first, but only 2 bytes follow it within the 4 given.
    // With an input size of 1 even the count is incomplete.
    for (const auto& c : kCases) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(ExtEscape(dc, c.escape, c.cjIn, c.in, c.cjOut, c.out), SP_ERROR) << c.what;
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER)) << c.what;
    }
    EXPECT_TRUE(Names().empty()) << "none reaches the driver";

    // The driver's failure comes back as it gave it.
    state_->fail = "DrvEscape";
    SetLastError(0xdeadbeef);
    // SP_ERROR is -1 too, so the result alone can't tell the driver's failure from the engine's
    // refusal; the last error does.
    EXPECT_EQ(ExtEscape(dc, kEcho, 0, nullptr, 0, nullptr), -1);
    EXPECT_EQ(GetLastError(), state_->error);
    state_->fail.clear();
    EXPECT_TRUE(DeleteDC(dc));

    HDC mem = CreateCompatibleDC(nullptr);
    EXPECT_EQ(Query(mem, kEcho), 0) << "a memory DC has no escapes";
    EXPECT_TRUE(DeleteDC(mem));
    SetLastError(0xdeadbeef);
    // This DC was deleted above, so the handle itself is refused, before any question of the
    // arguments.
    EXPECT_EQ(ExtEscape(dc, kEcho, 0, nullptr, 0, nullptr), SP_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    ExpectNothingLeft();
}

}  // namespace
