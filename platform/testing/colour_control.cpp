// Test control of colour management: object counts, transform settings,
// translation records, call faults and printers' associated profiles.
#include "mscms/cms.h"
#include "winplat_test.h"

namespace winplat {

// Passes each test request on to the cms module, which keeps the counts, records, faults and
// profiles; nothing is stored here. The two profile calls reduce its error codes to a bool or a
// list.
size_t LiveColorProfiles() { return cms::LiveProfiles(); }
size_t LiveColorTransforms() { return cms::LiveTransforms(); }
std::vector<ColorTransformRecord> ColorTransforms() { return cms::TransformRecords(); }
std::vector<ColorTranslation> ColorTranslations() { return cms::Translations(); }
void FailColorCallAt(const std::string& function, unsigned long nth) {
    cms::FailCallAt(function, nth);
}
void ResetColorControl() { cms::ResetControl(); }

bool SetPrinterColorProfiles(const std::u16string& printer,
                             const std::vector<std::u16string>& profiles) {
    return cms::SetPrinterProfiles(printer, profiles) == ERROR_SUCCESS;
}

std::vector<std::u16string> PrinterColorProfiles(const std::u16string& printer) {
    std::vector<std::u16string> paths;
    // Drops whatever a failed lookup may have left. The caller sees an empty list, just as for a
    // printer without profiles.
    if (cms::PrinterProfiles(printer, &paths) != ERROR_SUCCESS) paths.clear();
    return paths;
}

}  // namespace winplat
