// The stream decoder the writer's tests judge their output with, checked on
// hand-written streams.
#include <gtest/gtest.h>

#include "kesl_decoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Goes in front of the body unstuffed. Its last byte 0x04 is part of the sequence and does not end
// the job.
Bytes Escape() { return {0x1B, 0x12, 0x21, 0x40, 'V', 'W', 'C', 0x1B, 0x20, 0x04}; }

// Unstuffed job header: 40 fixed bytes, zero behind the first nine, then the data length high byte
// first, then the data. Without data it is 42 bytes long.
Bytes JobHeaderBytes(uint16_t copies, const Bytes& data) {
    const uint8_t head[] = {
        0xD0, 0x12, 0x34, 0x56, 0x78, 0x09, uint8_t(copies >> 8), uint8_t(copies), 'd'};
    Bytes h(40, 0);
    std::copy(std::begin(head), std::end(head), h.begin());
    h.push_back(uint8_t(data.size() >> 8));
    h.push_back(uint8_t(data.size()));
    h.insert(h.end(), data.begin(), data.end());
    return h;
}

TEST(KeslDecoder, UnstuffTable) {
    struct Case {
        Bytes in;
        bool ok;
        Bytes out;
    };
    // A 0x01 marks a stuffed byte, sent XOR 0x40: 01 41 gives 01 and 01 44 gives 04. Without the
    // mark 41 and 44 stand for themselves. Any other byte behind the mark, a mark at the end and a
    // bare 04 are refused.
    const Case cases[] = {
        {{0x01, 0x41, 0x01, 0x44, 0x02}, true, {0x01, 0x04, 0x02}},
        {{0x41, 0x44}, true, {0x41, 0x44}},
        {{0x01, 0x42}, false, {}},
        {{0x02, 0x01}, false, {}},
        {{0x04}, false, {}},
    };
    for (const Case& c : cases) {
        Bytes out;
        std::string err;
        EXPECT_EQ(kesl::Unstuff(c.in.data(), c.in.size(), &out, &err), c.ok);
        if (c.ok) {
            EXPECT_EQ(out, c.out);
        }
    }
}

TEST(KeslDecoder, FramesAJobOfOnePage) {
    Bytes raw = Escape();
    Bytes body = JobHeaderBytes(1, {0x01, 0x04});
    Bytes page = {
        0xD2, 0x1F, 0,    60,   2,    0x83, 0,    0,    0,    0,  // page header without data
        0xD3, 0x1B, 0x66, 0x13, 0x60, 0x1A, 0x90, 0x12, 0xF8, 0xD5,
        0,    0,    0xD5, 0,    1,    0x67, 0,    1,    0xD4};
    body.insert(body.end(), page.begin(), page.end());
    // Stuffs the body alone; the 0x04 pushed after the loop must stay bare to end the job.
    for (uint8_t b : body) {
        if (b == 0x01 || b == 0x04) {
            raw.push_back(0x01);
            raw.push_back(b ^ 0x40);
        } else {
            raw.push_back(b);
        }
    }
    raw.push_back(0x04);
    kesl::Stream s = kesl::Decode(raw);
    ASSERT_TRUE(s.ok()) << s.error;
    ASSERT_EQ(s.jobs.size(), 1u);
    EXPECT_TRUE(s.jobs[0].escape);
    EXPECT_TRUE(s.jobs[0].ended);
    kesl::FramedJob f = kesl::Frame(s.jobs[0]);
    ASSERT_TRUE(f.error.empty()) << f.error;
    EXPECT_EQ(f.header.modelHi, 0x1234);
    EXPECT_EQ(f.header.copies, 1);
    EXPECT_EQ(f.header.data, (Bytes{0x01, 0x04}));
    ASSERT_EQ(f.pages.size(), 1u);
    const kesl::Page& p = f.pages[0];
    EXPECT_TRUE(p.custom);
    // Sizes are sent high byte first: 1B 66 is 7014 and 12 F8 is 4856.
    EXPECT_EQ(p.paperWidth, 7014);
    EXPECT_EQ(p.pageLength, 4856);
    // A band's index follows its commands, so the two D5 close two empty bands, and the 0x67
    // behind the last one lands in trailing.
    ASSERT_EQ(p.bands.size(), 2u);
    EXPECT_EQ(p.bands[1].index, 1);
    ASSERT_EQ(p.trailing.size(), 1u);
    EXPECT_EQ(p.trailing[0].bytes, (Bytes{0x67, 0, 1}));
    EXPECT_TRUE(p.ended);
}

// A custom size belongs right behind a page header with paper byte 31.
TEST(KeslDecoder, CustomSizeOnlyRightBehindAPageHeaderOfPaper31) {
    const Bytes header = {0xD2, 0x1F, 0, 60, 2, 0x83, 0, 0, 0, 0};
    const Bytes a4 = {0xD2, 0x05, 0, 60, 2, 0x83, 0, 0, 0, 0};
    const Bytes size = {0xD3, 0x1B, 0x66, 0x13, 0x60, 0x1A, 0x90, 0x12, 0xF8};
    const Bytes rest = {0xD5, 0, 0, 0x67, 0, 1, 0xD4};
    struct Case {
        const char* name;
        std::vector<Bytes> parts;
        bool ok;
    };
    const Case cases[] = {
        {"paper 31 with its size", {header, size, rest}, true},
        {"paper 31 without a size", {header, rest}, false},
        {"paper 31 at the end of the job", {header}, false},
        {"size on a page of a known paper", {a4, size, rest}, false},
        {"size after a drawing command", {header, {0x44}, size, rest}, false},
        {"size twice", {header, size, size, rest}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kesl::Job job;
        // The body is set directly, so it needs no escape sequence, stuffing or end byte.
        job.body = JobHeaderBytes(1, {});
        for (const Bytes& part : c.parts) job.body.insert(job.body.end(), part.begin(), part.end());
        std::string err;
        // Parsing has to succeed even for the refused cases, so that the refusal comes from
        // Frame's check of the order.
        ASSERT_TRUE(kesl::ParseCommands(job.body.data(), job.body.size(), &job.commands, &err))
            << err;
        EXPECT_EQ(kesl::Frame(job).error.empty(), c.ok) << kesl::Frame(job).error;
    }
}

TEST(KeslDecoder, RefusesUnknownAndCutCommands) {
    // An unknown command, a band index with one of its two bytes and a cut job header. None holds
    // 0x01 or 0x04, so they go in unstuffed, and the end byte is present so that the command
    // itself is what fails.
    for (const Bytes& body : {Bytes{0x99}, Bytes{0xD5, 0x00}, Bytes{0xD0, 0x00}}) {
        Bytes raw = Escape();
        raw.insert(raw.end(), body.begin(), body.end());
        raw.push_back(0x04);
        EXPECT_FALSE(kesl::Decode(raw).ok());
    }
}

}  // namespace
