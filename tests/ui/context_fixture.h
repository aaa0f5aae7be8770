// A root with the driver's modules and a printer, and a core built in the
// test's process: the model record of this build and its default language
// library. Contexts are made and closed directly.
#pragma once

#include <cstring>
#include <string>

#include "conf_fixture.h"
#include "context.h"
#include "devsettings.h"
#include "utils.h"
#include "winspool.h"

namespace conftest {

constexpr char16_t kPrinter[] = u"Sheet Printer";
constexpr char16_t kUserCodeIni[] = u"C:\\WINDOWS\\system32\\keslc.ini";

class ContextTest : public ConfTest {
protected:
    void SetUp() override {
        ConfTest::SetUp();
        winplat::SetLocale(0x0411, 81);
        model_ = DmCreateModelRecord();
        ASSERT_NE(model_, nullptr);
        core_.pModelRec = model_;
        core_.hLangModule = LoadLangRes(0xF000, 0);
        ASSERT_NE(core_.hLangModule, nullptr);
        AddPrinter({kPrinter, u"Sheet Driver"});
    }
    void TearDown() override {
        if (printer_) ClosePrinter(printer_);
        FreeLangRes(0, core_.hLangModule);
        GlobalFree(model_);
        ConfTest::TearDown();
    }

    void AddPrinter(const winplat::PrinterSeed& seed) {
        ASSERT_TRUE(winplat::AddPrinter(seed));
        if (printer_) ClosePrinter(printer_);
        // As the sheets open it: with every right the user holds.
        PRINTER_DEFAULTSW defaults = {nullptr, nullptr,
                                      static_cast<DWORD>(seed.grantedAccess & PRINTER_ALL_ACCESS)};
        ASSERT_TRUE(OpenPrinterW(const_cast<LPWSTR>(seed.name.c_str()), &printer_, &defaults));
    }
    // Another model of the family, multi-language with a default language
    // code when given.
    void UseModel(int index, int defaultLanguage = -1) {
        WStrCpy(model_->mrModelName, DmModelName(index));
        if (defaultLanguage < 0) return;
        model_->mrModelFlags |= MRMF_MULTILANG;
        model_->mrLangCode = static_cast<BYTE>(defaultLanguage >> 8);
    }

    PUICONTEXT Create(DWORD mode = 0, PDRVDEVMODE caller = nullptr) {
        return CreateUiContext(&core_, printer_, kPrinter, caller, mode);
    }

    void SetData(const std::u16string& name, const void* data, DWORD size,
                 DWORD type = REG_BINARY) {
        ASSERT_TRUE(winplat::SetPrinterValue(kPrinter, name, type, data, size));
    }
    void SetDword(const std::u16string& name, DWORD value) { SetData(name, &value, 4, REG_DWORD); }
    // A printer-data value: its status, type and bytes.
    struct Data {
        DWORD status = 0;
        DWORD type = 0;
        std::string bytes;
    };
    Data GetData(const std::u16string& name) {
        Data d;
        BYTE buffer[256];
        DWORD needed = 0;
        d.status = GetPrinterDataW(printer_, const_cast<LPWSTR>(name.c_str()), &d.type, buffer,
                                   sizeof buffer, &needed);
        if (d.status == ERROR_SUCCESS) d.bytes.assign(reinterpret_cast<char*>(buffer), needed);
        return d;
    }
    static std::u16string IniText(const std::u16string& path, const std::u16string& section,
                                  const std::u16string& key) {
        WCHAR text[128];
        GetPrivateProfileStringW(section.c_str(), key.c_str(), u"<none>", text, 128, path.c_str());
        return text;
    }
    static bool HostFileExists(const std::u16string& path) {
        return std::filesystem::exists(winplat::HostPath(path));
    }

    MODELREC* model_ = nullptr;
    DRVGLOBALS core_{};
    HANDLE printer_ = nullptr;
};

}  // namespace conftest
