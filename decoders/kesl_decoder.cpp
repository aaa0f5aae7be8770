/*
 * Turns raw printer bytes into jobs, commands and pages. Decode cuts the stream at raw 04 bytes,
 * removes the byte stuffing with Unstuff and has ParseCommands split the result by the length
 * functions in CommandTable. Frame is a separate second step on one Job: it groups the commands
 * into pages and bands and checks their order. Both steps stop at the first error and keep what
 * was read before it.
 */
#include "kesl_decoder.h"

#include <algorithm>
#include <cstdio>

namespace kesl {

namespace {

// The last byte is itself 04, so Decode has to step over the sequence before it looks for the 04
// that ends the job.
const uint8_t kEscape[] = {0x1B, 0x12, 0x21, 0x40, 'V', 'W', 'C', 0x1B, 0x20, 0x04};

template <size_t N>
size_t Fixed(const uint8_t*, size_t avail) {
    return avail >= N ? N : 0;
}

// A fixed part whose big-endian 16-bit word at 'at' counts the bytes behind it.
template <size_t N, size_t At>
size_t Counted(const uint8_t* p, size_t avail) {
    // The fixed part has to be there before its count can be read. For Counted<42, 40> a count of
    // 5 gives 47 bytes.
    if (avail < N) return 0;
    size_t n = N + (size_t(p[At]) << 8 | p[At + 1]);
    return avail >= n ? n : 0;
}

// A fixed part followed by Unit bytes for each of (word at 'at') + Add items.
template <size_t N, size_t At, size_t Unit, size_t Add>
size_t Items(const uint8_t* p, size_t avail) {
    if (avail < N) return 0;
    // A polygon, Items<5, 3, 4, 1>, with the word 3 takes 5 + 4 * (3 + 1) = 21 bytes.
    size_t n = N + Unit * ((size_t(p[At]) << 8 | p[At + 1]) + Add);
    return avail >= n ? n : 0;
}

// 0x26: mode, closed, then the point list: flag count, the first point
// (x, 0, y, 0), then per flag 0 one point or per flag 1 three points.
size_t Figure(const uint8_t* p, size_t avail) {
    if (avail < 11) return 0;
    size_t flags = size_t(p[3]) << 8 | p[4];
    // Command byte, mode, closed, two count bytes and six for the first point make 11. Two flags,
    // 0 and 1, then add 7 and 19, for 37 in all.
    size_t at = 11;
    for (size_t i = 0; i < flags; i++) {
        // A step may carry the offset past the data, so this is tested before the next flag is
        // read; the return tests the last step.
        if (at >= avail || p[at] > 1) return 0;
        at += p[at] ? 19 : 7;
    }
    return avail >= at ? at : 0;
}

// 0x29: 18 bytes, the palette that the depth code of the flags implies
// (none for grey maps and 24 bits), a 32-bit data length and the data.
size_t Image(const uint8_t* p, size_t avail) {
    static const size_t kPalette[] = {6, 48, 768, 0};
    if (avail < 18) return 0;
    // Bit 3 of the flags drops the palette whatever the depth code is. Flags 0x01 mean 48 palette
    // bytes, so the data length is read at offset 66.
    size_t at = 18 + ((p[17] & 0x08) ? 0 : kPalette[p[17] & 0x03]);
    if (avail < at + 4) return 0;
    size_t cb = size_t(p[at]) << 24 | size_t(p[at + 1]) << 16 | size_t(p[at + 2]) << 8 | p[at + 3];
    at += 4 + cb;
    return avail >= at ? at : 0;
}

std::string Hex(size_t v) {
    char b[32];
    std::snprintf(b, sizeof b, "0x%zX", v);
    return b;
}

}  // namespace

// Built on the first call and kept for the rest of the program, so the pointers FindCommand
// returns stay valid.
const std::vector<CommandSpec>& CommandTable() {
    static const std::vector<CommandSpec> table = {
        {0xD0, "job header", Counted<42, 40>},
        {0xD2, "page header", Counted<10, 8>},
        {0xD3, "custom size", Fixed<9>},
        {0xD4, "end of page", Fixed<1>},
        {0xD5, "band index", Fixed<3>},
        {0xD6, "abort", Fixed<1>},
        {0x20, "text code", Fixed<7>},
        {0x21, "text run", Items<7, 1, 2, 0>},
        {0x22, "device text code", Fixed<7>},
        {0x23, "device text run", Items<7, 1, 2, 0>},
        {0x24, "rectangle", Fixed<10>},
        {0x25, "polygon", Items<5, 3, 4, 1>},
        {0x26, "figure", Figure},
        {0x27, "spans", Counted<4, 1>},
        {0x29, "image", Image},
        {0x40, "rop", Fixed<2>},
        {0x41, "line style", Fixed<7>},
        {0x42, "pen extra", Fixed<2>},
        {0x43, "pattern origin", Fixed<3>},
        {0x44, "clip off", Fixed<1>},
        {0x45, "background", Fixed<2>},
        {0x46, "colours", Fixed<10>},
        {0x47, "end cap", Fixed<2>},
        {0x48, "join", Fixed<5>},
        {0x60, "select font", Fixed<4>},
        {0x61, "font header", Fixed<5>},
        {0x62, "glyph", Counted<20, 4>},
        {0x64, "device font", Fixed<11>},
        {0x65, "device glyph", Fixed<13>},
        {0x66, "define pattern", Counted<6, 4>},
        {0x67, "select pattern", Fixed<3>},
        {0x68, "define object", Fixed<3>},
        {0x69, "clear objects", Fixed<2>},
        {0x6A, "draw object", Fixed<3>},
    };
    return table;
}

const CommandSpec* FindCommand(uint8_t op) {
    for (const CommandSpec& c : CommandTable())
        if (c.op == op) return &c;
    return nullptr;
}

bool Unstuff(const uint8_t* p, size_t n, std::vector<uint8_t>* out, std::string* error) {
    for (size_t i = 0; i < n; i++) {
        uint8_t b = p[i];
        if (b == 0x04) {
            *error = "bare 04 at " + Hex(i);
            return false;
        }
        if (b == 0x01) {
            if (i + 1 >= n || (p[i + 1] != 0x41 && p[i + 1] != 0x44)) {
                *error = "01 not followed by 41 or 44 at " + Hex(i);
                return false;
            }
            // 0x41 and 0x44 become 01 and 04. Stepping past the second byte keeps it from being
            // copied as data.
            b = p[++i] ^ 0x40;
        }
        out->push_back(b);
    }
    return true;
}

bool ParseCommands(const uint8_t* p, size_t n, std::vector<Command>* out, std::string* error) {
    for (size_t at = 0; at < n;) {
        const CommandSpec* spec = FindCommand(p[at]);
        // A length of 0 is an error here, so the offset moves forward on each pass and the loop
        // ends.
        size_t len = spec ? spec->length(p + at, n - at) : 0;
        if (!len) {
            *error = (spec ? "cut command " : "unknown command ") + Hex(p[at]) + " at " + Hex(at);
            return false;
        }
        Command c;
        c.op = p[at];
        c.offset = at;
        c.bytes.assign(p + at, p + at + len);
        out->push_back(std::move(c));
        at += len;
    }
    return true;
}

Stream Decode(const uint8_t* p, size_t n) {
    Stream s;
    size_t i = 0;
    while (i < n && s.ok()) {
        Job job;
        if (n - i >= sizeof kEscape && std::equal(kEscape, kEscape + sizeof kEscape, p + i)) {
            job.escape = true;
            i += sizeof kEscape;
        }
        size_t end = i;
        while (end < n && p[end] != 0x04) end++;
        std::string err;
        if (!Unstuff(p + i, end - i, &job.body, &err))
            s.error = "job " + std::to_string(s.jobs.size()) + ": " + err;
        // A stream that runs out before a 04 still yields its last job, with ended false.
        job.ended = end < n;
        i = job.ended ? end + 1 : end;
        if (s.ok()) ParseCommands(job.body.data(), job.body.size(), &job.commands, &s.error);
        // A job that failed is stored too, with whatever was read up to the error.
        s.jobs.push_back(std::move(job));
    }
    return s;
}

namespace {

JobHeader ReadJobHeader(const Command& c) {
    JobHeader h;
    h.modelHi = c.U16(1);
    h.modelLo = c.U16(3);
    h.jobByte = c.U8(5);
    h.copies = c.U16(6);
    // The pointer arithmetic is not range-checked like U8 and U16; it relies on Counted<42, 40>
    // having given the command at least 42 bytes. Padding in the 32 bytes is kept.
    h.docName.assign(reinterpret_cast<const char*>(c.bytes.data()) + 8, 32);
    h.data.assign(c.bytes.begin() + 42, c.bytes.end());
    return h;
}

Page ReadPageHeader(const Command& c) {
    Page pg;
    pg.paper = c.U8(1);
    pg.media = c.U8(2);
    pg.resolution = c.U8(3);
    pg.flags = c.U8(4);
    pg.color = c.U8(5);
    pg.source = c.U8(6);
    pg.finisher = c.U8(7);
    pg.data.assign(c.bytes.begin() + 10, c.bytes.end());
    return pg;
}

}  // namespace

FramedJob Frame(const Job& job) {
    FramedJob f;
    Page* page = nullptr;
    // Commands wait here because the band index comes after the commands of its band.
    std::vector<Command> pending;
    // Paper byte 31 is a custom size: D3 must follow the page header at once.
    bool customDue = false;
    for (const Command& c : job.commands) {
        if (customDue && c.op != 0xD3)
            f.error = "custom size missing after the page header at " + Hex(c.offset);
        customDue = false;
        if (!f.error.empty()) {
            break;
        } else if (c.op == 0xD0) {
            if (f.hasHeader || !f.pages.empty()) f.error = "job header at " + Hex(c.offset);
            f.hasHeader = true;
            f.header = ReadJobHeader(c);
        } else if (c.op == 0xD2) {
            if (page && !page->ended) f.error = "page header inside a page at " + Hex(c.offset);
            f.pages.push_back(ReadPageHeader(c));
            // push_back may move the pages in memory, so the pointer is taken anew after each one.
            page = &f.pages.back();
            pending.clear();
            customDue = page->paper == 0x1F;
        } else if (c.op == 0xD6) {
            // An abort is accepted outside pages too and does not stop the loop.
            f.aborted = true;
        } else if (!page || page->ended) {
            f.error = "command " + Hex(c.op) + " outside a page at " + Hex(c.offset);
        } else if (c.op == 0xD3) {
            // Together with customDue this leaves one place for D3: directly after a header with
            // paper 0x1F, and once.
            if (!page->bands.empty() || page->custom || !pending.empty() || page->paper != 0x1F)
                f.error = "custom size out of place at " + Hex(c.offset);
            page->custom = true;
            page->paperWidth = c.U16(1);
            page->paperLength = c.U16(3);
            page->pageWidth = c.U16(5);
            page->pageLength = c.U16(7);
        } else if (c.op == 0xD5) {
            page->bands.push_back(Band{c.U16(1), std::move(pending)});
            // A moved-from vector has unspecified content, so clear makes it empty for the next
            // band.
            pending.clear();
        } else if (c.op == 0xD4) {
            page->trailing = std::move(pending);
            pending.clear();
            page->ended = true;
        } else {
            pending.push_back(c);
        }
        if (!f.error.empty()) break;
    }
    if (f.error.empty() && customDue) f.error = "custom size missing at the end";
    // A job without commands passes with no header. A last page that lacks D4 is no error either
    // and shows in its ended flag.
    if (f.error.empty() && !f.hasHeader && !job.commands.empty()) f.error = "no job header";
    return f;
}

std::string Summary(const Page& page) {
    // Resolution is kept in tens of dpi, so 60 prints as 600.
    char b[160];
    if (page.custom)
        std::snprintf(b, sizeof b, "paper 0x%02X custom %ux%u (page %ux%u), %u dpi, %zu bands%s",
                      page.paper, page.paperWidth, page.paperLength, page.pageWidth,
                      page.pageLength, page.resolution * 10u, page.bands.size(),
                      page.ended ? "" : ", not ended");
    else
        std::snprintf(b, sizeof b, "paper 0x%02X, %u dpi, %zu bands%s", page.paper,
                      page.resolution * 10u, page.bands.size(), page.ended ? "" : ", not ended");
    return b;
}

}  // namespace kesl
