/*
 * Turns the bytes of an INI file into sections and entries and answers lookups on them. A path
 * goes through ReadFile to ReadHostFile and its bytes to Parse, which decodes the whole text to
 * UTF-16, splits it into lines and sorts each line by its first character. Duplicate sections and
 * keys are kept in file order, so a lookup by name walks from the front and the first match wins.
 */
#include "support/ini_reader.h"

#include <fstream>
#include <iterator>

#include "windows.h"
#include "winplat_test.h"

namespace tqtest {
namespace {

// Takes two bytes at a time, low byte first; an odd byte at the end is dropped. The casts to
// unsigned char keep a byte such as 0xE9 from being sign-extended over the high half.
std::u16string DecodeUtf16(const std::string& b, size_t from) {
    std::u16string text;
    for (size_t i = from; i + 1 < b.size(); i += 2)
        text += static_cast<char16_t>(static_cast<unsigned char>(b[i]) |
                                      (static_cast<unsigned char>(b[i + 1]) << 8));
    return text;
}

// Code-page text through the process's ANSI code page.
std::u16string DecodeCodePage(UINT codePage, const std::string& b, size_t from) {
    // MultiByteToWideChar treats a length of 0 as an error, so empty text is answered here.
    if (b.size() <= from) return {};
    const char* bytes = b.data() + from;
    int length = static_cast<int>(b.size() - from);
    // The call without a buffer only returns the number of UTF-16 units; the second call fills a
    // string of that size. With an explicit length no terminating zero is counted.
    int n = MultiByteToWideChar(codePage, 0, bytes, length, nullptr, 0);
    if (n <= 0) return {};
    std::u16string text(static_cast<size_t>(n), u'\0');
    MultiByteToWideChar(codePage, 0, bytes, length, text.data(), n);
    return text;
}

// Text without a mark is taken as ANSI, even if its bytes would also be valid UTF-8. The start
// offsets 2 and 3 keep the mark out of the first line.
std::u16string Decode(const std::string& b, IniReader::Encoding* encoding) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(b[i]); };
    if (b.size() >= 2 && byte(0) == 0xFF && byte(1) == 0xFE) {
        *encoding = IniReader::Encoding::Utf16;
        return DecodeUtf16(b, 2);
    }
    if (b.size() >= 3 && byte(0) == 0xEF && byte(1) == 0xBB && byte(2) == 0xBF) {
        *encoding = IniReader::Encoding::Utf8;
        return DecodeCodePage(CP_UTF8, b, 3);
    }
    *encoding = IniReader::Encoding::Ansi;
    return DecodeCodePage(CP_ACP, b, 0);
}

std::vector<std::u16string> Lines(const std::u16string& text) {
    std::vector<std::u16string> lines;
    std::u16string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c != u'\r' && c != u'\n') {
            line += c;
            continue;
        }
        lines.push_back(line);
        line.clear();
        // CR LF is one line end; without the skip every such pair would add an empty line.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
    }
    // Keeps a last line that has no line end, while text that ends in one adds no empty line.
    if (!line.empty()) lines.push_back(line);
    return lines;
}

std::u16string Trim(const std::u16string& s) {
    size_t a = s.find_first_not_of(u" \t");
    // Empty or blank text must return here, as substr throws for a start of npos.
    if (a == std::u16string::npos) return {};
    return s.substr(a, s.find_last_not_of(u" \t") - a + 1);
}

std::u16string Unquote(const std::u16string& v) {
    // The size test keeps a lone quote from counting as both ends of a pair.
    if (v.size() >= 2 && (v.front() == u'"' || v.front() == u'\'') && v.back() == v.front())
        return v.substr(1, v.size() - 2);
    return v;
}

char16_t Fold(char16_t c) {
    if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
    // 0xE0 to 0xFE map to 0xC0 to 0xDE. 0xF7 is the division sign, not a letter, and would
    // otherwise equal the multiplication sign 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
    return c;
}

}  // namespace

bool SameIniName(const std::u16string& a, const std::u16string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Fold(a[i]) != Fold(b[i])) return false;
    return true;
}

// A line is a section header "[name]", a comment (';' first), an entry
// "key=value" or nothing the format gives a meaning; entries before the
// first header belong to no section and are not kept.
IniReader IniReader::Parse(const std::string& bytes) {
    IniReader ini;
    for (const std::u16string& raw : Lines(Decode(bytes, &ini.encoding_))) {
        std::u16string line = Trim(raw);
        if (line.empty() || line[0] == u';') continue;
        if (line[0] == u'[') {
            // Text behind the bracket is ignored, and a header without one takes the rest of the
            // line. For "[ab]x" end is 3, so two characters are taken.
            size_t end = line.find(u']');
            std::u16string name =
                line.substr(1, end == std::u16string::npos ? std::u16string::npos : end - 1);
            ini.sections_.push_back({Trim(name), {}});
            continue;
        }
        // Only the first '=' splits: "a=b=c" gives key "a" and value "b=c".
        size_t eq = line.find(u'=');
        if (eq == std::u16string::npos || ini.sections_.empty()) continue;
        ini.sections_.back().entries.push_back(
            {Trim(line.substr(0, eq)), Unquote(Trim(line.substr(eq + 1)))});
    }
    return ini;
}

std::optional<IniReader> IniReader::ReadHostFile(const std::string& hostPath) {
    std::ifstream in(hostPath, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return Parse(bytes);
}

std::optional<IniReader> IniReader::ReadFile(const std::u16string& windowsPath) {
    return ReadHostFile(winplat::HostPath(windowsPath));
}

std::vector<std::u16string> IniReader::SectionNames() const {
    std::vector<std::u16string> names;
    for (const IniSection& s : sections_) names.push_back(s.name);
    return names;
}

// The pointer leads into sections_, so it is valid only while this reader lives.
const IniSection* IniReader::Section(const std::u16string& name) const {
    for (const IniSection& s : sections_)
        if (SameIniName(s.name, name)) return &s;
    return nullptr;
}

std::vector<std::u16string> IniReader::Keys(const std::u16string& section) const {
    std::vector<std::u16string> keys;
    if (const IniSection* s = Section(section))
        for (const IniEntry& e : s->entries) keys.push_back(e.key);
    return keys;
}

std::vector<std::u16string> IniReader::Values(const std::u16string& section,
                                              const std::u16string& key) const {
    std::vector<std::u16string> values;
    if (const IniSection* s = Section(section))
        for (const IniEntry& e : s->entries)
            if (SameIniName(e.key, key)) values.push_back(e.value);
    return values;
}

std::optional<std::u16string> IniReader::Value(const std::u16string& section,
                                               const std::u16string& key) const {
    std::vector<std::u16string> values = Values(section, key);
    if (values.empty()) return std::nullopt;
    return values.front();
}

}  // namespace tqtest
