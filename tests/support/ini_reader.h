// An INI file read on its own, for tests that judge what the driver wrote:
// sections of "key=value" entries, in file order, from a UTF-16LE or UTF-8
// file after a byte-order mark or an ANSI file in the process's code page.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace tqtest {

struct IniEntry {
    std::u16string key;
    std::u16string value;  // trimmed, one pair of surrounding quotes removed
};

struct IniSection {
    std::u16string name;
    std::vector<IniEntry> entries;  // every entry, duplicates included
};

class IniReader {
public:
    enum class Encoding { Ansi, Utf16, Utf8 };

    // The file at a host path; nullopt when it cannot be read.
    static std::optional<IniReader> ReadHostFile(const std::string& hostPath);
    // The file at a Windows path of the current root.
    static std::optional<IniReader> ReadFile(const std::u16string& windowsPath);
    // The bytes of a file.
    static IniReader Parse(const std::string& bytes);

    Encoding encoding() const { return encoding_; }
    const std::vector<IniSection>& sections() const { return sections_; }
    // Names of the sections in file order.
    std::vector<std::u16string> SectionNames() const;
    // The first section of the name (without regard to case), or null.
    const IniSection* Section(const std::u16string& name) const;
    // Keys of the first section of the name, in order; empty without it.
    std::vector<std::u16string> Keys(const std::u16string& section) const;
    // The first value of the key in the first section of the name, as the
    // profile functions find it; nullopt when the section or key is missing.
    std::optional<std::u16string> Value(const std::u16string& section,
                                        const std::u16string& key) const;
    // Every value of the key in that section, in file order.
    std::vector<std::u16string> Values(const std::u16string& section,
                                       const std::u16string& key) const;

private:
    Encoding encoding_ = Encoding::Ansi;
    std::vector<IniSection> sections_;
};

// Whether two names are the same without regard to case (ASCII and Latin-1
// letters).
bool SameIniName(const std::u16string& a, const std::u16string& b);

}  // namespace tqtest
