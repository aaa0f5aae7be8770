// Each built module exports exactly the names of its export list and the
// loader's entry symbol: nothing of its own code or of the standard library
// leaks into its dynamic symbol table.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Checks built modules by comparing two sets of names: the export list plus the entry symbol, and
// what nm finds defined in the module's dynamic symbol table. A tab-separated table of modules
// becomes one parameterised test per entry, and the two differences are reported apart as missing
// and extra names. Since both sides are sets, order and repeats do not matter. The last test reads
// the table again and requires two modules by name, so a table that lost either of them fails.
struct Module {
    std::string file;     // the built module
    std::string exports;  // its export list
};

// GoogleTest finds this overload by argument lookup and shows the module's path as the parameter's
// value.
void PrintTo(const Module& m, std::ostream* os) { *os << m.file; }

// Splits at the first tab; a line without one is skipped. A table that cannot be opened gives an
// empty vector, not an error.
std::vector<Module> BuiltModules() {
    std::vector<Module> modules;
    std::ifstream in(TQ_MODULE_TABLE);
    std::string line;
    while (std::getline(in, line)) {
        size_t tab = line.find('\t');
        if (tab != std::string::npos)
            modules.push_back({line.substr(0, tab), line.substr(tab + 1)});
    }
    return modules;
}

// A blank string gives "". The '\r' in the set lets lists with Windows line ends work: " Foo \r"
// has its first kept character at 1 and its last at 3, so 3 characters are taken.
std::string Trim(const std::string& s) {
    size_t first = s.find_first_not_of(" \t\r");
    if (first == std::string::npos) return "";
    return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

// One name a line; '#' starts a comment. The entry symbol comes with every list.
bool ReadExportList(const std::string& path, std::set<std::string>* names) {
    std::ifstream in(path);
    if (!in) return false;
    names->insert(TQ_ENTRY_SYMBOL);
    std::string line;
    while (std::getline(in, line)) {
        // Without a '#', find gives npos and substr keeps the whole line. The comment is cut
        // before trimming, so "Foo  # note" ends as "Foo".
        std::string name = Trim(line.substr(0, line.find('#')));
        if (!name.empty()) names->insert(name);
    }
    return true;
}

// The defined names of the dynamic symbol table, as nm lists them.
bool DefinedDynamicSymbols(const std::string& file, std::set<std::string>* names,
                           std::string* error) {
    // The quotes keep a path with spaces in one piece, and 2>&1 puts nm's complaints into the
    // output, from where they reach the error text.
    std::string command = "nm -D --defined-only '" + file + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        *error = "cannot run nm";
        return false;
    }
    std::string output;
    char buffer[4096];
    // Reads to the end of the pipe before pclose waits for nm, which could otherwise block on a
    // full pipe.
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    int status = ::pclose(pipe);
    // Tested before the parsing, because after a failure the output holds messages whose last
    // words would pass for symbol names.
    if (status != 0) {
        *error = "nm failed: " + output;
        return false;
    }
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // The name follows the last space, so "0000000000001139 T Foo" gives "Foo" whatever
        // columns come before it.
        size_t space = line.find_last_of(' ');
        if (space != std::string::npos) names->insert(line.substr(space + 1));
    }
    return true;
}

std::string Join(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& n : names) out += (out.empty() ? "" : ", ") + n;
    return out;
}

class ModuleExportsTest : public ::testing::TestWithParam<Module> {};

TEST_P(ModuleExportsTest, ExportsExactlyItsList) {
    const Module& m = GetParam();
    std::set<std::string> listed, exported;
    // An assertion, since comparing against a list that was not read would report the exported
    // names as extra.
    ASSERT_TRUE(ReadExportList(m.exports, &listed)) << "cannot read " << m.exports;
    std::string error;
    ASSERT_TRUE(DefinedDynamicSymbols(m.file, &exported, &error)) << m.file << ": " << error;
    std::set<std::string> missing, extra;
    for (const std::string& n : listed)
        if (!exported.count(n)) missing.insert(n);
    for (const std::string& n : exported)
        if (!listed.count(n)) extra.insert(n);
    EXPECT_TRUE(missing.empty()) << m.file << " lacks: " << Join(missing);
    EXPECT_TRUE(extra.empty()) << m.file << " also exports: " << Join(extra);
}

// Test names may hold letters, digits and underscores: "out/tqrules.dll" becomes "tqrules_dll".
// For a path without a slash, npos + 1 wraps to 0 and the whole path is used.
std::string ModuleName(const ::testing::TestParamInfo<Module>& info) {
    std::string name = info.param.file.substr(info.param.file.find_last_of('/') + 1);
    // The cast matters because isalnum is undefined for negative char values.
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// BuiltModules runs while the tests are being registered, so the table must be in place before the
// program starts.
INSTANTIATE_TEST_SUITE_P(Built, ModuleExportsTest, ::testing::ValuesIn(BuiltModules()), ModuleName);

// The system's two modules are among those checked.
TEST(ModuleTableTest, ListsTheWriterAndTheRulesModule) {
    std::set<std::string> files;
    for (const Module& m : BuiltModules())
        files.insert(m.file.substr(m.file.find_last_of('/') + 1));
    EXPECT_TRUE(files.count("tqemit.dll"));
    EXPECT_TRUE(files.count("tqrules.dll"));
}

}  // namespace
