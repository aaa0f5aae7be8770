// File handles and file operations by name: dispositions, share modes,
// access rights, attributes, errors, the old _l functions and file faults.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "support/temp_root.h"
#include "windows.h"
#include "winplat_test.h"

namespace {

constexpr DWORD kSentinel = 0xdeadbeef;

class FilesTest : public tqtest::RootTest {
protected:
    // Fault settings and the write budget live outside the fixture object, so a test that stops
    // early at an ASSERT could leave one armed for the next test. The handle count at the end
    // obliges a test to close whatever it opens.
    void TearDown() override {
        winplat::FailFileOpAt(winplat::FileOp::Open, 0);
        winplat::FailFileOpAt(winplat::FileOp::Write, 0);
        winplat::SetFileWriteBudget(0);
        EXPECT_EQ(winplat::OpenFileHandles(), 0u) << "handles left open";
    }
    std::string Host(const char* rel) const { return root_.host(rel); }
    void Seed(const char* rel, const std::string& bytes) {
        tqtest::WriteHostFile(Host(rel), bytes);
    }
    // Asks through GetFileAttributesW, which sets last error when the name is missing. Callers
    // must therefore read GetLastError before they call this.
    bool Exists(const char* rel) const {
        return GetFileAttributesW(Wide(rel).c_str()) != INVALID_FILE_ATTRIBUTES;
    }
    // The first two characters, "c/", are skipped and replaced by "C:\", and later slashes turn
    // into backslashes: "c/_keslc/f.bin" becomes C:\_keslc\f.bin. Bytes are widened one by one, so
    // names have to be ASCII; a UTF-8 "é" would come out as two characters.
    static std::u16string Wide(const char* rel) {
        std::u16string w = u"C:\\";
        for (const char* p = rel + 2; *p; ++p) w += *p == '/' ? u'\\' : static_cast<char16_t>(*p);
        return w;
    }
};

// Passes no security attributes and no template file. A share value of 0 makes the handle
// exclusive, which is what most tests here use.
HANDLE Open(const char16_t* path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
    return CreateFileW(path, access, share, nullptr, disposition, flags, nullptr);
}

// CREATE_NEW, OPEN_EXISTING and TRUNCATE_EXISTING leave last error untouched on success, whereas
// CREATE_ALWAYS and OPEN_ALWAYS set it either way. With "old" in place, CREATE_ALWAYS opens,
// reports ERROR_ALREADY_EXISTS and leaves an empty file, so a nonzero last error alone does not
// mean failure. TRUNCATE_EXISTING also needs write access: with GENERIC_READ it is refused and
// "old" survives.
TEST_F(FilesTest, DispositionsCreateOpenAndTruncate) {
    struct Case {
        DWORD disposition;
        bool existsBefore;
        DWORD access;
        bool opens;
        DWORD error;                // last error after the call
        const char* contentsAfter;  // nullptr: no file
    } cases[] = {
        {CREATE_NEW, false, GENERIC_WRITE, true, kSentinel, ""},
        {CREATE_NEW, true, GENERIC_WRITE, false, ERROR_FILE_EXISTS, "old"},
        {CREATE_ALWAYS, false, GENERIC_WRITE, true, NO_ERROR, ""},
        {CREATE_ALWAYS, true, GENERIC_WRITE, true, ERROR_ALREADY_EXISTS, ""},
        {OPEN_EXISTING, false, GENERIC_READ, false, ERROR_FILE_NOT_FOUND, nullptr},
        {OPEN_EXISTING, true, GENERIC_READ, true, kSentinel, "old"},
        {OPEN_ALWAYS, false, GENERIC_READ, true, NO_ERROR, ""},
        {OPEN_ALWAYS, true, GENERIC_READ, true, ERROR_ALREADY_EXISTS, "old"},
        {TRUNCATE_EXISTING, false, GENERIC_WRITE, false, ERROR_FILE_NOT_FOUND, nullptr},
        {TRUNCATE_EXISTING, true, GENERIC_WRITE, true, kSentinel, ""},
        {TRUNCATE_EXISTING, true, GENERIC_READ, false, ERROR_INVALID_PARAMETER, "old"},
        {0, true, GENERIC_READ, false, ERROR_INVALID_PARAMETER, "old"},
    };
    for (const auto& c : cases) {
        ::testing::Message where;
        where << "disposition " << c.disposition << " existing " << c.existsBefore;
        // Clears what the row before left behind. The result is ignored because there may be
        // nothing to remove, as in the first row.
        std::remove(Host("c/_keslc/f.bin").c_str());
        if (c.existsBefore) Seed("c/_keslc/f.bin", "old");
        SetLastError(kSentinel);
        HANDLE h = Open(u"C:\\_keslc\\f.bin", c.access, 0, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << where;
        // Read ahead of CloseHandle and Exists, since both can change last error.
        EXPECT_EQ(GetLastError(), c.error) << where;
        if (h != INVALID_HANDLE_VALUE) {
            EXPECT_TRUE(CloseHandle(h));
        }
        EXPECT_EQ(Exists("c/_keslc/f.bin"), c.contentsAfter != nullptr) << where;
        if (c.contentsAfter) {
            EXPECT_EQ(tqtest::ReadHostFile(Host("c/_keslc/f.bin")), c.contentsAfter) << where;
        }
    }
}

// Separates a missing last name from a missing folder above it: the first gives
// ERROR_FILE_NOT_FOUND, the second ERROR_PATH_NOT_FOUND. A folder that exists but is opened like a
// file gives ERROR_ACCESS_DENIED.
TEST_F(FilesTest, MissingFolderAndBadNamesGiveTheirErrors) {
    struct Case {
        const char16_t* path;
        DWORD error;
    } cases[] = {
        {u"C:\\_keslc\\missing.txt", ERROR_FILE_NOT_FOUND},
        {u"C:\\nofolder\\missing.txt", ERROR_PATH_NOT_FOUND},
        {u"C:\\_keslc\\bad?name", ERROR_INVALID_NAME},
        {u"C:\\_keslc", ERROR_ACCESS_DENIED},
        {u"", ERROR_PATH_NOT_FOUND},
    };
    for (const auto& c : cases) {
        SetLastError(kSentinel);
        EXPECT_EQ(Open(c.path, GENERIC_READ, 0, OPEN_EXISTING), INVALID_HANDLE_VALUE);
        EXPECT_EQ(GetLastError(), c.error) << winplat::HostPath(c.path);
    }
    // Creating does not make missing parent folders either, so CREATE_NEW fails with the path
    // error rather than the file error.
    SetLastError(kSentinel);
    EXPECT_EQ(Open(u"C:\\nofolder\\new.txt", GENERIC_WRITE, 0, CREATE_NEW), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_PATH_NOT_FOUND));
}

TEST_F(FilesTest, NamesResolveWithoutRegardToCase) {
    Seed("c/_keslc/Mixed.INI", "x");
    // Drive letter, folder and file name all differ in case from the seeded path, so each part has
    // to be matched without regard to case.
    HANDLE h = Open(u"c:\\_KESLC\\mixed.ini", GENERIC_READ, 0, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buf[4] = {};
    DWORD got = 0;
    EXPECT_TRUE(ReadFile(h, buf, 4, &got, nullptr));
    // Four bytes are asked for and one arrives, which ties the handle to the seeded one-byte file.
    EXPECT_EQ(got, 1u);
    CloseHandle(h);
}

TEST_F(FilesTest, PositionedReadsAndWritesStartAtTheirOffset) {
    Seed("c/_keslc/at.bin", "0123456789");
    HANDLE h = Open(u"C:\\_keslc\\at.bin", GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // The file holds ten bytes, so a read of 4 at offset 8 gives the two that are left, "89".
    // Starting at the end (10) or past it (40) still succeeds, with a count of 0.
    struct Case {
        DWORD offset, ask, got;
        std::string bytes;
    } cases[] = {{6, 3, 3, "678"}, {8, 4, 2, "89"}, {10, 2, 0, ""}, {40, 2, 0, ""}};
    for (const Case& c : cases) {
        OVERLAPPED at{};
        at.Offset = c.offset;
        char buf[8] = {};
        // Starts at a value no row expects, so a count of 0 shows that the call stored it.
        DWORD got = 99;
        EXPECT_TRUE(ReadFile(h, buf, c.ask, &got, &at)) << c.offset;
        EXPECT_EQ(got, c.got) << c.offset;
        EXPECT_EQ(std::string(buf, got), c.bytes) << c.offset;
    }
    // The file pointer stays behind the bytes moved.
    OVERLAPPED at{};
    // This read takes "23" at offsets 2 and 3 and leaves the file pointer at 4. The plain read
    // after it, which has no offset of its own, therefore gets "45".
    at.Offset = 2;
    char buf[2] = {};
    DWORD got = 0;
    ASSERT_TRUE(ReadFile(h, buf, 2, &got, &at));
    ASSERT_TRUE(ReadFile(h, buf, 2, &got, nullptr));
    EXPECT_EQ(std::string(buf, 2), "45");
    // A positioned write replaces bytes in place: "ab" covers "01" and the other eight bytes stay
    // as they were.
    at.Offset = 0;
    DWORD wrote = 0;
    EXPECT_TRUE(WriteFile(h, "ab", 2, &wrote, &at));
    EXPECT_EQ(wrote, 2u);
    CloseHandle(h);
    EXPECT_EQ(tqtest::ReadHostFile(Host("c/_keslc/at.bin")), "ab23456789");
}

// The check runs both ways: the second handle's access must be allowed by the first's share mode,
// and the first's access by the second's. In the row R/SR then W/SR|SW the second shares enough,
// but the first does not share writing, so the open is refused.
TEST_F(FilesTest, ShareModesAreEnforcedBetweenHandles) {
    constexpr DWORD R = GENERIC_READ, W = GENERIC_WRITE;
    constexpr DWORD SR = FILE_SHARE_READ, SW = FILE_SHARE_WRITE;
    struct Case {
        DWORD access1, share1, access2, share2;
        bool secondOpens;
    } cases[] = {
        {R, SR, R, SR, true},       {R, 0, R, SR, false},
        {R, SR, W, SR | SW, false}, {R, SR | SW, W, SR | SW, true},
        {W, SR, R, SR, false},  // the second must share the first's write
        {W, SR, R, SR | SW, true},  {R | W, 0, R, SR | SW, false},
        {0, 0, R, SR, true},  // no access: no conflict with others' sharing
    };
    Seed("c/_keslc/s.bin", "data");
    for (const auto& c : cases) {
        HANDLE a = Open(u"C:\\_keslc\\s.bin", c.access1, c.share1, OPEN_EXISTING);
        ASSERT_NE(a, INVALID_HANDLE_VALUE);
        SetLastError(kSentinel);
        HANDLE b = Open(u"C:\\_keslc\\s.bin", c.access2, c.share2, OPEN_EXISTING);
        EXPECT_EQ(b != INVALID_HANDLE_VALUE, c.secondOpens)
            << c.access1 << "/" << c.share1 << " then " << c.access2 << "/" << c.share2;
        if (b != INVALID_HANDLE_VALUE)
            CloseHandle(b);
        else
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        // The rows share one file, so this handle must be gone before the next row or its share
        // mode would decide that row too.
        CloseHandle(a);
    }
}

// The right to read or write is fixed when the handle is opened and is checked again at each
// operation, whatever other handles to the same file may do.
TEST_F(FilesTest, AccessRightsAreEnforcedOnReadAndWrite) {
    Seed("c/_keslc/a.bin", "abc");
    char buf[8];
    // Nonzero at first, so the 0 checked after the refused write shows that a failing call still
    // clears the count.
    DWORD n = 99;
    // Both handles share reading and writing. Without that the second open would meet a sharing
    // violation and the access checks would never be reached.
    HANDLE r =
        Open(u"C:\\_keslc\\a.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    HANDLE w = Open(u"C:\\_keslc\\a.bin", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    OPEN_EXISTING);
    SetLastError(kSentinel);
    EXPECT_FALSE(WriteFile(r, "x", 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(n, 0u);
    SetLastError(kSentinel);
    EXPECT_FALSE(ReadFile(w, buf, 1, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    SetLastError(kSentinel);
    // Moving the end of file changes the file, so it needs write access just as WriteFile does.
    EXPECT_FALSE(SetEndOfFile(r));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(WriteFile(w, "XY", 2, &n, nullptr));
    EXPECT_EQ(n, 2u);
    EXPECT_TRUE(FlushFileBuffers(w));
    // Each handle has its own file pointer: the write through w moved w to 2, while r still starts
    // at 0. Eight bytes are asked for and the three present come back, "XY" over "abc" giving
    // "XYc".
    EXPECT_TRUE(ReadFile(r, buf, 8, &n, nullptr));
    EXPECT_EQ(std::string(buf, n), "XYc");
    EXPECT_TRUE(ReadFile(r, buf, 8, &n, nullptr)) << "end of file is not an error";
    EXPECT_EQ(n, 0u);
    CloseHandle(r);
    CloseHandle(w);
}

// The rows run on one handle and build on each other. From the start, 4 puts the pointer at 4,
// then 2 more from the current place gives 6, and -3 from the end of ten bytes gives 7. Reordering
// the rows would change the results of those that use FILE_CURRENT.
TEST_F(FilesTest, FilePointerSizeAndEndOfFile) {
    HANDLE h = Open(u"C:\\_keslc\\p.bin", GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    DWORD n;
    WriteFile(h, "0123456789", 10, &n, nullptr);
    struct Case {
        LONG distance;
        bool useHigh;
        LONG high;
        DWORD method;
        DWORD result;
        LONG highAfter;
        DWORD error;
    } cases[] = {
        {4, false, 0, FILE_BEGIN, 4, 0, kSentinel},
        {2, false, 0, FILE_CURRENT, 6, 0, kSentinel},
        {-3, false, 0, FILE_END, 7, 0, kSentinel},
        {-20, false, 0, FILE_CURRENT, INVALID_SET_FILE_POINTER, 0, ERROR_NEGATIVE_SEEK},
        {-20, false, 0, FILE_END, INVALID_SET_FILE_POINTER, 0, ERROR_NEGATIVE_SEEK},
        {-1, true, -1, FILE_END, 9, 0, kSentinel},  // -1 as a 64-bit distance
        {0, true, 1, FILE_BEGIN, 0, 1, kSentinel},  // 4 GiB
        {-1, true, 0, FILE_BEGIN, INVALID_SET_FILE_POINTER, 0, NO_ERROR},  // 0xFFFFFFFF is valid
        {0, false, 0, 7, INVALID_SET_FILE_POINTER, 0, ERROR_INVALID_PARAMETER},
    };
    // The position as one 64-bit value, read without moving it.
    auto position = [h] {
        // The high half is an input as well as an output. It has to be 0 here, or the call would
        // move the pointer by a multiple of 4 GiB instead of reading it.
        LONG high = 0;
        DWORD low = SetFilePointer(h, 0, &high, FILE_CURRENT);
        // The low half is unsigned, so it joins without sign extension: high 1 and low 0 give
        // 4294967296, and high 0 with low 0xFFFFFFFF stays positive.
        return (static_cast<int64_t>(high) << 32) | low;
    };
    for (const auto& c : cases) {
        LONG high = c.high;
        // Taken before the sentinel is planted, because position() calls SetFilePointer itself and
        // that sets last error when the pointer stands at 0xFFFFFFFF.
        int64_t before = position();
        SetLastError(kSentinel);
        DWORD at = SetFilePointer(h, c.distance, c.useHigh ? &high : nullptr, c.method);
        EXPECT_EQ(at, c.result) << c.distance << " method " << c.method;
        EXPECT_EQ(GetLastError(), c.error) << c.distance;
        // INVALID_SET_FILE_POINTER is also the low half of a legal position. Last error tells the
        // two apart: NO_ERROR means the move worked, so that row is left out of the check that the
        // pointer stayed put.
        if (at == INVALID_SET_FILE_POINTER && c.error != NO_ERROR) {
            EXPECT_EQ(position(), before)
                << "a failed move leaves the pointer, method " << c.method;
        }
        if (c.useHigh && c.error != NO_ERROR) {
            EXPECT_EQ(high, c.highAfter);
        }
    }
    // Preset to 7 so that the 0 must come from the call. The size is still 10 although the pointer
    // went as far as 4 GiB, since moving it does not grow the file.
    DWORD high = 7;
    EXPECT_EQ(GetFileSize(h, &high), 10u);
    EXPECT_EQ(high, 0u);
    // SetEndOfFile cuts at the file pointer, so the pointer goes to 4 first and "0123" remains.
    SetFilePointer(h, 4, nullptr, FILE_BEGIN);
    EXPECT_TRUE(SetEndOfFile(h));
    EXPECT_EQ(GetFileSize(h, nullptr), 4u);
    CloseHandle(h);
    EXPECT_EQ(tqtest::ReadHostFile(Host("c/_keslc/p.bin")), "0123");
}

TEST_F(FilesTest, InvalidHandlesFail) {
    // Handles of this layer are multiples of 4, as handles_test.cpp checks. 0x7777 is odd, so it
    // cannot match a live one.
    HANDLE bogus = reinterpret_cast<HANDLE>(0x7777);
    DWORD n;
    char buf[1];
    // The calls run while the table is being filled in; the loop below just reports the results.
    struct Case {
        const char* name;
        bool failed;
    } cases[] = {
        {"ReadFile", !ReadFile(bogus, buf, 1, &n, nullptr)},
        {"WriteFile", !WriteFile(bogus, buf, 1, &n, nullptr)},
        {"SetFilePointer",
         SetFilePointer(bogus, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER},
        {"GetFileSize", GetFileSize(bogus, nullptr) == INVALID_FILE_SIZE},
        {"CloseHandle", !CloseHandle(bogus)},
        {"CloseHandle(INVALID)", !CloseHandle(INVALID_HANDLE_VALUE)},
    };
    for (const auto& c : cases) EXPECT_TRUE(c.failed) << c.name;
    SetLastError(kSentinel);
    HANDLE h = Open(u"C:\\_keslc\\c.bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
    EXPECT_TRUE(CloseHandle(h));
    // The value is dead after the first close, and the second close must say so instead of
    // succeeding or reaching some other handle.
    EXPECT_FALSE(CloseHandle(h)) << "closed twice";
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_HANDLE));
}

// Whether a thread of this process is asleep (blocked in a system call).
bool ThreadSleeps(DWORD tid) {
    // The id is looked up as a Linux thread id, so this works because GetCurrentThreadId returns
    // the kernel's number for the thread.
    std::string stat = tqtest::ReadHostFile("/proc/self/task/" + std::to_string(tid) + "/stat");
    // The thread's name stands in parentheses and may itself contain spaces or a ')', so the
    // search runs from the end.
    size_t paren = stat.rfind(')');
    // The state letter follows the last ')' and a space, as in "12 (name) S 1", where it is two
    // places on. Text that is cut short counts as not asleep.
    return paren != std::string::npos && paren + 2 < stat.size() && stat[paren + 2] == 'S';
}

// A read in progress on another thread finishes on its file when the handle
// is closed under it: the file lives until the read is done.
TEST_F(FilesTest, CloseDuringAReadLeavesTheReadItsFile) {
    // A read on an empty FIFO blocks until bytes arrive, which a regular file would not do. That
    // holds the read open long enough to close the handle under it.
    std::string fifo = Host("c/_keslc/pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // On Linux, opening a FIFO for both reading and writing does not wait for a partner. It also
    // keeps a writer present, so the open below does not block and the read does not see end of
    // file.
    int writer = ::open(fifo.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    HANDLE h =
        Open(u"C:\\_keslc\\pipe", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    // Zero means that the reader has not started yet. The wait below goes on until the id is
    // published and that thread sleeps, or until the read has ended early.
    std::atomic<DWORD> readerId{0};
    std::atomic<bool> finished{false};
    char buf[2] = {};
    DWORD got = 0;
    BOOL ok = FALSE;
    std::thread reader([&] {
        readerId = GetCurrentThreadId();
        // ok, got and buf are plain variables; they are looked at after join, which makes the
        // reader's writes visible here.
        ok = ReadFile(h, buf, 2, &got, nullptr);
        finished = true;
    });
    while (!finished && (!readerId || !ThreadSleeps(readerId))) std::this_thread::yield();
    // No byte has been written yet, so a close that waited for the read to end would hang the test
    // here.
    EXPECT_TRUE(CloseHandle(h));
    // The read asks for two bytes, and the host may hand over the first alone. The call then has
    // to read again from a file whose handle is already closed.
    EXPECT_EQ(::write(writer, "a", 1), 1);
    EXPECT_EQ(::write(writer, "b", 1), 1);
    reader.join();
    ::close(writer);
    EXPECT_TRUE(ok);
    EXPECT_EQ(std::string(buf, got), "ab");
}

TEST_F(FilesTest, OpenFilesCannotBeDeletedAndDeleteOnCloseRemoves) {
    Seed("c/_keslc/d.bin", "x");
    // The share mode allows reading and writing but not deleting, hence the sharing violation
    // while the handle is open.
    HANDLE h =
        Open(u"C:\\_keslc\\d.bin", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING);
    SetLastError(kSentinel);
    EXPECT_FALSE(DeleteFileW(u"C:\\_keslc\\d.bin"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(h);
    EXPECT_TRUE(DeleteFileW(u"c:\\_KESLC\\D.BIN"));
    EXPECT_FALSE(Exists("c/_keslc/d.bin"));

    // The first row relies on d.bin having just been deleted above.
    struct Case {
        const char16_t* path;
        DWORD error;
    } missing[] = {
        {u"C:\\_keslc\\d.bin", ERROR_FILE_NOT_FOUND},
        {u"C:\\none\\d.bin", ERROR_PATH_NOT_FOUND},
        {u"C:\\_keslc", ERROR_ACCESS_DENIED},
    };
    for (const auto& c : missing) {
        SetLastError(kSentinel);
        EXPECT_FALSE(DeleteFileW(c.path));
        EXPECT_EQ(GetLastError(), c.error);
    }

    // The file is visible under its name while the handle is open, and closing the handle removes
    // it without a DeleteFileW call.
    HANDLE t = Open(u"C:\\_keslc\\t.tmp", GENERIC_WRITE, 0, CREATE_NEW, FILE_FLAG_DELETE_ON_CLOSE);
    ASSERT_NE(t, INVALID_HANDLE_VALUE);
    EXPECT_TRUE(Exists("c/_keslc/t.tmp"));
    CloseHandle(t);
    EXPECT_FALSE(Exists("c/_keslc/t.tmp"));
}

TEST_F(FilesTest, ReadOnlyAttributeBlocksWritesAndDeletes) {
    Seed("c/_keslc/ro.txt", "keep");
    const char16_t* path = u"C:\\_keslc\\ro.txt";
    // A file with no attribute set reports FILE_ATTRIBUTE_NORMAL, not 0.
    EXPECT_EQ(GetFileAttributesW(path), static_cast<DWORD>(FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(SetFileAttributesW(path, FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(GetFileAttributesW(path), static_cast<DWORD>(FILE_ATTRIBUTE_READONLY));
    // What counts is whether the open could change the file. CREATE_ALWAYS is refused even with
    // GENERIC_READ, because it would empty the file.
    struct Case {
        DWORD access;
        DWORD disposition;
        bool opens;
    } cases[] = {
        {GENERIC_READ, OPEN_EXISTING, true},
        {GENERIC_WRITE, OPEN_EXISTING, false},
        {GENERIC_READ, CREATE_ALWAYS, false},
        {GENERIC_WRITE, TRUNCATE_EXISTING, false},
    };
    for (const auto& c : cases) {
        SetLastError(kSentinel);
        HANDLE h = Open(path, c.access, 0, c.disposition);
        EXPECT_EQ(h != INVALID_HANDLE_VALUE, c.opens) << c.access << " " << c.disposition;
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        else
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    }
    SetLastError(kSentinel);
    EXPECT_FALSE(DeleteFileW(path));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    // Shows that none of the refused opens cut the file before failing.
    EXPECT_EQ(tqtest::ReadHostFile(Host("c/_keslc/ro.txt")), "keep");
    // Setting the normal attribute takes read-only off again; until then the delete is refused.
    EXPECT_TRUE(SetFileAttributesW(path, FILE_ATTRIBUTE_NORMAL));
    EXPECT_TRUE(DeleteFileW(path));
    SetLastError(kSentinel);
    EXPECT_EQ(GetFileAttributesW(path), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// The second step needs the folder made by the first and names it in another case, so it must be
// found as already existing.
TEST_F(FilesTest, DirectoriesCreateAndRemove) {
    struct Step {
        const char16_t* path;
        bool ok;
        DWORD error;
    } steps[] = {
        {u"C:\\_keslc\\sub", true, kSentinel},
        {u"C:\\_KESLC\\SUB", false, ERROR_ALREADY_EXISTS},
        {u"C:\\none\\sub", false, ERROR_PATH_NOT_FOUND},
    };
    for (const auto& s : steps) {
        SetLastError(kSentinel);
        EXPECT_EQ(CreateDirectoryW(s.path, nullptr), s.ok) << winplat::HostPath(s.path);
        EXPECT_EQ(GetLastError(), s.error) << winplat::HostPath(s.path);
    }
    EXPECT_EQ(GetFileAttributesW(u"C:\\_keslc\\sub"), static_cast<DWORD>(FILE_ATTRIBUTE_DIRECTORY));
    // The file serves two checks: it keeps its folder from being removed, and it is itself refused
    // by RemoveDirectoryW because it is not a folder.
    Seed("c/_keslc/sub/f", "x");
    EXPECT_FALSE(RemoveDirectoryW(u"C:\\_keslc\\sub"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIR_NOT_EMPTY));
    EXPECT_FALSE(RemoveDirectoryW(u"C:\\_keslc\\sub\\f"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DIRECTORY));
    EXPECT_TRUE(DeleteFileW(u"C:\\_keslc\\sub\\f"));
    EXPECT_TRUE(RemoveDirectoryW(u"C:\\_keslc\\sub"));
    EXPECT_FALSE(RemoveDirectoryW(u"C:\\_keslc\\sub"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

// The rows depend on their order. The first makes copy.txt, which a later row uses as an existing
// target, and the last takes src.txt away, so no row that needs it can follow. An existing target
// gives ERROR_FILE_EXISTS for a copy but ERROR_ALREADY_EXISTS for a move.
TEST_F(FilesTest, CopyAndMove) {
    Seed("c/_keslc/src.txt", "payload");
    Seed("c/_keslc/other.txt", "other");
    struct Case {
        const char* name;
        bool move;
        const char16_t* to;
        BOOL failIfExists;
        DWORD error;  // kSentinel: succeeds
    } cases[] = {
        {"copy new", false, u"C:\\_keslc\\copy.txt", TRUE, kSentinel},
        {"copy onto existing, fail", false, u"C:\\_keslc\\other.txt", TRUE, ERROR_FILE_EXISTS},
        {"copy onto existing", false, u"C:\\_keslc\\other.txt", FALSE, kSentinel},
        {"copy into missing folder", false, u"C:\\none\\x.txt", FALSE, ERROR_PATH_NOT_FOUND},
        {"move onto existing", true, u"C:\\_keslc\\copy.txt", FALSE, ERROR_ALREADY_EXISTS},
        {"move", true, u"C:\\_keslc\\moved.txt", FALSE, kSentinel},
    };
    for (const auto& c : cases) {
        SetLastError(kSentinel);
        BOOL ok = c.move ? MoveFileW(u"C:\\_keslc\\src.txt", c.to)
                         : CopyFileW(u"C:\\_keslc\\src.txt", c.to, c.failIfExists);
        EXPECT_EQ(ok, c.error == kSentinel) << c.name;
        EXPECT_EQ(GetLastError(), c.error) << c.name;
    }
    EXPECT_EQ(tqtest::ReadHostFile(Host("c/_keslc/copy.txt")), "payload");
    // Held "other" at first, so this shows that the copy without failIfExists replaced the
    // contents.
    EXPECT_EQ(tqtest::ReadHostFile(Host("c/_keslc/other.txt")), "payload");
    EXPECT_EQ(tqtest::ReadHostFile(Host("c/_keslc/moved.txt")), "payload");
    EXPECT_FALSE(Exists("c/_keslc/src.txt"));
    SetLastError(kSentinel);
    EXPECT_FALSE(CopyFileW(u"C:\\_keslc\\src.txt", u"C:\\_keslc\\x.txt", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));

    // Opened with share mode 0, so the copy cannot read the source and the move cannot rename it.
    HANDLE h = Open(u"C:\\_keslc\\moved.txt", GENERIC_WRITE, 0, OPEN_EXISTING);
    SetLastError(kSentinel);
    EXPECT_FALSE(CopyFileW(u"C:\\_keslc\\moved.txt", u"C:\\_keslc\\y.txt", FALSE));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    EXPECT_FALSE(MoveFileW(u"C:\\_keslc\\moved.txt", u"C:\\_keslc\\y.txt"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    CloseHandle(h);
}

TEST_F(FilesTest, OldFileFunctionsTakeAnsiPathsAndOpenExistingOnly) {
    Seed("c/_keslc/caf\xc3\xa9.txt", "hello");  // "café", é is 0xE9 in code page 1252
    SetLastError(kSentinel);
    EXPECT_EQ(_lopen("C:\\_keslc\\missing.txt", OF_READ), HFILE_ERROR);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    HFILE f = _lopen("C:\\_keslc\\caf\xe9.txt", OF_READWRITE);
    ASSERT_NE(f, HFILE_ERROR);
    char buf[16];
    EXPECT_EQ(_lread(f, buf, 16), 5u);
    EXPECT_EQ(std::string(buf, 5), "hello");
    // Traces the pointer: reading left it at 5, this sets it to 1, and writing "EL" takes it to 3.
    // The write of zero bytes then cuts the file there, so "hello" ends as "hEL".
    EXPECT_EQ(_llseek(f, 1, FILE_BEGIN), 1);
    EXPECT_EQ(_lwrite(f, "EL", 2), 2u);
    EXPECT_EQ(_llseek(f, 0, FILE_CURRENT), 3);
    EXPECT_EQ(_lwrite(f, "", 0), 0u) << "zero bytes cut the file";
    EXPECT_EQ(_llseek(f, -10, FILE_CURRENT), HFILE_ERROR);
    EXPECT_EQ(_lclose(f), 0);
    EXPECT_EQ(_lclose(f), HFILE_ERROR);
    EXPECT_EQ(tqtest::ReadHostFile(Host("c/_keslc/caf\xc3\xa9.txt")), "hEL");

    HFILE r = _lopen("C:\\_keslc\\caf\xe9.txt", OF_READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(r, HFILE_ERROR);
    EXPECT_EQ(_lwrite(r, "x", 1), static_cast<UINT>(HFILE_ERROR)) << "opened for reading";
    // OF_SHARE_DENY_WRITE on the open handle refuses this one; the same path opened for reading
    // and writing earlier.
    EXPECT_EQ(_lopen("C:\\_keslc\\caf\xe9.txt", OF_WRITE), HFILE_ERROR) << "denied writers";
    _lclose(r);
}

TEST_F(FilesTest, InjectedFaultsAndWriteBudget) {
    // The count starts at 1, meaning the very next open. That one fails without leaving a file
    // behind, and the same open afterwards succeeds.
    winplat::FailFileOpAt(winplat::FileOp::Open, 1);
    SetLastError(kSentinel);
    EXPECT_EQ(Open(u"C:\\_keslc\\f.bin", GENERIC_WRITE, 0, CREATE_ALWAYS), INVALID_HANDLE_VALUE);
    EXPECT_NE(GetLastError(), kSentinel);
    EXPECT_FALSE(Exists("c/_keslc/f.bin"));

    HANDLE h = Open(u"C:\\_keslc\\f.bin", GENERIC_WRITE, 0, CREATE_ALWAYS);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_EQ(winplat::OpenFileHandles(), 1u);
    DWORD n;
    // Counts from here: "ab" is written, "cd" fails and "ef" is written. The failed write does not
    // move the file pointer, so "ef" lands directly after "ab".
    winplat::FailFileOpAt(winplat::FileOp::Write, 2);
    EXPECT_TRUE(WriteFile(h, "ab", 2, &n, nullptr));
    EXPECT_FALSE(WriteFile(h, "cd", 2, &n, nullptr));
    EXPECT_TRUE(WriteFile(h, "ef", 2, &n, nullptr));

    // Three bytes may still be written, and earlier writes do not count. "gh" uses two, so of
    // "ijk" just "i" fits: the call fails but reports a count of 1, and the file ends as
    // "abefghi".
    winplat::SetFileWriteBudget(3);
    EXPECT_TRUE(WriteFile(h, "gh", 2, &n, nullptr));
    SetLastError(kSentinel);
    EXPECT_FALSE(WriteFile(h, "ijk", 3, &n, nullptr));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_DISK_FULL));
    EXPECT_EQ(n, 1u) << "what fits is written";
    CloseHandle(h);
    EXPECT_EQ(tqtest::ReadHostFile(Host("c/_keslc/f.bin")), "abefghi");
}

TEST_F(FilesTest, EachKindOfOperationCanBeMadeToFail) {
    Seed("c/_keslc/f.bin", "abc");
    const char16_t* path = u"C:\\_keslc\\f.bin";
    HANDLE h = Open(path, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    char buf[4];
    DWORD n;
    struct Case {
        winplat::FileOp op;
        DWORD error;
        // Returns true when the operation succeeds. The lambdas hold h, buf and n by reference, so
        // they must run while the handle is open.
        std::function<bool()> call;
    } cases[] = {
        {winplat::FileOp::Read, ERROR_READ_FAULT,
         [&] { return ReadFile(h, buf, 1, &n, nullptr) != 0; }},
        {winplat::FileOp::Write, ERROR_WRITE_FAULT,
         [&] { return WriteFile(h, "x", 1, &n, nullptr) != 0; }},
        {winplat::FileOp::Seek, ERROR_SEEK,
         [&] { return SetFilePointer(h, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER; }},
    };
    for (const auto& c : cases) {
        winplat::FailFileOpAt(c.op, 1);
        SetLastError(kSentinel);
        EXPECT_FALSE(c.call()) << static_cast<int>(c.op);
        EXPECT_EQ(GetLastError(), c.error) << static_cast<int>(c.op);
        // The same call on the same handle works straight after the fault, so a fault is used up
        // once and does not spoil the handle.
        EXPECT_TRUE(c.call()) << "only the nth fails";
    }
    // Closed before the delete, since an open handle would give a sharing violation instead of the
    // injected error.
    CloseHandle(h);
    winplat::FailFileOpAt(winplat::FileOp::Delete, 1);
    SetLastError(kSentinel);
    EXPECT_FALSE(DeleteFileW(path));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_TRUE(Exists("c/_keslc/f.bin"));
    EXPECT_TRUE(DeleteFileW(path));
}

}  // namespace
