/*
 * Queues answers for MessageBoxW, calls it, then compares the returned value and the recorded
 * owner, text, caption and type. The queued answers and the recorded calls outlive a single test,
 * so the fixture clears both before and after each one.
 */
#include <gtest/gtest.h>

#include "windows.h"
#include "winplat_test.h"

namespace {

class MessageBoxTest : public ::testing::Test {
protected:
    void SetUp() override { winplat::ClearMessageBoxCalls(); }
    void TearDown() override { winplat::ClearMessageBoxCalls(); }
};

TEST_F(MessageBoxTest, AnswersInScriptedOrderAndRecordsEachCall) {
    winplat::ScriptMessageBoxAnswer(IDCANCEL);
    winplat::ScriptMessageBoxAnswer(IDOK);
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x1234));

    EXPECT_EQ(MessageBoxW(owner, TEXT("first"), TEXT("Printer"),
                          MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2),
              IDCANCEL);
    EXPECT_EQ(MessageBoxW(nullptr, TEXT("second"), TEXT("Other"), MB_OK), IDOK);

    auto calls = winplat::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].owner, owner);
    EXPECT_EQ(calls[0].text, u"first");
    EXPECT_EQ(calls[0].caption, u"Printer");
    // MB_OKCANCEL (0x1), MB_ICONWARNING (0x30) and MB_DEFBUTTON2 (0x100) add up to 0x131, so the
    // flags are recorded uncut.
    EXPECT_EQ(calls[0].type, static_cast<UINT>(0x131));
    EXPECT_EQ(calls[1].text, u"second");
    EXPECT_EQ(calls[1].type, static_cast<UINT>(MB_OK));
}

TEST_F(MessageBoxTest, UnscriptedCallIsRecordedAndReturnsZero) {
    // Zero is no button's ID, so it cannot be mistaken for a scripted answer.
    EXPECT_EQ(MessageBoxW(nullptr, TEXT("lost"), nullptr, MB_ICONEXCLAMATION), 0);
    auto calls = winplat::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, u"lost");
    EXPECT_EQ(calls[0].caption, u"Error");  // the default title
    EXPECT_EQ(calls[0].type, 0x30u);
}

TEST_F(MessageBoxTest, ClearingDropsCallsAndUnusedAnswers) {
    winplat::ScriptMessageBoxAnswer(IDYES);
    MessageBoxW(nullptr, TEXT("x"), TEXT("y"), MB_YESNO);
    // IDYES was used up by the call above, while IDNO is still waiting; if the clear left it
    // queued, the last call would return IDNO instead of 0.
    winplat::ScriptMessageBoxAnswer(IDNO);
    winplat::ClearMessageBoxCalls();
    EXPECT_TRUE(winplat::MessageBoxCalls().empty());
    EXPECT_EQ(MessageBoxW(nullptr, TEXT("z"), TEXT("y"), MB_YESNO), 0);
}

}  // namespace
