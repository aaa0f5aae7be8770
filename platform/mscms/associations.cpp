// Profiles associated with a printer: the value "Color Profiles" of the
// printer's registry key, a list of profile names (REG_MULTI_SZ) in the
// order of association, the first being the printer's default.
#include <new>

#include "mscms/cms.h"
#include "winspool/spooler.h"

namespace winplat::cms {
namespace {

namespace reg = registry;
constexpr char16_t kValueName[] = u"Color Profiles";

std::vector<std::u16string> SplitList(const std::vector<BYTE>& data) {
    std::u16string text(data.size() / sizeof(char16_t), u'\0');
    std::char_traits<char16_t>::copy(text.data(), reinterpret_cast<const char16_t*>(data.data()),
                                     text.size());
    std::vector<std::u16string> names;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find(u'\0', start);
        if (end == std::u16string::npos) end = text.size();
        if (end == start) break;  // the list's closing NUL
        names.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return names;
}

}  // namespace

DWORD PrinterProfiles(const std::u16string& printer, std::vector<std::u16string>* paths) {
    paths->clear();
    try {
        std::vector<reg::Value> values;
        DWORD st = spool::FindPrinter(printer, &values);
        if (st != ERROR_SUCCESS) return st;
        const reg::Value* list = reg::Find(values, kValueName);
        if (!list || list->type != REG_MULTI_SZ) return ERROR_SUCCESS;
        for (const std::u16string& name : SplitList(list->data))
            paths->push_back(ProfilePath(name));
    } catch (const std::bad_alloc&) {
        paths->clear();
        return ERROR_NOT_ENOUGH_MEMORY;
    }
    return ERROR_SUCCESS;
}

// Empty names are refused: the list could not hold them.
DWORD SetPrinterProfiles(const std::u16string& printer, const std::vector<std::u16string>& names) {
    try {
        std::vector<reg::Value> values;
        DWORD st = spool::FindPrinter(printer, &values);
        if (st != ERROR_SUCCESS) return st;
        std::u16string list;
        for (const std::u16string& name : names) {
            if (name.empty() || name.find(u'\0') != std::u16string::npos)
                return ERROR_INVALID_PARAMETER;
            list += name + u'\0';
        }
        reg::Value value = reg::StringValue(kValueName, list);
        value.type = REG_MULTI_SZ;
        return static_cast<DWORD>(
            reg::SetValues(reg::Hive::LocalMachine, spool::PrinterPath(printer), {value}));
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    }
}

}  // namespace winplat::cms
