// The resource generator's records: pictures (bitmaps, icon and cursor
// images) and dialog templates read from the descriptions, and the
// little-endian bytes they are written as.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

namespace resgen {

[[noreturn]] void Fail(const std::string& where, const std::string& what);
int Number(std::istringstream& in, const std::string& where);

// Little-endian bytes.
struct Bytes {
    std::vector<uint8_t> b;
    void U8(unsigned v) { b.push_back(static_cast<uint8_t>(v)); }
    void U16(unsigned v) { U8(v & 0xFF), U8(v >> 8 & 0xFF); }
    void U32(uint32_t v) { U16(v & 0xFFFF), U16(v >> 16); }
};

enum class Kind { Bitmap, Icon, Cursor };

struct Picture {
    Kind kind = Kind::Bitmap;
    std::string name, where;
    int cx = 0, cy = 0, bits = 0, hotX = 0, hotY = 0;
    std::vector<uint32_t> colours;  // 0xRRGGBB
    std::vector<int> pixels;        // colour indexes, rows from the top
    std::vector<bool> clear;        // transparent
};

Picture OpenPicture(const std::string& op, std::istringstream& in, const std::string& where);
void Draw(Picture& p, const std::string& op, std::istringstream& in, const std::string& where);
void WriteDib(const Picture& p, Bytes& o);

// The rows of a character of the built-in 3 x 5 font, three bits a row
// (bit 2 the left column), or nullptr.
const uint8_t* FontGlyph(char c);

struct Control {
    std::string cls;       // a predefined class by name, or a custom one
    int ordinalClass = 0;  // 0x80-0x85 for the predefined classes
    unsigned id = 0;
    uint32_t style = 0;
    std::u16string text;
    int iconOrdinal = -1;  // a text that is an ordinal (an icon's number)
    int beside = -1;       // shares the cell of this control, at its right
    int x = 0, y = 0, cx = 0, cy = 0;
    int height = 0;  // preferred height; 0 fills the cell
};

struct Dialog {
    std::string name, where;
    int cx = 0, cy = 0;
    uint32_t style = 0;
    std::u16string caption, face;
    unsigned points = 0;
    std::vector<Control> controls;
};

Dialog OpenDialog(std::istringstream& in, const std::string& where);
void DialogLine(Dialog& d, const std::string& op, std::istringstream& in, const std::string& where);
void LayOut(Dialog& d);
void WriteTemplate(const Dialog& d, Bytes& o);

std::u16string FromUtf8(const std::string& s, const std::string& where);

}  // namespace resgen
