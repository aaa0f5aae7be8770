// A context without a window on any model of the family (default settings,
// an extension record), the Winlogon user name in the registry, and a plain
// reader of the INI files the presets are written to.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "defaults.h"
#include "modelrec.h"
#include "qualitypresets.h"
#include "support/ini_reader.h"
#include "support/model_records.h"
#include "support/temp_root.h"
#include "uicontext.h"
#include "utils.h"
#include "winplat_test.h"

namespace presetstest {

constexpr DWORD kSentinel = 0xdeadbeef;
constexpr char16_t kWinlogon[] = u"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Winlogon";
constexpr char kPresetIni[] = "c/WINDOWS/system32/spool/drivers/w32x86/3/keslqtys.ini";
constexpr char16_t kPresetIniPath[] =
    u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3\\keslqtys.ini";

// An INI file's sections in file order, each with its entries in order,
// as the shared reader finds them, in narrow text.
struct IniSection {
    std::string name;
    std::vector<std::pair<std::string, std::string>> entries;
};

inline std::string Narrow(const std::u16string& text) {
    return std::string(text.begin(), text.end());
}

inline std::string Narrow(const WCHAR* text) {
    std::string s;
    for (; *text; ++text) s += static_cast<char>(*text);
    return s;
}

class PresetsTest : public tqtest::RootTest {
protected:
    void SetUp() override { UseModel(MODEL_K10); }
    void TearDown() override {
        winplat::ClearRegistryFaults();
        winplat::FailFileOpAt(winplat::FileOp::Write, 0);
    }

    // A fresh context on the model with its default settings.
    void UseModel(int model, bool exportModel = false, DWORD qualityFlags = 0) {
        model_ = tqtest::MakeModelRecord(model, exportModel);
        model_->model.mrQualityFlags = qualityFlags;
        ctx_ = std::make_unique<UICONTEXT>();
        std::memset(ctx_.get(), 0, sizeof(UICONTEXT));
        rec_ = std::make_unique<DRVDEVMODE>();
        ext_ = std::make_unique<UIEXTREC>();
        std::memset(ext_.get(), 0, sizeof(UIEXTREC));
        DmBuildDefaultDevModeNoIni(&model_->globals, rec_.get());
        ctx_->ucDevMode = rec_.get();
        ctx_->ucExtRec = ext_.get();
        ctx_->ucGlobals = &model_->globals;
    }

    // The Winlogon value as raw bytes of a type.
    static void SetWinlogonValue(const void* data, DWORD bytes, DWORD type = REG_SZ) {
        const BYTE* b = static_cast<const BYTE*>(data);
        ASSERT_TRUE(winplat::SetRawRegistryValue(kWinlogon, u"DefaultUserName", type,
                                                 std::vector<BYTE>(b, b + bytes)));
    }
    static void SetWinlogonUser(const std::u16string& name) {
        SetWinlogonValue(name.c_str(), static_cast<DWORD>((name.size() + 1) * sizeof(WCHAR)));
    }

    std::vector<IniSection> ReadPresetIni() const {
        std::vector<IniSection> sections;
        auto ini = tqtest::IniReader::ReadHostFile(root_.host(kPresetIni));
        if (!ini) return sections;
        for (const tqtest::IniSection& s : ini->sections()) {
            sections.push_back({Narrow(s.name), {}});
            for (const tqtest::IniEntry& e : s.entries)
                sections.back().entries.emplace_back(Narrow(e.key), Narrow(e.value));
        }
        return sections;
    }
    QUALITYPRESET* Slots() { return presets_; }

    std::unique_ptr<tqtest::ModelRecord> model_;
    std::unique_ptr<UICONTEXT> ctx_;
    std::unique_ptr<DRVDEVMODE> rec_;
    std::unique_ptr<UIEXTREC> ext_;
    QUALITYPRESET presets_[QUALITYPRESET_COUNT]{};
};

}  // namespace presetstest
