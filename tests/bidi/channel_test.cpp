// How the driver drives the library: the calls and their arguments in a
// whole query, the channel left open by a connect and closed once, and the
// wait dialog.
#include "bidi_fixture.h"

namespace bidtest {
namespace {

using Numbers = std::vector<ULONG_PTR>;

class ChannelTest : public BidiTest {};

TEST_F(ChannelTest, CallsOfAWholeQuery) {
    UseModel(MODEL_K30);
    winplat::ScriptBidiPrinter(kPrinter, Printer({1, 104, 136}, {3, 4}, {9, 8}, {1, 6}));
    ASSERT_EQ(PressQuery(), 1);

    std::vector<winplat::OutsideCall> calls = winplat::OutsideCalls();
    ASSERT_GE(calls.size(), 3u);
    ASSERT_EQ(calls[1].function, "BidiOpen");
    ASSERT_EQ(calls[1].texts, std::vector<std::string>{"Bidi Printer"});
    const ULONG_PTR ch = calls[1].numbers[0];
    ASSERT_NE(ch, 0u);
    // The session word is the channel's number once the first request set it.
    const ULONG_PTR s = ch;
    const std::vector<std::pair<std::string, Numbers>> want = {
        {"VordaInitializeBidiApiW", {}},     {"BidiOpen", {ch, 1}},
        {"BidiGetDeviceName", {ch, 0, 256}}, {"BidiRequest", {ch, 0, 0x2001C}},
        {"BidiRequest", {ch, s, 0x2001C}},   {"BidiQuery", {s, 2, 0, 0}},
        {"BidiQuery", {s, 2, 1, 12}},        {"BidiQuery", {s, 1, 0, 0}},
        {"BidiQuery", {s, 1, 1, 8}},         {"BidiQuery", {s, 20, 0, 0}},
        {"BidiQuery", {s, 20, 1, 8}},        {"BidiQuery", {s, 1, 0, 0}},
        {"BidiQuery", {s, 1, 1, 8}},         {"BidiQuery", {s, 21, 0, 0}},
        {"BidiQuery", {s, 21, 1, 8}},        {"BidiClose", {ch}},
    };
    ASSERT_EQ(calls.size(), want.size());
    for (size_t i = 0; i < want.size(); i++) {
        EXPECT_EQ(calls[i].function, want[i].first) << "call " << i;
        EXPECT_EQ(calls[i].numbers, want[i].second) << "call " << i << " " << want[i].first;
    }
}

// On K10 and K20 the media item is never asked.
TEST_F(ChannelTest, NoMediaQueryBesideK30) {
    for (int model : {MODEL_K10, MODEL_K20}) {
        UseModel(model);
        winplat::ClearOutsideCalls();
        winplat::ScriptBidiPrinter(kPrinter, Printer({1}, {3}, {9}, {1}));
        ASSERT_EQ(PressQuery(), 1);
        for (const winplat::OutsideCall& call : winplat::OutsideCalls()) {
            if (call.function == "BidiQuery") {
                EXPECT_NE(call.numbers[1], 21u) << model;
            }
        }
    }
}

// A connect leaves the library and channel open for the configuration
// read; the close ends both once, and a second close (the context's) has
// nothing left to do.
TEST_F(ChannelTest, ConnectThenCloseTwice) {
    winplat::ScriptBidiPrinter(kPrinter, Printer({1}, {}, {}));
    ASSERT_EQ(ConnectBidiPrinter(ctx_.get()), 1);
    EXPECT_TRUE(LibraryLoaded());
    EXPECT_NE(ctx_->ucBidiModule, nullptr);
    EXPECT_NE(ctx_->ucBidiApi, nullptr);
    EXPECT_EQ(ctx_->ucBidiStatus, 1u);
    EXPECT_EQ(OpenChannels(), 1);
    EXPECT_EQ(SendBidiRequest(ctx_.get()), 1);

    EXPECT_EQ(CloseBidiChannel(ctx_.get()), 1);
    EXPECT_FALSE(LibraryLoaded());
    EXPECT_EQ(OpenChannels(), 0);
    size_t calls = winplat::OutsideCalls().size();
    EXPECT_EQ(CloseBidiChannel(ctx_.get()), 1);
    EXPECT_EQ(winplat::OutsideCalls().size(), calls);
    EXPECT_EQ(SendBidiRequest(ctx_.get()), 0) << "no channel to send on";
}

// Status 3 is usable as 1 is; a channel the open hands out as NULL with a
// bad status is not closed.
TEST_F(ChannelTest, OpenStatuses) {
    const struct {
        DWORD status;
        bool nullChannel;
        int result;
    } cases[] = {{1, false, 1}, {3, false, 1}, {0, false, 0}, {4, false, 0}, {2, true, 0}};
    for (const auto& c : cases) {
        winplat::ClearOutsideCalls();
        winplat::BidiScript s = Printer({}, {}, {});
        s.openStatus = c.status;
        s.nullChannel = c.nullChannel;
        winplat::ScriptBidiPrinter(kPrinter, s);
        EXPECT_EQ(OpenBidiChannel(ctx_.get()), c.result) << c.status;
        CloseBidiChannel(ctx_.get());
        EXPECT_EQ(OpenChannels(), 0) << c.status;
        EXPECT_FALSE(LibraryLoaded()) << c.status;
        int closes = 0;
        for (const winplat::OutsideCall& call : winplat::OutsideCalls())
            closes += call.function == "BidiClose";
        EXPECT_EQ(closes, c.nullChannel ? 0 : 1) << c.status;
    }
}

TEST_F(ChannelTest, WaitDialogKeepsTheContext) {
    HWND wait = CreateDialogParamW(ctl_, MAKEINTRESOURCEW(BIDI_WAIT_TEMPLATE), nullptr,
                                   BidiWaitDlgProc, reinterpret_cast<LPARAM>(ctx_.get()));
    ASSERT_NE(wait, nullptr);
    EXPECT_EQ(GetWindowLongPtrW(wait, DWLP_USER), reinterpret_cast<LONG_PTR>(ctx_.get()));
    EXPECT_NE(GetDlgItem(wait, BIDI_WAIT_LABEL), nullptr);
    EXPECT_TRUE(IsWindowVisible(wait));
    EXPECT_EQ(BidiWaitDlgProc(wait, WM_COMMAND, IDOK, 0), FALSE) << "answers nothing else";
    DestroyWindow(wait);
}

}  // namespace
}  // namespace bidtest
