// An independent reader of the writer's record files: it walks the records
// (a u32 type, a fixed body, variable data whose lengths the body gives) and
// checks every length against the body and against the rest of the file;
// for a form file it reads the 512-byte header and the 40-byte page record
// too. Little-endian throughout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace recfile {

struct Record {
    uint32_t type = 0;
    size_t offset = 0;  // of the type word
    std::vector<uint8_t> body;
    std::vector<uint8_t> data;      // everything after the body
    uint32_t U32(size_t at) const;  // body field
    int32_t I32(size_t at) const { return static_cast<int32_t>(U32(at)); }
    uint32_t DataU32(size_t at) const;
    size_t size() const { return 4 + body.size() + data.size(); }
};

struct FormFile {
    std::string error;  // empty when every check passed
    std::string signature;
    uint32_t format = 0, level = 0, jobWord = 0, version = 0, pages = 0;
    uint32_t pageOffset = 0, clipCount = 0;
    std::vector<uint8_t> jobName;  // the 256 bytes of the field
    bool reservedZero = false;     // every reserved header byte is 0
    uint32_t page[10] = {};        // the page record's ten fields
    std::vector<Record> records;   // the page's records, without the page end
    bool ok() const { return error.empty(); }
};

// Walks records from pos up to and including a page-end record (type 1),
// which is not added. Returns "" or what was wrong; pos ends behind the
// page end.
std::string WalkRecords(const std::vector<uint8_t>& file, size_t& pos, std::vector<Record>& out);

FormFile ReadFormFile(const std::vector<uint8_t>& file);

// The spans of a span record (type 43): element 0 is the line header.
struct Span {
    int32_t x0, x1;
};
std::vector<Span> Spans(const Record& r);

}  // namespace recfile
