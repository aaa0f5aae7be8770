// Byte forms of the drawing, attribute, store and font commands, each also
// cut back out by the decoder's length table; and the chunk-list writer's
// flushing of long chunks.
#include "channel.h"
#include "commands.h"
#include "writer_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Commands are written into the channel and read straight from its command buffer, so the tests
// see the bytes before stuffing.
class CommandTest : public tqtest::WriterChannelTest {
protected:
    // The command buffer's bytes, then an empty buffer.
    Bytes Take() {
        Bytes b(ch_.pCmd, ch_.pCmd + ch_.cbFill);
        // Setting the fill to zero drops the bytes without a flush, so each case starts at the
        // front of the buffer.
        ch_.cbFill = 0;
        return b;
    }
};

TEST_F(CommandTest, ByteForms) {
    // The tests read the buffer itself, so a sink that discards is enough; each command is taken
    // out long before a flush could be needed.
    ASSERT_EQ(ChannelOpen(&ch_, DL_SINK_NONE, nullptr), 0);
    DLGLYPHREC g = {};
    // The run length is wider than 16 bits so that its top byte shows: 0x10005 goes out as 1 right
    // after the opcode, and as 0 5 after the code 1 2. The placed x of -1 is written as FF FF.
    g.wCode = 0x0102, g.cbRun = 0x10005, g.xPlaced = -1, g.yPlaced = 2, g.sAscent = 3;
    g.sAdvance = 4, g.sCellHeight = 5, g.cx = 6, g.cy = 7;
    IMAGEATTR ia = {};
    // Each field has a different value, so two swapped fields would change the expected bytes.
    ia.wSrcX = 1, ia.wSrcY = 2, ia.wSrcCx = 3, ia.wSrcCy = 4;
    ia.wDstX = 5, ia.wDstY = 6, ia.wDstCx = 7, ia.wDstCy = 8, ia.bFlags = 0x03;
    const BYTE pattern[2] = {0xAA, 0x55};
    struct Case {
        const char* name;
        // A std::function lets a case capture the records above while most cases need only the
        // channel.
        std::function<void(DL_CHANNEL*)> write;
        Bytes bytes;
    };
    // A single code uses a short form without a count: 0x20 in place of 0x21, 0x22 in place of
    // 0x23. Colors hold red in their low byte, so 0x0000FF is written as FF 0 0. The miter limit
    // has 8 fraction bits: 0x0180 is 1.5, 0x0080 is below 1 and is raised to 1 0, and 0x12C00 is
    // 300. The device font at 2700 swaps its two sizes, 40 and 20. An image without data still
    // carries a four-byte length of zero.
    const Case cases[] = {
        {"one code", [](DL_CHANNEL* c) { CmdText(c, 2, 1, 10, -2); }, {0x20, 0, 10, 0xFF, 0xFE}},
        {"three codes", [](DL_CHANNEL* c) { CmdText(c, 2, 3, 1, 2); }, {0x21, 0, 3, 0, 1, 0, 2}},
        {"device code", [](DL_CHANNEL* c) { CmdText(c, 3, 1, 1, 2); }, {0x22, 0, 1, 0, 2}},
        {"device run", [](DL_CHANNEL* c) { CmdText(c, 3, 2, 1, 2); }, {0x23, 0, 2, 0, 1, 0, 2}},
        {"rectangle", [](DL_CHANNEL* c) { CmdRect(c, 2); }, {0x24, 2}},
        {"polygon", [](DL_CHANNEL* c) { CmdPoly(c, 4, 1, 0x0102); }, {0x25, 4, 1, 1, 2}},
        {"figure", [](DL_CHANNEL* c) { CmdFigure(c, 6, 1); }, {0x26, 6, 1}},
        {"spans", [](DL_CHANNEL* c) { CmdSpans(c, 0x0203); }, {0x27, 2, 3, 1}},
        {"rop", [](DL_CHANNEL* c) { CmdRop(c, 0x66); }, {0x40, 0x66}},
        {"line style",
         [](DL_CHANNEL* c) { CmdLineStyle(c, 0x0102, 0xF0F0F0F0); },
         {0x41, 1, 2, 0xF0, 0xF0, 0xF0, 0xF0}},
        {"pen extra", [](DL_CHANNEL* c) { CmdPenExtra(c, 9); }, {0x42, 9}},
        {"pattern origin", [](DL_CHANNEL* c) { CmdPatternOrigin(c, 3, 4); }, {0x43, 3, 4}},
        {"clip off", [](DL_CHANNEL* c) { CmdClipOff(c); }, {0x44}},
        {"background", [](DL_CHANNEL* c) { CmdBackground(c, 2); }, {0x45, 2}},
        {"red on white",
         [](DL_CHANNEL* c) { CmdColors(c, 0x0000FF, 0xFFFFFF); },
         {0x46, 0, 0xFF, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0}},
        {"end cap", [](DL_CHANNEL* c) { CmdEndCap(c, 1); }, {0x47, 1}},
        {"miter 1.5", [](DL_CHANNEL* c) { CmdJoin(c, 2, 0x0180); }, {0x48, 2, 0, 1, 0x80}},
        {"miter below 1", [](DL_CHANNEL* c) { CmdJoin(c, 2, 0x0080); }, {0x48, 2, 0, 1, 0}},
        {"miter 300", [](DL_CHANNEL* c) { CmdJoin(c, 2, 0x12C00); }, {0x48, 2, 1, 0x2C, 0}},
        {"select font", [](DL_CHANNEL* c) { CmdSelectFont(c, 0x0102, 0); }, {0x60, 1, 2, 0}},
        {"font reset", [](DL_CHANNEL* c) { CmdSelectFont(c, 0, 1); }, {0x60, 0, 0, 1}},
        {"font header", [](DL_CHANNEL* c) { CmdFontHeader(c, 900, 3); }, {0x61, 0x03, 0x84, 0, 3}},
        {"glyph header",
         [&g](DL_CHANNEL* c) { CmdGlyphHeader(c, &g); },
         {0x62, 1, 1, 2, 0, 5, 0xFF, 0xFF, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7}},
        {"device font",
         [](DL_CHANNEL* c) { CmdDeviceFont(c, 8, 0, 40, 20, 2); },
         {0x64, 0, 8, 0, 0, 0, 40, 0, 20, 0, 2}},
        {"device font across",
         [](DL_CHANNEL* c) { CmdDeviceFont(c, 8, 2700, 40, 20, 2); },
         {0x64, 0, 8, 0x0A, 0x8C, 0, 20, 0, 40, 0, 2}},
        {"device glyph",
         [&g](DL_CHANNEL* c) { CmdDeviceGlyph(c, &g); },
         {0x65, 1, 2, 0xFF, 0xFF, 0, 2, 0, 3, 0, 4, 0, 5}},
        {"define pattern",
         [&pattern](DL_CHANNEL* c) { CmdDefinePattern(c, 5, 0, 16, pattern, 2); },
         {0x66, 5, 0, 16, 0, 2, 0xAA, 0x55}},
        {"select pattern", [](DL_CHANNEL* c) { CmdSelectPattern(c, 5, 0); }, {0x67, 5, 0}},
        {"define object", [](DL_CHANNEL* c) { CmdDefineObject(c, 0x0304); }, {0x68, 3, 4}},
        {"clear objects", [](DL_CHANNEL* c) { CmdClearObjects(c); }, {0x69, 0}},
        {"draw object", [](DL_CHANNEL* c) { CmdDrawObject(c, 0xFFFB); }, {0x6A, 0xFF, 0xFB}},
        {"raw 32", [](DL_CHANNEL* c) { CmdRaw32(c, 0x01020304); }, {1, 2, 3, 4}},
        {"image without data",
         [&ia](DL_CHANNEL* c) { CmdImage(c, &ia, nullptr, 0, nullptr); },
         {0x29, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 3, 0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(&ch_);
        EXPECT_EQ(Take(), c.bytes);
    }
}

// Each command with its data, as the writers produce it, is exactly one
// command of the decoder's table.
TEST_F(CommandTest, DecoderCutsEachCommandWithItsData) {
    ASSERT_EQ(ChannelOpen(&ch_, DL_SINK_NONE, nullptr), 0);
    // The bytes are taken by value so that a case can pass a braced list directly.
    auto data = [](DL_CHANNEL* c, Bytes b) { ChannelPut(c, b.data(), DWORD(b.size())); };
    // A figure of 4 points, start and one curve: 8 + 1 + 18 = 27 bytes.
    Bytes curve = {0, 1, 0, 0, 0, 0, 0, 0, 1};
    // Each point adds 6 bytes, three for x and three for y, which brings the 9 bytes above to 27.
    for (int i = 0; i < 3; i++) curve.insert(curve.end(), {0, BYTE(i), 0, 0, 9, 0});
    ASSERT_EQ(curve.size(), 27u);
    IMAGEATTR ia = {};
    ia.bFlags = 0x01;  // 4 bits per pixel: a palette of 16 entries
    DL_CHUNK dataChunk = {0, 5, nullptr, 0, nullptr};
    BYTE pixels[5] = {1, 2, 3, 4, 5};
    // The chunk borrows the local array, which must outlive the loop that writes it.
    dataChunk.pData = pixels;
    std::vector<BYTE> palette(48, 7);
    DL_CHUNK paletteChunk = {0, 48, palette.data(), 0, nullptr};
    struct Case {
        const char* name;
        std::function<void(DL_CHANNEL*)> write;
        size_t length;
    };
    // Each length is the header plus its data. A run of three codes is 7 + 6, a polygon whose
    // count field is 2 has three points and is 5 + 12, and a glyph is 20 + 4. The image is 18
    // bytes, the palette of 48, four bytes of length and 5 bytes of pixels.
    const Case cases[] = {
        {"text run", [&](DL_CHANNEL* c) { CmdText(c, 2, 3, 0, 0), data(c, Bytes(6, 0x41)); }, 13},
        {"text code",
         [&](DL_CHANNEL* c) {
             CmdText(c, 3, 1, 0, 0), data(c, {0, 0x41});
         },
         7},
        {"rectangle", [&](DL_CHANNEL* c) { CmdRect(c, 1), data(c, Bytes(8, 2)); }, 10},
        {"polygon of 3 points", [&](DL_CHANNEL* c) { CmdPoly(c, 1, 1, 2), data(c, Bytes(12, 2)); },
         17},
        {"figure", [&](DL_CHANNEL* c) { CmdFigure(c, 1, 1), data(c, curve); }, 30},
        {"spans",
         [&](DL_CHANNEL* c) {
             CmdSpans(c, 3), data(c, {0x0A, 0x14, 0x45});
         },
         7},
        {"glyph",
         [&](DL_CHANNEL* c) {
             DLGLYPHREC g = {};
             // The header must state the run length, as it is all the decoder has to find where
             // the glyph ends.
             g.cbRun = 4;
             CmdGlyphHeader(c, &g), data(c, Bytes(4, 0x42));
         },
         24},
        {"image", [&](DL_CHANNEL* c) { CmdImage(c, &ia, &paletteChunk, 5, &dataChunk); },
         18 + 48 + 4 + 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.write(&ch_);
        Bytes b = Take();
        EXPECT_EQ(b.size(), c.length);
        std::vector<kesl::Command> cmds;
        std::string err;
        ASSERT_TRUE(kesl::ParseCommands(b.data(), b.size(), &cmds, &err)) << err;
        // One command means the decoder took the data as part of it; a length that was too short
        // would leave bytes to be read as a second command.
        EXPECT_EQ(cmds.size(), 1u);
    }
}

TEST(CommandLengths, CutOrMalformedCommandsAreRefused) {
    // Apart from the bad segment flag, each case promises more than it holds: the image states 9
    // data bytes and has 1, the pattern states 3 and has 1, and the glyph states 4 and has 1. The
    // counts of 0x25 are one less than the number of points, so 1 asks for 8 bytes and only 4 are
    // there.
    const Bytes cases[] = {
        {0x21, 0, 2, 0, 0, 0, 0, 0, 1},                             // two codes, one given
        {0x25, 1, 1, 0, 1, 0, 0, 0, 0},                             // two points, one given
        {0x26, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0},  // segment flag 2
        {0x26, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},  // curve of one point
        {0x27, 0, 5, 1, 0x0A},
        {0x29, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 9, 1},
        {0x66, 1, 0, 16, 0, 3, 0xAA},
        {0x62, 1, 0, 1, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x41},
    };
    for (const Bytes& b : cases) {
        std::vector<kesl::Command> cmds;
        std::string err;
        EXPECT_FALSE(kesl::ParseCommands(b.data(), b.size(), &cmds, &err)) << int(b[0]);
    }
}

TEST_F(CommandTest, RoomRuleFlushesBeforeACommandThatWouldFillTheBuffer) {
    ASSERT_EQ(ChannelOpen(&ch_, DL_SINK_PRINTER, printer_), 0);
    Bytes filler(DL_CMDBUFFER - 10, 0x55);
    ChannelPut(&ch_, filler.data(), DWORD(filler.size()));
    CmdColors(&ch_, 0, 0);  // 16,374 + 10 reaches the end: flushed first
    // The filler goes out alone in one write, being shorter than a round, and the color command
    // stays whole in the emptied buffer.
    EXPECT_EQ(WriteSizes(), (std::vector<size_t>{DL_CMDBUFFER - 10}));
    EXPECT_EQ(ch_.cbFill, 10u);
}

TEST_F(CommandTest, LongChunkFillsWholeBuffers) {
    ASSERT_EQ(ChannelOpen(&ch_, DL_SINK_PRINTER, printer_), 0);
    Bytes head(100, 0x55), chunk(40000, 0x66);
    ChannelPut(&ch_, head.data(), 100);
    DL_CHUNK c = {0, 40000, chunk.data(), 0, nullptr};
    // The 100 waiting bytes are flushed first and not topped up from the chunk. The chunk then
    // fills two buffers of 16,384, and 40,000 - 32,768 = 7,232 bytes are left waiting.
    EXPECT_EQ(ChunkListWrite(&ch_, &c), 0);
    // Each flush of a full buffer is one stuffing round of 16,382 bytes and one of 2.
    EXPECT_EQ(WriteSizes(), (std::vector<size_t>{100, 16382, 2, 16382, 2}));
    EXPECT_EQ(ch_.cbFill, 7232u);
}

TEST_F(CommandTest, SpilledChunkIsReadIntoTheBufferAndAReadFailureStopsTheList) {
    ASSERT_EQ(ChannelOpen(&ch_, DL_SINK_NONE, nullptr), 0);
    ASSERT_EQ(StoreOpen(&ch_, DL_STORE_LIST), 0);
    // Fill the store's 16 blocks so that the next chunk goes to the spill file.
    Bytes block(DL_POOLBLOCK - DL_CHUNKHEADER, 0x11);
    DL_CHUNK* kept = nullptr;
    for (int i = 0; i < DL_STOREBLOCKS; i++)
        kept = StoreAppend(&ch_, block.data(), DWORD(block.size()), kept, DL_STORE_LIST);
    ASSERT_NE(kept, nullptr);
    Bytes spilled = {0x21, 0x22, 0x23};
    // A null predecessor starts a list of its own, so writing c sends just these three bytes and
    // not the full blocks before it.
    DL_CHUNK* c = StoreAppend(&ch_, spilled.data(), 3, nullptr, DL_STORE_LIST);
    ASSERT_NE(c, nullptr);
    // Without this check the test could pass on a chunk still in memory and never touch the spill
    // file.
    ASSERT_EQ(c->fInFile, 1);
    EXPECT_EQ(ChunkListWrite(&ch_, c), 0);
    EXPECT_EQ(Take(), spilled);
    winplat::FailFileOpAt(winplat::FileOp::Read, 1);
    // The list writer passes a failed read back as -1 instead of sending what happens to be in the
    // buffer.
    EXPECT_EQ(ChunkListWrite(&ch_, c), -1);
    StoreClose(&ch_, DL_STORE_LIST);
}

}  // namespace
