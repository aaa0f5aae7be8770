// The printer store model on hand-written pages: what it accepts and each
// rule it enforces.
#include <gtest/gtest.h>

#include "kesl_decoder.h"
#include "kesl_store_model.h"

namespace {

using Bytes = std::vector<uint8_t>;

// A job of one page whose band bodies are given; each band is followed by
// its index, the page by the pattern reset and the end of page unless the
// trailer is given.
kesl::StoreReport Check(const std::vector<Bytes>& bands, const Bytes& trailer = {0x67, 0, 1, 0xD4},
                        const std::vector<uint16_t>& indexes = {},
                        const kesl::StoreLimits& limits = {}) {
    Bytes body = {0xD0, 0, 0, 0, 0, 0, 0, 1};
    body.resize(42, 0);
    Bytes page = {0xD2, 0x05, 0, 60, 0, 0, 0, 0, 0, 0};
    body.insert(body.end(), page.begin(), page.end());
    for (size_t i = 0; i < bands.size(); i++) {
        body.insert(body.end(), bands[i].begin(), bands[i].end());
        uint16_t idx = i < indexes.size() ? indexes[i] : uint16_t(i);
        body.insert(body.end(), {0xD5, uint8_t(idx >> 8), uint8_t(idx)});
    }
    body.insert(body.end(), trailer.begin(), trailer.end());
    kesl::Job job;
    std::string err;
    EXPECT_TRUE(kesl::ParseCommands(body.data(), body.size(), &job.commands, &err)) << err;
    return kesl::CheckStores(kesl::Frame(job), limits);
}

const Bytes kRect = {0x24, 1, 0, 0, 0, 0, 0, 9, 0, 9};

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST(StoreModel, AcceptsObjectsDefinedBeforeUse) {
    kesl::StoreReport r = Check({Join({{0x68, 0, 1}, kRect, {0x6A, 0, 1}}), {0x6A, 0, 1}});
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.Count(0x6A), 2u);
    EXPECT_EQ(r.maxObjectsLive, 1u);
}

TEST(StoreModel, RefusesBrokenStreams) {
    struct Case {
        const char* name;
        std::vector<Bytes> bands;
        Bytes trailer;
        std::vector<uint16_t> indexes;
    };
    const Bytes end = {0x67, 0, 1, 0xD4};
    const Case cases[] = {
        {"draw before definition", {{0x6A, 0, 1}}, end, {}},
        {"draw after a clear", {Join({{0x68, 0, 1}, kRect, {0x69, 0, 0x6A, 0, 1}})}, end, {}},
        {"definition without a shape", {{0x68, 0, 1, 0x44}}, end, {}},
        {"id defined twice", {Join({{0x68, 0, 1}, kRect, {0x68, 0, 1}, kRect})}, end, {}},
        {"object id 0", {Join({{0x68, 0, 0}, kRect})}, end, {}},
        {"pattern id 254", {{0x66, 254, 0, 16, 0, 0}}, end, {}},
        {"pattern selected undefined", {{0x67, 3, 0}}, end, {}},
        {"pattern selected after the reset",
         {{0x66, 3, 0, 16, 0, 0, 0x67, 0, 1, 0x67, 3, 0}},
         end,
         {}},
        {"glyph without a font", {{0x65, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}, end, {}},
        {"font selected after its reset",
         {{0x61, 0, 0, 0, 1, 0x60, 0, 0, 1, 0x60, 0, 1, 0}},
         end,
         {}},
        {"bands out of order", {{}, {}}, end, {1, 0}},
        {"no pattern reset", {{}}, {0xD4}, {}},
    };
    for (const Case& c : cases) {
        kesl::StoreReport r = Check(c.bands, c.trailer, c.indexes);
        EXPECT_FALSE(r.ok()) << c.name;
    }
}

}  // namespace

namespace {

// A glyph of n run bytes (all of one span row, their content not read).
Bytes Glyph(uint16_t code, uint16_t runBytes) {
    Bytes g = {
        0x62, 1, uint8_t(code >> 8), uint8_t(code), uint8_t(runBytes >> 8), uint8_t(runBytes)};
    g.resize(20 + runBytes, 0);
    return g;
}

// A font header (4,116 bytes) and glyphs of 8 run bytes (44 each): under a
// budget the store may reach it, not pass it; a reset empties it.
TEST(StoreModel, FontStoreStaysWithinItsBudget) {
    const Bytes header = {0x61, 0, 0, 0, 1, 0x60, 0, 1, 0};
    struct Case {
        const char* name;
        uint32_t budget;
        int glyphs;
        bool reset;  // a reset and the header again before the last glyph
        bool ok;
    } cases[] = {
        {"unchecked", 0, 30, false, true},
        {"reaches the budget", 4116 + 2 * 44, 2, false, true},
        {"one glyph past it", 4116 + 2 * 44, 3, false, false},
        {"reset in between", 4116 + 2 * 44, 3, true, true},
        {"30 glyphs past 5,000", 5000, 30, false, false},
    };
    for (const Case& c : cases) {
        Bytes band = header;
        for (int i = 0; i < c.glyphs; i++) {
            if (c.reset && i == c.glyphs - 1) band = Join({band, {0x60, 0, 0, 1}, header});
            band = Join({band, Glyph(uint16_t(i + 1), 8)});
        }
        kesl::StoreReport r = Check({band}, {0x67, 0, 1, 0xD4}, {}, kesl::StoreLimits{c.budget});
        EXPECT_EQ(r.ok(), c.ok) << c.name << ": " << r.error;
    }
}

}  // namespace
