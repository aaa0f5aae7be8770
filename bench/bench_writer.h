// The writer module tqemit.dll loaded into the benchmark's root, once.
#pragma once

#include <filesystem>

#include "winplat_test.h"
#include "writer_records.h"

// Copies the module under the current root, loads it and enables it on the first call, so the root
// must exist by then. Later calls return the same result, even a null one.
inline const DLFUNCTIONS* BenchWriter() {
    static const DLFUNCTIONS* table = [] {
        const char16_t* path = u"C:\\WINDOWS\\system32\\tqemit.dll";
        std::error_code ec;
        std::filesystem::copy_file(TQ_MODULE_DIR "/tqemit.dll", winplat::HostPath(path),
                                   std::filesystem::copy_options::overwrite_existing, ec);
        HMODULE module = ec ? nullptr : LoadLibraryW(path);
        return module ? tqtools::EnableWriter(module) : nullptr;
    }();
    return table;
}
