/*
 * Reads a page script into settings and pages of commands, and writes such settings into a
 * printer's DEVMODEW. ParseScript feeds lines to ParseLine, which picks a parser by the first word
 * or looks the word up in kShapes. What carries over between lines is the Script being built:
 * settings are taken while it has no page, and a drawing command joins its last page. Counts are
 * checked here, with the line number in the message, because the drawing code indexes the numbers
 * unchecked. ApplySettings is a separate step for when the driver's record exists.
 */
#include "script.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>

namespace tqprint {

namespace {

// One row describes a command to ParseShape. For "bezier", 8 and 6 allow 8, 14 or 20 numbers: 4, 7
// or 10 points, a start and three more per curve, which is what PolyBezier takes.
struct Shape {
    const char* name;
    Op op;
    size_t minNumbers;  // numbers before any text
    size_t step;        // further numbers come in groups of this size; 0: none
    bool text;          // the rest of the line is text
};

// pen <width> <r> <g> <b> [solid|dash|dot|dashdot|null]; brush none |
// solid r g b | hatch <0-5> r g b; clip none | rect x1 y1 x2 y2.
const Shape kShapes[] = {
    {"pen", Op::Pen, 4, 0, false},       {"textcolor", Op::TextColor, 3, 0, false},
    {"rect", Op::Rect, 4, 0, false},     {"ellipse", Op::Ellipse, 4, 0, false},
    {"line", Op::Line, 4, 2, false},     {"poly", Op::Poly, 6, 2, false},
    {"bezier", Op::Bezier, 8, 6, false}, {"font", Op::Font, 2, 0, true},
    {"text", Op::Text, 2, 0, true},      {"image", Op::Image, 4, 0, true},
};

const char* const kPenStyles[] = {"solid", "dash", "dot", "dashdot", "null"};

bool Fail(std::string* error, int line, const std::string& what) {
    *error = "line " + std::to_string(line) + ": " + what;
    return false;
}

// Base 0 takes hexadecimal and octal too: 0x10 is 16 and 010 is 8. strtoll does not clear errno on
// success, so it is cleared first. *end must be the closing zero, which turns away "12mm".
bool ParseNumber(const std::string& word, LONGLONG* value) {
    if (word.empty()) return false;
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(word.c_str(), &end, 0);
    if (errno || *end) return false;
    *value = v;
    return true;
}

// Splits off the next word of `rest`; false at the end of the line.
bool NextWord(std::string* rest, std::string* word) {
    // On false both strings stay as they were. After a word is taken, `rest` keeps the blanks in
    // front of the next one.
    size_t start = rest->find_first_not_of(" \t");
    if (start == std::string::npos) return false;
    size_t end = rest->find_first_of(" \t", start);
    *word = rest->substr(start, end == std::string::npos ? std::string::npos : end - start);
    *rest = end == std::string::npos ? std::string() : rest->substr(end);
    return true;
}

std::string Trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t\r");
    return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

// UTF-8 to UTF-16; false for bytes that are not UTF-8.
bool Utf16(const std::string& s, std::u16string* out) {
    out->clear();
    for (size_t i = 0; i < s.size();) {
        auto b = static_cast<unsigned char>(s[i]);
        // n is the number of bytes that follow the lead byte, or -1 for a byte that cannot lead.
        // The mask 0x3F >> n then keeps the lead byte's payload. For E2 82 AC, n is 2, the lead
        // gives 2, and the two steps make 0x82 and then 0x20AC.
        int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
        if (n < 0 || (n > 0 && i + n >= s.size())) return false;
        char32_t c = n == 0 ? b : b & (0x3F >> n);
        for (int k = 1; k <= n; k++) {
            auto t = static_cast<unsigned char>(s[i + k]);
            if ((t >> 6) != 2) return false;
            c = c << 6 | (t & 0x3F);
        }
        i += n + 1;
        if (c >= 0x10000) {
            // Above 0xFFFF a surrogate pair is needed: 0x1F600 leaves 0xF600, which gives D83D and
            // DE00.
            c -= 0x10000;
            out->push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out->push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out->push_back(static_cast<char16_t>(c));
        }
    }
    return true;
}

// Accepts the signed and the unsigned range of the field together, so two bytes take -32768 to
// 65535. From 8 bytes on a LONGLONG fits anyway, and the shifts would overflow.
bool FitsField(LONGLONG v, size_t size) {
    if (size >= 8) return true;
    LONGLONG low = -(1LL << (8 * size - 1)), high = (1LL << (8 * size)) - 1;
    return v >= low && v <= high;
}

bool ParseSetting(std::string rest, int line, Script* script, std::string* error) {
    std::string name;
    if (!NextWord(&rest, &name)) return Fail(error, line, "set needs a field and a value");
    const SettingField* field = FindSettingField(name);
    if (!field) return Fail(error, line, "no settings field " + name);
    std::string value = Trim(rest);
    // The setting keeps a pointer to the field's description, not a copy, so that description must
    // outlive the script.
    Setting s{field, 0, {}};
    if (field->text) {
        if (!Utf16(value, &s.text)) return Fail(error, line, "text is not UTF-8");
        // At least one unit must stay free for the closing zero: a field of 64 bytes holds 32
        // units and so takes 31.
        if (s.text.size() >= field->size / sizeof(WCHAR))
            return Fail(error, line, "text too long for " + name);
    } else if (!ParseNumber(value, &s.number) || !FitsField(s.number, field->size)) {
        return Fail(error, line, "bad value for " + name);
    }
    script->settings.push_back(s);
    return true;
}

bool ParseBrush(std::string rest, Command* c, int line, std::string* error) {
    if (!NextWord(&rest, &c->word)) return Fail(error, line, "brush needs a kind");
    // 99 marks an unknown kind; the other values are the exact count of numbers the kind takes.
    size_t want = c->word == "none" ? 0 : c->word == "solid" ? 3 : c->word == "hatch" ? 4 : 99;
    if (want == 99) return Fail(error, line, "unknown brush " + c->word);
    std::string w;
    LONGLONG v;
    while (NextWord(&rest, &w)) {
        if (!ParseNumber(w, &v)) return Fail(error, line, "bad number " + w);
        c->numbers.push_back(static_cast<LONG>(v));
    }
    if (c->numbers.size() != want) return Fail(error, line, "wrong count of numbers");
    // The style goes straight to CreateHatchBrush, whose styles run from 0 to 5.
    if (c->word == "hatch" && (c->numbers[0] < 0 || c->numbers[0] > 5))
        return Fail(error, line, "hatch style from 0 to 5");
    return true;
}

bool ParseClip(std::string rest, Command* c, int line, std::string* error) {
    if (!NextWord(&rest, &c->word) || (c->word != "none" && c->word != "rect"))
        return Fail(error, line, "clip none or clip rect");
    std::string w;
    LONGLONG v;
    while (NextWord(&rest, &w)) {
        if (!ParseNumber(w, &v)) return Fail(error, line, "bad number " + w);
        c->numbers.push_back(static_cast<LONG>(v));
    }
    if (c->numbers.size() != (c->word == "rect" ? 4u : 0u))
        return Fail(error, line, "wrong count of numbers");
    return true;
}

// Numbers, then (for pens) a style word or (for text shapes) the rest of
// the line.
bool ParseShape(const Shape& shape, std::string rest, Command* c, int line, std::string* error) {
    std::string w;
    LONGLONG v;
    // `before` is the line as it stood ahead of the word just taken, so that text can be cut out
    // whole, first word included.
    std::string before = rest;
    while (NextWord(&rest, &w)) {
        // Once the numbers are complete the next word starts the text, even if it looks like a
        // number: "text 100 200 2024 report" gives the text "2024 report".
        bool textDue = shape.text && c->numbers.size() == shape.minNumbers;
        if (textDue || !ParseNumber(w, &v)) {
            // A pen takes one style word after its four numbers; a second one falls through to the
            // error below.
            if (shape.op == Op::Pen && c->word.empty() && c->numbers.size() == 4) {
                c->word = w;
                before = rest;
                continue;
            }
            if (shape.text && c->numbers.size() == shape.minNumbers) {
                c->text = Trim(before);
                break;
            }
            return Fail(error, line, "bad number " + w);
        }
        // The range keeps the cast to a 32-bit LONG free of loss.
        if (v < -(1LL << 30) || v > (1LL << 30)) return Fail(error, line, "number out of range");
        c->numbers.push_back(static_cast<LONG>(v));
        before = rest;
    }
    size_t n = c->numbers.size();
    // The minimum is tested first, since the unsigned subtraction would wrap for a smaller n.
    bool countOk = shape.step ? n >= shape.minNumbers && (n - shape.minNumbers) % shape.step == 0
                              : n == shape.minNumbers;
    if (!countOk) return Fail(error, line, "wrong count of numbers");
    if (shape.text && c->text.empty()) return Fail(error, line, "text missing");
    if (shape.op == Op::Pen) {
        if (c->word.empty()) c->word = "solid";
        bool known = false;
        for (const char* s : kPenStyles) known |= c->word == s;
        if (!known) return Fail(error, line, "unknown pen style " + c->word);
        if (c->numbers[0] < 0) return Fail(error, line, "negative pen width");
    }
    // MakeFont negates the height, and 0 would ask GDI for a default size.
    if (shape.op == Op::Font && c->numbers[0] <= 0) return Fail(error, line, "bad font height");
    return true;
}

bool ParseLine(const std::string& raw, int line, Script* script, std::string* error) {
    std::string rest = raw;
    std::string verb;
    if (!NextWord(&rest, &verb) || verb[0] == '#') return true;
    if (verb == "set") {
        // Settings shape the DC, which is made once for the whole document, so they cannot change
        // between pages.
        if (!script->pages.empty()) return Fail(error, line, "settings come before the first page");
        return ParseSetting(rest, line, script, error);
    }
    if (verb == "page") {
        if (!Trim(rest).empty()) return Fail(error, line, "page takes nothing");
        script->pages.emplace_back();
        return true;
    }
    // Besides the message, this guards pages.back() at the end, which needs a page to exist.
    if (script->pages.empty()) return Fail(error, line, verb + " before the first page");
    Command c{};
    c.line = line;
    if (verb == "brush") {
        c.op = Op::Brush;
        if (!ParseBrush(rest, &c, line, error)) return false;
    } else if (verb == "clip") {
        c.op = Op::Clip;
        if (!ParseClip(rest, &c, line, error)) return false;
    } else {
        const Shape* shape = nullptr;
        for (const Shape& s : kShapes)
            if (verb == s.name) shape = &s;
        if (!shape) return Fail(error, line, "unknown command " + verb);
        c.op = shape->op;
        if (!ParseShape(*shape, rest, &c, line, error)) return false;
    }
    // Added after the parsers have accepted the line, so a bad line leaves no half-filled command.
    script->pages.back().push_back(std::move(c));
    return true;
}

}  // namespace

// Builds into a local Script and moves it out at the end. On failure *script is emptied, so its
// earlier content is lost. A page without commands is accepted and prints blank.
bool ParseScript(const std::string& source, Script* script, std::string* error) {
    Script parsed;
    std::istringstream in(source);
    std::string raw;
    int line = 0;
    while (std::getline(in, raw)) {
        line++;
        if (!ParseLine(raw, line, &parsed, error)) {
            *script = Script{};
            return false;
        }
    }
    if (parsed.pages.empty()) {
        *script = Script{};
        return Fail(error, line, "no page");
    }
    *script = std::move(parsed);
    return true;
}

// Applies the settings in order, so a later one for the same field wins. On false the record may
// already hold the earlier ones.
bool ApplySettings(const std::vector<Setting>& settings, DEVMODEW* record, size_t size) {
    auto* bytes = reinterpret_cast<BYTE*>(record);
    for (const Setting& s : settings) {
        if (s.field->offset + s.field->size > size) return false;
        BYTE* at = bytes + s.field->offset;
        if (s.field->text) {
            // Clearing the whole field removes the rest of a longer old text and leaves the
            // closing zero that ParseSetting made room for.
            std::memset(at, 0, s.field->size);
            std::memcpy(at, s.text.data(), s.text.size() * sizeof(char16_t));
        } else {
            auto v = static_cast<unsigned long long>(s.number);
            // Writes the low bytes first, as many as the field has. For two bytes, -1 and 65535
            // both become FF FF, which is why FitsField can take either.
            for (size_t i = 0; i < s.field->size; i++) at[i] = static_cast<BYTE>(v >> (8 * i));
        }
        // A driver goes by dmFields to see which members are set, so a value without its bit could
        // be ignored.
        record->dmFields |= s.field->fieldBit;
    }
    return true;
}

}  // namespace tqprint
