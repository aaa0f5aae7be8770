// Dialogs of the controls library's templates whose procedure drives the
// description line as a page does (WM_SETCURSOR and WM_MOUSEMOVE), on the
// sheet context of the checks' tests with the self-naming language library.
#pragma once

#include <filesystem>
#include <string>

#include "checks_fixture.h"
#include "pagekit.h"

namespace pagedesctest {

constexpr const char16_t* kDriverDir = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\";

// What the test dialog's procedure works with (its DWLP_USER value).
struct DescHost {
    PUICONTEXT context;
    UINT descCtrl;
};

inline INT_PTR CALLBACK DescDlgProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        SetWindowLongPtrW(hwnd, DWLP_USER, lParam);
        return TRUE;
    }
    auto* host = reinterpret_cast<DescHost*>(GetWindowLongPtrW(hwnd, DWLP_USER));
    if (!host) return 0;
    if (message == WM_SETCURSOR) {
        UINT id = static_cast<UINT>(GetDlgCtrlID(reinterpret_cast<HWND>(wParam)));
        ShowControlDescription(hwnd, host->context, id, host->descCtrl);
    } else if (message == WM_MOUSEMOVE) {
        ShowPointDescription(hwnd, host->context, lParam, host->descCtrl);
    }
    return 0;
}

class DescriptionTest : public checkstest::ChecksTest {
protected:
    void SetUp() override {
        ChecksTest::SetUp();
        winplat::ResetWindowSystem();
        std::u16string path = std::u16string(kDriverDir) + u"tqctls.dll";
        std::filesystem::copy_file(std::string(TQ_MODULE_DIR) + "/tqctls.dll",
                                   winplat::HostPath(path));
        ctls_ = LoadLibraryW(path.c_str());
        ASSERT_NE(ctls_, nullptr);
    }
    void TearDown() override {
        winplat::StopRecordingMessages();
        if (dialog_) DestroyWindow(dialog_);
        if (ctls_) FreeLibrary(ctls_);
        EXPECT_EQ(winplat::LiveWindows(), 0u);
        winplat::ResetWindowSystem();
        ChecksTest::TearDown();
    }

    // The template shown as a modeless dialog on the current context, with
    // the messages of its description control recorded.
    HWND Open(WORD templateId, UINT descCtrl) {
        if (dialog_) DestroyWindow(dialog_);
        host_ = {ctx_.get(), descCtrl};
        dialog_ = CreateDialogParamW(ctls_, MAKEINTRESOURCEW(templateId), nullptr, DescDlgProc,
                                     reinterpret_cast<LPARAM>(&host_));
        EXPECT_NE(dialog_, nullptr) << "template " << templateId;
        if (!dialog_) return nullptr;
        ShowWindow(dialog_, SW_SHOW);
        winplat::RunUntilIdle();
        winplat::StopRecordingMessages();
        winplat::ClearRecordedMessages();
        if (HWND line = GetDlgItem(dialog_, static_cast<int>(descCtrl)))
            winplat::RecordMessages(line);
        return dialog_;
    }
    HWND Item(UINT id) const { return GetDlgItem(dialog_, static_cast<int>(id)); }

    // The pointer to a point of the dialog's client area, or to the centre
    // of a control.
    void MoveTo(POINT client) {
        winplat::InjectMouseMove(winplat::ScreenPoint(dialog_, client.x, client.y));
        winplat::RunUntilIdle();
    }
    void MoveOnto(UINT id, int dx = 0) {
        HWND control = Item(id);
        ASSERT_NE(control, nullptr) << id;
        RECT r;
        GetClientRect(control, &r);
        winplat::InjectMouseMove(winplat::ScreenPoint(control, r.right / 2 + dx, r.bottom / 2));
        winplat::RunUntilIdle();
    }

    std::u16string Line() const {
        WCHAR text[DESC_TEXT_CHARS + 8] = {};
        GetDlgItemTextW(dialog_, static_cast<int>(host_.descCtrl), text, DESC_TEXT_CHARS + 8);
        return text;
    }
    // WM_SETTEXT messages the description control received since the last
    // call.
    int LineWrites() {
        int n = 0;
        for (const winplat::RecordedMessage& m : winplat::RecordedMessages())
            if (m.message == WM_SETTEXT) ++n;
        winplat::ClearRecordedMessages();
        return n;
    }

    HMODULE ctls_ = nullptr;
    HWND dialog_ = nullptr;
    DescHost host_{};
};

// The self-naming library's text of string n.
inline std::u16string Named(UINT n) {
    std::string s = std::to_string(n);
    return std::u16string(s.begin(), s.end());
}

}  // namespace pagedesctest
