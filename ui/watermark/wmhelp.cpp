// Help of the Watermark page and its edit dialogs: the control tables and
// the topics of the page and of each kind of edit.
#include "helptables.h"
#include "messages.h"
#include "waterpage.h"

namespace {

constexpr HELPIDPAIR kPageHelpIds[] = {
    {852, 1010}, {853, 1010}, {854, 1010}, {855, 1010}, {856, 1010}, {859, 1223}, {860, 1223},
    {861, 1224}, {862, 1225}, {864, 1226}, {865, 1227}, {873, 1228}, {0, 0}};

// One row of the edit dialogs' help: its controls and the topic of each
// kind of edit (text edited, text new, bitmap edited, bitmap new); 0 leaves
// the controls out of that kind's table.
struct EDITHELPROW {
    WORD ehIds[8];
    WORD ehTopics[4];
};

constexpr EDITHELPROW kEditHelpRows[] = {
    {{1021, 1022, 1023, 1024, 1025}, {1230, 1230, 1230, 1230}},
    {{1071}, {1008, 1008, 1008, 1008}},
    {{IDOK}, {1004, 1004, 1004, 1004}},
    {{IDCANCEL}, {1005, 1005, 1005, 1005}},
    {{1026, 1027}, {1231, 1256, 1246, 1270}},
    {{1028, 1029}, {1232, 1257, 1247, 1271}},
    {{1030}, {1247, 0, 1248, 1272}},
    {{1031, 1032}, {1233, 1258, 0, 0}},
    {{1033, 1034}, {1234, 1259, 0, 0}},
    {{1035, 1036}, {1235, 1260, 0, 0}},
    {{1037, 1038}, {1236, 1261, 0, 0}},
    {{1039, 1040}, {1241, 1266, 0, 0}},
    {{1041, 1042}, {1242, 1267, 1249, 1273}},
    {{1043, 1044}, {1244, 1268, 0, 0}},
    {{1046, 1047}, {1237, 1262, 1250, 1274}},
    {{1048}, {1238, 1263, 1251, 1275}},
    {{1049}, {1239, 1264, 1252, 1276}},
    {{1050}, {1240, 1265, 1253, 1277}},
    {{1068}, {1243, 1243, 1254, 1254}},
    {{1051, 1052, 1053}, {1288, 1292, 1290, 1294}},
    {{1054, 1055, 1056, 1057, 1058, 1059, 1060, 1061}, {1289, 1293, 1291, 1295}},
};

struct EDITHELPTABLE {
    HELPIDPAIR pairs[WATERMARK_EDIT_HELP_PAIRS];
};

constexpr EDITHELPTABLE MakeEditTable(int kind) {
    EDITHELPTABLE t{};
    int n = 0;
    for (const EDITHELPROW& row : kEditHelpRows) {
        if (!row.ehTopics[kind]) continue;
        for (WORD id : row.ehIds) {
            if (!id) break;
            t.pairs[n][0] = id;
            t.pairs[n][1] = row.ehTopics[kind];
            ++n;
        }
    }
    return t;
}

constexpr int CountPairs(const EDITHELPTABLE& t) {
    int n = 0;
    while (t.pairs[n][0]) ++n;
    return n;
}

constexpr EDITHELPTABLE kEditHelpTables[] = {MakeEditTable(0), MakeEditTable(1), MakeEditTable(2),
                                             MakeEditTable(3)};
// Each table keeps its ending pair within the renumbering buffer.
static_assert(CountPairs(kEditHelpTables[0]) < WATERMARK_EDIT_HELP_PAIRS);
static_assert(HELP_LONGEST_TABLE >= WATERMARK_EDIT_HELP_PAIRS);

// The kind of edit: 0 text edited, 1 text new, 2 bitmap edited, 3 bitmap new.
int EditKind(PUICONTEXT c) {
    int kind = (c->ucWatermarkMode & WMMODE_BITMAP) ? 2 : 0;
    return (c->ucWatermarkMode & WMMODE_NEW) ? kind + 1 : kind;
}

// The models whose help files number the watermark topics from 1229.
bool NewerTopics(PUICONTEXT c) {
    switch (SheetModel(c)) {
    case MODEL_K10:
    case MODEL_K20:
    case MODEL_K30:
    case MODEL_B10:
    case MODEL_B20:
    case MODEL_A30: return true;
    default: return IsExportModel(c);
    }
}

}  // namespace

DWORD WatermarkPageHelpTopic(PUICONTEXT context) { return NewerTopics(context) ? 1229 : 19; }

const HELPIDPAIR* WatermarkPageHelpTable(PUICONTEXT context) {
    return MapHelpIds(context, kPageHelpIds);
}

DWORD WatermarkHelpContext(PUICONTEXT context) {
    static constexpr DWORD kNewer[] = {1245, 1269, 1255, 1278};
    static constexpr DWORD kOlder[] = {23, 20, 24, 21};
    int kind = EditKind(context);
    return NewerTopics(context) ? kNewer[kind] : kOlder[kind];
}

const HELPIDPAIR* WatermarkHelpTable(PUICONTEXT context) {
    return MapHelpIds(context, kEditHelpTables[EditKind(context)].pairs);
}
