// What the colour management functions share: profile and transform
// objects over lcms2, the handle kinds, the call faults and records of the
// test control, and the printers' associated profiles.
#pragma once

#include <lcms2.h>

#include <mutex>
#include <string>
#include <vector>

#include "icm.h"
#include "kernel32/handles.h"
#include "winplat_test.h"

namespace winplat::cms {

inline constexpr char16_t kColorDirectory[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\color";

// The pixel colour spaces that the bitmap formats carry.
enum class Space { Rgb, Cmyk, Gray, Other };
Space SpaceOf(cmsHPROFILE profile);

struct Profile {
    std::vector<BYTE> bytes;
    cmsHPROFILE lcms = nullptr;
    bool valid = false;
    // lcms2 reads a profile's tags when a transform first needs them.
    std::mutex lock;
    ~Profile();
};

struct Transform {
    cmsHTRANSFORM lcms = nullptr;
    Space output = Space::Other;
    ~Transform();
};

extern const HandleKind kProfileKind;
extern const HandleKind kTransformKind;

// Sets the last error and returns FALSE (or NULL).
BOOL Fail(DWORD error);
inline HANDLE FailHandle(DWORD error) { return Fail(error), nullptr; }

// Counts a call of the named function; true when an injected fault hits it
// (the last error is then ERROR_NOT_ENOUGH_MEMORY).
bool CallFails(const char* function);

// The live transforms' settings, for the test control; false when the
// record cannot be kept.
bool AddTransformRecord(HTRANSFORM h, const LOGCOLORSPACEW& space, DWORD flags, bool proofing);
void DropTransformRecord(HTRANSFORM h);

void RecordTranslation(const ColorTranslation& t);

// The test control's side.
void FailCallAt(const std::string& function, unsigned long nth);
std::vector<ColorTransformRecord> TransformRecords();
std::vector<ColorTranslation> Translations();
// Drops the faults and the record of translations.
void ResetControl();
size_t LiveProfiles();
size_t LiveTransforms();

// The full path of a profile: a bare name lies in the colour directory.
std::u16string ProfilePath(const std::u16string& name);

// A printer's associated profiles, full paths in association order:
// ERROR_SUCCESS, ERROR_INVALID_PRINTER_NAME or a registry status.
DWORD PrinterProfiles(const std::u16string& printer, std::vector<std::u16string>* paths);
// Replaces a printer's associations with these profile names, in order.
DWORD SetPrinterProfiles(const std::u16string& printer, const std::vector<std::u16string>& names);

}  // namespace winplat::cms
