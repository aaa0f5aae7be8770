// tqdemo <root folder> <module folder>: prepares a Windows root with the
// built driver and a printer of this build's model, and lists what is there.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "colour_pages.h"
#include "driver_compose_page.h"
#include "driver_image_page.h"
#include "driver_blits_page.h"
#include "driver_paths_page.h"
#include "drvmodules.h"
#include "dialog_pictures.h"
#include "driver_text_page.h"
#include "frame.h"
#include "pagetable.h"
#include "basic_dialogs.h"
#include "etc_dialogs.h"
#include "preferences.h"
#include "prepare_root.h"
#include "sample_print.h"
#include "utils.h"
#include "sample_job.h"
#include "sample_log.h"
#include "windows.h"
#include "winplat_test.h"
#include "winddiui.h"
#include "winreg.h"
#include "winspool.h"

namespace {

namespace fs = std::filesystem;

// Prepares a Windows root on the host, then takes the driver installed there through listing,
// dialogs and printing, and prints the results. PrepareRoot supplies the printer name that the
// stages after it work on; the listing functions read back what was installed, and the print
// stages send jobs. A stage reports failure by returning false, which main turns into exit code 1
// without running the rest. ShowUserInterface and ShowTemplatePictures return true when their
// module is not installed, so the run goes on, while a skipped sample job ends it with exit code
// 0.
void ListFolders() {
    std::printf("Folders:\n");
    fs::path drive = winplat::HostPath(u"C:\\");
    std::vector<std::string> folders;
    std::error_code ec;
    // Both the constructor and increment report through ec instead of throwing. The first error
    // ends the walk, and the folders gathered up to then are still listed.
    for (fs::recursive_directory_iterator it(drive, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_directory()) continue;
        std::string path = "C:";
        // Rebuilds the Windows path from the host path: a folder WINDOWS/system32 below the
        // drive's host folder becomes C:\WINDOWS\system32.
        for (const auto& part : it->path().lexically_relative(drive)) path += "\\" + part.string();
        folders.push_back(path);
    }
    // The order of a directory walk is up to the host's file system, so sorting keeps the listing
    // the same from run to run.
    std::sort(folders.begin(), folders.end());
    for (const auto& f : folders) std::printf("  %s\n", f.c_str());
}

// Reads one of the spooler's info records into buf, growing it to the size asked for.
template <class Get>
bool Query(std::vector<BYTE>* buf, Get get) {
    // The first call has no buffer, so its result is ignored and only the size left in needed
    // counts. If that is 700, buf becomes 700 zero bytes and the second call fills them; if it
    // stays 0, the result is false without a second call.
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
    // The string pointers inside the records point into these same buffers, so both must stay
    // alive and unresized until the last line is printed.
    std::vector<BYTE> info, driver;
    // The driver record is asked for only when the printer record could be read.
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
    // The added modules are found by difference, so this list must be taken before the load. A
    // module that was already loaded does not show up in the result.
    std::vector<std::u16string> before;
    for (const auto& m : winplat::LoadedModules()) before.push_back(m.path);
    *module = LoadLibraryW(path.c_str());
    std::vector<std::u16string> added;
    // The loaded file itself is left out too, by an exact comparison with path, so path must be
    // spelt as the module list spells it.
    for (const auto& m : winplat::LoadedModules())
        if (std::find(before.begin(), before.end(), m.path) == before.end() && m.path != path)
            added.push_back(m.path);
    return added;
}

// The template numbers and title ids are parallel arrays: index i describes the same page in both,
// and only the first count entries are read.
void ListPages(const char* name, WORD count, WORD start, const PAGELIST& list, HMODULE lang) {
    std::printf("  %s sheet, %u pages, start page %u:\n", name, count, start);
    for (WORD i = 0; i < count; ++i) {
        LPCWSTR title = LoadLangText(lang, list.plTitleIds[i] | 0xF000);
        std::printf("    template %3u  title %u \"%s\"\n", list.plDlgIds[i], list.plTitleIds[i],
                    winplat::ToUtf8(title).c_str());
    }
}

// A name of a capability list: at most chars characters, terminated or not.
std::string EntryText(const WCHAR* entry, size_t chars) {
    // A name that fills its slot has no terminator, so the scan also stops at chars: 24 characters
    // in a 24-character slot give length 24.
    size_t length = 0;
    while (length < chars && entry[length]) ++length;
    return winplat::ToUtf8(std::u16string(entry, length));
}

using DeviceCaps = DWORD(WINAPI*)(HANDLE, LPWSTR, WORD, PVOID, PDEVMODEW);

// One list of the printer's default settings, as an application asks for it:
// the count without a buffer, then the entries; empty when unanswered.
template <typename T>
std::vector<T> CapabilityList(DeviceCaps caps, HANDLE printer, LPWSTR name, WORD capability,
                              size_t perEntry = 1) {
    DWORD count = caps(printer, name, capability, nullptr, nullptr);
    // GDI_ERROR and a count of 0 both end as an empty list, which the caller treats as unanswered.
    if (count == GDI_ERROR || count == 0) return {};
    // The count is in entries, not elements: 10 paper names of 64 characters need 640 WCHARs,
    // while codes and sizes take one element each.
    std::vector<T> list(count * perEntry);
    // A second answer that differs from the first would leave the list's length out of step with
    // its contents, so the list is dropped.
    if (caps(printer, name, capability, list.data(), nullptr) != count) return {};
    return list;
}

// The papers (code, name, size) and bins (code, name) that tqconf.dll
// reports for the printer.
bool ListPapersAndBins(HMODULE conf, const std::u16string& printer) {
    auto caps = reinterpret_cast<DeviceCaps>(
        reinterpret_cast<void*>(GetProcAddress(conf, "DrvDeviceCapabilities")));
    HANDLE h = nullptr;
    std::u16string name = printer;
    if (!caps || !OpenPrinterW(name.data(), &h, nullptr)) {
        std::printf("Capabilities: cannot ask the printer (error %u)\n", GetLastError());
        return false;
    }
    // These are the fixed slot widths of DC_PAPERNAMES and DC_BINNAMES. The driver writes whole
    // slots, so a smaller value here would make it write past the end of the list.
    constexpr size_t kPaperChars = 64, kBinChars = 24;
    auto papers = CapabilityList<WORD>(caps, h, name.data(), DC_PAPERS);
    auto paperNames = CapabilityList<WCHAR>(caps, h, name.data(), DC_PAPERNAMES, kPaperChars);
    auto sizes = CapabilityList<POINT>(caps, h, name.data(), DC_PAPERSIZE);
    auto bins = CapabilityList<WORD>(caps, h, name.data(), DC_BINS);
    auto binNames = CapabilityList<WCHAR>(caps, h, name.data(), DC_BINNAMES, kBinChars);
    // The lists are copies by now, so the printer is no longer needed.
    ClosePrinter(h);
    // The loops below use one index for all lists of a kind, so the lengths must agree: 12 papers
    // need 12 sizes and 768 name characters. This also catches an unanswered list, because it is
    // empty.
    bool ok = !papers.empty() && paperNames.size() == papers.size() * kPaperChars &&
              sizes.size() == papers.size() && !bins.empty() &&
              binNames.size() == bins.size() * kBinChars;
    if (!ok) {
        std::printf("Capabilities: the paper or bin lists are not answered\n");
        return false;
    }
    // Entry i of each list belongs to the same paper. Sizes are in tenths of a millimetre, so A4
    // reads 2100 x 2970.
    std::printf("Papers of the printer (DrvDeviceCapabilities), %zu:\n", papers.size());
    for (size_t i = 0; i < papers.size(); ++i)
        std::printf("  %4u  %-40s %5d x %5d (0.1 mm)\n", papers[i],
                    EntryText(&paperNames[i * kPaperChars], kPaperChars).c_str(),
                    static_cast<int>(sizes[i].x), static_cast<int>(sizes[i].y));
    std::printf("Bins of the printer, %zu:\n", bins.size());
    for (size_t i = 0; i < bins.size(); ++i)
        std::printf("  %4u  %s\n", bins[i], EntryText(&binNames[i * kBinChars], kBinChars).c_str());
    return true;
}

// What the installation tasks of tqconf.dll wrote for the printer: its
// printer data, the print-log key, the language defaults and the printer
// database entries.
void ListInstallation(const std::u16string& printer) {
    HANDLE h = nullptr;
    // The listing is for information only: without a handle it is left out and the run goes on.
    if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr)) return;
    std::printf("Written at installation (DrvPrinterEvent):\n");
    static const char16_t* kValues[] = {u"SPLUserModePrinterDriver",
                                        u"DriverModulePath",
                                        u"DefaultSubFonts",
                                        u"DefaultSubFontsTable",
                                        u"UserPaperLength",
                                        u"UserPaperWidth",
                                        u"LogFileName",
                                        u"Logging"};
    for (const char16_t* v : kValues) {
        BYTE data[1024];
        DWORD type = 0, needed = 0;
        DWORD st = GetPrinterDataW(h, const_cast<LPWSTR>(v), &type, data, sizeof data, &needed);
        // This text stays when the read fails. Otherwise a string is shown as it is, a DWORD in
        // decimal and any other type by its size alone, so 40 bytes of binary data read "40
        // bytes".
        std::string shown = "(not written)";
        if (st == ERROR_SUCCESS && type == REG_SZ)
            shown = winplat::ToUtf8(reinterpret_cast<const char16_t*>(data));
        else if (st == ERROR_SUCCESS && type == REG_DWORD)
            shown = std::to_string(*reinterpret_cast<const DWORD*>(data));
        else if (st == ERROR_SUCCESS)
            shown = std::to_string(needed) + " bytes";
        std::printf("  printer data %-26s %s\n", winplat::ToUtf8(v).c_str(), shown.c_str());
    }
    ClosePrinter(h);
    HKEY key = nullptr;
    WCHAR text[MAX_PATH] = {};
    // RegQueryValueExW takes this size in bytes and overwrites it with the size it found, whereas
    // the profile call further down counts the same buffer in characters, hence MAX_PATH there.
    DWORD size = sizeof text;
    // If the key or its value is missing, no line is printed at all, unlike the printer data and
    // ini entries, which say so.
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\VORDA\\PrintLog", 0, KEY_READ, &key) ==
        ERROR_SUCCESS) {
        if (RegQueryValueExW(key, u"LogFileDirectory", nullptr, nullptr,
                             reinterpret_cast<BYTE*>(text), &size) == ERROR_SUCCESS)
            std::printf("  PrintLog LogFileDirectory   %s\n", winplat::ToUtf8(text).c_str());
        RegCloseKey(key);
    }
    // A null section stands for the printer's own name, which is known only at run time.
    static const struct {
        const char16_t* file;
        const char16_t* section;
        const char16_t* key;
    } kIni[] = {
        {u"C:\\_keslc\\kesllang.ini", nullptr, u"Language"},
        {u"C:\\_keslc\\kesllang.ini", nullptr, u"Paper"},
        {u"C:\\WINDOWS\\vordb.ini", u"KESLC K10 32", u"LoadDLL"},
        {u"C:\\WINDOWS\\vordb.ini", u"KESLC K10 32", u"Version"},
    };
    for (const auto& i : kIni) {
        // A missing file, section or key yields the default text, so text is refilled on each pass
        // and never shows the previous entry.
        GetPrivateProfileStringW(i.section ? i.section : printer.c_str(), i.key, u"(not written)",
                                 text, MAX_PATH, i.file);
        std::printf("  %s %s   %s\n", winplat::ToUtf8(i.file).c_str(),
                    winplat::ToUtf8(i.key).c_str(), winplat::ToUtf8(text).c_str());
    }
}

// Loads tqconf.dll from the driver directory, lists the modules of its core,
// the page lists of this build's model and the printer's papers and bins.
bool ShowUserInterface(const std::u16string& printer) {
    std::u16string path = std::u16string(tqtools::kDriverFolder) + u"\\tqconf.dll";
    // A root without the module is a valid setup, so this counts as success and lets main
    // continue.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("User interface: skipped (tqconf.dll is not installed)\n");
        return true;
    }
    HMODULE conf = nullptr;
    // The load has to happen inside this call, since the modules it brings in are recognised by
    // comparing the lists before and after it.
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
    // The page table is built from the model record, so the record comes first. If either is
    // missing, the page lists are left out and the function returns false at its end.
    PAGETABLE* pages = model ? BuildPageTable(model) : nullptr;
    if (pages) {
        std::printf("Page lists of %s:\n", winplat::ToUtf8(model->mrModelName).c_str());
        ListPages("document", pages->ptDocCount, pages->ptDocStart, pages->ptDoc, lang);
        ListPages("quality", pages->ptQualityCount, pages->ptQualityStart, pages->ptQuality, lang);
        ListPages("basic", pages->ptBasicCount, pages->ptBasicStart, pages->ptBasic, lang);
        ListPages("device", pages->ptDeviceCount, pages->ptDeviceStart, pages->ptDevice, lang);
    }
    // Released in the reverse order of creation: page table, model record, language module.
    // tqconf.dll goes last, because ListPapersAndBins still calls into it.
    FreePageTable(pages);
    if (model) GlobalFree(model);
    if (lang) FreeLibrary(lang);
    // Runs even when the page lists failed, so that one failure does not hide the other part's
    // output.
    bool listed = ListPapersAndBins(conf, printer);
    FreeLibrary(conf);
    return pages != nullptr && listed;
}

// Writes each colour as RRGGBB, separated by spaces. A COLORREF keeps red in its lowest byte, so
// the channels are taken out one by one: 0x000080FF prints as FF8000.
std::string Hex(const std::vector<COLORREF>& colours) {
    std::string s;
    // The longest piece is a space, six digits and the terminator, 8 bytes.
    char b[16];
    for (COLORREF c : colours) {
        std::snprintf(b, sizeof b, "%s%02X%02X%02X", s.empty() ? "" : " ", GetRValue(c),
                      GetGValue(c), GetBValue(c));
        s += b;
    }
    return s;
}

// Colour pages through the graphics driver's colour adjustment, one job
// each, and the colours each page sends.
bool PrintColourPages(const std::u16string& printer) {
    using tqtools::Matching;
    // As the labels show, the six numbers are brightness, contrast, saturation and the red, green
    // and blue levels. 50 is the neutral value, and each row changes only what its label names, so
    // a difference from the first row points to that setting.
    const tqtools::ColourSettings pages[] = {
        {"neutral", 50, 50, 50, 50, 50, 50, Matching::None},
        {"brightness 80", 80, 50, 50, 50, 50, 50, Matching::None},
        {"contrast 20", 50, 20, 50, 50, 50, 50, Matching::None},
        {"saturation 90", 50, 50, 90, 50, 50, 50, Matching::None},
        {"levels red 65 green 40 blue 55", 50, 50, 50, 65, 40, 55, Matching::None},
        {"brightness 60, driver matching", 60, 50, 50, 50, 50, 50, Matching::Driver},
        {"saturation 70, system matching", 50, 50, 70, 50, 50, 50, Matching::System},
    };
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(printer.c_str()), &h, nullptr)) return false;
    NoteDriverEnabled(DDI_DRIVER_VERSION_NT5, sizeof(DRVENABLEDATA));
    const bool loaded = InitDriverModules(h);
    // The handle serves only the initialisation; the pages below are printed by printer name.
    ClosePrinter(h);
    if (!loaded) {
        std::printf("Colour pages: the graphics driver's modules cannot be loaded\n");
        // Called on this path too, so that each InitDriverModules is followed by one
        // DisableDriverModules whether it succeeded or not.
        DisableDriverModules();
        return false;
    }
    std::printf("Colour pages (RRGGBB; drawn: %s):\n", Hex(tqtools::ColourPageColours()).c_str());
    bool ok = true;
    for (const tqtools::ColourSettings& s : pages) {
        tqtools::ColourPageReport r;
        if (!tqtools::PrintColourPage(DriverModules(), printer, s, &r)) {
            std::printf("  %s: %s\n", s.name, r.error.c_str());
            // A failed page makes the whole result false, but the remaining settings are still
            // printed.
            ok = false;
            continue;
        }
        // The note about unmatched colours appears only when a row asks for matching and the
        // report says that none took place; a Matching::None row never carries it.
        const bool wanted = s.matching != Matching::None;
        // The palette can be longer than the row of pixels, so only as many entries are shown as
        // there are pixels to compare: 256 entries and 8 pixels print 8 of each. Taking the
        // minimum also keeps the range below inside a shorter palette.
        const size_t drawn = std::min(r.palette.size(), r.pixels.size());
        std::printf(
            "  %s%s\n    fills   %s\n    text    %s\n    palette %s\n    pixels  %s\n", s.name,
            wanted && !r.matched ? " (no transform: colours left unmatched)" : "",
            Hex(r.fills).c_str(), Hex(r.text).c_str(),
            Hex(std::vector<COLORREF>(r.palette.begin(), r.palette.begin() + drawn)).c_str(),
            Hex(r.pixels).c_str());
    }
    DisableDriverModules();
    return ok;
}

// One picture per dialog template of the controls library, in the
// root's folder "pictures".
bool ShowTemplatePictures() {
    std::u16string path = std::u16string(tqtools::kDriverFolder) + u"\\tqctls.dll";
    // As with the user interface, a missing module is reported as skipped and counts as success.
    if (GetFileAttributesW(path.c_str()) == INVALID_FILE_ATTRIBUTES) {
        std::printf("Dialog templates: skipped (tqctls.dll is not installed)\n");
        return true;
    }
    std::vector<std::string> files;
    std::string error;
    // This folder lies directly in the host folder of the root, beside drive C: and not on it.
    std::string folder = winplat::Root() + "/pictures";
    if (!tqtools::DrawTemplatePictures(folder, &files, &error)) {
        std::printf("Dialog templates: %s\n", error.c_str());
        return false;
    }
    std::printf("Dialog templates: %zu pictures in %s\n", files.size(), folder.c_str());
    return true;
}

}  // namespace

// The built-in page script printed as an application prints it, once as
// set and once in reverse order with the stamps, into the root's folder
// "samples".
bool PrintApplicationJobs(const std::u16string& printer) {
    tqtools::ScriptJobsReport jobs;
    // Unlike the pictures folder, this one is on the root's drive C:, so its Windows path is
    // turned into a host path for PrintSampleScripts.
    std::string folder = winplat::HostPath(u"C:\\samples");
    if (!tqtools::PrintSampleScripts(printer, folder, &jobs)) {
        std::fprintf(stderr, "tqdemo: application jobs: %s\n", jobs.error.c_str());
        return false;
    }
    std::printf("Application jobs (%s/sample.tqs through a printer DC):\n", folder.c_str());
    for (const std::string& line : jobs.lines) std::printf("  %s\n", line.c_str());
    // Broken store rules are listed but do not change the result; only a failure of
    // PrintSampleScripts returns false.
    for (const std::string& e : jobs.storeErrors)
        std::printf("  store rule broken: %s\n", e.c_str());
    if (jobs.storeErrors.empty())
        std::printf("  every job keeps the rules of the printer's stores\n");
    for (const std::string& p : jobs.pictures) std::printf("  picture %s\n", p.c_str());
    return true;
}

// Exits with 2 for wrong arguments, 1 when a stage fails and 0 when the run completes or the
// sample job is skipped.
int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: tqdemo <root folder> <module folder>\n");
        return 2;
    }
    tqtools::RootReport report;
    // Everything below depends on this step: it sets up the root that Windows paths resolve to and
    // fills in the printer's name.
    if (!tqtools::PrepareRoot(argv[1], argv[2], &report, tqtools::DefaultDataFolder(),
                              tqtools::DefaultFontFolder(), true)) {
        std::fprintf(stderr, "tqdemo: %s\n", report.error.c_str());
        return 1;
    }
    std::printf("Windows root: %s (drive C: is its folder c)\n", winplat::Root().c_str());
    ListFolders();
    std::printf("Installed files:\n");
    for (const auto& f : report.files) std::printf("  %s\n", winplat::ToUtf8(f).c_str());
    if (report.files.empty()) std::printf("  (none: no modules built yet)\n");
    if (!ListPrinter(report.printer)) return 1;
    ListInstallation(report.printer);
    if (!ShowUserInterface(report.printer)) return 1;
    if (!tqtools::ShowPrintingPreferences(report.printer)) return 1;
    if (!tqtools::ShowBasicDialogs(report.printer)) return 1;
    if (!tqtools::ShowEtcDialogs(report.printer)) return 1;
    if (!ShowTemplatePictures()) return 1;
    std::printf("Registry: %s/registry.txt\n", winplat::Root().c_str());
    std::printf("Printer output (WritePrinter): %s\n",
                winplat::PrinterOutputPath(report.printer).c_str());
    tqtools::SampleJobReport job;
    // The result is only kept here and judged after the report is printed, so a failed job still
    // shows its lines and the store rules it broke.
    bool printed = tqtools::PrintSampleJob(report.printer, &job);
    // Tested before printed, so that a skip is not taken for a failure. It ends the program, so
    // the print log, the colour pages and the later jobs are not run.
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
    // The copies are checked as well, because an empty error list proves nothing when no copy was
    // decoded.
    if (job.storeErrors.empty() && !job.copies.empty())
        std::printf(
            "  printer stores: every copy defines each object, pattern, font and glyph before "
            "use\n");
    if (!printed) {
        std::fprintf(stderr, "tqdemo: sample job: %s\n", job.error.c_str());
        return 1;
    }
    tqtools::SampleLogReport log;
    // Reached only when the sample job was printed.
    if (!tqtools::LogSampleJob(report.printer, &log)) {
        std::fprintf(stderr, "tqdemo: print log: %s\n", log.error.c_str());
        return 1;
    }
    std::printf("Print log (vdrvlog.dll) -> %s:\n  %s\n", log.logFile.c_str(), log.line.c_str());
    if (!PrintColourPages(report.printer)) {
        std::fprintf(stderr, "tqdemo: colour pages failed\n");
        return 1;
    }
    // The first of these stages to return false ends the run with 1; the application jobs come
    // last and decide the exit code.
    if (!tqtools::ShowBlitsPage(report.printer)) return 1;
    if (!tqtools::ShowPathsPage(report.printer)) return 1;
    if (!tqtools::ShowComposedJobs(report.printer)) return 1;
    if (!tqtools::ShowImagePage(report.printer)) return 1;
    if (!tqtools::PrintTextPage(report.printer)) return 1;
    return PrintApplicationJobs(report.printer) ? 0 : 1;
}
