/*
 * Runs the language-text functions against a small library of known strings. The fixture copies
 * that library into the temporary driver folder and loads it, and LangMessageBox then finds it
 * through a UICONTEXT. Message boxes are answered from a script and recorded, so each test scripts
 * an answer first and reads the recorded calls afterwards.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "devmode.h"
#include "support/temp_root.h"
#include "utils.h"
#include "winplat_test.h"

namespace {

const std::u16string kDigits = u"0123456789";

std::u16string Repeat(const std::u16string& s, int times) {
    std::u16string out;
    for (int i = 0; i < times; ++i) out += s;
    return out;
}

class LangTextTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        // The copy must come first, since LoadLibraryW looks for the file below the temporary
        // root.
        std::filesystem::copy_file(
            TQ_LANGTEST_DLL,
            root_.host("c/WINDOWS/system32/spool/drivers/w32x86/3/tqlangtest.dll"));
        lang_ =
            LoadLibraryW(TEXT("C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\tqlangtest.dll"));
        ASSERT_NE(lang_, nullptr);
        winplat::ClearMessageBoxCalls();
    }
    void TearDown() override {
        winplat::ClearMessageBoxCalls();
        // TearDown runs even if loading failed in SetUp, so the handle may be null.
        if (lang_) FreeLibrary(lang_);
    }
    HMODULE lang_ = nullptr;
};

TEST_F(LangTextTest, LoadLangTextSharesOneBufferOf520) {
    LPWSTR first = LoadLangText(lang_, 300);
    EXPECT_EQ(std::u16string(first), u"plain");
    LPWSTR second = LoadLangText(lang_, 0x1000 | 101);
    // Each load overwrites the text before it, so first has to be read before the second call.
    EXPECT_EQ(second, first);
    EXPECT_EQ(std::u16string(second), u"Welt");
    // The stored text has 600 characters; 519 and the terminator fill the buffer.
    EXPECT_EQ(std::u16string(LoadLangText(lang_, 500)), Repeat(kDigits, 60).substr(0, 519));
    EXPECT_EQ(std::u16string(LoadLangText(lang_, 9999)), u"");  // missing
    EXPECT_EQ(std::u16string(LoadLangText(nullptr, 300)), u"");
}

TEST_F(LangTextTest, MessageBoxJoinsContinuedTexts) {
    struct Case {
        UINT number;
        DWORD langCode;
        UINT style;
        std::u16string text;
        // Style 0 becomes the exclamation icon; other styles pass through. OK/Cancel 0x1, warning
        // 0x30 and second button 0x100 make 0x131.
        UINT shownStyle;
    } cases[] = {
        {100, 0, 0, u"abcdef", MB_ICONEXCLAMATION},
        {100, 0x1000, MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2, u"Hallo Welt", 0x131},
        {0x1000 | 100, 0x1000, MB_OK | MB_ICONWARNING, u"Hallo Welt", 0x30},
        {200, 0, MB_OK, u"only the next", MB_ICONEXCLAMATION},  // MB_OK is style 0
        {300, 0, MB_ICONQUESTION, u"plain", MB_ICONQUESTION},
        {400, 0, 0, u"ab", MB_ICONEXCLAMATION},
        {700, 0, 0, u"", MB_ICONEXCLAMATION},  // continued in a missing text
        {9999, 0, 0, u"", MB_ICONEXCLAMATION},
        {600, 0, 0, (Repeat(kDigits, 60) + Repeat(kDigits, 60)).substr(0, 1023),
         MB_ICONEXCLAMATION},
    };
    DRVDEVMODE rec{};
    WStrCpy(rec.dm.dmDeviceName, TEXT("VORDA oxbrin Color K10"));
    UICONTEXT context{};
    context.ucDevMode = &rec;
    context.ucLangModule = lang_;
    HWND owner = reinterpret_cast<HWND>(static_cast<uintptr_t>(0x77));
    for (const auto& c : cases) {
        context.ucLangCode = c.langCode;
        // Old calls are dropped so that exactly one is counted per case.
        winplat::ClearMessageBoxCalls();
        winplat::ScriptMessageBoxAnswer(IDCANCEL);
        EXPECT_EQ(LangMessageBox(&context, owner, c.number, c.style), IDCANCEL);
        auto calls = winplat::MessageBoxCalls();
        ASSERT_EQ(calls.size(), 1u) << c.number;
        EXPECT_EQ(calls[0].owner, owner);
        EXPECT_EQ(calls[0].text, c.text) << c.number;
        EXPECT_EQ(std::u16string(context.ucMessageText), c.text) << c.number;
        EXPECT_EQ(calls[0].caption, u"VORDA oxbrin Color K10");
        EXPECT_EQ(calls[0].type, c.shownStyle) << c.number;
    }
}

TEST_F(LangTextTest, CaptionIsTheDeviceNameWithinItsField) {
    DRVDEVMODE rec{};
    std::u16string full = Repeat(u"abcdefgh", 4);  // 32 characters, no terminator
    for (size_t i = 0; i < full.size(); ++i) rec.dm.dmDeviceName[i] = full[i];
    // Reading past the full 32-character field would add this value to the caption.
    rec.dm.dmSpecVersion = 0x4141;  // what follows the field
    UICONTEXT context{};
    context.ucDevMode = &rec;
    context.ucLangModule = lang_;
    winplat::ScriptMessageBoxAnswer(IDOK);
    EXPECT_EQ(LangMessageBox(&context, nullptr, 300, 0), IDOK);
    context.ucDevMode = nullptr;  // no record: no caption
    winplat::ScriptMessageBoxAnswer(IDOK);
    EXPECT_EQ(LangMessageBox(&context, nullptr, 300, 0), IDOK);
    auto calls = winplat::MessageBoxCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].caption, full);
    EXPECT_EQ(calls[1].caption, u"");
}

}  // namespace
