// The table of the user interface's dialog templates, and its rows read
// into per-class lists of ids.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>
#include <vector>

namespace ctltest {

struct TemplateRow {
    const char* name;      // a number, or the one template with a name
    int cx, cy;            // dialog units
    int count;             // controls, the unnamed ones included
    const char* custom;    // "Bitmap 109 "Computer", 113; Spin 118", without the class prefix
    const char* standard;  // "static 110, 112; button 1, 390"
};

extern const TemplateRow kTemplateRows[];
extern const size_t kTemplateRowCount;

// A control the table names: its class as the window system spells it,
// its id and, for the custom ones, the initial text (empty when none).
struct ListedControl {
    std::string cls;
    unsigned id;
    std::string text;
    bool operator<(const ListedControl& o) const {
        return cls != o.cls ? cls < o.cls : id != o.id ? id < o.id : text < o.text;
    }
    bool operator==(const ListedControl& o) const {
        return cls == o.cls && id == o.id && text == o.text;
    }
    friend std::ostream& operator<<(std::ostream& os, const ListedControl& c) {
        return os << c.cls << " " << c.id << (c.text.empty() ? "" : " \"" + c.text + "\"");
    }
};

std::vector<ListedControl> ListedControls(const TemplateRow& row);
const TemplateRow* FindTemplateRow(const std::string& name);

}  // namespace ctltest
