// A fresh root with one printer whose document is started, for the
// benchmarks that write to the stand-in spooler.
#pragma once

#include <filesystem>
#include <string>

#include "winplat_test.h"
#include "winspool.h"

// The root is the named folder under the system's temporary folder; it is
// removed afterwards. h is null when the printer could not be set up.
struct BenchPrinter {
    std::string root;
    HANDLE h = nullptr;
    explicit BenchPrinter(const std::string& folder)
        : root((std::filesystem::temp_directory_path() / folder).string()) {
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        winplat::SetRoot(root);
        winplat::MakeRootFolders();
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"bench"), nullptr, const_cast<LPWSTR>(u"RAW")};
        if (!winplat::AddPrinter({u"Bench", u"Bench Driver"}) ||
            !OpenPrinterW(const_cast<LPWSTR>(u"Bench"), &h, nullptr) ||
            !StartDocPrinterW(h, 1, reinterpret_cast<BYTE*>(&doc)))
            h = nullptr;
    }
    BenchPrinter(const BenchPrinter&) = delete;
    BenchPrinter& operator=(const BenchPrinter&) = delete;
    ~BenchPrinter() {
        if (h) {
            EndDocPrinter(h);
            ClosePrinter(h);
        }
        std::filesystem::remove_all(root);
    }
};
