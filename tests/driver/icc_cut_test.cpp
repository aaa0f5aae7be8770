// Damaged profiles through the colour engine: every real profile of the
// system's profile packages and every shipped profile, cut short and with
// tag offsets and sizes past the end, is refused or loaded as its contents
// say, and no byte outside the profile is read. Under AddressSanitizer the
// bytes past a cut are poisoned, so a read of one stops the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "driver_profiles.h"
#include "icc.h"
#include "model_data.h"
#include "support/temp_root.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define TQ_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define TQ_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define TQ_POISON(p, n) ((void)(p), (void)(n))
#define TQ_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace {

namespace fs = std::filesystem;

struct NamedProfile {
    std::string name;
    std::vector<BYTE> bytes;
};

std::vector<BYTE> ReadAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<NamedProfile> RealProfiles() {
    std::vector<NamedProfile> out;
    const fs::path dir = "/usr/share/color/icc";
    if (!fs::is_directory(dir)) return out;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        std::string ext = e.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (e.is_regular_file() && (ext == ".icc" || ext == ".icm"))
            out.push_back({e.path().string(), ReadAll(e.path())});
    }
    return out;
}

bool Loads(const BYTE* file, DWORD size) {
    ICCTABLE* t = LoadIccTableFrom(file, size);
    FreeIccTable(t);
    return t != nullptr;
}

DWORD Get32(const std::vector<BYTE>& b, size_t at) { return IccDword(&b[at]); }
void Put32(std::vector<BYTE>& b, size_t at, DWORD v) {
    for (int i = 0; i < 4; i++) b[at + i] = static_cast<BYTE>(v >> (24 - 8 * i));
}

DWORD TagCount(const std::vector<BYTE>& b) {
    return b.size() < ICC_TAG_TABLE ? 0 : Get32(b, ICC_HEADER_SIZE);
}
size_t Entry(DWORD i) { return ICC_TAG_TABLE + ICC_TAG_ENTRY_SIZE * size_t(i); }
// The entries that lie inside the file.
DWORD EntriesInside(const std::vector<BYTE>& b) {
    DWORD n = TagCount(b);
    while (n && Entry(n) > b.size()) n--;
    return n;
}

// The tags the engine reads: "B2A0", or else the matrix and curve tags.
bool EngineReads(const std::vector<BYTE>& b, DWORD sig) {
    const DWORD kB2A0 = ICC_SIG('B', '2', 'A', '0');
    bool lut = false;
    for (DWORD i = 0; i < EntriesInside(b); i++) lut |= Get32(b, Entry(i)) == kB2A0;
    if (lut) return sig == kB2A0;
    for (const char* m : {"rXYZ", "gXYZ", "bXYZ", "rTRC", "gTRC", "bTRC"})
        if (sig == ICC_SIG(m[0], m[1], m[2], m[3])) return true;
    return false;
}

// The shortest prefix that holds the tag table and the first entry of each
// tag the engine reads.
size_t NeededLength(const std::vector<BYTE>& b) {
    size_t end = Entry(TagCount(b));
    std::vector<DWORD> seen;
    for (DWORD i = 0; i < EntriesInside(b); i++) {
        DWORD sig = Get32(b, Entry(i));
        if (!EngineReads(b, sig) || std::find(seen.begin(), seen.end(), sig) != seen.end())
            continue;
        seen.push_back(sig);
        end = std::max<size_t>(end, size_t(Get32(b, Entry(i) + 4)) + Get32(b, Entry(i) + 8));
    }
    return end;
}

// The lengths a profile is cut at, longest first: every length through the
// tag table, where each byte is parsed; within 8 bytes of each tag's start
// and end, where the checks fall; and every 61st length between them. (Every
// length of every profile would take minutes under the sanitizers, each load
// allocating and copying, and a cut inside a tag meets the same checks as
// any other cut inside it.)
std::vector<size_t> CutLengths(const std::vector<BYTE>& b) {
    std::vector<bool> cut(b.size() + 1, false);
    auto mark = [&](size_t from, size_t to) {
        for (size_t n = from; n <= to && n <= b.size(); n++) cut[n] = true;
    };
    mark(0, Entry(EntriesInside(b)) + ICC_TAG_ENTRY_SIZE);
    for (DWORD i = 0; i < EntriesInside(b); i++) {
        size_t at = Get32(b, Entry(i) + 4), end = at + Get32(b, Entry(i) + 8);
        mark(at < 8 ? 0 : at - 8, at + 8);
        mark(end < 8 ? 0 : end - 8, end + 8);
    }
    for (size_t n = 0; n <= b.size(); n += 61) cut[n] = true;
    cut[b.size()] = true;
    std::vector<size_t> lengths;
    for (size_t n = b.size() + 1; n-- > 0;)
        if (cut[n]) lengths.push_back(n);
    return lengths;
}

// Each cut of the profile, the bytes past it poisoned, loads exactly when
// the whole profile loads and the cut keeps what the engine reads.
void CheckCuts(const NamedProfile& p) {
    std::vector<BYTE> bytes = p.bytes;
    const bool whole = Loads(bytes.data(), static_cast<DWORD>(bytes.size()));
    const size_t needed = NeededLength(bytes);
    for (size_t n : CutLengths(bytes)) {
        TQ_POISON(bytes.data() + n, bytes.size() - n);
        bool loaded = Loads(bytes.data(), static_cast<DWORD>(n));
        TQ_UNPOISON(bytes.data(), bytes.size());
        ASSERT_EQ(loaded, whole && n >= needed) << p.name << " cut at " << n;
    }
}

// Each tag entry in turn pointed past the end or made to reach past it: a
// tag the engine reads makes the profile refused, any other changes nothing.
void CheckOffsetsPastTheEnd(const NamedProfile& p) {
    const std::vector<BYTE>& good = p.bytes;
    if (good.size() < ICC_TAG_TABLE) return;
    const DWORD size = static_cast<DWORD>(good.size());
    const bool loads = Loads(good.data(), size);
    for (DWORD i = 0; i < EntriesInside(good); i++) {
        const DWORD offset = Get32(good, Entry(i) + 4), cb = Get32(good, Entry(i) + 8);
        struct Spoil {
            DWORD offset, cb;
        };
        const Spoil spoils[] = {{size, cb},
                                {size - 1, cb ? cb : 2},
                                {0xFFFFFFF0u, cb},
                                {0x80000000u, cb},
                                {offset, size - std::min(offset, size) + 1},
                                {offset, 0xFFFFFFFFu},
                                {4, 0xFFFFFFFFu}};
        for (const Spoil& s : spoils) {
            std::vector<BYTE> b = good;
            Put32(b, Entry(i) + 4, s.offset);
            Put32(b, Entry(i) + 8, s.cb);
            bool got = Loads(b.data(), size);
            bool read = EngineReads(good, Get32(good, Entry(i)));
            EXPECT_EQ(got, read ? false : loads)
                << p.name << " tag " << i << " at " << s.offset << " size " << s.cb;
        }
    }
    std::vector<BYTE> b = good;
    for (DWORD c : {0xFFFFFFFFu, (size - ICC_TAG_TABLE) / ICC_TAG_ENTRY_SIZE + 1}) {
        Put32(b, ICC_HEADER_SIZE, c);
        EXPECT_FALSE(Loads(b.data(), size)) << p.name << " count " << c;
    }
}

class IccCutTest : public tqtest::RootTest {
protected:
    std::vector<NamedProfile> Shipped() {
        std::string error;
        const tqtools::ModelDataRow& row = tqtools::BuildModelDataRow();
        const std::string dir = root_.host("c/shipped");
        fs::create_directories(dir);
        EXPECT_TRUE(tqtools::WriteDriverProfiles(row, dir, &error)) << error;
        std::vector<NamedProfile> out;
        for (const auto& e : fs::directory_iterator(dir))
            out.push_back({e.path().filename().string(), ReadAll(e.path())});
        return out;
    }
};

TEST_F(IccCutTest, ShippedProfilesCutShort) {
    std::vector<NamedProfile> shipped = Shipped();
    ASSERT_EQ(shipped.size(), size_t(MDF_DEST_PROFILE_COUNT + 1));
    for (const NamedProfile& p : shipped) {
        EXPECT_TRUE(Loads(p.bytes.data(), static_cast<DWORD>(p.bytes.size()))) << p.name;
        CheckCuts(p);
    }
}

TEST_F(IccCutTest, RealProfilesCutShort) {
    std::vector<NamedProfile> real = RealProfiles();
    if (real.empty()) GTEST_SKIP() << "no profile packages installed";
    for (const NamedProfile& p : real) CheckCuts(p);
}

TEST_F(IccCutTest, TagsPastTheEndAreRefused) {
    std::vector<NamedProfile> all = RealProfiles(), shipped = Shipped();
    all.insert(all.end(), shipped.begin(), shipped.end());
    for (const NamedProfile& p : all) CheckOffsetsPastTheEnd(p);
}

}  // namespace
