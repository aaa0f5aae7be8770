/*
 * Decodes a job string and a page string of attribute bytes into structs, refusing malformed input
 * with a message and a byte position. Both parsers clear the output and walk the bytes with one
 * Reader, which the helpers for single parts share and advance. Tags must come in a fixed order,
 * which also rules out repeats. The first failure sticks: later reads cannot replace its message,
 * and the parser returns false. The output may then be partly filled and should not be used.
 */
#include "support/attr_strings.h"

namespace tqtest {
namespace {

constexpr size_t kMarkMax = 22;
constexpr size_t kUserMax = 8;
constexpr BYTE kTimeBytes = 14;

// Reads a string front to back; the first failure sticks.
class Reader {
public:
    Reader(const std::vector<BYTE>& b, std::string* error) : b_(b), error_(error) {}
    bool Done() const { return at_ == b_.size(); }
    bool Ok() const { return ok_; }
    BYTE Peek() const { return at_ < b_.size() ? b_[at_] : 0; }
    BYTE Byte() {
        // Past the end a read gives 0 and does not move, so callers may read on and test Ok later.
        if (at_ >= b_.size()) return Fail("string ends inside a part"), 0;
        return b_[at_++];
    }
    WORD Word() {
        // High byte first: 0x01 0x2C gives 300. The high byte is read in its own statement because
        // C++ does not fix the order in which the operands of | are evaluated.
        WORD hi = Byte();
        return static_cast<WORD>(hi << 8 | Byte());
    }
    std::pair<WORD, WORD> Pair() {
        WORD a = Word();
        return {a, Word()};
    }
    std::string Text(size_t n) {
        std::string s;
        for (size_t i = 0; i < n && ok_; i++) s += static_cast<char>(Byte());
        return s;
    }
    // A length byte at most max, then that many bytes.
    std::string Counted(size_t min, size_t max, const char* what) {
        size_t n = Byte();
        // ok_ is tested first so that a missing length byte is reported as the end of the string,
        // not as a length of 0.
        if (ok_ && (n < min || n > max))
            return Fail(std::string(what) + " length out of range"), "";
        return Text(n);
    }
    bool Fail(const std::string& why) {
        // Only the first failure writes a message, and error may be null. The position is the
        // number of bytes consumed so far, so it lies just after a byte that was read and refused.
        if (ok_ && error_) *error_ = why + " at byte " + std::to_string(at_);
        ok_ = false;
        return false;
    }

private:
    // A reference, so the bytes must outlive the reader.
    const std::vector<BYTE>& b_;
    std::string* error_;
    size_t at_ = 0;
    bool ok_ = true;
};

// Order of the job string's parts, by their first byte ("S" starts "SW").
int JobOrder(BYTE tag) {
    // A tag's rank is its place here plus one, and case matters: 'u' is 5 and 'U' is 6. An unknown
    // byte gives 0, as does a zero byte, since the loop stops at the terminator.
    static const char kOrder[] = "mspwuUSTRrd";
    for (int i = 0; kOrder[i]; i++)
        if (kOrder[i] == tag) return i + 1;
    return 0;
}

void UserPart(Reader& r, JobAttributes* out) {
    JobUserBlock u;
    u.name = r.Counted(1, kUserMax, "user name");
    u.code = r.Counted(0, kUserMax, "user code");
    // The time has a length byte like the other texts, but just one value is allowed.
    if (r.Ok() && r.Byte() != kTimeBytes) r.Fail("time is not 14 bytes");
    u.time = r.Text(kTimeBytes);
    for (char c : u.time)
        if (r.Ok() && (c < '0' || c > '9')) r.Fail("time holds a non-digit");
    out->user = u;
}

void JobPart(Reader& r, BYTE tag, JobAttributes* out) {
    switch (tag) {
    case 'm': out->memoryMB = r.Word(); break;
    case 's': out->finishing = r.Byte(); break;
    case 'p': out->planes = r.Byte(); break;
    case 'w': out->wide = true; break;
    case 'u': UserPart(r, out); break;
    case 'U': out->outputUnit = true; break;
    case 'S':
        // The only tag of two bytes; the second is consumed here so that the loop does not take it
        // for a tag.
        if (r.Byte() != 'W') r.Fail("\"S\" without \"W\"");
        out->sw = true;
        break;
    case 'T': out->mark = r.Counted(0, kMarkMax, "tracking number"); break;
    case 'R': out->duplexExtra = true; break;
    case 'r': out->reverse = true; break;
    case 'd': out->rotate = true; break;
    }
}

// Forms 0 to 2 add no bytes, form 3 adds 4 for one pair of words, and form 4 adds 8 for two pairs.
void PaperFormPart(Reader& r, PageAttributes* out) {
    switch (out->paperForm) {
    case 0:
    case 1:
    case 2: break;
    case 3: out->offsets = r.Pair(); break;
    case 4:
        out->offsets = r.Pair();
        out->paperSize = r.Pair();
        break;
    default: r.Fail("unknown paper form " + std::to_string(out->paperForm));
    }
}

void DuplexPart(Reader& r, PageAttributes* out) {
    PageDuplex d{};
    d.binding = r.Byte();
    if (r.Ok() && (d.binding < 1 || d.binding > 3)) r.Fail("binding byte out of range");
    d.margin1 = r.Word();
    d.margin2 = r.Word();
    // OR-ing the margins tests both at once: 0x00FF | 0x0100 is 0x01FF, whose high byte is not
    // zero, so the pair is refused.
    if (r.Ok() && ((d.margin1 | d.margin2) & 0xFF00)) r.Fail("binding margin above 255");
    out->duplex = d;
}

// Order of the page string's optional parts.
int PageOrder(BYTE tag) {
    static const char kOrder[] = "codTa";
    for (int i = 0; kOrder[i]; i++)
        if (kOrder[i] == tag) return i + 1;
    return 0;
}

}  // namespace

bool ParseJobAttributes(const std::vector<BYTE>& bytes, JobAttributes* out, std::string* error) {
    *out = {};
    Reader r(bytes, error);
    int last = 0;
    while (r.Ok() && !r.Done()) {
        BYTE tag = r.Byte();
        int order = JobOrder(tag);
        if (!order) return r.Fail("unknown job tag " + std::to_string(tag));
        // Ranks must rise strictly. After 's' (2), an 'm' (1) is refused as out of order, and so
        // is a second 's'.
        if (order <= last) return r.Fail(std::string("job tag out of order: ") + char(tag));
        last = order;
        JobPart(r, tag, out);
    }
    return r.Ok();
}

bool ParsePageAttributes(const std::vector<BYTE>& bytes, PageAttributes* out, std::string* error) {
    *out = {};
    Reader r(bytes, error);
    // A fixed head of six bytes and two words, 10 bytes in all, comes before any tag. It is read
    // whole before its values are checked, so a short string is reported as such.
    out->saveToner = r.Byte();
    out->reserved = r.Byte();
    out->smoothing = r.Byte();
    out->trueGray = r.Byte();
    out->halftone = r.Byte();
    out->paperForm = r.Byte();
    out->dimension1 = r.Word();
    out->dimension2 = r.Word();
    if (r.Ok() && out->reserved != 0) r.Fail("byte 1 is not 0");
    if (r.Ok() && out->halftone > 4) r.Fail("unknown halftone byte");
    // The paper form's extra words sit between the head and the tags, so they must be consumed
    // before the loop.
    if (r.Ok()) PaperFormPart(r, out);
    int last = 0;
    while (r.Ok() && !r.Done()) {
        BYTE tag = r.Byte();
        int order = PageOrder(tag);
        if (!order) return r.Fail("unknown page tag " + std::to_string(tag));
        if (order <= last) return r.Fail(std::string("page tag out of order: ") + char(tag));
        last = order;
        if (tag == 'c') out->ditherAlt = true;
        if (tag == 'o') out->rotate = true;
        if (tag == 'd') DuplexPart(r, out);
        if (tag == 'T') out->mark = r.Counted(0, kMarkMax, "tracking number");
        if (tag == 'a') out->blankBack = true;
    }
    return r.Ok();
}

}  // namespace tqtest
