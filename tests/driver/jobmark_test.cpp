// The tracking number: JobMark.DLL of the system directory and its variants
// (a shorter number, a longer one, none without the function or the
// library), its counter under the root, and the number taken once per job
// and carried by the job string and every page string.
#include "attr_fixture.h"
#include "support/attr_strings.h"

namespace {

class JobMarkTest : public tqtest::AttrTest {
protected:
    // `size` is the length GetJobMark is told, and must not exceed the 64 bytes of the buffer.
    std::string Mark(DWORD size = 32) {
        char buffer[64];
        // Filled with 'x' so that an empty result has to come from GetJobMark and not from a
        // buffer that happened to start with zero.
        std::memset(buffer, 'x', sizeof buffer);
        GetJobMark(buffer, size);
        // The terminator has to fit too, so the longest number is size - 1 characters.
        EXPECT_LT(std::strlen(buffer), size);
        return buffer;
    }
};

TEST_F(JobMarkTest, NumbersCountUpUnderTheRoot) {
    InstallJobMark(ModuleFile());
    EXPECT_EQ(Mark(), "00000000000000000001");
    EXPECT_EQ(Mark(), "00000000000000000002");
    // The file holds the last number given, not the next one.
    EXPECT_EQ(tqtest::ReadHostFile(CounterFile()), "00000000000000000002");
    // A plain "41" is read back and gives 42 padded to 20 digits, so the count follows the file
    // and not a value kept in memory.
    tqtest::WriteHostFile(CounterFile(), "41");
    EXPECT_EQ(Mark(), "00000000000000000042");
}

TEST_F(JobMarkTest, LibraryVariants) {
    // From 12345678901234567889 the next number ends in ...890. The short variant gives its last
    // 12 digits, 901234567890; the 30-digit one puts ten zeros in front and keeps the first 22
    // characters. In 9 bytes the long variant is cut to 8 characters, while the normal 20 digits
    // are refused; 21 bytes just hold 20 digits and the terminator.
    struct Case {
        const char* name;
        std::string file;  // "" for no library
        DWORD size;
        std::string counter;  // the counter's last value
        std::string mark;
    } const kCases[] = {
        {"no library", "", 32, "7", ""},
        {"no function", VariantFile("nofunction"), 32, "7", ""},
        {"12 digits", VariantFile("short"), 32, "12345678901234567889", "901234567890"},
        {"30 digits cut to 22", VariantFile("overrun"), 32, "12345678901234567889",
         "0000000000123456789012"},
        {"30 digits into 9 bytes", VariantFile("overrun"), 9, "7", "00000000"},
        {"20 digits refused in 9 bytes", ModuleFile(), 9, "7", ""},
        {"20 digits in 21 bytes", ModuleFile(), 21, "7", "00000000000000000008"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Library and counter are set afresh, so no case inherits the variant or the count of the
        // one before.
        std::filesystem::remove(root_.host("c/WINDOWS/system32/JobMark.DLL"));
        tqtest::WriteHostFile(CounterFile(), c.counter);
        if (!c.file.empty()) InstallJobMark(c.file);
        EXPECT_EQ(Mark(c.size), c.mark);
    }
}

TEST_F(JobMarkTest, CounterThatCannotBeKeptGivesNoNumber) {
    InstallJobMark(ModuleFile());
    tqtest::WriteHostFile(CounterFile(), "12a");
    EXPECT_EQ(Mark(), "");
    EXPECT_EQ(tqtest::ReadHostFile(CounterFile()), "12a");
    tqtest::WriteHostFile(CounterFile(), "7");
    winplat::FailFileOpAt(winplat::FileOp::Read, 1);
    EXPECT_EQ(Mark(), "");
    winplat::FailFileOpAt(winplat::FileOp::Read, 0);
    winplat::FailFileOpAt(winplat::FileOp::Write, 1);
    EXPECT_EQ(Mark(), "");
    winplat::FailFileOpAt(winplat::FileOp::Write, 0);
    // Neither failed call used up a number: the count is still 7, so the next one is 8.
    EXPECT_EQ(Mark(), "00000000000000000008");
}

TEST_F(JobMarkTest, OneNumberPerJobInEveryString) {
    InstallJobMark(ModuleFile());
    SetWords(MDT_PART_T);
    // Building the job string puts the number in this buffer and the page strings take it from
    // there, so the job string must come first. In the second round it has to replace the number
    // left by the first.
    char* mark = dev_->dvJobMark;
    for (const char* want : {"00000000000000000001", "00000000000000000002"}) {
        SCOPED_TRACE(want);
        tqtest::JobAttributes job;
        std::string why;
        ASSERT_TRUE(tqtest::ParseJobAttributes(Build(ATTR_KIND_JOB, nullptr, mark), &job, &why))
            << why;
        EXPECT_EQ(job.mark, want);
        for (int page = 0; page < 3; page++) {
            tqtest::PageAttributes p;
            ASSERT_TRUE(tqtest::ParsePageAttributes(Build(ATTR_KIND_PAGE, nullptr, mark), &p, &why))
                << why;
            EXPECT_EQ(p.mark, want);
        }
    }
    // The write pass of the job string takes no number of its own.
    EXPECT_EQ(tqtest::ReadHostFile(CounterFile()), "00000000000000000002");
}

TEST_F(JobMarkTest, ModelsWithoutTrackingNumbersTakeNone) {
    InstallJobMark(ModuleFile());
    SetWords(MDT_JOB_M);
    char mark[32] = {};
    Build(ATTR_KIND_JOB, nullptr, mark);
    EXPECT_STREQ(mark, "");
    // The library is installed, so the missing counter file shows that the model's words kept a
    // number from being taken at all.
    EXPECT_FALSE(std::filesystem::exists(CounterFile()));
}

}  // namespace
