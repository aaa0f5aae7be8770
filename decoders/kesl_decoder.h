// An independent decoder of KESL-C printer streams for tests and tools: it
// splits the raw bytes into jobs (raw job escape, stuffed commands, raw
// end-of-job byte), unstuffs them, cuts them into commands by a table of
// command lengths, and reads the job and page framing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kesl {

struct Command {
    uint8_t op = 0;
    size_t offset = 0;           // in the job's unstuffed bytes
    std::vector<uint8_t> bytes;  // the whole command, command byte included

    uint8_t U8(size_t at) const { return bytes.at(at); }
    uint16_t U16(size_t at) const { return uint16_t(bytes.at(at) << 8 | bytes.at(at + 1)); }
    uint32_t U32(size_t at) const { return uint32_t(U16(at)) << 16 | U16(at + 2); }
};

struct Job {
    bool escape = false;        // began with the raw job escape
    bool ended = false;         // closed by a raw 04
    std::vector<uint8_t> body;  // unstuffed
    std::vector<Command> commands;
};

struct Stream {
    std::vector<Job> jobs;
    std::string error;  // empty when every byte was understood
    bool ok() const { return error.empty(); }
};

// Length of the command that starts at p (avail bytes there): 0 when it
// does not fit.
using LengthFn = size_t (*)(const uint8_t* p, size_t avail);

struct CommandSpec {
    uint8_t op;
    const char* name;
    LengthFn length;
};

// The commands the decoder knows; new commands are rows of this table.
const std::vector<CommandSpec>& CommandTable();
const CommandSpec* FindCommand(uint8_t op);

// Undoes the byte stuffing (01 41 is 01, 01 44 is 04); false on any other
// byte after 01, or on a bare 04.
bool Unstuff(const uint8_t* p, size_t n, std::vector<uint8_t>* out, std::string* error);

// Cuts unstuffed bytes into commands; false, with the reason, on an unknown
// or cut command.
bool ParseCommands(const uint8_t* p, size_t n, std::vector<Command>* out, std::string* error);

Stream Decode(const uint8_t* p, size_t n);
inline Stream Decode(const std::vector<uint8_t>& raw) { return Decode(raw.data(), raw.size()); }

struct JobHeader {
    uint16_t modelHi = 0, modelLo = 0;
    uint8_t jobByte = 0;
    uint16_t copies = 0;
    std::string docName;  // the 32 bytes of the field
    std::vector<uint8_t> data;
};

struct Band {
    uint16_t index = 0;
    std::vector<Command> commands;
};

struct Page {
    uint8_t paper = 0, media = 0, resolution = 0, flags = 0, color = 0, source = 0, finisher = 0;
    std::vector<uint8_t> data;
    bool custom = false;
    uint16_t paperWidth = 0, paperLength = 0, pageWidth = 0, pageLength = 0;
    std::vector<Band> bands;
    std::vector<Command> trailing;  // between the last band index and the end of page
    bool ended = false;
};

struct FramedJob {
    bool hasHeader = false;
    JobHeader header;
    std::vector<Page> pages;
    bool aborted = false;
    std::string error;
};

FramedJob Frame(const Job& job);
// One line about a page: paper, size, bands.
std::string Summary(const Page& page);

}  // namespace kesl
