// Dialog templates: the control lines of a description, a grid layout in
// dialog units, and the classic template bytes.
#include <algorithm>
#include <cstdlib>

#include "resgen.h"

namespace resgen {
namespace {

constexpr uint32_t kChild = 0x40000000, kVisible = 0x10000000, kDisabled = 0x08000000;
constexpr uint32_t kBorder = 0x00800000, kVScroll = 0x00200000, kGroup = 0x00020000,
                   kTabStop = 0x00010000;
constexpr uint32_t kPopup = 0x80000000, kCaption = 0x00C00000, kSysMenu = 0x00080000;
constexpr uint32_t kModalFrame = 0x80, kSetFont = 0x40, kContextHelp = 0x2000, k3dLook = 0x4;
// kEditMulti joins the multiline bit with vertical auto-scroll (0x40). StyleWord puts it in place
// of kEditAutoH, since an edit control with horizontal auto-scroll does not wrap its lines.
constexpr uint32_t kEditAutoH = 0x80, kEditMulti = 0x4 | 0x40, kEditReadOnly = 0x800;
// The second bit of the combo form (0x200) makes an owner-drawn combo box keep its item strings
// itself.
constexpr uint32_t kListOwnerDraw = 0x10, kComboOwnerDraw = 0x10 | 0x200;

// In dialog units: the border around the grid, the strip left free at the right and bottom of a
// cell, and the upper limits for a control that sits beside another.
constexpr int kMargin = 4, kGap = 2, kSpinCx = 12, kSpinCy = 14;

// The predefined classes by their ordinals, and the custom ones, which are
// named in full; a height of 0 fills the cell.
struct ClassKind {
    // Both the keyword of a control line and, for a custom class, the tail of its class name, so
    // its spelling ends up in the template.
    const char* word;
    int ordinal;  // 0: a custom class "ctlx50JP" + word
    uint32_t style;
    int height;
};

// The low style bits pick the variant of a predefined class: 0x3 is an automatic check box among
// buttons, but an icon among statics. "radio" has no kTabStop here because AddControls decides
// which button of a line gets it.
const ClassKind kKinds[] = {
    {"push", 0x80, 0x0 | kTabStop, 14},
    {"default", 0x80, 0x1 | kTabStop, 14},
    {"check", 0x80, 0x3 | kTabStop, 10},
    {"radio", 0x80, 0x9, 10},
    {"group", 0x80, 0x7, 0},
    {"static", 0x82, 0x0, 8},
    {"icon", 0x82, 0x3, 20},
    {"edit", 0x81, kEditAutoH | kBorder | kTabStop, 12},
    {"list", 0x83, 0x1 | kVScroll | kBorder | kTabStop, 0},
    {"combo", 0x85, 0x3 | kVScroll | kTabStop, 0},
    {"scroll", 0x84, 0x1, 0},
    {"Bitmap", 0, 0, 0},
    {"BmpBtn", 0, 0, 0},
    {"ExtBmp", 0, 0, 0},
    {"String", 0, 0, 8},
    {"Spin", 0, 0, kSpinCy},
    {"Scroll", 0, kTabStop, 16},
    {"ScrollEx", 0, kTabStop, 16},
    {"ScrollRGB", 0, kTabStop, 0},
    {"Button", 0, kTabStop, 14},
    {"TabBtn", 0, kTabStop, 0},
};

// The match is case-sensitive and has to be: "scroll" is the predefined scroll bar, "Scroll" a
// custom class.
const ClassKind* KindOf(const std::string& word) {
    for (const ClassKind& k : kKinds)
        if (word == k.word) return &k;
    return nullptr;
}

// The quoted text of a line (between its first and last quote) and the
// words before it.
std::string SplitText(const std::string& line, std::string* text, bool* quoted) {
    // Only the outermost quotes count, so quotes inside a text survive: 5 "a "b" c" yields the
    // text a "b" c and the words 5. Ids and words must stand before the text, as nothing after the
    // last quote is returned.
    size_t open = line.find('"');
    *quoted = open != std::string::npos;
    if (!*quoted) return line;
    size_t close = line.rfind('"');
    // With a single quote *text stays untouched and the quote remains among the words, where
    // AddControls refuses it as an unknown word.
    if (close == open) return line;
    *text = line.substr(open + 1, close - open - 1);
    return line.substr(0, open);
}

// Reads "7" as 7 to 7 and "10-14" as 10 to 14. The outputs are set only on success; on false the
// caller goes on to try the word as a style word.
bool IdRange(const std::string& w, unsigned* first, unsigned* last) {
    char* end = nullptr;
    unsigned long a = std::strtoul(w.c_str(), &end, 10);
    if (end == w.c_str()) return false;
    unsigned long b = a;
    if (*end == '-') {
        const char* from = end + 1;
        b = std::strtoul(from, &end, 10);
        if (end == from) return false;
    }
    // The whole word must be used up. "0x10" stops at the x and is refused here, which is how
    // hexadecimal styles get through to StyleWord. Ids are limited to 16 bits because the template
    // stores them so.
    if (*end || a > 0xFFFF || b > 0xFFFF || b < a) return false;
    *first = static_cast<unsigned>(a), *last = static_cast<unsigned>(b);
    return true;
}

// A style word of a control line; false when the word is none.
bool StyleWord(const std::string& w, const ClassKind& k, uint32_t* style) {
    // *style already holds the defaults of the kind and the words change it in their order, so the
    // later of "tab" and "notab" wins. "horz" clears the lowest bit, which makes a predefined
    // scroll bar vertical.
    if (w == "group")
        *style |= kGroup;
    else if (w == "notab")
        *style &= ~kTabStop;
    else if (w == "tab")
        *style |= kTabStop;
    else if (w == "disabled")
        *style |= kDisabled;
    else if (w == "readonly")
        *style |= kEditReadOnly;
    else if (w == "multiline")
        *style = (*style & ~kEditAutoH) | kEditMulti;
    else if (w == "horz")
        *style &= ~1u;
    else if (w == "ownerdraw")
        *style |= k.ordinal == 0x85 ? kComboOwnerDraw : kListOwnerDraw;
    else if (w.rfind("0x", 0) == 0 && w.size() > 2) {
        char* end = nullptr;
        // Hexadecimal bits are only added; a default bit of the kind cannot be removed this way.
        unsigned long v = std::strtoul(w.c_str() + 2, &end, 16);
        if (*end) return false;
        *style |= static_cast<uint32_t>(v);
    } else
        return false;
    return true;
}

// One line makes one control per id, all with the same text and neighbour. They are appended in
// the order written, which LayOut uses for the cells and WriteTemplate for the items, and so for
// the tab order.
void AddControls(Dialog& d, const ClassKind& k, const std::string& line, const std::string& where) {
    std::string text;
    bool quoted = false;
    std::istringstream words(SplitText(line, &text, &quoted));
    uint32_t style = kChild | kVisible | k.style;
    std::vector<unsigned> ids;
    // Negative means no neighbour; LayOut gives a cell of its own to just these controls.
    int beside = -1;
    bool ingroup = false;
    for (std::string w; words >> w;) {
        unsigned a, b;
        if (w == "ingroup") {
            ingroup = true;
        } else if (w == "beside") {
            // Takes the next word from the same stream, so that the neighbour's id is not
            // collected as an id of this line.
            beside = Number(words, where);
        } else if (IdRange(w, &a, &b)) {
            for (unsigned id = a; id <= b; ++id) ids.push_back(id);
        } else if (!StyleWord(w, k, &style)) {
            Fail(where, "unknown word " + w);
        }
    }
    if (ids.empty()) Fail(where, "a control line needs its ids");
    // Each line of radio buttons starts a group, reached by tab, unless it
    // goes on with the group of the radio line before.
    if (std::string(k.word) == "radio" && !ingroup) style |= kGroup | kTabStop;
    for (unsigned id : ids) {
        Control c;
        c.cls = k.ordinal ? k.word : std::string("ctlx50JP") + k.word;
        c.ordinalClass = k.ordinal;
        c.id = id;
        c.style = style;
        c.height = k.height;
        c.beside = beside;
        // The test looks at the style type, not the keyword, so a "static" line with 0x3 counts as
        // an icon too. "#91" then becomes the number 91 instead of a text.
        if (quoted && k.ordinal == 0x82 && (style & 0x1F) == 0x3 && text[0] == '#')
            c.iconOrdinal = std::atoi(text.c_str() + 1);
        else
            c.text = FromUtf8(text, where);
        d.controls.push_back(c);
        // Only the first button keeps the two bits: "radio 10-12" gives them to 10 and leaves 11
        // and 12 as members of its group. This holds for bits set by the words "group" and "tab"
        // as well.
        if (std::string(k.word) == "radio") style &= ~(kGroup | kTabStop);
    }
}

}  // namespace

// Each character must fit one UTF-16 unit, so lead bytes of four-byte sequences are refused, as
// are stray continuation bytes. Fail ends the program, so a returned string is complete.
std::u16string FromUtf8(const std::string& s, const std::string& where) {
    std::u16string out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : -1;
        // For a longer sequence the last continuation byte must still lie inside s; for a single
        // byte the added 1 keeps the test from firing.
        if (extra < 0 || i + static_cast<size_t>(extra) >= s.size() + (extra ? 0 : 1))
            Fail(where, "text is not UTF-8 of the basic plane");
        // The shift leaves the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three.
        // C3 A9 gives 3, then 3 << 6 | 0x29 = 0xE9.
        uint32_t v = extra ? c & (0x3F >> extra) : c;
        for (int k = 1; k <= extra; ++k) {
            unsigned char n = static_cast<unsigned char>(s[i + static_cast<size_t>(k)]);
            if ((n & 0xC0) != 0x80) Fail(where, "text is not UTF-8");
            v = v << 6 | (n & 0x3F);
        }
        out.push_back(static_cast<char16_t>(v));
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}

// dialog <number or name> <cx> <cy> [visible] [nohelp] [3dlook]
Dialog OpenDialog(std::istringstream& in, const std::string& where) {
    Dialog d;
    d.where = where;
    in >> d.name;
    d.cx = Number(in, where);
    d.cy = Number(in, where);
    if (d.name.empty() || d.cx <= 0 || d.cy <= 0 || d.cx > 1000 || d.cy > 1000)
        Fail(where, "bad dialog header");
    // kSetFont announces the point size and face that WriteTemplate puts after the caption.
    // Without it a reader would take them for the start of the items.
    d.style = kPopup | kCaption | kSysMenu | kModalFrame | kSetFont | kContextHelp;
    for (std::string w; in >> w;) {
        if (w == "visible")
            d.style |= kVisible;
        else if (w == "nohelp")
            d.style &= ~kContextHelp;
        else if (w == "3dlook")
            d.style = (d.style & ~kContextHelp) | k3dLook;
        else
            Fail(where, "unknown dialog word " + w);
    }
    return d;
}

void DialogLine(Dialog& d, const std::string& op, std::istringstream& in,
                const std::string& where) {
    // The rest is kept as one string because a quoted text may contain blanks, which reading word
    // by word would lose.
    std::string rest;
    std::getline(in, rest);
    if (op == "caption") {
        std::string text;
        bool quoted = false;
        SplitText(rest, &text, &quoted);
        if (!quoted) Fail(where, "caption \"text\" expected");
        d.caption = FromUtf8(text, where);
        return;
    }
    const ClassKind* k = KindOf(op);
    if (!k) Fail(where, "unknown control kind " + op);
    AddControls(d, *k, rest, where);
}

// Controls fill a grid of equal cells row by row in their order; the
// number of columns is the one that gives the largest cells for controls
// about four times as wide as high. A control "beside" another sits at
// the right of that one's cell, which it shares.
void LayOut(Dialog& d) {
    // The pointers lead into d.controls, so nothing may be added to it while they are in use.
    std::vector<Control*> cells;
    for (Control& c : d.controls)
        if (c.beside < 0) cells.push_back(&c);
    // At least 1, as a dialog without controls would otherwise give 0 rows and a division by zero
    // below.
    int n = std::max<int>(1, static_cast<int>(cells.size()));
    int bestCols = 1, best = -1;
    // Example: 6 controls in 208 x 108 leave 200 x 100 inside the margins. One column scores
    // min(50, 16) = 16, two min(25, 33) = 25, three min(16, 50) = 16, and more score less, so two
    // win.
    for (int cols = 1; cols <= n; ++cols) {
        int rows = (n + cols - 1) / cols;
        int w = (d.cx - 2 * kMargin) / cols, h = (d.cy - 2 * kMargin) / rows;
        int score = std::min(w / 4, h);
        // Strictly greater, so a tie keeps the smaller number of columns.
        if (score > best) best = score, bestCols = cols;
    }
    int rows = (n + bestCols - 1) / bestCols;
    int cellW = (d.cx - 2 * kMargin) / bestCols, cellH = (d.cy - 2 * kMargin) / rows;
    for (size_t i = 0; i < cells.size(); ++i) {
        Control& c = *cells[i];
        // In the example the cells are 100 x 33, so control 3 falls in column 1 of row 1, at x 104
        // and y 37.
        c.x = kMargin + static_cast<int>(i % bestCols) * cellW;
        c.y = kMargin + static_cast<int>(i / bestCols) * cellH;
        c.cx = std::max(1, cellW - kGap);
        c.cy = std::max(1, c.height ? std::min(c.height, cellH - kGap) : cellH - kGap);
    }
    // This needs the boxes set by the loop above. The buddy gives up width: at x 4 with width 98
    // it shrinks to 86 and the new control starts at 90. A second one beside the same buddy lands
    // to the left of the first.
    for (Control& c : d.controls) {
        if (c.beside < 0) continue;
        // The buddy must have a cell of its own, so "beside" cannot be chained. If an id occurs
        // twice, the first such control is taken.
        auto buddy = std::find_if(d.controls.begin(), d.controls.end(), [&](const Control& o) {
            return o.beside < 0 && static_cast<int>(o.id) == c.beside;
        });
        if (buddy == d.controls.end()) Fail(d.where, "no control " + std::to_string(c.beside));
        int room = std::min(kSpinCx, buddy->cx / 2);
        buddy->cx -= room;
        c.x = buddy->x + buddy->cx, c.y = buddy->y, c.cx = room;
        // The height of the kind is not used here; the control is cut off at the bottom margin
        // instead.
        c.cy = std::max(1, std::min(kSpinCy, (d.cy - kMargin) - c.y));
    }
}

namespace {

void Text(Bytes& o, const std::u16string& s) {
    for (char16_t ch : s) o.U16(ch);
    o.U16(0);
}

}  // namespace

// The classic form: the header (style, extended style, count, box, no
// menu, no class, the caption, the font), then each item on a DWORD
// boundary.
void WriteTemplate(const Dialog& d, Bytes& o) {
    o.U32(d.style), o.U32(0), o.U16(static_cast<unsigned>(d.controls.size()));
    // After the two zero words for menu-independent position x and y comes the size.
    o.U16(0), o.U16(0), o.U16(static_cast<unsigned>(d.cx)), o.U16(static_cast<unsigned>(d.cy));
    o.U16(0), o.U16(0);
    Text(o, d.caption);
    o.U16(d.points);
    Text(o, d.face);
    // The padding is counted from the start of o, so the template has to begin at an aligned
    // offset; Emit passes an empty buffer for each dialog.
    for (const Control& c : d.controls) {
        while (o.b.size() % 4) o.U8(0);
        o.U32(c.style), o.U32(0);
        for (int v : {c.x, c.y, c.cx, c.cy}) o.U16(static_cast<unsigned>(v) & 0xFFFF);
        // Class and text each follow either as 0xFFFF and a number or as a zero-terminated string.
        o.U16(c.id);
        if (c.ordinalClass)
            o.U16(0xFFFF), o.U16(static_cast<unsigned>(c.ordinalClass));
        else
            Text(o, FromUtf8(c.cls, d.where));
        if (c.iconOrdinal >= 0)
            o.U16(0xFFFF), o.U16(static_cast<unsigned>(c.iconOrdinal));
        else
            Text(o, c.text);
        // The length of the creation data: none follows.
        o.U16(0);
    }
}

}  // namespace resgen
