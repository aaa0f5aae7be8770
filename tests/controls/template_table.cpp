// The dialog templates of the user interface as the driver's pages know
// them: number (or name), size in dialog units, the number of controls,
// the custom controls with their initial texts and the standard controls
// by class. Ids are lists of numbers and ranges.
#include "template_table.h"

#include <cstdlib>
#include <sstream>

namespace ctltest {

// Keeps one row per dialog template and expands the compact id strings of a row into single
// controls. A caller finds a row by name and passes it to ListedControls, which cuts each string
// into class groups at semicolons and each group into items at commas, then lists every id an item
// covers. Custom class words get a common prefix, while standard ones are translated by a small
// lookup. The parser barely checks its input, so an edited row has to keep the grammar of class
// word, space, then comma-separated ids, ranges or quoted texts. Nothing here changes after
// initialisation, so the lookups depend on no earlier call.
const TemplateRow kTemplateRows[] = {
    {"IDD_STATUS_DLG", 248, 289, 7, "", "static 351-354, 358; button 1, 390"},
    {"16", 300, 256, 34,
     "BmpBtn 104 \"BasicBack\"; ExtBmp 105 \"A00C00\"; String 106; Bitmap 109 \"Computer\", 113 "
     "\"Portrait\", 121 \"Printer\", 139 \"HelpBitmap\"; Spin 118",
     "edit 107, 117, 130, 140; button 103, 108, 114-115, 120, 126-128, 131-132, 134-135, 138; "
     "static 110, 112, 116, 122, 124, 129; combo box 111, 123, 125"},
    {"17", 176, 182, 17, "Bitmap 206 \"Portrait\", 208 \"Landscape\", 213 \"HelpBitmap\"; Spin 211",
     "button 1-2, 201, 205, 207, 212, 215; static 202, 204, 209; combo box 203; edit 210, 214"},
    {"18", 238, 199, 21, "Bitmap 251, 267 \"HelpBitmap\"; Spin 258, 263",
     "static 252, 255-256, 259-261, 264-265; button 1-2, 253-254, 266, 269; edit 257, 262, 268"},
    {"19", 252, 210, 16, "Bitmap 302, 320 \"HelpBitmap\", 327 \"HelpBitmap\"",
     "static 305, 315; combo box 314, 316, 323-324; button 317-319, 325-326; edit 321, 328"},
    {"20", 180, 40, 1, "", "static 391"},
    {"22", 333, 270, 39, "Bitmap 384, 385, 386, 387, 388, 389",
     "static 352-358, 360-383; button 1, 359"},
    {"23", 280, 142, 17, "",
     "static 1088-1092, 65535; edit 1152; list box 1120-1121; combo box 1136-1137; button 1-2, "
     "1037, 1501-1503"},
    {"24", 262, 240, 10, "Bitmap 408 \"HelpBitmap\", 410 \"HelpBitmap\"",
     "button 402-404, 407; static 405; edit 406, 409, 411"},
    {"25", 258, 124, 3, "", "static 1551; edit 1552; button 1"},
    {"26", 300, 256, 12,
     "Bitmap 603 \"BasicBack\", 609 \"SoftStackP\", 610 \"SoftSortP\", 618 \"HelpBitmap\"; ExtBmp "
     "604 \"A00C00\"; String 605",
     "edit 606, 619; button 607, 611-612, 617"},
    {"27", 300, 256, 17,
     "Bitmap 603 \"BasicBack\", 610 \"SoftSortP\", 609 \"SoftStackP\", 618 \"HelpBitmap\"; ExtBmp "
     "604 \"A00C00\"; String 605",
     "edit 606, 619; button 607-608, 611-612, 615-617; static 613; list box 614"},
    {"28", 300, 256, 45,
     "Bitmap 653 \"BasicBack\", 657 \"CheckBar\", 667 \"OpenLeft\", 668 \"OpenRight\", 669 "
     "\"OpenUp\", 690 \"DOpenLeft\", 675 \"DOpenLeft\", 704 \"HelpBitmap\"; ExtBmp 654 \"A00C00\"; "
     "String 655, 658; Spin 693, 695, 681, 683",
     "edit 656, 680, 682, 692, 694, 705; button 659-660, 665, 670-674, 677-678, 688-689, 703; "
     "static 676, 679, 684-687, 691, 696-699"},
    {"29", 300, 256, 25,
     "Bitmap 723 \"BasicBack\", 727 \"CheckBar\", 733 \"Computer\", 740 \"Pointer\", 736 "
     "\"Printer\", 747 \"HelpBitmap\"; ExtBmp 724 \"A00C00\"; String 725, 728; Spin 743",
     "edit 726, 742, 748; button 729-732, 746; static 734-735, 737, 739, 741, 744; combo box 738"},
    {"30", 300, 256, 21,
     "Bitmap 763 \"BasicBack\", 767 \"CheckBar\", 772 \"Computer\", 779 \"Pointer\", 775 "
     "\"Printer\", 783 \"HelpBitmap\"; ExtBmp 764 \"A00C00\"; String 765, 768",
     "edit 766, 784; static 770, 773-774, 776, 778; list box 769; button 771, 780, 782; combo box "
     "777"},
    {"31", 300, 256, 19,
     "Bitmap 803 \"BasicBack\", 807 \"CheckBar\", 821 \"HelpBitmap\"; ExtBmp 804 \"A00C00\"; "
     "String 805, 808",
     "edit 806, 822; button 809-813, 817-818, 820; combo box 814; static 815; list box 816"},
    {"32", 300, 256, 23,
     "Bitmap 853 \"BasicBack\", 857 \"CheckBar\", 875 \"HelpBitmap\"; ExtBmp 854 \"A00C00\"; "
     "String 855, 858",
     "edit 856, 874; static 859, 863, 866, 870; list box 860, 867; button 861-862, 864-865, "
     "868-869, 871-873"},
    {"33", 300, 256, 34, "Bitmap 940 \"HelpBitmap\"",
     "button 902-909, 911-916, 919, 923-939; edit 941"},
    {"35", 280, 142, 13, "",
     "static 1088-1092; edit 1152; list box 1120-1121; combo box 1136-1137; button 1-2, 1037"},
    {"36", 184, 232, 13, "Bitmap 957 \"OverForm\", 959 \"HelpBitmap\"",
     "button 1-2, 951-956, 958, 961; edit 960"},
    {"37", 280, 142, 13, "",
     "static 1088-1092; edit 1152; list box 1120-1121; combo box 1136-1137; button 1-2, 1037"},
    {"38", 300, 232, 34,
     "Bitmap 1022 \"BasicBack\", 1070 \"HelpBitmap\"; ExtBmp 1023 \"A00C00\"; String 1024; "
     "ScrollEx 1040, 1042, 1044",
     "edit 1025, 1027, 1029, 1069; static 1026, 1028, 1031, 1033, 1035, 1037, 1039, 1041, 1043, "
     "1046, 1072; combo box 1032, 1034, 1036, 1038, 1047; button 1-2, 1048-1050, 1068, 1071"},
    {"39", 300, 232, 23,
     "Bitmap 1022 \"BasicBack\", 1070 \"HelpBitmap\"; ExtBmp 1023 \"A00C00\"; String 1024; "
     "ScrollEx 1042",
     "edit 1025, 1027, 1029, 1069; static 1026, 1028, 1041, 1046, 1072; button 1-2, 1030, "
     "1048-1050, 1068, 1071; combo box 1047"},
    {"40", 252, 218, 11, "Bitmap 1010 \"HelpBitmap\"",
     "static 1001; combo box 1002; button 1-2, 1003-1005, 1009, 1012; edit 1011"},
    {"41", 240, 200, 10, "Bitmap 2005, 2006", "static 2001-2004; button 1-2, 2007-2008"},
    {"48", 300, 256, 25, "Bitmap 153, 154, 155, 156, 186 \"HelpBitmap\"",
     "button 152, 157-160, 163-168, 170-172, 185, 1730; static 161-162, 169; edit 187"},
    {"49", 272, 272, 17, "Bitmap 1062 \"Image600\", 1079 \"HelpBitmap\"",
     "static 1063, 1065, 1067, 1069; combo box 1064, 1066, 1068, 1070; button 1071-1073, 1075, "
     "1077-1078; edit 1080"},
    {"50", 272, 272, 26,
     "ScrollEx 1113 \"BrightBar\", 1116 \"ContrastBar\", 1119 \"SatulationBar\"; ScrollRGB 1130; "
     "Spin 1131; Bitmap 1138 \"HelpBitmap\"",
     "list box 1102; static 1103, 1105, 1107, 1109, 1112, 1115, 1118, 1121, 1132; combo box 1104, "
     "1106, 1108, 1110; button 1111, 1135-1137; edit 1133, 1139"},
    {"51", 272, 272, 11,
     "ScrollEx 1157 \"BrightBar\", 1160 \"ContrastBar\"; Bitmap 1163 \"HelpBitmap\"",
     "list box 1152; static 1153, 1156, 1159; combo box 1154; button 1155, 1162; edit 1164"},
    {"52", 185, 187, 17, "Bitmap 1213 \"HelpBitmap\"",
     "static 1201-1202; list box 1203; combo box 1204-1210; scroll bar 1211; button 1-2, 1212, "
     "1215; edit 1214"},
    {"53", 262, 240, 14, "Bitmap 1213 \"HelpBitmap\"",
     "static 1201-1202; list box 1203; combo box 1204-1210; scroll bar 1211; button 1212; edit "
     "1214"},
    {"54", 176, 162, 11, "Bitmap 1138 \"HelpBitmap\"",
     "static 1140, 1142, 1144; combo box 1141, 1143, 1145; edit 1147; button 1-2, 1148"},
    {"61", 262, 267, 29, "Bitmap 1279 \"Printer\", 1280 \"HelpBitmap\"",
     "static 1251-1252, 1256, 1258-1262, 1264, 65535; list box 1253, 1257; button 318, 1254-1255, "
     "1277, 1283; combo box 1265-1268, 1270; edit 1281"},
    {"62", 262, 286, 30, "Bitmap 1279 \"Printer\", 1280 \"HelpBitmap\"",
     "static 1251-1252, 1256, 1258-1262, 1264, 65535; list box 1253, 1257; button 1-2, 1254-1255, "
     "1277, 1282; combo box 1265-1268, 1270; edit 1281"},
    {"64", 300, 256, 24,
     "Bitmap 1953 \"BasicBack\", 1957 \"CheckBar\", 1962 \"Computer\", 1969 \"Pointer\", 1965 "
     "\"Printer\", 1972 \"HelpBitmap\"; ExtBmp 1954 \"A00C00\"; String 1955, 1958; Spin 1723",
     "edit 1722, 1956, 1973; static 1724-1725, 1960, 1963-1964, 1966, 1968; list box 1959; button "
     "1961, 1971; combo box 1967"},
    {"65", 300, 256, 32,
     "Bitmap 1755 \"Bind4\", 1754 \"Bind1\", 1753 \"BindAll\", 1761 \"OpenLeftP\", 1777 "
     "\"HelpBitmap\"; Spin 1772",
     "button 1730, 1750-1752, 1756-1760, 1762-1766, 1768-1769, 1776, 65535; static 1767, 1770, "
     "1773-1774, 65535; combo box 1775; edit 1771, 1778"},
    {"66", 190, 176, 12, "Bitmap 1805 \"HelpBitmap\"",
     "button 1-2, 1730, 1800-1801, 1804; static 1802; combo box 1803; edit 1806-1808"},
    {"67", 300, 256, 9, "Bitmap 1862 \"HelpBitmap\"",
     "button 1730, 1850-1853, 1857, 65535; edit 1863"},
    {"68", 300, 256, 35,
     "Bitmap 1962 \"Computer\", 1707 \"Pointer\", 1712 \"Pointer\", 1965 \"Printer\", 1972 "
     "\"HelpBitmap\"; Spin 1717, 1720, 1723",
     "button 1700-1701, 1706, 1714-1715, 1730, 1961, 1971; static 1708, 1710, 1713, 1718, 1721, "
     "1724-1725, 1963-1964, 1966, 1968, 65535; combo box 1709, 1711, 1967; edit 1716, 1719, 1722, "
     "1973"},
    {"69", 300, 298, 47,
     "Bitmap 1022 \"BasicBack\", 1070 \"HelpBitmap\"; ExtBmp 1023 \"A00C00\"; String 1024; "
     "ScrollEx 1040, 1042, 1044; Spin 1060, 1056",
     "edit 1025, 1027, 1029, 1055, 1059, 1069; static 1026, 1028, 1031, 1033, 1035, 1037, 1039, "
     "1041, 1043, 1046, 1051, 1054, 1057-1058, 1061, 1072, 65535; combo box 1032, 1034, 1036, "
     "1038, 1047; button 1-2, 1045, 1048-1050, 1052-1053, 1068, 1071"},
    {"70", 300, 298, 36,
     "Bitmap 1022 \"BasicBack\", 1070 \"HelpBitmap\"; ExtBmp 1023 \"A00C00\"; String 1024; "
     "ScrollEx 1042; Spin 1060, 1056",
     "edit 1025, 1027, 1029, 1055, 1059, 1069; static 1026, 1028, 1041, 1046, 1051, 1054, "
     "1057-1058, 1061, 1072, 65535; button 1-2, 1030, 1045, 1048-1050, 1052-1053, 1068, 1071; "
     "combo box 1047"},
    {"71", 238, 111, 8, "", "static 2031, 2033; combo box 2032, 2034; button 1-2, 2035-2036"},
    {"80", 262, 324, 37, "Bitmap 1279 \"Printer\", 1280 \"HelpBitmap\"",
     "static 1251-1252, 1256, 1259-1264, 1276, 65535; list box 1253, 1257; button 1-2, 1254-1255, "
     "1277, 1282; combo box 1265-1270, 1272-1274; edit 1271, 1275, 1281"},
    {"81", 262, 305, 36, "Bitmap 1279 \"Printer\", 1280 \"HelpBitmap\"",
     "static 1251-1252, 1256, 1259-1264, 1276, 65535; list box 1253, 1257; button 318, 1254-1255, "
     "1277, 1283; combo box 1265-1270, 1272-1274; edit 1271, 1275, 1281"},
    {"112", 180, 102, 9, "", "static 1531-1532, 1534-1538, 1543; button 1"},
    {"113", 130, 220, 36, "", "static 1634-1635; button 1-2, 1602-1633"},
    {"117", 274, 252, 31,
     "BmpBtn 104; ExtBmp 105 \"A00C00\"; String 106; Bitmap 109 \"Computer\", 113, 121 "
     "\"Printer\", 139 \"HelpBitmap\"",
     "edit 107, 130, 140; button 103, 108, 119-120, 126-128, 133-134, 136, 138; static 110-112, "
     "116-117, 122, 124, 129; combo box 123, 125"},
    {"118", 274, 252, 16, "Bitmap 178, 180, 179, 181, 186 \"HelpBitmap\"",
     "button 167, 173-177, 184-185; static 182; edit 183, 187"},
    {"119", 266, 242, 12,
     "Bitmap 603 \"BasicBack\", 609 \"SoftStackP\", 610 \"SoftSortP\", 618 \"HelpBitmap\"; ExtBmp "
     "604 \"A00C00\"; String 605",
     "edit 606, 619; button 607, 611-612, 617"},
    {"120", 266, 242, 25,
     "Bitmap 723 \"BasicBack\", 727 \"CheckBar\", 733 \"Computer\", 740 \"Pointer\", 736 "
     "\"Printer\", 747 \"HelpBitmap\"; ExtBmp 724 \"A00C00\"; String 725, 728; Spin 743",
     "edit 726, 742, 748; button 729-732, 746; static 734-735, 737, 739, 741, 744; combo box 738"},
    {"121", 266, 242, 21,
     "Bitmap 763 \"BasicBack\", 767 \"CheckBar\", 772 \"Computer\", 779 \"Pointer\", 775 "
     "\"Printer\", 783 \"HelpBitmap\"; ExtBmp 764 \"A00C00\"; String 765, 768",
     "edit 766, 784; static 770, 773-774, 776, 778; list box 769; button 771, 780, 782; combo box "
     "777"},
    {"122", 266, 242, 19,
     "Bitmap 803 \"BasicBack\", 807 \"CheckBar\", 821 \"HelpBitmap\"; ExtBmp 804 \"A00C00\"; "
     "String 805, 808",
     "edit 806, 822; button 809-813, 817-818, 820; combo box 814; static 815; list box 816"},
    {"123", 266, 242, 11, "Bitmap 940 \"HelpBitmap\"", "button 902-907, 919, 935, 939; edit 941"},
    {"129", 300, 256, 19,
     "BmpBtn 104 \"BasicBack\"; ExtBmp 105 \"A00C00\"; String 106; Bitmap 109 \"Computer\", 113 "
     "\"Portrait\", 139 \"HelpBitmap\"; Spin 118",
     "button 108, 131, 133-134, 138; static 110, 112, 114, 116; combo box 111; edit 117, 140"},
    {"130", 252, 210, 6, "Bitmap 320 \"HelpBitmap\"",
     "static 315; combo box 316; button 318-319; edit 321"},
    {"131", 185, 187, 16, "Bitmap 1213 \"HelpBitmap\"",
     "static 1201-1202; list box 1203; combo box 1204-1210; scroll bar 1211; button 1-2, 1212; "
     "edit 1214"},
    {"132", 180, 102, 10, "", "static 1531-1532, 1534-1538, 1543-1544; button 1"},
};

// The element count can be computed only where the initialiser is visible. The header declares the
// array without a bound, so other files have to use this constant instead of sizeof. Its extern
// declaration there also gives this const external linkage, which a namespace-scope const would
// otherwise lack.
const size_t kTemplateRowCount = sizeof kTemplateRows / sizeof kTemplateRows[0];

namespace {

// Reads the string as lines that end at the given character and trims spaces, but no other
// whitespace, from each piece. Blank pieces are dropped, so an empty string gives an empty vector
// and a trailing separator adds nothing. Quotes have no special meaning: a comma or semicolon
// inside a quoted text would cut it in two, so the table's texts must contain neither.
std::vector<std::string> Split(const std::string& s, char by) {
    std::vector<std::string> out;
    std::istringstream in(s);
    // The last piece needs no separator after it: getline still succeeds when it meets the end of
    // the string after reading some characters, and fails on the call after that.
    for (std::string part; std::getline(in, part, by);) {
        size_t a = part.find_first_not_of(' '), b = part.find_last_not_of(' ');
        // For " 113" a is 1 and b is 3, so three characters from index 1 are kept. A blank piece
        // leaves both at npos, and the test must come first because substr throws when its start
        // lies past the end.
        if (a != std::string::npos) out.push_back(part.substr(a, b - a + 1));
    }
    return out;
}

// "104", "114-115" or "109 \"Computer\"": ids first to last, and a text.
void AddItems(const std::string& cls, const std::string& item, std::vector<ListedControl>* out) {
    char* end = nullptr;
    // strtoul leaves end on the first character after the digits: a dash for a range, a space
    // before a quoted text, or the terminating null for a lone id. Setting last to first makes a
    // lone id a range of one. The item must begin with its number, since without digits strtoul
    // returns 0 and an id of 0 would be listed.
    unsigned long first = std::strtoul(item.c_str(), &end, 10), last = first;
    // With "114-115" end is on the dash, so the second number is read from the character after it.
    // The start is evaluated before the call overwrites end, which lets the same variable serve
    // twice. The dash must directly follow the first number: "114 - 115" would give 114 alone.
    if (*end == '-') last = std::strtoul(end + 1, &end, 10);
    std::string text;
    size_t q = item.find('"');
    // Takes what lies between the first and the last quote. In 109 "Computer" the quotes are at 4
    // and 13, so 13 - 4 - 1 = 8 characters are copied from index 5. Items without a quote keep the
    // empty text.
    if (q != std::string::npos) text = item.substr(q + 1, item.rfind('"') - q - 1);
    // Both ends are included, so 114-115 adds two entries, each with its own copy of the text. A
    // range written backwards adds none.
    for (unsigned long id = first; id <= last; ++id)
        out->push_back({cls, static_cast<unsigned>(id), text});
}

// Looks the word up by exact, case-sensitive comparison, so it must arrive without surrounding
// spaces and with the single inner space of names such as "list box".
std::string WindowClass(const std::string& word) {
    static const std::pair<const char*, const char*> kNames[] = {
        {"button", "Button"},    {"edit", "Edit"},          {"static", "Static"},
        {"list box", "ListBox"}, {"combo box", "ComboBox"}, {"scroll bar", "ScrollBar"}};
    for (const auto& [spelled, cls] : kNames)
        if (word == spelled) return cls;
    // A word outside the table raises no error here. ListedControls goes on and lists the group's
    // ids under an empty class name, so a misspelled class shows up only when the entries are
    // examined.
    return "";
}

}  // namespace

// Entries come out in table order, custom groups before standard ones, neither sorted nor stripped
// of duplicates. A comparison that should ignore order can sort them with the operator< of
// ListedControl. Row "71" has no custom controls and gives 2031, 2033, 2032, 2034, 1, 2, 2035,
// 2036.
std::vector<ListedControl> ListedControls(const TemplateRow& row) {
    std::vector<ListedControl> out;
    // Semicolons have to be split before commas, because the class word stands once per group and
    // applies to every item up to the next semicolon. In "Bitmap 206, 208; Spin 211" the id 208 is
    // a Bitmap only through its group.
    for (const std::string& group : Split(row.custom, ';')) {
        // A custom class is a single word, so the first space ends it; later spaces belong to the
        // items.
        size_t space = group.find(' ');
        // The table leaves the prefix out, so "Spin" becomes "ctlx50JPSpin" here.
        std::string cls = "ctlx50JP" + group.substr(0, space);
        for (const std::string& item : Split(group.substr(space + 1), ','))
            AddItems(cls, item, &out);
    }
    for (const std::string& group : Split(row.standard, ';')) {
        // Standard class names may contain a space, as "combo box" does, so the first digit marks
        // where the ids begin. Every group needs at least one id: with no digit found, the substr
        // that takes the ids would throw std::out_of_range.
        size_t digit = group.find_first_of("0123456789");
        // Drops the one space before the ids: in "combo box 777" the digit is at 10 and the first
        // 9 characters are the name. Rows wrapped over several literals are joined with nothing
        // between, so that space must stay inside one of them; "combo box777" would yield "combo
        // bo" and match no class.
        std::string cls = WindowClass(group.substr(0, digit - 1));
        for (const std::string& item : Split(group.substr(digit), ',')) AddItems(cls, item, &out);
    }
    // The size need not equal the row's count, which is written by hand and includes unnamed
    // controls: row "61" states 29 while its strings list 25.
    return out;
}

// Compares the whole name as text, so "16" matches but "016" does not, and the first match wins.
// The pointer refers into the constant table, stays valid for the whole run and must not be freed.
const TemplateRow* FindTemplateRow(const std::string& name) {
    for (size_t i = 0; i < kTemplateRowCount; ++i)
        if (name == kTemplateRows[i].name) return &kTemplateRows[i];
    // An unknown name gives null, which a caller has to test before passing the row to
    // ListedControls by reference.
    return nullptr;
}

}  // namespace ctltest
