// Page scripts: one command a line, settings first, then pages of drawing
// commands. Coordinates and sizes are in 0.1 mm from the printable
// origin; colours are red, green, blue from 0 to 255. README gives the
// syntax.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace tqprint {

// A field of the settings record a script may set: a public DEVMODEW field
// with its dmFields bit, or a private field of the driver's record.
struct SettingField {
    const char* name;
    size_t offset;   // from the start of the whole record
    size_t size;     // bytes; a text field holds WCHARs
    DWORD fieldBit;  // dmFields bit, 0 for private fields
    bool text;
};
// NULL for a name no field has.
const SettingField* FindSettingField(const std::string& name);

struct Setting {
    const SettingField* field;
    LONGLONG number;
    std::u16string text;
};

enum class Op { Pen, Brush, TextColor, Rect, Ellipse, Line, Poly, Bezier, Clip, Font, Text, Image };

struct Command {
    Op op;
    int line;
    std::vector<LONG> numbers;  // in the order the line gives them
    std::string word;           // pen style, brush kind, clip kind
    std::string text;           // font face, text, image path
};

struct Script {
    std::vector<Setting> settings;
    std::vector<std::vector<Command>> pages;
};

// False with "line N: ..." at the first line that does not parse; `script`
// then holds nothing to print.
bool ParseScript(const std::string& source, Script* script, std::string* error);

// The settings in `source` applied to a driver settings record of `size`
// bytes; false when a field lies past it.
bool ApplySettings(const std::vector<Setting>& settings, DEVMODEW* record, size_t size);

}  // namespace tqprint
