// The writer module of the build, copied into the bench root and enabled
// once, for the benchmarks that draw through the graphics driver.
#pragma once

#include <filesystem>

#include "writer_records.h"

// The writer's table, or nullptr when tqemit.dll cannot be loaded.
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
