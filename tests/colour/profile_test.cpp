// Opening colour profiles from files and memory, their validity, and the
// colour directory.
#include <cstring>
#include <filesystem>

#include "colour/colour_fixture.h"

namespace {

using tqtest::ColourTest;
using tqtest::ReadHostFile;

// Follows a profile handle from opening through validity check and transform to closing, and
// checks the error code of each refusal. Opening and validity are separate steps: bytes without a
// usable header are refused at once, while damaged ones give a handle that must still be closed.
// The tests reset the last error to a marker before many failing calls, so that a stale code can't
// pass for a new one. This path has no trailing backslash, and its size with the terminator is the
// byte count the directory test expects.
constexpr char16_t kColourDir[] = u"C:\\WINDOWS\\system32\\spool\\drivers\\color";

bool Valid(HPROFILE h) {
    // Starting at 2 means a call that succeeds without storing an answer counts as not valid. The
    // call itself must succeed even for a damaged profile.
    BOOL valid = 2;
    EXPECT_TRUE(IsColorProfileValid(h, &valid));
    return valid == TRUE;
}

void PutBigEndian32(std::string* bytes, size_t at, uint32_t v) {
    // Overwrites four bytes in place, highest first, as ICC profiles store numbers: 0x01020304 is
    // shifted by 24, 16, 8 and 0 to give 1, 2, 3, 4. The string must already reach at + 4.
    for (int i = 0; i < 4; ++i) (*bytes)[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

TEST_F(ColourTest, OpensRealProfilesByNamePathAndMemory) {
    InstallProfile(tqtest::kSrgbFile, "sRGB.icc");
    // A bare name is looked up in the colour directory, in either case, and the full path leads to
    // the same file.
    for (const std::u16string& name : {std::u16string(u"sRGB.icc"), std::u16string(u"SRGB.ICC"),
                                       std::u16string(kColourDir) + u"\\sRGB.icc"}) {
        HPROFILE h = OpenName(name);
        ASSERT_NE(h, nullptr) << winplat::ToUtf8(name) << " " << GetLastError();
        EXPECT_TRUE(Valid(h));
        EXPECT_TRUE(CloseColorProfile(h));
    }
    for (const char* file : {tqtest::kSrgbFile, tqtest::kSwappedFile, tqtest::kGrayFile}) {
        HPROFILE h = OpenHostFile(file);
        ASSERT_NE(h, nullptr) << file;
        EXPECT_TRUE(Valid(h)) << file;
        // A count of one on every round also shows that the handle of the round before was
        // released.
        EXPECT_EQ(winplat::LiveColorProfiles(), 1u);
        EXPECT_EQ(winplat::LiveHandles("colour profile"), 1u);
        EXPECT_TRUE(CloseColorProfile(h));
    }
}

// The caller's buffer may change or go once the profile is open.
TEST_F(ColourTest, MemoryProfileKeepsItsOwnCopy) {
    std::string bytes = ReadHostFile(tqtest::kSrgbFile);
    HPROFILE h = OpenBytes(bytes);
    ASSERT_NE(h, nullptr);
    // Zeroing the bytes before freeing them makes a profile that still pointed at the buffer see
    // no valid header.
    std::memset(bytes.data(), 0, bytes.size());
    bytes.clear();
    bytes.shrink_to_fit();
    EXPECT_TRUE(Valid(h));
    LOGCOLORSPACEW cs = tqtest::StandardSpace();
    // Making a transform needs the profile's tables, so this tests more of the copy than the
    // validity check alone.
    HTRANSFORM xf = CreateColorTransformW(&cs, h, nullptr, BEST_MODE);
    EXPECT_NE(xf, nullptr) << GetLastError();
    EXPECT_TRUE(DeleteColorTransform(xf));
    EXPECT_TRUE(CloseColorProfile(h));
}

// Files that are no profile do not open; damaged ones open and are invalid.
TEST_F(ColourTest, InvalidAndTruncatedProfiles) {
    const std::string good = ReadHostFile(tqtest::kSrgbFile);
    ASSERT_GT(good.size(), 1000u);
    std::string bigSize = good, farTag = good, noSignature = good;
    // The first four bytes of an ICC profile hold its total size, here set 100 bytes past the real
    // end.
    PutBigEndian32(&bigSize, 0, static_cast<uint32_t>(good.size() + 100));
    // The 128-byte header is followed by a 4-byte tag count and then the first tag's 4-byte
    // signature, so its offset field is at 136. Only 8 bytes are left after the new offset.
    PutBigEndian32(&farTag, 128 + 4 + 4, static_cast<uint32_t>(good.size() - 8));  // first offset
    // Byte 36 begins the signature that marks a file as an ICC profile, so changing it alone makes
    // the open fail.
    noSignature[36] = 'x';
    struct Case {
        const char* what;
        std::string bytes;
        DWORD openError;  // 0: opens, and is invalid
    };
    // Half a profile still has its header and signature and therefore opens; the 128-byte header
    // alone, without a tag count, does not.
    const Case cases[] = {
        {"text", std::string(400, 'x'), ERROR_INVALID_PROFILE},
        {"one byte", "x", ERROR_INVALID_PROFILE},
        {"header only", good.substr(0, 128), ERROR_INVALID_PROFILE},
        {"no signature", noSignature, ERROR_INVALID_PROFILE},
        {"half", good.substr(0, good.size() / 2), 0},
        {"all but one byte", good.substr(0, good.size() - 1), 0},
        {"size beyond the bytes", bigSize, 0},
        {"tag beyond the end", farTag, 0},
    };
    for (const Case& c : cases) {
        for (bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (fromFile ? " from a file" : " from memory"));
            tqtest::WriteHostFile(ColourFile("bad.icc"), c.bytes);
            SetLastError(0xdeadbeef);
            HPROFILE h = fromFile ? OpenName(u"bad.icc") : OpenBytes(c.bytes);
            if (c.openError) {
                EXPECT_EQ(h, nullptr);
                EXPECT_EQ(GetLastError(), c.openError);
                // No handle was returned, so there is nothing to check or close.
                continue;
            }
            ASSERT_NE(h, nullptr) << GetLastError();
            EXPECT_FALSE(Valid(h));
            LOGCOLORSPACEW cs = tqtest::StandardSpace();
            SetLastError(0xdeadbeef);
            // An invalid profile is refused again here, with the same code that the unopenable
            // cases get from the open call.
            EXPECT_EQ(CreateColorTransformW(&cs, h, nullptr, BEST_MODE), nullptr);
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PROFILE));
            EXPECT_TRUE(CloseColorProfile(h));
        }
    }
}

TEST_F(ColourTest, OpenFailures) {
    std::string bytes = ReadHostFile(tqtest::kSrgbFile);
    std::u16string name = u"sRGB.icc";
    PROFILE mem{PROFILE_MEMBUFFER, bytes.data(), static_cast<DWORD>(bytes.size())};
    // The size is in bytes and includes the terminator: 8 characters and one more make 18.
    PROFILE file{PROFILE_FILENAME, name.data(), static_cast<DWORD>((name.size() + 1) * 2)};
    PROFILE badType{3, bytes.data(), static_cast<DWORD>(bytes.size())};
    PROFILE noData{PROFILE_MEMBUFFER, nullptr, 100};
    PROFILE noSize{PROFILE_MEMBUFFER, bytes.data(), 0};
    PROFILE emptyName{PROFILE_FILENAME, const_cast<char16_t*>(u""), 2};
    struct Case {
        const char* what;
        PROFILE* profile;
        DWORD access, creation, error;
    };
    // Both file cases name a profile that is not installed yet. With CREATE_ALWAYS the answer is
    // still ERROR_NOT_SUPPORTED, so the creation mode is judged before the missing file.
    const Case cases[] = {
        {"no record", nullptr, PROFILE_READ, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
        {"write access", &mem, PROFILE_READWRITE, OPEN_EXISTING, ERROR_NOT_SUPPORTED},
        {"no access", &mem, 0, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
        {"unknown type", &badType, PROFILE_READ, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
        {"no data", &noData, PROFILE_READ, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
        {"no size", &noSize, PROFILE_READ, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
        {"empty name", &emptyName, PROFILE_READ, OPEN_EXISTING, ERROR_INVALID_PARAMETER},
        {"missing file", &file, PROFILE_READ, OPEN_EXISTING, ERROR_FILE_NOT_FOUND},
        {"creating a file", &file, PROFILE_READ, CREATE_ALWAYS, ERROR_NOT_SUPPORTED},
    };
    for (const Case& c : cases) {
        SetLastError(0xdeadbeef);
        EXPECT_EQ(OpenColorProfileW(c.profile, c.access, FILE_SHARE_READ, c.creation), nullptr)
            << c.what;
        EXPECT_EQ(GetLastError(), c.error) << c.what;
    }
    // A read fault reaches the caller.
    InstallProfile(tqtest::kSrgbFile, "sRGB.icc");
    // The fault is set once the file is in place; otherwise the open would end with file not found
    // and never reach a read.
    winplat::FailFileOpAt(winplat::FileOp::Read, 1);
    SetLastError(0xdeadbeef);
    EXPECT_EQ(OpenName(u"sRGB.icc"), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_READ_FAULT));
    winplat::FailFileOpAt(winplat::FileOp::Read, 0);
    // An open that fails while reading must still close the file underneath.
    EXPECT_EQ(winplat::OpenFileHandles(), 0u);
}

TEST_F(ColourTest, HandlesOfOtherKindsAndClosedOnesAreRefused) {
    HPROFILE h = OpenHostFile(tqtest::kSrgbFile);
    ASSERT_NE(h, nullptr);
    BOOL valid = FALSE;
    EXPECT_FALSE(IsColorProfileValid(h, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(DeleteColorTransform(h));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    SetLastError(0xdeadbeef);
    // A profile handle is not a general handle. The successful close that follows shows that
    // neither refusal released it.
    EXPECT_FALSE(CloseHandle(h));
    EXPECT_TRUE(CloseColorProfile(h));
    // A closed handle and a null one get the same answer from both functions.
    for (HPROFILE stale : {h, HPROFILE(nullptr)}) {
        SetLastError(0xdeadbeef);
        EXPECT_FALSE(CloseColorProfile(stale));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
        EXPECT_FALSE(IsColorProfileValid(stale, &valid));
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
    }
}

TEST_F(ColourTest, ColourDirectory) {
    const DWORD needed = sizeof kColourDir;
    DWORD size = 0;
    SetLastError(0xdeadbeef);
    // With no buffer and size 0 the call is a size query: it fails, but stores the bytes needed.
    EXPECT_FALSE(GetColorDirectoryW(nullptr, nullptr, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
    EXPECT_EQ(size, needed);

    WCHAR buffer[MAX_PATH];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    // Two bytes less is one character short, with room for the path but not for its terminator.
    size = needed - 2;
    EXPECT_FALSE(GetColorDirectoryW(nullptr, buffer, &size));
    EXPECT_EQ(size, needed);
    EXPECT_EQ(buffer[0], u'#');  // nothing written

    size = needed;
    ASSERT_TRUE(GetColorDirectoryW(nullptr, buffer, &size));
    EXPECT_EQ(std::u16string(buffer), kColourDir);
    EXPECT_EQ(size, needed);

    EXPECT_FALSE(GetColorDirectoryW(nullptr, buffer, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
    // The buffer is large enough, so only the name of another machine can cause the refusal.
    size = sizeof buffer;
    EXPECT_FALSE(GetColorDirectoryW(u"\\\\OTHER", buffer, &size));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_NOT_SUPPORTED));
    // The directory exists in a fresh root.
    EXPECT_TRUE(std::filesystem::is_directory(winplat::HostPath(kColourDir)));
}

}  // namespace
