/*
 * Builds a Windows directory tree below a host folder and registers a printer in it. PrepareRoot
 * sets the platform's root first, because the later steps turn Windows paths into host paths
 * through it. The steps then run in a fixed order, each only if the one before succeeded, and the
 * first failure leaves its reason in the RootReport. AddModelPrinter stores the printer's name
 * there, and the logging, settings and profile steps use it, so they must follow. A second run
 * overwrites the copied files but keeps a stored logging value and default settings record.
 */
#include "prepare_root.h"

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <vector>

#include "devmode.h"
#include "model_build.h"
#include "printer_profile.h"
#include "winplat_test.h"
#include "winspool.h"

namespace tqtools {
namespace {

namespace fs = std::filesystem;

// Modules of the system itself, installed into the system directory under
// the system's names rather than into the driver directory.
struct SystemModule {
    const char* built;
    const char* installed;
};
// The left name must equal the built file's name exactly, including case; the right one is what it
// is stored as, so jobmark.dll becomes JobMark.DLL. A module without an entry goes to the driver
// folder.
constexpr SystemModule kSystemModules[] = {{"mscms.dll", "mscms.dll"},
                                           {"compstui.dll", "compstui.dll"},
                                           {"jobmark.dll", "JobMark.DLL"},
                                           {"vxbidint.dll", "vxbidint.dll"}};
constexpr char16_t kSystemFolder[] = u"C:\\WINDOWS\\system32";
constexpr char16_t kColorFolder[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\color";

// Joins the path part by part with backslashes, so a/b.dat becomes the folder followed by
// \a\b.dat. The path must be relative, since the root of an absolute one would be added as a part
// too.
std::u16string WindowsPath(const fs::path& relative, const char16_t* folder = kDriverFolder) {
    std::u16string out = folder;
    for (const auto& part : relative) out += u"\\" + part.u16string();
    return out;
}

// Null means an ordinary driver module. The result points into the constant table, so it stays
// valid.
const SystemModule* SystemModuleOf(const fs::path& module) {
    for (const SystemModule& m : kSystemModules)
        if (module.filename() == m.built) return &m;
    return nullptr;
}

// Returns false so that a caller can record the reason and leave in one statement. The system's
// message is added only when ec holds an error.
bool Fail(RootReport* report, const std::string& why, const std::error_code& ec = {}) {
    report->error = ec ? why + ": " + ec.message() : why;
    return false;
}

// Copies one file into a folder (the driver folder unless named), replacing
// an older copy.
bool Install(const fs::path& from, const fs::path& relative, RootReport* report,
             const char16_t* folder = kDriverFolder) {
    std::error_code ec;
    fs::path to = winplat::HostPath(WindowsPath(relative, folder));
    // Data files may lie in subfolders that do not exist yet. An error here skips the copy and is
    // reported by the same test.
    fs::create_directories(to.parent_path(), ec);
    if (!ec) fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec) return Fail(report, "cannot copy " + from.string(), ec);
    // Listed only after the copy succeeded, and as a Windows path, not the host's.
    report->files.push_back(WindowsPath(relative, folder));
    return true;
}

bool InstallModules(const std::string& moduleFolder, RootReport* report) {
    std::error_code ec;
    std::vector<fs::path> modules;
    // Both the constructor and increment report through ec instead of throwing. The loop ends on
    // an error and the test after it rejects the partial list, so nothing is installed from a
    // folder read halfway.
    for (fs::directory_iterator it(moduleFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".dll")
            modules.push_back(it->path());
    }
    if (ec) return Fail(report, "cannot read the module folder " + moduleFolder, ec);
    // Directory order is unspecified; sorting makes the order of installation, and of the report,
    // repeatable.
    std::sort(modules.begin(), modules.end());
    for (const auto& m : modules) {
        const SystemModule* sys = SystemModuleOf(m);
        bool ok = sys ? Install(m, sys->installed, report, kSystemFolder)
                      : Install(m, m.filename(), report);
        if (!ok) return false;
    }
    return true;
}

bool InstallData(const std::string& dataFolder, RootReport* report) {
    std::error_code ec;
    if (!fs::is_directory(dataFolder, ec)) return true;  // no data files yet
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator it(dataFolder, ec), end; !ec && it != end;
         it.increment(ec)) {
        if (it->is_regular_file()) files.push_back(it->path());
    }
    if (ec) return Fail(report, "cannot read the data folder " + dataFolder, ec);
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        // The path below dataFolder is kept: with data as the folder, data/x/y.dat is installed as
        // x\y.dat in the driver folder.
        if (!Install(f, f.lexically_relative(dataFolder), report)) return false;
    }
    return true;
}

bool InstallFonts(const std::string& fontFolder, RootReport* report) {
    std::error_code ec;
    std::vector<fs::path> fonts;
    for (fs::directory_iterator it(fontFolder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".ttf") fonts.push_back(it->path());
    }
    if (ec) return Fail(report, "cannot read the font folder " + fontFolder, ec);
    std::sort(fonts.begin(), fonts.end());
    const std::u16string folder = u"C:\\WINDOWS\\Fonts";
    fs::path to = winplat::HostPath(folder);
    // An error here is picked up by the first turn of the loop, which then skips its copy.
    fs::create_directories(to, ec);
    for (const auto& f : fonts) {
        if (!ec) fs::copy_file(f, to / f.filename(), fs::copy_options::overwrite_existing, ec);
        if (ec) return Fail(report, "cannot copy " + f.string(), ec);
        report->fonts.push_back(folder + u"\\" + f.filename().u16string());
    }
    return true;
}

bool AddModelPrinter(RootReport* report, bool installTasks) {
    const std::u16string model = ModelName();
    winplat::DriverSeed driver{model,         u"tqdraw.dll",
                               u"zntg40.dat", u"tqconf.dll",
                               u"",           {u"tqemit.dll", u"tqrules.dll", u"tqctls.dll"}};
    // The driver is registered before the printer, which refers to it by name; printer and driver
    // share the model's name.
    if (!winplat::AddPrinterDriver(driver))
        return Fail(report, "cannot register the printer driver");
    // With installTasks a new printer is added through the spooler, which
    // hands it to the user-interface driver's installation tasks; an
    // existing one is kept.
    HANDLE h = nullptr;
    LPWSTR name = const_cast<LPWSTR>(model.c_str());
    // A successful open means the printer exists, so the spooler is not asked to add it again.
    // Without installTasks the handle stays null.
    if (installTasks && !OpenPrinterW(name, &h, nullptr)) {
        PRINTER_INFO_2W info{};
        info.pPrinterName = name;
        info.pDriverName = name;
        info.pPortName = const_cast<LPWSTR>(u"LPT1:");
        h = AddPrinterW(nullptr, 2, reinterpret_cast<LPBYTE>(&info));
    }
    if (h) ClosePrinter(h);
    // Runs on both paths, and its answer alone decides whether this step succeeded.
    if (!winplat::AddPrinter({model, model, u"LPT1:", PRINTER_ALL_ACCESS})) {
        return Fail(report, "cannot add the printer");
    }
    report->printer = model;
    return true;
}

// The printer logs its jobs (printer data "Logging" 1, as the installation
// writes it); a value already there is kept.
bool EnableLogging(RootReport* report) {
    HANDLE h = nullptr;
    if (!OpenPrinterW(const_cast<LPWSTR>(report->printer.c_str()), &h, nullptr))
        return Fail(report, "cannot open the printer");
    DWORD type = 0, value = 0, needed = 0;
    DWORD st = GetPrinterDataW(h, const_cast<LPWSTR>(u"Logging"), &type,
                               reinterpret_cast<LPBYTE>(&value), sizeof value, &needed);
    ClosePrinter(h);
    // Only a missing value is written. A stored 0 therefore stays 0, and a value too large for the
    // DWORD, answered with ERROR_MORE_DATA, is left alone as well.
    if (st != ERROR_FILE_NOT_FOUND) return true;
    DWORD on = 1;
    if (!winplat::SetPrinterValue(report->printer, u"Logging", REG_DWORD, &on, sizeof on))
        return Fail(report, "cannot switch the printer's logging on");
    return true;
}

// The printer's default settings record, kept when it has one: until the
// user-interface driver makes the whole record, the public part alone (A4,
// portrait, one copy, colour, 600 dpi, the driver's colour matching).
DEVMODEW DefaultSettings(const std::u16string& printer) {
    DEVMODEW dm{};
    // Copies at most 31 of the 32 characters; the zeroed record supplies the terminator.
    printer.copy(dm.dmDeviceName, std::size(dm.dmDeviceName) - 1);
    dm.dmSpecVersion = DM_SPECVERSION;
    dm.dmSize = sizeof dm;
    // A public record of this driver, whose fields the settings merge takes.
    dm.dmDriverVersion = DRVDM_DRIVERVERSION;
    // Readers of a DEVMODE heed only the members flagged here, so a setting added below needs its
    // flag as well.
    dm.dmFields = DM_ORIENTATION | DM_PAPERSIZE | DM_COPIES | DM_COLOR | DM_PRINTQUALITY |
                  DM_ICMMETHOD | DM_ICMINTENT;
    dm.dmOrientation = DMORIENT_PORTRAIT;
    dm.dmPaperSize = DMPAPER_A4;
    dm.dmCopies = 1;
    dm.dmColor = DMCOLOR_COLOR;
    // A positive value is a resolution in dpi; the negative ones are the DMRES quality grades.
    dm.dmPrintQuality = 600;
    dm.dmICMMethod = DMICMMETHOD_DRIVER;
    dm.dmICMIntent = DMICM_CONTRAST;
    return dm;
}

bool AddDefaultSettings(RootReport* report) {
    HANDLE h = nullptr;
    // Storing settings needs administrative access, which opening with null defaults, as
    // EnableLogging does for its read, does not ask for.
    PRINTER_DEFAULTSW access{nullptr, nullptr, PRINTER_ALL_ACCESS};
    if (!OpenPrinterW(const_cast<LPWSTR>(report->printer.c_str()), &h, &access))
        return Fail(report, "cannot open the printer");
    DWORD needed = 0;
    // Expected to fail: with no buffer it only tells the size needed. If it gives none, the buffer
    // below still holds the bare structure.
    GetPrinterW(h, 8, nullptr, 0, &needed);
    std::vector<BYTE> info(needed ? needed : sizeof(PRINTER_INFO_8W));
    bool ok = GetPrinterW(h, 8, info.data(), static_cast<DWORD>(info.size()), &needed);
    // pDevMode points into the info buffer; null means that the printer has no default record yet.
    if (ok && !reinterpret_cast<PRINTER_INFO_8W*>(info.data())->pDevMode) {
        DEVMODEW dm = DefaultSettings(report->printer);
        PRINTER_INFO_8W set{&dm};
        ok = SetPrinterW(h, 8, reinterpret_cast<BYTE*>(&set), 0);
    }
    ClosePrinter(h);
    return ok ? true : Fail(report, "cannot store the printer's default settings");
}

// The printer's colour profile, made afresh and associated with the printer.
bool AddPrinterProfile(RootReport* report) {
    std::u16string path = WindowsPath(fs::path(kPrinterProfileName), kColorFolder);
    std::string error;
    // The file is written before the association, which names it by its bare file name and not its
    // path.
    if (!WritePrinterProfile(winplat::HostPath(path), &error)) return Fail(report, error);
    report->files.push_back(path);
    if (!winplat::SetPrinterColorProfiles(report->printer, {kPrinterProfileName}))
        return Fail(report, "cannot associate the colour profile with the printer");
    return true;
}

}  // namespace

std::u16string ModelName() { return kBuildModel.mrModelName; }

std::string DefaultDataFolder() { return TQ_DATA_DIR; }

std::string DefaultFontFolder() { return "/usr/share/fonts/truetype/dejavu"; }

bool PrepareRoot(const std::string& rootFolder, const std::string& moduleFolder, RootReport* report,
                 const std::string& dataFolder, const std::string& fontFolder, bool installTasks) {
    *report = RootReport{};
    std::error_code ec;
    // Checked before anything is created, so a mistyped module folder leaves no new root behind.
    if (!fs::is_directory(moduleFolder, ec))
        return Fail(report, "no module folder " + moduleFolder);
    fs::create_directories(rootFolder, ec);
    if (ec) return Fail(report, "cannot create the root " + rootFolder, ec);
    // Made absolute so that a later change of the current directory cannot move the root.
    fs::path root = fs::absolute(rootFolder, ec);
    if (ec) return Fail(report, "cannot find the root " + rootFolder, ec);
    winplat::SetRoot(root.string());
    if (!winplat::MakeRootFolders()) return Fail(report, "cannot make the root's folders");
    // Evaluation stops at the first failure, and what was installed up to then stays in place.
    return InstallModules(moduleFolder, report) && InstallData(dataFolder, report) &&
           InstallFonts(fontFolder, report) && AddModelPrinter(report, installTasks) &&
           EnableLogging(report) && AddDefaultSettings(report) && AddPrinterProfile(report);
}

}  // namespace tqtools
