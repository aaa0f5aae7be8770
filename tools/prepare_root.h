// Prepares a Windows root for the driver: the standard folders, the built
// modules and the data files in the driver directory (the system's own
// modules, mscms.dll and JobMark.DLL, in the system directory), a printer of
// this build's model with its driver registered and its jobs logged, and the
// printer's colour profile in the colour directory, associated with the
// printer.
#pragma once

#include <string>
#include <vector>

namespace tqtools {

// The name of the model this build serves, from its model record: the
// printer's and the driver's name.
std::u16string ModelName();
inline constexpr char16_t kDriverFolder[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\w32x86\\3";

struct RootReport {
    std::vector<std::u16string> files;  // Windows paths of the installed files
    std::vector<std::u16string> fonts;  // Windows paths of the installed TrueType fonts
    std::u16string printer;
    std::string error;  // why preparing failed
};

// The build's data folder: the repository's data/ and the generated model
// data file.
std::string DefaultDataFolder();
// The system's DejaVu TrueType fonts (Debian's fonts-dejavu-core).
std::string DefaultFontFolder();

// Prepares the root folder (created when missing; an existing root is
// brought up to date, keeping its printer's settings and data). Copies every
// *.dll of moduleFolder and everything below dataFolder (when it exists)
// into the driver folder (mscms.dll, vxbidint.dll, and jobmark.dll as
// JobMark.DLL, into
// the system directory), and every
// *.ttf of fontFolder into C:\WINDOWS\Fonts (a missing font folder is an
// error). Leaves the platform's root set to rootFolder. With installTasks a
// new printer is added through the spooler, which hands it to the
// user-interface driver's installation tasks.
bool PrepareRoot(const std::string& rootFolder, const std::string& moduleFolder, RootReport* report,
                 const std::string& dataFolder = DefaultDataFolder(),
                 const std::string& fontFolder = DefaultFontFolder(), bool installTasks = false);

}  // namespace tqtools
