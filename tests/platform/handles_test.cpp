// The one handle table behind files, printers and registry keys: handle
// values, kind checks, reuse of slots, and closes racing with calls.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "spool_fixture.h"

namespace {

using tqtest::kPrinter;
using tqtest::kSentinel;

// Drives file, printer and registry calls side by side to show that their handles come from one
// pool and are told apart by kind. The fixture counts live handles by the kind names below before
// a test and again after it, so a test has to close what it opens. Tests treat the low 16 bits of
// a value as its slot: unique among live handles, reused after a close, but then under a different
// full value. The last tests do the same from several threads, and close a handle while another
// thread is still writing through it.
constexpr const char* kKinds[] = {"file", "printer", "registry key"};
// Every multiple of 4 that fits in 16 bits, but 0.
constexpr size_t kTableSize = 0x3FFF;

// Takes const void* so that a HANDLE and an HKEY both convert without a cast.
uintptr_t ValueOf(const void* h) { return reinterpret_cast<uintptr_t>(h); }

class HandlesTest : public tqtest::SpoolTest {
protected:
    // The counts are taken after the base set-up, so handles it leaves open are not reported as
    // leaks. Recorded printer writes are cleared because the close race adds up the whole record.
    void SetUp() override {
        SpoolTest::SetUp();
        for (size_t i = 0; i < std::size(kKinds); ++i)
            baseline_[i] = winplat::LiveHandles(kKinds[i]);
        winplat::ClearPrinterWrites();
    }
    void TearDown() override {
        for (size_t i = 0; i < std::size(kKinds); ++i)
            EXPECT_EQ(winplat::LiveHandles(kKinds[i]), baseline_[i]) << kKinds[i] << " left open";
        winplat::ClearPrinterWrites();
    }
    // The file is opened with share mode 0, so two live handles need two names; a second open of
    // the same name would be refused.
    static HANDLE OpenFile(const std::u16string& name) {
        std::u16string path = u"C:\\_keslc\\" + name;
        return CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0,
                           nullptr);
    }
    // RegCreateKeyExW opens the key if it exists and creates it if not, so repeated calls give
    // separate handles to one key. Failure comes back as nullptr, not as an error code.
    static HKEY OpenKey(HKEY parent = HKEY_LOCAL_MACHINE, const char16_t* sub = u"SOFTWARE") {
        HKEY key = nullptr;
        return RegCreateKeyExW(parent, sub, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                               nullptr) == ERROR_SUCCESS
                   ? key
                   : nullptr;
    }
    // Level 1 says that the buffer is a DOC_INFO_1W. The result is the job number, or 0 when the
    // call is refused.
    static DWORD StartDoc(HANDLE printer) {
        DOC_INFO_1W doc{const_cast<LPWSTR>(u"job"), nullptr, const_cast<LPWSTR>(u"RAW")};
        return StartDocPrinterW(printer, 1, reinterpret_cast<BYTE*>(&doc));
    }
    // Indexed in step with kKinds.
    size_t baseline_[std::size(kKinds)] = {};
};

TEST_F(HandlesTest, EveryKindDrawsSmallValuesWithUniqueLow16Bits) {
    std::vector<HANDLE> files, printers;
    std::vector<HKEY> keys;
    for (int i = 0; i < 3; ++i) {
        // The three kinds are opened in turn, so a numbering kept separately for each kind would
        // show up as repeated low bits below.
        files.push_back(OpenFile(u"h" + std::u16string(1, char16_t(u'0' + i))));
        printers.push_back(Open());
        keys.push_back(OpenKey());
    }
    std::set<uintptr_t> low;
    std::vector<const void*> all(files.begin(), files.end());
    all.insert(all.end(), printers.begin(), printers.end());
    all.insert(all.end(), keys.begin(), keys.end());
    for (const void* h : all) {
        uintptr_t v = ValueOf(h);
        EXPECT_NE(h, nullptr);
        EXPECT_NE(h, INVALID_HANDLE_VALUE);
        EXPECT_EQ(v % 4, 0u) << std::hex << v;
        // An HFILE is a signed int. Below 2^31 the value stays positive, so it cannot be taken for
        // HFILE_ERROR, which is -1.
        EXPECT_LT(v, uintptr_t{1} << 31) << "survives the HFILE form";
        EXPECT_NE(v & 0xFFFF, 0u) << "never NULL as 16 bits";
        // insert reports false in second when the value was already in the set, which is how a
        // repeat is caught.
        EXPECT_TRUE(low.insert(v & 0xFFFF).second) << "low 16 bits repeat: " << std::hex << v;
    }
    for (size_t i = 0; i < std::size(kKinds); ++i)
        EXPECT_EQ(winplat::LiveHandles(kKinds[i]), baseline_[i] + 3) << kKinds[i];
    for (HANDLE h : files) EXPECT_TRUE(CloseHandle(h));
    for (HANDLE h : printers) EXPECT_TRUE(ClosePrinter(h));
    for (HKEY k : keys) EXPECT_EQ(RegCloseKey(k), ERROR_SUCCESS);
}

TEST_F(HandlesTest, EachCallTakesOnlyItsOwnKind) {
    HANDLE file = OpenFile(u"kind.bin");
    HANDLE printer = Open();
    HKEY key = OpenKey();
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(printer && key);
    BYTE buf[4] = {};
    DWORD n = 0;
    // Registry calls return their error code directly, so their rows compare that code in refused
    // and skip the look at last error.
    struct Case {
        const char* call;
        std::function<bool()> refused;  // the call failed
        bool setsError;                 // with ERROR_INVALID_HANDLE as last error
    } cases[] = {
        {"ReadFile(printer)", [&] { return !ReadFile(printer, buf, 4, &n, nullptr); }, true},
        {"ReadFile(key)", [&] { return !ReadFile(key, buf, 4, &n, nullptr); }, true},
        {"CloseHandle(printer)", [&] { return !CloseHandle(printer); }, true},
        {"CloseHandle(key)", [&] { return !CloseHandle(key); }, true},
        {"StartDocPrinter(file)", [&] { return StartDoc(file) == 0; }, true},
        {"ClosePrinter(file)", [&] { return !ClosePrinter(file); }, true},
        {"ClosePrinter(key)", [&] { return !ClosePrinter(key); }, true},
        {"RegQueryValueEx(file)",
         [&] {
             return RegQueryValueExW(static_cast<HKEY>(file), u"x", nullptr, nullptr, nullptr,
                                     nullptr) == ERROR_INVALID_HANDLE;
         },
         false},
        {"RegCloseKey(printer)",
         [&] { return RegCloseKey(static_cast<HKEY>(printer)) == ERROR_INVALID_HANDLE; }, false},
    };
    for (const auto& c : cases) {
        SetLastError(kSentinel);
        EXPECT_TRUE(c.refused()) << c.call;
        if (c.setsError) {
            EXPECT_EQ(GetLastError(), DWORD{ERROR_INVALID_HANDLE}) << c.call;
        }
    }
    // None of the refused calls closed anything.
    EXPECT_TRUE(WriteFile(file, "abcd", 4, &n, nullptr));
    EXPECT_NE(StartDoc(printer), 0u);
    EXPECT_EQ(RegSetValueExW(key, u"v", 0, REG_BINARY, buf, 4), ERROR_SUCCESS);
    EXPECT_TRUE(CloseHandle(file));
    EXPECT_TRUE(ClosePrinter(printer));
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
}

TEST_F(HandlesTest, PredefinedKeysStayRecognised) {
    for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER}) {
        EXPECT_EQ(RegCloseKey(root), ERROR_SUCCESS) << "closing a predefined key is a no-op";
        HKEY key = OpenKey(root, u"Software\\Predefined");
        ASSERT_NE(key, nullptr);
        EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
        // Removes the key again, so the next root and later tests start without it.
        EXPECT_EQ(RegDeleteKeyW(root, u"Software\\Predefined"), ERROR_SUCCESS);
    }
    EXPECT_EQ(RegCloseKey(HKEY_USERS), ERROR_INVALID_HANDLE) << "not a hive of this registry";
}

TEST_F(HandlesTest, FreedSlotsComeBackUnderNewValues) {
    std::vector<uintptr_t> seen;
    // One key is live at a time, so each round can take a slot freed by an earlier one.
    for (int i = 0; i < 2000; ++i) {
        HKEY key = OpenKey();
        ASSERT_NE(key, nullptr) << i;
        seen.push_back(ValueOf(key));
        ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
    }
    std::set<uintptr_t> values(seen.begin(), seen.end()), low;
    for (uintptr_t v : seen) low.insert(v & 0xFFFF);
    EXPECT_EQ(values.size(), seen.size()) << "a closed handle's value came back";
    // With 2000 rounds, fewer than 1000 different slots means that a slot was used more than twice
    // on average, although no full value came back.
    EXPECT_LT(low.size(), seen.size() / 2) << "freed slots are reused";

    // A stale handle stays invalid while its slot holds a live one.
    HKEY live = OpenKey();
    ASSERT_NE(live, nullptr);
    uintptr_t stale = 0;
    // Looks for an earlier value in the same slot as the live key. The two differ in the upper
    // bits alone, so the calls below succeed or fail on those bits.
    for (uintptr_t v : seen)
        if ((v & 0xFFFF) == (ValueOf(live) & 0xFFFF)) stale = v;
    ASSERT_NE(stale, 0u) << "the new handle took a used slot";
    auto* staleKey = reinterpret_cast<HKEY>(stale);
    EXPECT_EQ(RegQueryValueExW(staleKey, nullptr, nullptr, nullptr, nullptr, nullptr),
              ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(staleKey), ERROR_INVALID_HANDLE);
    EXPECT_EQ(RegCloseKey(live), ERROR_SUCCESS) << "the stale close left the live key alone";
}

TEST_F(HandlesTest, AFullTableRefusesTheNextHandleUntilOneCloses) {
    // Opened through OpenKey, which creates SOFTWARE if need be; RegOpenKeyExW in the loop opens
    // existing keys only.
    std::vector<HKEY> keys{OpenKey()};
    ASSERT_NE(keys[0], nullptr);
    LSTATUS st = ERROR_SUCCESS;
    // The bound ends the loop even if the table never fills. In that case st is still
    // ERROR_SUCCESS and the check after the loop fails, instead of the test running on forever.
    while (keys.size() <= kTableSize) {
        HKEY key = nullptr;
        st = RegOpenKeyExW(HKEY_LOCAL_MACHINE, u"SOFTWARE", 0, KEY_READ, &key);
        if (st != ERROR_SUCCESS) break;
        keys.push_back(key);
    }
    EXPECT_EQ(st, ERROR_NOT_ENOUGH_MEMORY);
    // The null kind counts handles of all kinds together, including those open before the test:
    // 0x3FFF is 16383.
    EXPECT_EQ(winplat::LiveHandles(nullptr), kTableSize);
    std::set<uintptr_t> low;
    for (HKEY k : keys) low.insert(ValueOf(k) & 0xFFFF);
    EXPECT_EQ(low.size(), keys.size());

    SetLastError(kSentinel);
    // The table was filled with registry keys, yet a file is refused, so the limit is shared
    // between kinds.
    EXPECT_EQ(
        CreateFileW(u"C:\\_keslc\\full.bin", GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD{ERROR_NOT_ENOUGH_MEMORY});
    ASSERT_FALSE(keys.empty());
    // One close makes room for one handle, and a printer takes the place that a key gave up.
    EXPECT_EQ(RegCloseKey(keys.back()), ERROR_SUCCESS);
    keys.pop_back();
    HANDLE printer = nullptr;
    EXPECT_TRUE(OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer, nullptr));
    EXPECT_TRUE(ClosePrinter(printer));
    for (HKEY k : keys) RegCloseKey(k);
}

// Live handles drawn on several threads at once never share their low 16 bits.
TEST_F(HandlesTest, ThreadsOpenAndCloseEveryKindAtOnce) {
    // Guards live, the test's own record of the low 16 bits in use; the handle calls themselves
    // run outside this lock, so they can overlap.
    std::mutex lock;
    std::set<uintptr_t> live;
    std::atomic<int> failures{0}, clashes{0};
    auto enter = [&](const void* h) {
        std::lock_guard<std::mutex> guard(lock);
        if (!live.insert(ValueOf(h) & 0xFFFF).second) ++clashes;
    };
    // Must run before the handle is closed. Once closed, its slot may go to another thread at
    // once, and an entry still in the set would count as a false clash.
    auto leave = [&](const void* h) {
        std::lock_guard<std::mutex> guard(lock);
        live.erase(ValueOf(h) & 0xFFFF);
    };
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        // t is copied because the loop variable changes while threads start. The rest is captured
        // by reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            // Each thread has a file name of its own, "ta.bin" to "tf.bin", since OpenFile shares
            // nothing.
            std::u16string name = u"t" + std::u16string(1, char16_t(u'a' + t)) + u".bin";
            for (int i = 0; i < 100; ++i) {
                HANDLE file = OpenFile(name);
                HANDLE printer = nullptr;
                OpenPrinterW(const_cast<LPWSTR>(kPrinter), &printer, nullptr);
                HKEY key = OpenKey();
                if (file == INVALID_HANDLE_VALUE || !printer || !key) {
                    ++failures;
                    return;
                }
                const void* mine[] = {file, printer, key};
                for (const void* h : mine) enter(h);
                for (const void* h : mine) leave(h);
                if (!CloseHandle(file) || !ClosePrinter(printer) ||
                    RegCloseKey(key) != ERROR_SUCCESS)
                    ++failures;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(clashes.load(), 0);
}

// One thread writes until its handle is closed under it by another: the
// close succeeds, the writer's next call is refused, and every write that
// succeeded is in the output.
struct RaceCase {
    // Names the case in failure messages.
    const char* kind;
    std::function<HANDLE()> open;
    std::function<bool(HANDLE)> write;  // writes 4 bytes
    std::function<bool(HANDLE)> close;
    // Size of the output, read after the close.
    std::function<size_t()> bytesOut;
};

// Returns the number of writes that succeeded. The close waits until at least 20 have gone
// through, so it falls in the middle of a run of writes and not before the first.
size_t WritesUntilClosed(const RaceCase& c) {
    HANDLE h = c.open();
    std::atomic<int> done{0};
    DWORD error = 0;
    std::thread writer([&] {
        while (c.write(h)) ++done;
        // Last error belongs to the thread that made the call, so it has to be read here in the
        // writer. The caller looks at the copy after join.
        error = GetLastError();
    });
    while (done.load() < 20) std::this_thread::yield();
    EXPECT_TRUE(c.close(h)) << c.kind;
    writer.join();
    EXPECT_EQ(error, DWORD{ERROR_INVALID_HANDLE}) << c.kind;
    return static_cast<size_t>(done.load());
}

TEST_F(HandlesTest, CloseOnAnotherThreadLosesNoWrite) {
    const std::string file = root_.host("c/_keslc/race.bin");
    RaceCase cases[] = {
        {"file", [] { return OpenFile(u"race.bin"); },
         [](HANDLE h) {
             DWORD n = 0;
             return WriteFile(h, "abcd", 4, &n, nullptr) && n == 4;
         },
         [](HANDLE h) { return CloseHandle(h) != FALSE; },
         [&] { return tqtest::ReadHostFile(file).size(); }},
        {"printer",
         [this] {
             // A print job must be started before WritePrinter accepts data, so opening includes
             // StartDoc.
             HANDLE h = Open();
             EXPECT_NE(StartDoc(h), 0u);
             return h;
         },
         [](HANDLE h) {
             DWORD n = 0;
             return WritePrinter(h, const_cast<char*>("abcd"), 4, &n) && n == 4;
         },
         [](HANDLE h) { return ClosePrinter(h) != FALSE; },
         [] {
             // Adds up what the layer recorded and compares it with the output file, so a write
             // missing from either one is noticed.
             size_t recorded = 0;
             for (const auto& w : winplat::PrinterWrites()) recorded += w.size();
             std::string out = tqtest::ReadHostFile(winplat::PrinterOutputPath(kPrinter));
             EXPECT_EQ(out.size(), recorded) << "recorded and written agree";
             return out.size();
         }},
    };
    for (const auto& c : cases) {
        size_t writes = WritesUntilClosed(c);
        // Each successful write is four bytes, so 25 writes must leave exactly 100. Fewer would
        // mean a write reported as done was lost; more, that a refused one still reached the
        // output.
        EXPECT_EQ(c.bytesOut(), 4 * writes) << c.kind;
    }
}

}  // namespace
