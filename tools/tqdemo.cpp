// tqdemo <root folder> <module folder>: prepares a Windows root with the
// built driver and a printer of this build's model, and lists what is there.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog_pictures.h"
#include "frame.h"
#include "pagetable.h"
#include "prepare_root.h"
#include "utils.h"
#include "sample_job.h"
#include "windows.h"
#include "winplat_test.h"
#include "winspool.h"

namespace {

namespace fs = std::filesystem;

void ListFolders() {
    std::printf("Folders:\n");
    fs::path drive = winplat::HostPath(u"C:\\");
    std::vector<std::string> folders;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(drive, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory()) continue;
        std::string path = "C:";
        for (const auto& part : it->path().lexically_relative(drive)) path += "\\" + part.string();
        folders.push_back(path);
    }
    std::sort(folders.begin(), folders.end());
    for (const auto& f : folders) std::printf("  %s\n", f.c_str());
}

// Reads one of the spooler's info records into buf, growing it to the size asked for.
template <class Get>
bool Query(std::vector<BYTE>* buf, Get get) {
    DWORD needed = 0;
    get(nullptr, 0, &needed);
    buf->assign(needed, 0);
    return needed && get(buf->data(), needed, &needed);
}

bool ListPrinter(const std::u16string& name) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(name.c_str()), &h, nullptr)) {
        std::printf("cannot open the printer (error %u)\n", GetLastError());
        return false;
    }
    std::vector<BYTE> info, driver;
    bool ok =
        Query(&info, [&](LPBYTE b, DWORD cb, LPDWORD n) { return GetPrinterW(h, 2, b, cb, n); }) &&
        Query(&driver, [&](LPBYTE b, DWORD cb, LPDWORD n) {
            return GetPrinterDriverW(h, nullptr, 3, b, cb, n);
        });
    if (ok) {
        const auto* p = reinterpret_cast<const PRINTER_INFO_2W*>(info.data());
        const auto* d = reinterpret_cast<const DRIVER_INFO_3W*>(driver.data());
        std::printf("Printer: %s on port %s\n", winplat::ToUtf8(p->pPrinterName).c_str(),
                    winplat::ToUtf8(p->pPortName).c_str());
        std::printf("Driver: %s\n", winplat::ToUtf8(d->pName).c_str());
        std::printf("  driver path  %s\n", winplat::ToUtf8(d->pDriverPath).c_str());
        std::printf("  data file    %s\n", winplat::ToUtf8(d->pDataFile).c_str());
        std::printf("  config file  %s\n", winplat::ToUtf8(d->pConfigFile).c_str());
    } else {
        std::printf("cannot read the printer (error %u)\n", GetLastError());
    }
    ClosePrinter(h);
    return ok;
}

// The modules a load of the user-interface driver brings in, by their
// Windows paths, in load order.
std::vector<std::u16string> ModulesLoadedBy(HMODULE* module, const std::u16string& path) {
    std::vector<std::u16string> before;
    for (const auto& m : winplat::LoadedModules()) before.push_back(m.path);
    *module = LoadLibraryW(path.c_str());
    std::vector<std::u16string> added;
    for (const auto& m : winplat::LoadedModules())
        if (std::find(before.begin(), before.end(), m.path) == before.end() && m.path != path)
            added.push_back(m.path);
    return added;
}

void ListPages(const char* name, WORD count, WORD start, const PAGELIST& list, HMODULE lang) {
    std::printf("  %s sheet, %u pages, start page %u:\n", name, count, start);
    for (WORD i = 0; i < count; ++i) {
        LPCWSTR title = LoadLangText(lang, list.plTitleIds[i] | 0xF000);
        std::printf("    template %3u  title %u \"%s\"%s\n", list.plDlgIds[i], list.plTitleIds[i],
                    winplat::ToUtf8(title).c_str(),
                    list.plProcs[i] == PagePlaceholderProc ? "  (page not built yet)" : "");
    }
}

// Loads tqconf.dll from the driver directory, lists the modules of its core
// and the page lists of this build's model.
bool ShowUserInterface() {
    std::u16string path = std::u16string(tqtools::kDriverFolder) + u"\\tqconf.dll";
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("User interface: skipped (tqconf.dll is not installed)\n");
        return true;
    }
    HMODULE conf = nullptr;
    std::vector<std::u16string> modules = ModulesLoadedBy(&conf, path);
    if (!conf) {
        std::printf("User interface: cannot load tqconf.dll (error %u)\n", GetLastError());
        return false;
    }
    std::printf("User interface: tqconf.dll loaded; the modules of its core:\n");
    for (const auto& m : modules) std::printf("  %s\n", winplat::ToUtf8(m).c_str());
    auto loadLang = reinterpret_cast<HMODULE(WINAPI*)(DWORD, WORD)>(
        reinterpret_cast<void*>(GetProcAddress(conf, "LoadLangRes")));
    HMODULE lang = loadLang ? loadLang(0xF000, 0) : nullptr;
    MODELREC* model = DmCreateModelRecord();
    PAGETABLE* pages = model ? BuildPageTable(model) : nullptr;
    if (pages) {
        std::printf("Page lists of %s:\n", winplat::ToUtf8(model->mrModelName).c_str());
        ListPages("document", pages->ptDocCount, pages->ptDocStart, pages->ptDoc, lang);
        ListPages("quality", pages->ptQualityCount, pages->ptQualityStart, pages->ptQuality, lang);
        ListPages("basic", pages->ptBasicCount, pages->ptBasicStart, pages->ptBasic, lang);
        ListPages("device", pages->ptDeviceCount, pages->ptDeviceStart, pages->ptDevice, lang);
    }
    FreePageTable(pages);
    if (model) GlobalFree(model);
    if (lang) FreeLibrary(lang);
    FreeLibrary(conf);
    return pages != nullptr;
}

// One picture per dialog template of the controls library, in the
// root's folder "pictures".
bool ShowTemplatePictures() {
    std::u16string path = std::u16string(tqtools::kDriverFolder) + u"\\tqctls.dll";
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("Dialog templates: skipped (tqctls.dll is not installed)\n");
        return true;
    }
    std::vector<std::string> files;
    std::string error;
    std::string folder = winplat::Root() + "/pictures";
    if (!tqtools::DrawTemplatePictures(folder, &files, &error)) {
        std::printf("Dialog templates: %s\n", error.c_str());
        return false;
    }
    std::printf("Dialog templates: %zu pictures in %s\n", files.size(), folder.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tqdemo <root folder> <module folder>\n");
        return 2;
    }
    tqtools::RootReport report;
    if (!tqtools::PrepareRoot(argv[1], argv[2], &report)) {
        std::fprintf(stderr, "tqdemo: %s\n", report.error.c_str());
        return 1;
    }
    std::printf("Windows root: %s (drive C: is its folder c)\n", winplat::Root().c_str());
    ListFolders();
    std::printf("Installed files:\n");
    for (const auto& f : report.files) std::printf("  %s\n", winplat::ToUtf8(f).c_str());
    if (report.files.empty()) std::printf("  (none: no modules built yet)\n");
    if (!ListPrinter(report.printer)) return 1;
    if (!ShowUserInterface()) return 1;
    if (!ShowTemplatePictures()) return 1;
    std::printf("Registry: %s/registry.txt\n", winplat::Root().c_str());
    std::printf("Printer output (WritePrinter): %s\n",
                winplat::PrinterOutputPath(report.printer).c_str());
    tqtools::SampleJobReport job;
    bool printed = tqtools::PrintSampleJob(report.printer, &job);
    if (job.skipped) {
        std::printf("Sample job: skipped (%s)\n", job.error.c_str());
        return 0;
    }
    std::printf(
        "Sample job (2 A4 pages, 1 custom page turned by 90 degrees, 3 collated copies) -> %s\n",
        job.outputPath.c_str());
    for (const auto& line : job.lines) std::printf("  %s\n", line.c_str());
    for (const auto& broken : job.storeErrors)
        std::printf("  printer stores: %s\n", broken.c_str());
    if (job.storeErrors.empty() && !job.copies.empty())
        std::printf(
            "  printer stores: every copy defines each object, pattern, font and glyph before "
            "use\n");
    if (!printed) {
        std::fprintf(stderr, "tqdemo: sample job: %s\n", job.error.c_str());
        return 1;
    }
    return 0;
}
