// The fixture of the settings-file tests: the harness's installed root and
// core, a context without a window on its printer with the sheet's
// watermark list, the names the language library gives the file's
// sections and keys, and the settings file read back on its own.
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "context.h"
#include "setvalues.h"
#include "settingsfile.h"
#include "sheets.h"
#include "support/ini_reader.h"
#include "support/model_records.h"
#include "support/sheet_harness.h"
#include "support/watermark_entry.h"
#include "utils.h"
#include "winplat_test.h"

namespace setfiletest {

constexpr char16_t kFolder[] = u"C:\\sets";
constexpr char16_t kFile[] = u"C:\\sets\\office.vst";

inline std::string Narrow(const std::u16string& text) { return winplat::ToUtf8(text); }

class SetFileTest : public tqtest::SheetHarnessTest {
protected:
    void SetUp() override {
        SheetHarnessTest::SetUp();
        ASSERT_TRUE(CreateDirectoryW(kFolder, nullptr));
        winplat::ClearMessageBoxCalls();
    }
    void TearDown() override {
        Release();
        winplat::FailHeapAt(0);
        winplat::FailFileOpAt(winplat::FileOp::Write, 0);
        winplat::FailFileOpAt(winplat::FileOp::Open, 0);
        winplat::SetVersion(5, 1, 2600, VER_SUITE_SINGLEUSERTS, VER_NT_WORKSTATION);
        winplat::SetServicePack(u"Service Pack 2", 2);
        winplat::ClearMessageBoxCalls();
        SheetHarnessTest::TearDown();
    }

    // The context of the printer, made on first use with its watermark list.
    PUICONTEXT Context() {
        if (!context_) {
            context_ = CreateUiContext(sheet_->core(), sheet_->printer(),
                                       sheet_->printerName().c_str(), nullptr, 0);
            EXPECT_NE(context_, nullptr);
            if (context_) LoadSheetWatermarks(context_);
        }
        return context_;
    }
    void Release() {
        if (context_) ReleaseUiContext(context_);
        context_ = nullptr;
    }
    DRVDEVMODE& Working() { return *Context()->ucDevMode; }

    // Another model (this build's record with its name), on a fresh context.
    void UseModel(int model, bool exportModel = false) {
        Release();
        sheet_->UseModel(model);
        if (exportModel) {
            MODELREC record = *sheet_->model();
            record.mrModelFlags |= MRMF_MULTILANG;
            sheet_->UseModelRecord(record);
        }
    }

    // A name the language library gives by its bare number.
    std::u16string Name(UINT number) { return LoadLangText(sheet_->core()->hLangModule, number); }
    std::u16string SettingsSection() { return Name(SF_SECTION_SETTINGS); }

    std::optional<tqtest::IniReader> ReadBack(const std::u16string& path = kFile) {
        return tqtest::IniReader::ReadFile(path);
    }
    // The key's value in the written file; "?" when it is missing.
    std::u16string Written(const tqtest::IniReader& ini, UINT key) {
        return ini.Value(SettingsSection(), Name(key)).value_or(u"?");
    }
    // A key of the settings section set (or removed, with NULL) by hand.
    void EditKey(UINT key, const char16_t* value, const std::u16string& path = kFile) {
        ASSERT_TRUE(WritePrivateProfileStringW(SettingsSection().c_str(), Name(key).c_str(), value,
                                               path.c_str()));
    }
    // The texts of the message boxes shown since the last call, but the
    // question Save answers.
    std::vector<std::u16string> Messages() {
        std::vector<std::u16string> texts = TakeMessages();
        texts.insert(texts.begin(), seen_.begin(), seen_.end());
        seen_.clear();
        return texts;
    }
    std::vector<std::u16string> TakeMessages() {
        std::vector<std::u16string> texts;
        for (const winplat::MessageBoxCall& m : winplat::MessageBoxCalls()) texts.push_back(m.text);
        winplat::ClearMessageBoxCalls();
        return texts;
    }
    // The whole file's bytes, or "" when it cannot be read.
    static std::string Bytes(const std::u16string& path) {
        return tqtest::ReadHostFile(winplat::HostPath(path));
    }
    static bool Exists(const std::u16string& path) {
        return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
    }

    // The work folder's watermark INI and one language's list in an INI.
    std::u16string WorkWatermarkIni() { return tqtest::WorkWatermarkIni(*sheet_->model()); }
    static std::u16string Section(DWORD language, const char16_t* kind) {
        return tqtest::WatermarkSection(language, kind);
    }
    static std::u16string Number(long n) {
        std::string text = std::to_string(n);
        return std::u16string(text.begin(), text.end());
    }
    static void WriteList(const std::u16string& ini, DWORD language,
                          const std::vector<std::u16string>& entries) {
        ASSERT_TRUE(WritePrivateProfileStringW(Section(language, u"Num").c_str(), u"Num",
                                               Number(static_cast<long>(entries.size())).c_str(),
                                               ini.c_str()));
        for (size_t i = 0; i < entries.size(); ++i)
            ASSERT_TRUE(WritePrivateProfileStringW(Section(language, u"Type").c_str(),
                                                   Number(static_cast<long>(i)).c_str(),
                                                   entries[i].c_str(), ini.c_str()));
    }
    static std::u16string ReadEntry(const std::u16string& ini, DWORD language, int index = 0) {
        WCHAR value[260] = {};
        GetPrivateProfileStringW(Section(language, u"Type").c_str(), Number(index).c_str(), u"",
                                 value, 260, ini.c_str());
        return value;
    }

    // Saved through the Basic page's choice, which shows 3066 on failure;
    // the question over an existing file is answered OK.
    int Save(const std::u16string& path = kFile) {
        std::vector<std::u16string> before = TakeMessages();
        seen_.insert(seen_.end(), before.begin(), before.end());
        bool asks = Exists(path);
        if (asks) winplat::ScriptMessageBoxAnswer(IDOK);
        int saved = ApplySettingsFileChoice(nullptr, Context(), path.c_str(), 1501);
        std::vector<std::u16string> shown = TakeMessages();
        if (asks && !shown.empty() && shown[0] == u"3061") shown.erase(shown.begin());
        seen_.insert(seen_.end(), shown.begin(), shown.end());
        return saved;
    }
    int Read(const std::u16string& path = kFile) {
        return ApplySettingsFileChoice(nullptr, Context(), path.c_str(), 1502);
    }

    PUICONTEXT context_ = nullptr;
    std::vector<std::u16string> seen_;
};

}  // namespace setfiletest
