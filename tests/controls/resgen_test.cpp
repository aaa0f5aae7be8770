// The resource generator refuses a bad description with the file, the line
// and the reason, and writes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_root.h"

namespace {

// These tests run the generator as a separate process and judge it by its exit status, its
// messages and the C++ file it leaves. Generate writes a description into a temporary folder, runs
// the program on it and returns a GeneratorRun. A refusal means status 1 with no output file; a
// success means status 0, after which the output is read as text.
struct GeneratorRun {
    int status;
    std::string output;
};

GeneratorRun Generate(const std::string& folder, const std::string& description) {
    std::string in = folder + "/in.txt", out = folder + "/out.cpp";
    // The temporary stream closes at the end of this statement, so the description is complete on
    // disk before the command reads it.
    std::ofstream(in) << description;
    std::string command = std::string("'") + TQRESGEN_PATH + "' '" + out + "' '" + in + "' 2>&1";
    FILE* p = ::popen(command.c_str(), "r");
    // The status starts at -1, which matches neither expected exit code, so a command that cannot
    // start fails the test.
    GeneratorRun r{-1, ""};
    if (!p) return r;
    char chunk[256];
    while (size_t n = std::fread(chunk, 1, sizeof chunk, p)) r.output.append(chunk, n);
    int status = ::pclose(p);
    // An exit code exists only after a normal exit; a generator ended by a signal yields -1 and
    // cannot pass for a refusal.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

const char kFont[] = "font 9 \"Face\"\n";

TEST(ResourceGeneratorTest, RefusesBadDescriptionsWithTheLine) {
    const struct {
        std::string text;
        const char* where;
        const char* reason;
    } cases[] = {
        {"dialog 5 100 50\nend\n", "in.txt:1", "needs a font line"},
        {std::string(kFont) + "dialog 5 100 50\n  knob 10\nend\n", "in.txt:3",
         "unknown control kind"},
        {std::string(kFont) + "dialog 5 100 50\n  push 20-10\nend\n", "in.txt:3", "unknown word"},
        {std::string(kFont) + "dialog 5 100 50\n  push\nend\n", "in.txt:3", "needs its ids"},
        {std::string(kFont) + "dialog 5 100 50\n  Spin beside 7 8\nend\n", "in.txt:2",
         "no control 7"},
        {std::string(kFont) + "dialog 5 100 50\nend\ndialog 5 80 40\nend\n", "in.txt:4",
         "is taken"},
        {std::string(kFont) + "dialog 5 100 50 wide\nend\n", "in.txt:2", "unknown dialog word"},
        {std::string(kFont) + "dialog 5 100 50\n  static 1 \"caf\xE9\"\nend\n", "in.txt:3",
         "UTF-8"},
        {"bitmap A 4 4 8\ncolours 000000\ntext 0 0 0 1 a~\nend\n", "in.txt:3", "no letter ~"},
        {"bitmap A 4 4 8\nend\n", "in.txt:2", "without colours"},
        {"bitmap #9x 4 4 8\ncolours 000000\nend\n", "in.txt:1", "a number is expected"},
        {std::string(kFont) + "dialog 70000 100 50\nend\n", "in.txt:2", "from 1 to 65535"},
        {"bitmap A 4 4 8\ncolours 000000\nrect 0 0 2 2 1\nend\n", "in.txt:3", "no such colour"},
        {"bitmap A 4 4 8\ncolours 000000\n", "in.txt", "missing end"},
        {"bitmap A 4 4 8\ncolours 000000\nend\nbitmap a 2 2 8\ncolours 000000\nend\n", "in.txt:4",
         "is taken"},
    };
    tqtest::TempRoot folder;
    for (const auto& c : cases) {
        // Every case shares one folder, so an earlier output must go before the check below can
        // speak for this run.
        std::filesystem::remove(folder.host("out.cpp"));
        GeneratorRun r = Generate(folder.path(), c.text);
        EXPECT_EQ(r.status, 1) << c.text;
        EXPECT_NE(r.output.find(c.where), std::string::npos) << c.text << r.output;
        EXPECT_NE(r.output.find(c.reason), std::string::npos) << c.text << r.output;
        EXPECT_FALSE(std::filesystem::exists(folder.host("out.cpp"))) << c.text;
    }
}

TEST(ResourceGeneratorTest, GroupsImagesOfOneNameThatFollowEachOther) {
    tqtest::TempRoot folder;
    // The names differ only in case. The second image must still get its own cursor resource,
    // number 2.
    GeneratorRun r = Generate(folder.path(),
                              "cursor C 8 8 1 0 0\ncolours 000000 FFFFFF\nend\n"
                              "cursor c 8 8 4 0 0\ncolours 000000\nend\n");
    ASSERT_EQ(r.status, 0) << r.output;
    std::ifstream f(folder.host("out.cpp"));
    std::string text((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("RT_CURSOR, MAKEINTRESOURCEW(2)"), std::string::npos) << text;
    // Equal first and last positions mean the text holds no second group.
    EXPECT_EQ(text.find("RT_GROUP_CURSOR"), text.rfind("RT_GROUP_CURSOR")) << "one group";
}

}  // namespace
