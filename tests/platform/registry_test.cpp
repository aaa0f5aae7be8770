/*
 * Runs the registry calls against a registry kept in a text file, registry.txt, under the current
 * root. The tests cover statuses and sizes, access rights, deletion, what the file preserves,
 * damaged files and injected faults. Fixture helpers create keys and write and read values, and a
 * key they return is the caller's to close. Switching to another root and back makes the registry
 * load from its file again, which is how tests tell stored data from data in memory. The computer
 * name, the user name and the faults are process-wide, so tests that change them reset them.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <thread>
#include <vector>

#include "support/temp_root.h"
#include "windows.h"
#include "winplat_test.h"

namespace {

// Stands in outputs and the last error before a call, to show whether the call wrote them.
constexpr DWORD kSentinel = 0xdeadbeef;

class RegistryTest : public tqtest::RootTest {
protected:
    // Opens or creates the key with the given rights, all of them by default. On failure the test
    // is marked failed and null comes back. The caller closes the key.
    HKEY Create(HKEY parent, const char16_t* sub, REGSAM sam = KEY_ALL_ACCESS) {
        HKEY key = nullptr;
        EXPECT_EQ(RegCreateKeyExW(parent, sub, 0, nullptr, 0, sam, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        return key;
    }
    // The size is in bytes and includes the terminator: "abc" is (3 + 1) * 2 = 8. A null name sets
    // the key's default value.
    void SetString(HKEY key, const char16_t* name, const std::u16string& text) {
        ASSERT_EQ(RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                                 static_cast<DWORD>((text.size() + 1) * 2)),
                  ERROR_SUCCESS);
    }
    // Returns the status instead of checking it, because some callers expect a refusal.
    LSTATUS QueryDword(HKEY key, const char16_t* name, DWORD* out) {
        DWORD cb = 4;
        return RegQueryValueExW(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(out), &cb);
    }
};

TEST_F(RegistryTest, QueryValueStatusesAndSizes) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test");
    SetString(key, u"Text", u"abc");
    DWORD d = 0x01020304;
    ASSERT_EQ(RegSetValueExW(key, u"Number", 0, REG_DWORD, reinterpret_cast<BYTE*>(&d), 4),
              ERROR_SUCCESS);
    // A value may be empty: a null pointer is accepted when the length is 0.
    ASSERT_EQ(RegSetValueExW(key, u"Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);

    // "abc" takes 8 bytes with its terminator. Asking without a buffer succeeds and reports 8; a
    // buffer of 7 gives ERROR_MORE_DATA, still reports 8 and is left untouched. Names match
    // without regard to case. For a missing value, neither the size nor the type is written.
    struct Case {
        const char16_t* name;
        bool withData;
        DWORD room;
        LSTATUS status;
        DWORD cb;     // size reported back
        DWORD type;   // type reported back (kSentinel: untouched)
        bool filled;  // the buffer received the data
    } cases[] = {
        {u"Text", false, 0, ERROR_SUCCESS, 8, REG_SZ, false},
        {u"Text", true, 8, ERROR_SUCCESS, 8, REG_SZ, true},
        {u"TEXT", true, 64, ERROR_SUCCESS, 8, REG_SZ, true},
        {u"Text", true, 7, ERROR_MORE_DATA, 8, REG_SZ, false},
        {u"Number", true, 4, ERROR_SUCCESS, 4, REG_DWORD, true},
        {u"Number", true, 3, ERROR_MORE_DATA, 4, REG_DWORD, false},
        {u"Empty", true, 0, ERROR_SUCCESS, 0, REG_BINARY, false},
        {u"Missing", true, 64, ERROR_FILE_NOT_FOUND, 64, kSentinel, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "case " << &c - cases);
        BYTE buf[64];
        // Neither stored value starts with 0xAA: the text begins with 0x61 and the number, lowest
        // byte first, with 0x04. The first byte therefore shows whether data arrived.
        std::memset(buf, 0xAA, sizeof buf);
        DWORD type = kSentinel, cb = c.room;
        EXPECT_EQ(RegQueryValueExW(key, c.name, nullptr, &type, c.withData ? buf : nullptr, &cb),
                  c.status);
        EXPECT_EQ(cb, c.cb);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(buf[0] != 0xAA, c.filled);
    }
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(RegistryTest, StringValuesAlwaysCarryTheirTerminator) {
    HKEY key = Create(HKEY_CURRENT_USER, u"Software\\Test");
    const char16_t text[] = u"abc";
    // Six bytes are the three letters without a terminator.
    ASSERT_EQ(RegSetValueExW(key, u"Bare", 0, REG_SZ, reinterpret_cast<const BYTE*>(text), 6),
              ERROR_SUCCESS);
    // The x's lie where the terminator should go. If just the six stored bytes came back, the
    // string would read "abcxx".
    char16_t out[8] = {u'x', u'x', u'x', u'x', u'x'};
    DWORD cb = sizeof out;
    ASSERT_EQ(RegQueryValueExW(key, u"bare", nullptr, nullptr, reinterpret_cast<BYTE*>(out), &cb),
              ERROR_SUCCESS);
    // Six bytes were stored and eight come back, so the terminator was added and is counted in the
    // size.
    EXPECT_EQ(cb, 8u);
    EXPECT_EQ(std::u16string(out), u"abc");
    RegCloseKey(key);
}

TEST_F(RegistryTest, CreateReportsDispositionAndFindsKeysWithoutRegardToCase) {
    // The cases build on each other, so their order matters. The first creates Maker on the way to
    // Product, so the third finds Maker already there; the second is the first path in other
    // letter case. The last shows that a backslash at the end is ignored.
    struct Case {
        const char16_t* sub;
        DWORD disposition;
    } cases[] = {
        {u"SOFTWARE\\Maker\\Product", REG_CREATED_NEW_KEY},
        {u"software\\MAKER\\product", REG_OPENED_EXISTING_KEY},
        {u"SOFTWARE\\Maker", REG_OPENED_EXISTING_KEY},
        {u"SOFTWARE\\Maker\\Other\\", REG_CREATED_NEW_KEY},
    };
    for (const auto& c : cases) {
        HKEY key = nullptr;
        DWORD disposition = kSentinel;
        EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, c.sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &key, &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, c.disposition);
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
    // Starts as something other than null, so the check below proves that a failed open clears it.
    HKEY key = reinterpret_cast<HKEY>(1);
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Missing", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(key, nullptr);
    EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, u"SOFTWARE\\Maker", 0, KEY_READ, &key),
              ERROR_FILE_NOT_FOUND)
        << "the hives are apart";
    ASSERT_EQ(RegOpenKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\MAKER\\PRODUCT", &key), ERROR_SUCCESS);
    RegCloseKey(key);
}

TEST_F(RegistryTest, AccessRightsOfTheOpenAreEnforced) {
    // Creates the sub-key Child, and with it Test, so the openChild column has an existing key to
    // find.
    HKEY setup = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test\\Child");
    RegCloseKey(setup);
    setup = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test");
    SetString(setup, u"Kept", u"x");
    RegCloseKey(setup);

    // One column for each operation tried through a key opened with sam. For remove,
    // ERROR_FILE_NOT_FOUND counts as being allowed: the right was there but the value was not.
    struct Case {
        REGSAM sam;
        LSTATUS query, set, remove, createNew, openChild;
    } cases[] = {
        {KEY_READ, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED, ERROR_ACCESS_DENIED,
         ERROR_SUCCESS},
        {KEY_SET_VALUE, ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_FILE_NOT_FOUND,
         ERROR_ACCESS_DENIED, ERROR_SUCCESS},
        {KEY_ALL_ACCESS, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_SUCCESS,
         ERROR_SUCCESS},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sam);
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test", 0, c.sam, &key),
                  ERROR_SUCCESS);
        DWORD d = 7, out = 0;
        EXPECT_EQ(QueryDword(key, u"Kept", &out), c.query);
        EXPECT_EQ(RegSetValueExW(key, u"New", 0, REG_DWORD, reinterpret_cast<BYTE*>(&d), 4), c.set);
        // The value never exists, so the status shows which check comes first: without the right
        // to set values the answer is ERROR_ACCESS_DENIED, not ERROR_FILE_NOT_FOUND.
        EXPECT_EQ(RegDeleteValueW(key, u"Absent"), c.remove);
        HKEY sub = nullptr;
        // Making a sub-key needs a right of its own, so KEY_SET_VALUE is not enough, although it
        // allows writing values.
        EXPECT_EQ(RegCreateKeyExW(key, u"Fresh", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr),
                  c.createNew);
        if (sub) RegCloseKey(sub);
        // Removes Fresh so that the next case has to create it again; left in place, it would just
        // be opened. The path goes through the hive, so the limited rights of key do not matter,
        // and the status is ignored as the key may not exist.
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Test\\Fresh");
        // The same call on an existing sub-key merely opens it, so it succeeds even without the
        // right to create.
        EXPECT_EQ(RegCreateKeyExW(key, u"child", 0, nullptr, 0, KEY_READ, nullptr, &sub, nullptr),
                  c.openChild);
        if (sub) RegCloseKey(sub);
        RegCloseKey(key);
    }
}

TEST_F(RegistryTest, DeleteValueAndKey) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Gone\\Leaf");
    SetString(key, u"Value", u"v");
    EXPECT_EQ(RegDeleteValueW(key, u"VALUE"), ERROR_SUCCESS);
    // With a null buffer this asks for the size alone, which is enough to learn whether the value
    // exists.
    DWORD cb = 0;
    EXPECT_EQ(RegQueryValueExW(key, u"Value", nullptr, nullptr, nullptr, &cb),
              ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(RegDeleteValueW(key, u"Value"), ERROR_FILE_NOT_FOUND);

    // Deleting does not reach down: a key with sub-keys stays until they are gone.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Gone"), ERROR_ACCESS_DENIED)
        << "has a sub-key";
    // The key is deleted while a handle to it is still open.
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"software\\gone\\leaf"), ERROR_SUCCESS);
    EXPECT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Gone\\Leaf"), ERROR_FILE_NOT_FOUND);
    // The open handle outlives its key. Using it reports ERROR_KEY_DELETED, but it is still a
    // valid handle and has to be closed.
    EXPECT_EQ(RegSetValueExW(key, u"Value", 0, REG_BINARY, nullptr, 0), ERROR_KEY_DELETED);
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    // A second close is refused, just like the made-up handle value on the next line.
    EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
}

TEST_F(RegistryTest, LastsInTheRootsFileAndSeesOtherProcesses) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Lasting");
    SetString(key, u"Name", u"kept");
    RegCloseKey(key);
    // The file has content as soon as the key is closed, without a separate step to save it.
    EXPECT_NE(tqtest::ReadHostFile(root_.host("registry.txt")), "");

    {
        tqtest::TempRoot other;  // another root has a registry of its own
        HKEY k = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Lasting", 0, KEY_READ, &k),
                  ERROR_FILE_NOT_FOUND);
    }
    // Creating the other TempRoot made it the current root, so this test's own root has to be set
    // again.
    winplat::SetRoot(root_.path());

    // The child shares the root's path but has its own memory, so what it writes can reach the
    // parent through the file alone.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        HKEY k = nullptr;
        DWORD d = 42;
        // The result goes back as the exit code, because a failed check in the child would be
        // recorded in the child's copy of the test program and lost.
        bool ok = RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Lasting", 0, nullptr, 0,
                                  KEY_WRITE, nullptr, &k, nullptr) == ERROR_SUCCESS &&
                  RegSetValueExW(k, u"FromChild", 0, REG_DWORD, reinterpret_cast<BYTE*>(&d), 4) ==
                      ERROR_SUCCESS;
        ::_exit(ok ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WIFEXITED comes first, as the exit status means nothing if a signal ended the child.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The parent has already used this registry, so finding the child's value shows that it picks
    // up changes to the file and does not rely on what it loaded before.
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Lasting", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD d = 0;
    EXPECT_EQ(QueryDword(key, u"FromChild", &d), ERROR_SUCCESS);
    EXPECT_EQ(d, 42u);
    char16_t text[16];
    DWORD cb = sizeof text;
    EXPECT_EQ(RegQueryValueExW(key, u"name", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &cb),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"kept");
    RegCloseKey(key);
}

TEST_F(RegistryTest, NamesWithSpecialCharactersSurviveTheFile) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\100% sure");
    // The name holds a line break, a percent sign with digits, a backslash and a space at the end,
    // all of which a line-based text file could garble. "%41" must come back as it is and not as
    // "A", and the backslash does not separate keys here.
    SetString(key, u"line\nbreak %41 \\ tail ", u"\u00e9t\u00e9");
    SetString(key, nullptr, u"default");
    RegCloseKey(key);
    // Both this and the return to the old root are needed; otherwise the checks could be answered
    // from memory and would prove nothing about the file.
    tqtest::TempRoot other;  // leaving the root and coming back re-reads the file
    winplat::SetRoot(root_.path());

    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"software\\100% SURE", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    char16_t text[16];
    DWORD cb = sizeof text;
    EXPECT_EQ(RegQueryValueExW(key, u"LINE\nBREAK %41 \\ TAIL ", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(text), &cb),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"\u00e9t\u00e9");
    cb = sizeof text;
    // An empty name reads the default value, which was stored above under a null name.
    EXPECT_EQ(RegQueryValueExW(key, u"", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &cb),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"default");
    RegCloseKey(key);
}

TEST_F(RegistryTest, DamagedFileIsReportedNotReplaced) {
    // The text lacks the heading line that a registry file starts with.
    tqtest::WriteHostFile(root_.host("registry.txt"), "not a registry\n");
    HKEY key = nullptr;
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_BADDB);
    // Creating a key would normally write the file. Here it stays byte for byte the same, so a
    // damaged registry can still be examined or repaired by hand.
    EXPECT_EQ(tqtest::ReadHostFile(root_.host("registry.txt")), "not a registry\n");
}

// A file line of one key nested the given number of levels below the hive.
std::string DeepKeyFile(size_t depth) {
    // A depth of 2 gives the heading and then "K HKEY_LOCAL_MACHINE\k\k", one line for the whole
    // chain of keys.
    std::string text = "winplat registry 1\nK HKEY_LOCAL_MACHINE";
    for (size_t i = 0; i < depth; i++) text += "\\k";
    return text + "\n";
}

// The path below the hive that matches DeepKeyFile: a depth of 3 gives "k\k\k", with no backslash
// at the start.
std::u16string DeepPath(size_t depth) {
    std::u16string path;
    for (size_t i = 0; i < depth; i++) path += i ? u"\\k" : u"k";
    return path;
}

// Keys nest at most 512 levels: a deeper file is damaged and left as it is,
// and neither loading, reloading nor rewriting a deep tree runs out of stack.
TEST_F(RegistryTest, KeyDepthIsLimitedTo512Levels) {
    // 512 and 513 are the two sides of the limit. 200000 is deep enough that code calling itself
    // once for each level could run out of stack.
    struct Case {
        size_t depth;
        LSTATUS open;
    } cases[] = {{512, ERROR_SUCCESS}, {513, ERROR_BADDB}, {200000, ERROR_BADDB}};
    for (const Case& c : cases) {
        std::string file = DeepKeyFile(c.depth);
        tqtest::WriteHostFile(root_.host("registry.txt"), file);
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, DeepPath(c.depth).c_str(), 0, KEY_READ, &key),
                  c.open)
            << c.depth;
        if (key) RegCloseKey(key);
        if (c.open == ERROR_SUCCESS) {
            // The deep tree is written back and read again whole.
            key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Beside");
            // Any change rewrites the whole file, so storing this small value also writes out the
            // 512 levels beside it.
            SetString(key, u"Name", u"kept");
            RegCloseKey(key);
            // Moving to another root and back drops the loaded tree, so the open below depends on
            // what was just written.
            tqtest::TempRoot other;
            winplat::SetRoot(root_.path());
            EXPECT_EQ(
                RegOpenKeyExW(HKEY_LOCAL_MACHINE, DeepPath(c.depth).c_str(), 0, KEY_READ, &key),
                ERROR_SUCCESS);
            RegCloseKey(key);
        } else {
            // The refused open has left the file exactly as the test wrote it.
            EXPECT_EQ(tqtest::ReadHostFile(root_.host("registry.txt")), file) << c.depth;
        }
    }
    // A healthy file again: the tree before it is released.
    tqtest::WriteHostFile(root_.host("registry.txt"), DeepKeyFile(3));
    HKEY key = nullptr;
    // The open succeeds right after two damaged files, so an earlier ERROR_BADDB does not stick
    // once the file is good.
    EXPECT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, DeepPath(3).c_str(), 0, KEY_READ, &key),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // Keys past the limit are refused, and the file keeps what it had.
    EXPECT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, DeepPath(513).c_str(), 0, nullptr, 0,
                              KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_INVALID_PARAMETER);
    // The refused path begins with the three levels that exist. The file is the same as before, so
    // no part of the longer chain was added on the way to the limit.
    EXPECT_EQ(tqtest::ReadHostFile(root_.host("registry.txt")), DeepKeyFile(3));
}

TEST_F(RegistryTest, ThreadsWritingAtOnceLoseNothing) {
    std::vector<std::thread> threads;
    // Four threads each write 20 values of their own into one key, 80 in all. If one thread
    // rewrote the file from an outdated copy, values of the others would disappear.
    for (DWORD t = 0; t < 4; ++t) {
        threads.emplace_back([t] {
            HKEY key = nullptr;
            // The threads race to create the key; one makes it and the rest open it, and each has
            // a handle of its own.
            RegCreateKeyW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Threads", &key);
            for (DWORD i = 0; i < 20; ++i) {
                // The value tells who wrote it and when: thread 3 in round 19 stores 3 * 100 + 19
                // = 319 under the name "vdt", where d stands for the thread and t for the round.
                DWORD v = t * 100 + i;
                std::u16string name = u"v" + std::u16string(1, static_cast<char16_t>(u'a' + t)) +
                                      std::u16string(1, static_cast<char16_t>(u'a' + i));
                RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<BYTE*>(&v), 4);
            }
            RegCloseKey(key);
        });
    }
    for (auto& th : threads) th.join();
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Threads", 0, KEY_READ, &key),
              ERROR_SUCCESS);
    DWORD v = 0;
    // The last value of the last thread, read in other letter case; "vaa" below is the first value
    // of the first thread.
    EXPECT_EQ(QueryDword(key, u"VDT", &v), ERROR_SUCCESS);
    EXPECT_EQ(v, 319u);
    EXPECT_EQ(QueryDword(key, u"vaa", &v), ERROR_SUCCESS);
    EXPECT_EQ(v, 0u);
    RegCloseKey(key);
}

TEST_F(RegistryTest, ComputerNameValueFollowsTheSystemsName) {
    const char16_t* kKey = u"SYSTEM\\CurrentControlSet\\Control\\ComputerName\\ComputerName";
    // The empty name is an edge case: the value still exists and consists of the terminator alone,
    // 2 bytes.
    for (const std::u16string name : {u"TQHOST", u"ACCOUNTS-7", u""}) {
        SCOPED_TRACE(winplat::ToUtf8(name));
        winplat::SetComputerName(name);
        HKEY key = nullptr;
        // This test has not created the key before the first open, so the platform itself provides
        // it.
        ASSERT_EQ(RegOpenKeyExW(HKEY_LOCAL_MACHINE,
                                u"system\\currentcontrolset\\control\\"
                                u"computername\\computername",
                                0, KEY_QUERY_VALUE, &key),
                  ERROR_SUCCESS);
        WCHAR text[64];
        DWORD type = kSentinel, cb = sizeof text;
        ASSERT_EQ(RegQueryValueExW(key, u"ComputerName", nullptr, &type,
                                   reinterpret_cast<BYTE*>(text), &cb),
                  ERROR_SUCCESS);
        EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
        EXPECT_EQ(cb, (name.size() + 1) * 2);
        EXPECT_EQ(std::u16string(text), name);
        WCHAR system[64];
        DWORD n = 64;
        // GetComputerNameW takes its room in characters, whereas the registry call above counts
        // bytes. Both must give the same name.
        ASSERT_TRUE(GetComputerNameW(system, &n));
        EXPECT_EQ(std::u16string(system), std::u16string(text));
        RegCloseKey(key);
    }
    // A value stored under the name does not hide the system's.
    HKEY key = Create(HKEY_LOCAL_MACHINE, kKey);
    // Storing under this name succeeds but has no effect on reading: the query below gives FRESH.
    // Other, in the same key, is stored and read back as usual.
    SetString(key, u"ComputerName", u"STALE");
    SetString(key, u"Other", u"kept");
    winplat::SetComputerName(u"FRESH");
    WCHAR text[64];
    DWORD cb = sizeof text;
    ASSERT_EQ(RegQueryValueExW(key, u"computername", nullptr, nullptr,
                               reinterpret_cast<BYTE*>(text), &cb),
              ERROR_SUCCESS);
    EXPECT_EQ(std::u16string(text), u"FRESH");
    cb = sizeof text;
    EXPECT_EQ(RegQueryValueExW(key, u"Other", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &cb),
              ERROR_SUCCESS);
    RegCloseKey(key);
    // The name belongs to the process and not to the root, so it would carry over into later
    // tests.
    winplat::SetComputerName(u"TQHOST");
}

// Fine is a second key with the same content, there to show that a fault on Faulty does not
// spread.
TEST_F(RegistryTest, FaultsFailOpensCreatesAndReadsOfOneKey) {
    HKEY key = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Faulty");
    SetString(key, u"Text", u"abc");
    RegCloseKey(key);
    HKEY other = Create(HKEY_LOCAL_MACHINE, u"SOFTWARE\\Fine");
    SetString(other, u"Text", u"abc");
    RegCloseKey(other);
    // The three helpers return the status and close whatever key they got, so that no handle
    // carries over from one case to the next.
    auto open = [](const char16_t* path) {
        HKEY k = nullptr;
        LSTATUS st = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &k);
        if (k) RegCloseKey(k);
        return st;
    };
    auto create = [](const char16_t* path) {
        HKEY k = nullptr;
        LSTATUS st = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path, 0, nullptr, 0, KEY_ALL_ACCESS,
                                     nullptr, &k, nullptr);
        if (k) RegCloseKey(k);
        return st;
    };
    auto read = [](const char16_t* path) {
        HKEY k = nullptr;
        LSTATUS st = RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &k);
        // A failed open is returned as the result of the read, which is why a fault on Open also
        // appears in the read column.
        if (st != ERROR_SUCCESS) return st;
        WCHAR text[16];
        DWORD cb = sizeof text;
        st = RegQueryValueExW(k, u"Text", nullptr, nullptr, reinterpret_cast<BYTE*>(text), &cb);
        RegCloseKey(k);
        return st;
    };
    // Faults are separate for each operation. With Open failing, create still succeeds on the
    // existing key, since it does not count as an open. With Read failing, the key opens and just
    // the query is refused.
    struct Case {
        winplat::RegistryOp op;
        LSTATUS open, create, read;
    } const kCases[] = {
        {winplat::RegistryOp::Open, ERROR_ACCESS_DENIED, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
        {winplat::RegistryOp::Create, ERROR_SUCCESS, ERROR_ACCESS_DENIED, ERROR_SUCCESS},
        {winplat::RegistryOp::Read, ERROR_SUCCESS, ERROR_SUCCESS, ERROR_ACCESS_DENIED},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.op));
        // The path is given in other letter case than the key was created with, and the fault
        // still has to match.
        winplat::FailRegistryOp(c.op, u"software\\FAULTY");
        EXPECT_EQ(open(u"SOFTWARE\\Faulty"), c.open);
        EXPECT_EQ(create(u"SOFTWARE\\Faulty"), c.create);
        EXPECT_EQ(read(u"SOFTWARE\\Faulty"), c.read);
        EXPECT_EQ(read(u"SOFTWARE\\Fine"), ERROR_SUCCESS);
        // The fault applies to the named key itself, not to keys below it, even though the path
        // leads through Faulty.
        EXPECT_EQ(create(u"SOFTWARE\\Faulty\\Below"), ERROR_SUCCESS);
        winplat::ClearRegistryFaults();
        EXPECT_EQ(read(u"SOFTWARE\\Faulty"), ERROR_SUCCESS);
    }
    // A key that can be neither opened nor created stays missing.
    winplat::FailRegistryOp(winplat::RegistryOp::Open, u"SOFTWARE\\Missing");
    // Both faults are needed at once, as a fault on Open alone would let the create go through.
    winplat::FailRegistryOp(winplat::RegistryOp::Create, u"SOFTWARE\\Missing");
    EXPECT_EQ(create(u"SOFTWARE\\Missing"), ERROR_ACCESS_DENIED);
    winplat::ClearRegistryFaults();
    // The faults have to be cleared first, or the open would be refused by the fault and say
    // nothing about the key. ERROR_FILE_NOT_FOUND now proves that the refused create left nothing
    // behind.
    EXPECT_EQ(open(u"SOFTWARE\\Missing"), ERROR_FILE_NOT_FOUND);
}

TEST(UserNameTest, CountIncludesTheTerminator) {
    // "user" needs 5 places with its terminator. Room for 4 would hold the letters but still
    // fails, and count then says 5; on success it also includes the terminator, so "operator"
    // gives 9.
    struct Case {
        const char16_t* user;
        DWORD room;
        BOOL ok;
        DWORD count;
    } cases[] = {
        {u"user", 0, FALSE, 5},
        {u"user", 4, FALSE, 5},
        {u"user", 5, TRUE, 5},
        {u"operator", 31, TRUE, 9},
    };
    for (const auto& c : cases) {
        winplat::SetUserName(c.user);
        // Reads as "#" until the call writes to it, so the last check also shows that a failed
        // call leaves the buffer alone.
        char16_t buf[32] = {u'#', 0};
        DWORD count = c.room;
        SetLastError(kSentinel);
        // With no room the buffer is null as well, the usual way to ask for the size needed.
        EXPECT_EQ(GetUserNameW(c.room ? buf : nullptr, &count), c.ok);
        EXPECT_EQ(count, c.count);
        EXPECT_EQ(GetLastError(), c.ok ? kSentinel : static_cast<DWORD>(ERROR_INSUFFICIENT_BUFFER));
        EXPECT_EQ(std::u16string(buf), c.ok ? std::u16string(c.user) : u"#");
    }
    // The user name is shared by the whole process, so it is set back to "user" for the tests that
    // follow.
    winplat::SetUserName(u"user");
}

}  // namespace
