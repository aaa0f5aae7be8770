/*
 * Takes a byte stream apart in two stages. Decode splits it into jobs at the 04 bytes, undoes the
 * byte stuffing and cuts each body into commands with the length functions of the table. Frame
 * then arranges one job's commands into a header and pages with their bands, and Summary puts a
 * page into words. Errors are returned as text, and the first one stops the work with the results
 * so far kept.
 */
#include "support/kesl_decoder.h"

#include <algorithm>
#include <cstdio>

namespace kesl {

namespace {

const uint8_t kEscape[] = {0x1B, 0x12, 0x21, 0x40, 'V', 'W', 'C', 0x1B, 0x20, 0x04};

// A length function returns the size of the whole command, opcode included, or 0 when fewer bytes
// are left than it needs.
template <size_t N>
size_t Fixed(const uint8_t*, size_t avail) {
    return avail >= N ? N : 0;
}

// A fixed part whose big-endian 16-bit word at 'at' counts the bytes behind it.
template <size_t N, size_t At>
size_t Counted(const uint8_t* p, size_t avail) {
    // The count may be read only once the fixed part is known to be there. For Counted<42, 40> a
    // count of 5 gives 47 bytes; with 46 left the result is 0.
    if (avail < N) return 0;
    size_t n = N + (size_t(p[At]) << 8 | p[At + 1]);
    return avail >= n ? n : 0;
}

std::string Hex(size_t v) {
    char b[32];
    std::snprintf(b, sizeof b, "0x%zX", v);
    return b;
}

}  // namespace

const std::vector<CommandSpec>& CommandTable() {
    static const std::vector<CommandSpec> table = {
        {0xD0, "job header", Counted<42, 40>},
        {0xD2, "page header", Counted<10, 8>},
        {0xD3, "custom size", Fixed<9>},
        {0xD4, "end of page", Fixed<1>},
        {0xD5, "band index", Fixed<3>},
        {0xD6, "abort", Fixed<1>},
        {0x67, "select pattern", Fixed<3>},
    };
    return table;
}

// The table is static, so the pointer stays valid; null means an unknown opcode.
const CommandSpec* FindCommand(uint8_t op) {
    for (const CommandSpec& c : CommandTable())
        if (c.op == op) return &c;
    return nullptr;
}

// Inside a body 01 41 stands for 01 and 01 44 for 04, which leaves a plain 04 free to end the job.
// On failure out keeps the bytes decoded before the error.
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
            // Flipping bit 0x40 turns 41 into 01 and 44 into 04; the increment consumes the second
            // byte of the pair.
            b = p[++i] ^ 0x40;
        }
        out->push_back(b);
    }
    return true;
}

Stream Decode(const uint8_t* p, size_t n) {
    Stream s;
    size_t i = 0;
    while (i < n && s.ok()) {
        Job job;
        // The escape itself ends in 04, so it has to be skipped before the search for the job's
        // end.
        if (n - i >= sizeof kEscape && std::equal(kEscape, kEscape + sizeof kEscape, p + i)) {
            job.escape = true;
            i += sizeof kEscape;
        }
        size_t end = i;
        while (end < n && p[end] != 0x04) end++;
        std::string err;
        if (!Unstuff(p + i, end - i, &job.body, &err)) s.error = "job " + std::to_string(s.jobs.size()) + ": " + err;
        // Input that runs out without a 04 still gives a job, with ended false and its body
        // parsed.
        job.ended = end < n;
        i = job.ended ? end + 1 : end;
        for (size_t at = 0; at < job.body.size() && s.ok();) {
            const CommandSpec* spec = FindCommand(job.body[at]);
            size_t len = spec ? spec->length(job.body.data() + at, job.body.size() - at) : 0;
            // A length of 0 must leave the loop, since at would never advance.
            if (!len) {
                s.error = (spec ? "cut command " : "unknown command ") + Hex(job.body[at]) + " at " + Hex(at);
                break;
            }
            Command c;
            c.op = job.body[at];
            c.offset = at;
            c.bytes.assign(job.body.begin() + long(at), job.body.begin() + long(at + len));
            job.commands.push_back(std::move(c));
            at += len;
        }
        // The job is stored even after an error, with the commands read before it.
        s.jobs.push_back(std::move(job));
    }
    return s;
}

namespace {

// Decode has checked the 42 fixed bytes, so these reads stay in range. The name takes all 32 bytes
// from offset 8, zero bytes included.
JobHeader ReadJobHeader(const Command& c) {
    JobHeader h;
    h.modelHi = c.U16(1);
    h.modelLo = c.U16(3);
    h.jobByte = c.U8(5);
    h.copies = c.U16(6);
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
    // Commands wait here until a band index or the end of the page claims them. The sequence D2,
    // x, D5, y, D4 gives one band holding x and a trailing list holding y.
    std::vector<Command> pending;
    for (const Command& c : job.commands) {
        if (c.op == 0xD0) {
            if (f.hasHeader || !f.pages.empty()) f.error = "job header at " + Hex(c.offset);
            f.hasHeader = true;
            f.header = ReadJobHeader(c);
        } else if (c.op == 0xD2) {
            if (page && !page->ended) f.error = "page header inside a page at " + Hex(c.offset);
            f.pages.push_back(ReadPageHeader(c));
            // Taken anew after each push_back, which may move the pages.
            page = &f.pages.back();
            pending.clear();
        } else if (c.op == 0xD6) {
            f.aborted = true;
        } else if (!page || page->ended) {
            f.error = "command " + Hex(c.op) + " outside a page at " + Hex(c.offset);
        } else if (c.op == 0xD3) {
            // A custom size may come once in a page and only before its first band.
            if (!page->bands.empty() || page->custom) f.error = "custom size out of place";
            page->custom = true;
            page->paperWidth = c.U16(1);
            page->paperLength = c.U16(3);
            page->pageWidth = c.U16(5);
            page->pageLength = c.U16(7);
        } else if (c.op == 0xD5) {
            page->bands.push_back(Band{c.U16(1), std::move(pending)});
            // A moved-from vector has no specified contents, so it is cleared before reuse.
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
    // A job without any command is accepted without a header.
    if (f.error.empty() && !f.hasHeader && !job.commands.empty()) f.error = "no job header";
    return f;
}

// The resolution byte counts tens of dpi: 60 prints as 600 dpi.
std::string Summary(const Page& page) {
    char b[160];
    if (page.custom)
        std::snprintf(b, sizeof b, "paper 0x%02X custom %ux%u (page %ux%u), %u dpi, %zu bands%s",
                      page.paper, page.paperWidth, page.paperLength, page.pageWidth, page.pageLength,
                      page.resolution * 10u, page.bands.size(), page.ended ? "" : ", not ended");
    else
        std::snprintf(b, sizeof b, "paper 0x%02X, %u dpi, %zu bands%s", page.paper,
                      page.resolution * 10u, page.bands.size(), page.ended ? "" : ", not ended");
    return b;
}

}  // namespace kesl
