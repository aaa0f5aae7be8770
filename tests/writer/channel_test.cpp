// The output channel: stuffing, flush rounds, sinks, the spool file and its
// replay, and write failures.
#include <filesystem>
#include <random>

#include "channel.h"
#include "writer_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Tests that run several cases on fresh channels pair ChannelInit with ChannelRelease themselves,
// since a write error stays with a channel. The others open the fixture's ch_ on the sink they
// need.
class ChannelTest : public tqtest::WriterChannelTest {
protected:
    void Put(const Bytes& b) {
        // A failed ASSERT leaves only this helper, so the calling test carries on with a short
        // buffer and fails again at its own checks.
        ASSERT_EQ(ChannelPut(&ch_, b.data(), static_cast<DWORD>(b.size())), 0);
    }
};

TEST(StuffRound, EscapesOneAndFour) {
    struct Case {
        Bytes in, out;
    };
    // Stuffing sends 0x01 followed by the byte XOR 0x40, so 0x01 becomes 01 41 and 0x04 becomes 01
    // 44. A plain 0x41 or 0x44 passes unchanged, because it only has the special meaning after a
    // 0x01.
    const Case cases[] = {
        {{0x01, 0x04, 0x02}, {0x01, 0x41, 0x01, 0x44, 0x02}},
        {{0x00, 0x41, 0x44, 0x05, 0xFF}, {0x00, 0x41, 0x44, 0x05, 0xFF}},
        {{0x04, 0x04}, {0x01, 0x44, 0x01, 0x44}},
    };
    for (const Case& c : cases) {
        Bytes out(DL_CMDBUFFER);
        DWORD taken = 0;
        DWORD n = StuffRound(c.in.data(), static_cast<DWORD>(c.in.size()), out.data(), &taken);
        out.resize(n);
        EXPECT_EQ(out, c.out);
        EXPECT_EQ(taken, c.in.size());
    }
}

// One byte at a time, as the stream's rule reads: a round ends once it
// holds DL_ROUNDLIMIT bytes.
Bytes StuffedByRule(const Bytes& in, size_t* taken) {
    Bytes out;
    size_t i = 0;
    // The limit is tested before a byte is taken, never inside a pair. A pair that starts with
    // 16,381 bytes in the round still goes in whole and leaves 16,383.
    for (; i < in.size() && out.size() < DL_ROUNDLIMIT; i++) {
        if (in[i] == 0x01 || in[i] == 0x04) {
            out.push_back(0x01);
            out.push_back(in[i] ^ 0x40);
        } else {
            out.push_back(in[i]);
        }
    }
    *taken = i;
    return out;
}

// The block road against the rule, with and without the vector code, over
// lengths around the block and round sizes and from no stuffed bytes to
// nothing else; the destination is exactly one buffer long, so that the
// sanitizer sees any write past it.
TEST(StuffRound, MatchesTheRuleOnEveryRoad) {
    // The fixed seed gives the same bytes on every run, so a failing mix of density and length can
    // be repeated.
    std::mt19937 rng(11);
    // At density 256 each byte doubles, so 8,191 bytes fill a round to exactly 16,382. With 16,384
    // bytes the round ends early and taken is less than the length.
    const size_t lengths[] = {0, 1, 63, 64, 65, 127, 128, 129, 1000, 1088, 1089, 4096, 8191, 16384};
    for (BOOL vector : {TRUE, FALSE}) {
        StuffAllowVectorCode(vector);
        for (unsigned density : {0u, 1u, 2u, 16u, 128u, 250u, 256u}) {
            for (size_t length : lengths) {
                Bytes in(length);
                for (uint8_t& b : in) {
                    unsigned r = rng();
                    // The low 8 bits of r decide whether to force a stuffed byte, bit 8 picks
                    // which one, and the bits from 16 up give the plain value. That value can
                    // itself be 0x01 or 0x04, so even density 0 has a few pairs.
                    b = (r & 0xFF) < density ? ((r >> 8) & 1 ? 0x01 : 0x04)
                                             : static_cast<uint8_t>(r >> 16);
                }
                size_t expectTaken = 0;
                Bytes expect = StuffedByRule(in, &expectTaken);
                Bytes out(DL_CMDBUFFER);
                DWORD taken = 0;
                DWORD n = StuffRound(in.data(), static_cast<DWORD>(in.size()), out.data(), &taken);
                // This must come before the resize, which would otherwise grow the vector with
                // zeros and hide an overlong count.
                ASSERT_LE(n, out.size());
                out.resize(n);
                EXPECT_EQ(taken, expectTaken) << vector << " " << density << " " << length;
                EXPECT_EQ(out, expect) << vector << " " << density << " " << length;
            }
        }
    }
    // The switch outlives this test, so the vector code is turned back on for the tests that
    // follow.
    StuffAllowVectorCode(TRUE);
}

TEST_F(ChannelTest, FullBufferOfOnesFlushesInThreeRounds) {
    ASSERT_EQ(ChannelOpen(&ch_, DL_SINK_PRINTER, printer_), 0);
    Put(Bytes(DL_CMDBUFFER, 0x01));
    // A put into an empty buffer may fill it to the last byte without a flush.
    EXPECT_EQ(ch_.cbFill, static_cast<DWORD>(DL_CMDBUFFER));
    ASSERT_EQ(ChannelFlush(&ch_), 0);
    // Each 0x01 takes two bytes, so a round holds 8,191 of them in 16,382 bytes. Two rounds take
    // 16,382 of the 16,384, and the last 2 make 4 bytes.
    EXPECT_EQ(WriteSizes(), (std::vector<size_t>{16382, 16382, 4}));
    Bytes out;
    std::string err;
    ASSERT_TRUE(kesl::Unstuff(Printed().data(), Printed().size(), &out, &err)) << err;
    EXPECT_EQ(out, Bytes(DL_CMDBUFFER, 0x01));
}

TEST_F(ChannelTest, RoundsEndAtTheLimitWhateverTheBytes) {
    ASSERT_EQ(ChannelOpen(&ch_, DL_SINK_PRINTER, printer_), 0);
    std::mt19937 rng(3);
    Bytes all;
    // From no stuffed bytes to nearly all of them.
    for (unsigned density : {0u, 1u, 8u, 64u, 200u, 255u}) {
        Bytes part(40000);
        for (uint8_t& b : part) {
            unsigned r = rng();
            // The plain values run from 0x10 to 0xD7 and never need stuffing, so here the density
            // alone sets how many pairs there are.
            b = (r & 0xFF) < density ? ((r >> 8) & 1 ? 0x01 : 0x04)
                                     : static_cast<uint8_t>(0x10 + (r >> 16) % 200);
        }
        // Sixteen puts make 16,000 bytes; the seventeenth would pass the end of the buffer, so
        // each flush carries exactly 16,000 input bytes.
        for (size_t at = 0; at < part.size(); at += 1000)
            Put(Bytes(part.begin() + long(at), part.begin() + long(at + 1000)));
        all.insert(all.end(), part.begin(), part.end());
    }
    ASSERT_EQ(ChannelFlush(&ch_), 0);
    Bytes out;
    std::string err;
    Bytes printed = Printed();
    ASSERT_TRUE(kesl::Unstuff(printed.data(), printed.size(), &out, &err)) << err;
    EXPECT_EQ(out, all);
    // A round ends once it holds 16,382 bytes, or where a flush of the buffer
    // ends (every 16,000 bytes of 1,000-byte commands).
    size_t round = 0, sent = 0;
    for (const auto& w : winplat::PrinterWrites()) {
        // In stuffed data a 0x01 only appears as the first half of a pair, so the size less the
        // count of 0x01 gives the input bytes: 01 41 20 is 3 - 1 = 2.
        sent += w.size() - static_cast<size_t>(std::count(w.begin(), w.end(), 0x01));
        bool flushEnd = sent % 16000 == 0 || sent == all.size();
        if (!flushEnd) {
            // 16,383 occurs when the last thing added was a pair begun at 16,381 bytes.
            EXPECT_TRUE(w.size() == 16382 || w.size() == 16383) << round << ": " << w.size();
        }
        EXPECT_LE(w.size(), 16383u);
        round++;
    }
}

TEST_F(ChannelTest, RoomRuleFlushesBeforeTheBufferFills) {
    ASSERT_EQ(ChannelOpen(&ch_, DL_SINK_PRINTER, printer_), 0);
    Put(Bytes(16000, 0x20));
    // 16,000 + 383 = 16,383, one short of the buffer size, so nothing is sent yet.
    Put(Bytes(383, 0x21));
    EXPECT_TRUE(winplat::PrinterWrites().empty());
    Put(Bytes(1, 0x22));  // 16,384 would be reached: flush first, in rounds of 16,382
    EXPECT_EQ(WriteSizes(), (std::vector<size_t>{16382, 1}));
    EXPECT_EQ(ch_.cbFill, 1u);
    // Data longer than the whole buffer is refused outright, and the byte already waiting stays as
    // it was.
    EXPECT_EQ(ChannelPut(&ch_, Bytes(DL_CMDBUFFER + 1).data(), DL_CMDBUFFER + 1), DLERR_PARAM);
    EXPECT_EQ(ch_.cbFill, 1u);
}

TEST_F(ChannelTest, OpenFailures) {
    struct Case {
        WORD sink;
        bool nullPrinter;
    };
    for (const Case& c : {Case{DL_SINK_PRINTER, true}, Case{2, false}, Case{7, false}}) {
        DL_CHANNEL ch{};
        ASSERT_EQ(ChannelInit(&ch, 1, u"C:\\_keslc\\"), 0);
        EXPECT_EQ(ChannelOpen(&ch, c.sink, c.nullPrinter ? nullptr : printer_), DLERR_OPEN);
        EXPECT_EQ(ch.pCmd, nullptr);
        EXPECT_EQ(ch.wSink, DL_SINK_NONE);
        // A failed open leaves DL_SINK_NONE in wSink, as a real discarding channel has, but
        // without a buffer. The put must therefore report the missing output instead of accepting
        // and dropping the bytes.
        EXPECT_EQ(ChannelPut(&ch, Bytes{1, 2}.data(), 2), DLERR_OPEN);
        ChannelRelease(&ch);
    }
    // The sink is valid here; it is the creation of the spool file that fails, and it must leave
    // no command buffer behind either.
    winplat::FailFileOpAt(winplat::FileOp::Open, 1);
    EXPECT_EQ(ChannelOpen(&ch_, DL_SINK_SPOOL, nullptr), DLERR_OPEN);
    EXPECT_EQ(ch_.pCmd, nullptr);
}

TEST_F(ChannelTest, NoneSinkDiscards) {
    ASSERT_EQ(ChannelOpen(&ch_, DL_SINK_NONE, nullptr), 0);
    Put(Bytes(100, 0x01));
    EXPECT_EQ(ChannelClose(&ch_), 0);
    // Closing sends no end-of-job byte here, since there is no printer behind this sink.
    EXPECT_TRUE(winplat::PrinterWrites().empty());
}

TEST_F(ChannelTest, ReplaySendsTheSpoolFileOncePerCopy) {
    struct Case {
        size_t size;
        SHORT copies;
        std::vector<size_t> writes;
    };
    // Each copy is the file in pieces of up to 16,384 bytes and then one end byte: 20,000 gives
    // 16,384, 3,616 and 1. A file of exactly one piece adds no empty write, and zero copies send
    // nothing at all.
    const Case cases[] = {
        {20000, 2, {16384, 3616, 1, 16384, 3616, 1}},
        {16384, 1, {16384, 1}},
        {100, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        winplat::ClearPrinterWrites();
        DL_CHANNEL ch{};
        ASSERT_EQ(ChannelInit(&ch, 0x45678, u"C:\\_keslc\\"), 0);
        ASSERT_EQ(ChannelOpen(&ch, DL_SINK_SPOOL, nullptr), 0);
        // The file name takes the low five hex digits of the id given to ChannelInit.
        EXPECT_TRUE(std::filesystem::exists(WorkFile("dss45678.tmp")));
        for (size_t done = 0; done < c.size; done += 1000) {
            // The fill values run from 0x30 to 0x43, so nothing is stuffed and the file is as long
            // as the input.
            Bytes part(std::min<size_t>(1000, c.size - done),
                       static_cast<uint8_t>(0x30 + done / 1000));
            ASSERT_EQ(ChannelPut(&ch, part.data(), static_cast<DWORD>(part.size())), 0);
        }
        // No flush was asked for, and of 20,000 bytes the last 4,000 are still in the buffer. The
        // expected sizes hold only if the replay writes them to the file first.
        ASSERT_EQ(ChannelReplay(&ch, printer_, c.copies), 0);
        EXPECT_EQ(WriteSizes(), c.writes);
        for (size_t i = 0; i < c.writes.size(); i++)
            if (c.writes[i] == 1) {
                EXPECT_EQ(winplat::PrinterWrites()[i][0], 0x04);
            }
        ASSERT_EQ(ChannelClose(&ch), 0);
        EXPECT_FALSE(std::filesystem::exists(WorkFile("dss45678.tmp")));
        ChannelRelease(&ch);
    }
}

TEST_F(ChannelTest, PrinterWriteFailureOrShortWriteStopsTheChannel) {
    for (bool shortWrite : {false, true}) {
        SCOPED_TRACE(shortWrite);
        winplat::ClearPrinterWrites();
        DL_CHANNEL ch{};
        ASSERT_EQ(ChannelInit(&ch, 1, u"C:\\_keslc\\"), 0);
        ASSERT_EQ(ChannelOpen(&ch, DL_SINK_PRINTER, printer_), 0);
        if (shortWrite)
            winplat::ShortWritePrinterAt(1, 10);
        else
            winplat::FailWritePrinterAt(2);
        // The put only fills the buffer, so it succeeds. The flush then needs two printer writes,
        // of 16,382 and 2 bytes; the short write hits the first and the failure the second.
        ASSERT_EQ(ChannelPut(&ch, Bytes(DL_CMDBUFFER, 0x20).data(), DL_CMDBUFFER), 0);
        EXPECT_EQ(ChannelFlush(&ch), DLERR_WRITE);
        size_t calls = winplat::PrinterWrites().size();
        // The error sticks: later puts and the close return it again without touching the printer.
        EXPECT_EQ(ChannelPut(&ch, Bytes(10, 0x20).data(), 10), DLERR_WRITE);
        EXPECT_EQ(ChannelClose(&ch), DLERR_WRITE);
        EXPECT_EQ(winplat::PrinterWrites().size(), calls) << "no end-of-job byte after a failure";
        ChannelRelease(&ch);
    }
}

TEST_F(ChannelTest, SpoolWriteFailure) {
    ASSERT_EQ(ChannelOpen(&ch_, DL_SINK_SPOOL, nullptr), 0);
    winplat::FailFileOpAt(winplat::FileOp::Write, 1);
    Put(Bytes(100, 0x20));
    EXPECT_EQ(ChannelFlush(&ch_), DLERR_WRITE);
    // A replay after a failed spool write must send nothing, as the file does not hold the whole
    // job.
    EXPECT_EQ(ChannelReplay(&ch_, printer_, 2), DLERR_WRITE);
    EXPECT_TRUE(winplat::PrinterWrites().empty());
    EXPECT_EQ(ChannelClose(&ch_), DLERR_WRITE);
    // The close reports the error and still deletes the file.
    EXPECT_FALSE(std::filesystem::exists(WorkFile("dss0001F.tmp")));
}

TEST_F(ChannelTest, ReleaseDropsAnOpenOutput) {
    ASSERT_EQ(ChannelOpen(&ch_, DL_SINK_SPOOL, nullptr), 0);
    Put(Bytes(100, 0x20));
    size_t handles = winplat::OpenFileHandles();
    // Unlike a close, a release has no result to return. It closes the handle, deletes the file
    // and drops the 100 waiting bytes.
    ChannelRelease(&ch_);
    EXPECT_EQ(winplat::OpenFileHandles(), handles - 1);
    EXPECT_FALSE(std::filesystem::exists(WorkFile("dss0001F.tmp")));
    EXPECT_TRUE(winplat::PrinterWrites().empty());
    ChannelRelease(&ch_);  // once released, nothing more happens
}

}  // namespace
