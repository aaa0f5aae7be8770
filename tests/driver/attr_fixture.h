// Attribute strings of a device record built in memory: a model data header
// with the tag-flag and feature words a test chooses, the device's settings,
// and both passes of every build (the write pass into a buffer with a guard
// behind the length the first pass returned).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "attributes.h"
#include "modeldata.h"
#include "pdev.h"
#include "support/temp_root.h"
#include "winplat_test.h"

namespace tqtest {

class AttrTest : public RootTest {
protected:
    void SetUp() override {
        SYSTEMTIME t{};
        t.wYear = 2024, t.wMonth = 3, t.wDay = 5, t.wHour = 7, t.wMinute = 8, t.wSecond = 9;
        winplat::SetLocalTime(t);
    }
    void TearDown() override {
        winplat::SetLocalTime(SYSTEMTIME{});
        winplat::SetCodePage(1252);
        winplat::FailFileOpAt(winplat::FileOp::Read, 0);
        winplat::FailFileOpAt(winplat::FileOp::Write, 0);
    }
    void SetWords(DWORD tags, DWORD features = 0) {
        PutDword(MDF_TAG_FLAGS, tags);
        PutDword(MDF_FEATURES, features);
    }
    void PutDword(DWORD at, DWORD v) {
        for (int i = 0; i < 4; i++) file_->abHeader[at + i] = static_cast<BYTE>(v >> (8 * i));
    }
    DRVDEVMODE& Settings() { return dev_->dvDevmode; }

    // Both passes; the second must write exactly the first's length.
    std::vector<BYTE> Build(int kind, const BYTE* extra = nullptr, char* mark = nullptr) {
        DWORD n = BuildAttributeString(file_.get(), dev_.get(), nullptr, kind, extra, mark);
        std::vector<BYTE> out(n + kGuard, kGuardByte);
        DWORD written =
            BuildAttributeString(file_.get(), dev_.get(), out.data(), kind, extra, mark);
        EXPECT_EQ(written, n);
        for (size_t i = n; i < out.size(); i++) EXPECT_EQ(out[i], kGuardByte) << "byte " << i;
        out.resize(n);
        return out;
    }

    // Installs the job-tracking library (the root's own or a variant) as the
    // system's JobMark.DLL.
    void InstallJobMark(const std::string& hostFile) {
        std::error_code ec;
        std::filesystem::copy_file(hostFile, root_.host("c/WINDOWS/system32/JobMark.DLL"),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        ASSERT_FALSE(ec) << hostFile << ": " << ec.message();
    }
    static std::string ModuleFile() { return std::string(TQ_MODULE_DIR) + "/jobmark.dll"; }
    static std::string VariantFile(const char* name) {
        return std::string(TQ_JOBMARK_VARIANT_DIR) + "/jobmark_" + name + ".dll";
    }
    std::string CounterFile() const { return root_.host("c/WINDOWS/system32/jobmark.cnt"); }

    static constexpr size_t kGuard = 8;
    static constexpr BYTE kGuardByte = 0xEE;
    std::unique_ptr<MODELDATA> file_ = std::make_unique<MODELDATA>();
    std::unique_ptr<PDEV> dev_ = std::make_unique<PDEV>();
};

inline std::vector<BYTE> Bytes(std::initializer_list<int> v) {
    return std::vector<BYTE>(v.begin(), v.end());
}

inline std::string Text(const std::vector<BYTE>& b) { return std::string(b.begin(), b.end()); }

}  // namespace tqtest
