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
                        const std::vector<uint16_t>& indexes = {}) {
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
    return kesl::CheckStores(kesl::Frame(job));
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
