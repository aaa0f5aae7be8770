// A sheet context without a window for the checks: a settings record and an
// extension record of known bytes, the model record of any model of the
// family, and the self-naming language library. Messages are read back as
// (number, style, caption, text behind "N:").
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "modelrec.h"
#include "support/model_records.h"
#include "support/temp_root.h"
#include "uicontext.h"
#include "winplat_test.h"

namespace checkstest {

constexpr char16_t kDevice[] = u"Checks Printer";
constexpr UINT kQuestion = MB_OKCANCEL | MB_ICONWARNING | MB_DEFBUTTON2;
constexpr UINT kNotice = MB_ICONEXCLAMATION;
constexpr UINT kWarning = MB_ICONWARNING;
constexpr int kYes = IDOK;
constexpr int kNo = IDCANCEL;

// One message box as shown: its string number, style and what the format
// made of the conversions ("" for a plain text).
struct Shown {
    int number;
    UINT style;
    std::u16string args;
    bool operator==(const Shown&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Shown& s) {
    os << s.number << "/0x" << std::hex << s.style << std::dec << "/";
    for (char16_t c : s.args) os << static_cast<char>(c);
    return os;
}

// A plain notice, a question and a formatted notice.
inline Shown N(int n) { return {n, kNotice, u""}; }
inline Shown Q(int n) { return {n, kQuestion, u""}; }
inline Shown W(int n, std::u16string args = u"") { return {n, kWarning, args}; }

class ChecksTest : public tqtest::RootTest {
protected:
    void SetUp() override {
        std::filesystem::copy_file(
            TQ_LANGCHK_DLL, root_.host("c/WINDOWS/system32/spool/drivers/w32x86/3/tqlangchk.dll"));
        lang_ =
            LoadLibraryW(TEXT("C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\tqlangchk.dll"));
        ASSERT_NE(lang_, nullptr);
        winplat::ClearMessageBoxCalls();
        UseModel(MODEL_K10);
    }
    void TearDown() override {
        winplat::ClearMessageBoxCalls();
        if (lang_) FreeLibrary(lang_);
    }

    // A fresh context on the model: records filled with a pattern byte, so
    // that a field the code should not touch shows when it changes.
    void UseModel(int model, bool exportModel = false) {
        model_ = tqtest::MakeModelRecord(model, exportModel);
        ctx_ = std::make_unique<UICONTEXT>();
        std::memset(ctx_.get(), 0, sizeof(UICONTEXT));
        rec_ = std::make_unique<DRVDEVMODE>();
        ext_ = std::make_unique<UIEXTREC>();
        std::memset(rec_.get(), 0x5A, sizeof(DRVDEVMODE));
        std::memset(ext_.get(), 0x5A, sizeof(UIEXTREC));
        std::memset(rec_->dm.dmDeviceName, 0, sizeof rec_->dm.dmDeviceName);
        std::memcpy(rec_->dm.dmDeviceName, kDevice, sizeof kDevice);
        ctx_->ucDevMode = rec_.get();
        ctx_->ucExtRec = ext_.get();
        ctx_->ucGlobals = &model_->globals;
        ctx_->ucLangModule = lang_;
        ctx_->ucLangCode = 0;
    }
    // The plain state most cases start from: tray 1 and trays 2 to 5 and the
    // bypass installed holding A4 (9), plain paper, every feature off.
    void Plain() {
        DRVDEVMODE& r = *rec_;
        PRIVDEVMODE& pd = r.pd;
        r.dm.dmPaperSize = 9;
        r.dm.dmOrientation = 1;
        r.dm.dmDefaultSource = 7;
        pd.pdMediaType = 1;
        pd.pdSortStack = 0;
        pd.pdReverseOrder = 0;
        pd.pdOutputUnitOff = 1;
        pd.pdFinishOn = pd.pdFinishKind = pd.pdFinishPosition = pd.pdFinishExtra = 0;
        pd.pdNupOn = pd.pdScaleOn = pd.pdOverlayOn = pd.pdPosterMode = 0;
        pd.pdNupColumns = pd.pdNupRows = 1;
        pd.pdNupPaper = pd.pdScalePaper = pd.pdPosterPaper = pd.pdBookletPaper = 9;
        pd.pdBookletFlags = 0;
        pd.pdDuplexFlags = 0;
        pd.pdRotate180 = 0;
        pd.pdOutputOption = 0;
        pd.pdSourceOption = 0;
        pd.pdTrayField[0] = 1;
        pd.pdTrayField[1] = 0xF;
        pd.pdTrayField[2] = 1;
        pd.pdTrayFeed[0] = pd.pdTrayFeed[1] = pd.pdTrayFeed[2] = 0;
        pd.pdBaseTrayPaper[0] = 9;
        for (int i = 0; i < 4; ++i) pd.pdOptionTrayPaper[i] = 9;
        pd.pdSpecialTrayPaper[0] = 9;
        pd.pdOutputPaper = 9;
    }
    // The copy every case compares against afterwards.
    void Snapshot() {
        before_ = *rec_;
        beforeExt_ = *ext_;
    }
    void Script(std::initializer_list<int> answers) {
        for (int a : answers) winplat::ScriptMessageBoxAnswer(a);
    }
    // The messages shown since the last call; every one captioned with the
    // device name.
    std::vector<Shown> Messages() {
        std::vector<Shown> out;
        for (const winplat::MessageBoxCall& call : winplat::MessageBoxCalls()) {
            EXPECT_EQ(call.caption, kDevice);
            std::u16string text = call.text;
            size_t colon = text.find(u':');
            Shown s{0, call.type, colon == std::u16string::npos ? u"" : text.substr(colon + 1)};
            for (char16_t c : text.substr(0, colon)) s.number = s.number * 10 + (c - u'0');
            out.push_back(s);
        }
        winplat::ClearMessageBoxCalls();
        return out;
    }
    // Offsets of the settings record's bytes that differ from the snapshot,
    // outside the named fields.
    std::vector<size_t> OtherChanges(const std::vector<std::pair<size_t, size_t>>& fields) {
        std::vector<size_t> out;
        const BYTE* a = reinterpret_cast<const BYTE*>(&before_);
        const BYTE* b = reinterpret_cast<const BYTE*>(rec_.get());
        for (size_t i = 0; i < sizeof(DRVDEVMODE); ++i) {
            if (a[i] == b[i]) continue;
            bool named = false;
            for (auto [off, size] : fields) named = named || (i >= off && i < off + size);
            if (!named) out.push_back(i);
        }
        return out;
    }
    bool ExtUnchanged() const {
        return std::memcmp(&beforeExt_, ext_.get(), sizeof(UIEXTREC)) == 0;
    }

    HMODULE lang_ = nullptr;
    std::unique_ptr<tqtest::ModelRecord> model_;
    std::unique_ptr<UICONTEXT> ctx_;
    std::unique_ptr<DRVDEVMODE> rec_;
    std::unique_ptr<UIEXTREC> ext_;
    DRVDEVMODE before_;
    UIEXTREC beforeExt_;
};

// A field of the settings record as (offset, size) for OtherChanges.
#define FIELD(name)                                       \
    std::pair<size_t, size_t>(offsetof(DRVDEVMODE, name), \
                              sizeof(static_cast<DRVDEVMODE*>(nullptr)->name))

}  // namespace checkstest
