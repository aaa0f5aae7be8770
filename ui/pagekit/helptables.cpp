// The renumbering of help topics and the topics of the pages and dialogs.
#include "helptables.h"

#include "messages.h"

// Topics of the current help files and their numbers in the older ones, in
// topic order.
const HELPRENUMBER HelpRenumberTable[HELP_RENUMBER_ROWS] = {
    {1002, 1133}, {1004, 1001}, {1005, 1002}, {1006, 1003}, {1007, 1004}, {1008, 1005},
    {1009, 1006}, {1010, 1007}, {1011, 1008}, {1013, 1010}, {1015, 1012}, {1016, 1131},
    {1017, 1013}, {1018, 1014}, {1019, 1015}, {1020, 1016}, {1021, 1017}, {1022, 1042},
    {1023, 1043}, {1024, 1045}, {1025, 1044}, {1026, 1046}, {1027, 1035}, {1029, 1065},
    {1036, 1018}, {1039, 1141}, {1040, 1019}, {1041, 3},    {1042, 1022}, {1043, 1036},
    {1044, 1078}, {1046, 1009}, {1047, 1050}, {1048, 1051}, {1049, 1052}, {1050, 1053},
    {1051, 1049}, {1052, 1056}, {1053, 1057}, {1054, 1058}, {1055, 1060}, {1056, 1061},
    {1057, 1062}, {1058, 1063}, {1059, 1064}, {1060, 1040}, {1061, 1041}, {1062, 1038},
    {1063, 1039}, {1065, 1066}, {1066, 1067}, {1067, 1020}, {1068, 1021}, {1069, 1037},
    {1071, 1055}, {1074, 1},    {1075, 2},    {1078, 10},   {1079, 14},   {1080, 11},
    {1081, 12},   {1082, 8},    {1095, 1142}, {1096, 1143}, {1097, 1144}, {1098, 1023},
    {1099, 1024}, {1100, 1139}, {1107, 1078}, {1108, 1048}, {1109, 1140}, {1111, 1011},
    {1112, 1025}, {1113, 1026}, {1114, 1027}, {1115, 1028}, {1116, 1029}, {1117, 1030},
    {1118, 1031}, {1119, 1032}, {1200, 1033}, {1201, 1034}, {1202, 1068}, {1203, 1132},
    {1204, 1074}, {1205, 1077}, {1206, 1076}, {1207, 1047}, {1208, 1069}, {1209, 1073},
    {1210, 1075}, {1211, 1070}, {1212, 1071}, {1213, 4},    {1214, 5},    {1215, 6},
    {1217, 13},   {1218, 16},   {1220, 1145}, {1223, 1129}, {1224, 1106}, {1225, 1107},
    {1226, 1092}, {1227, 1079}, {1228, 1059}, {1230, 1054}, {1231, 1124}, {1232, 1128},
    {1233, 1122}, {1234, 1123}, {1235, 1120}, {1236, 1118}, {1237, 1125}, {1238, 1127},
    {1239, 1117}, {1240, 1121}, {1241, 1119}, {1242, 1126}, {1243, 1133}, {1244, 1116},
    {1246, 1111}, {1247, 1112}, {1248, 1109}, {1249, 1114}, {1250, 1113}, {1251, 1115},
    {1252, 1108}, {1253, 1110}, {1254, 1072}, {1256, 1101}, {1257, 1105}, {1258, 1099},
    {1259, 1100}, {1260, 1097}, {1261, 1095}, {1262, 1102}, {1263, 1104}, {1264, 1094},
    {1265, 1098}, {1266, 1096}, {1267, 1103}, {1268, 1093}, {1270, 1087}, {1271, 1088},
    {1272, 1081}, {1273, 1090}, {1274, 1089}, {1275, 1091}, {1276, 1080}, {1277, 1086},
    {1279, 1085}, {1280, 1083}, {1281, 1082}, {1282, 1084},
};

namespace {

// A page's topic in the older help files and in the current ones.
struct TOPICROW {
    DWORD trOld;
    DWORD trCurrent;
};

// Indexed by HELPTOPICPAGE, so the rows must stay in the enum's order. The old numbers are kept
// apart from HelpRenumberTable: the Basic page's 1002 becomes 18 here, where that table gives
// 1133. Equal columns mean that the topic is the same for every model.
const TOPICROW kPageTopics[] = {
    {18, 1002},    // HTP_BASIC
    {7, 1076},     // HTP_ETC
    {1082, 1082},  // HTP_PAPER
    {9, 1221},     // HTP_USERSIZE
    {1045, 1045},  // HTP_UNITS
    {1300, 1300},  // HTP_ORIENTATION
};

}  // namespace

DWORD PageHelpTopic(PUICONTEXT context, HELPTOPICPAGE page) {
    // Keeps the array index in range and answers 0 for any other value; a page added after
    // HTP_ORIENTATION needs this bound moved as well as a new row.
    if (page < HTP_BASIC || page > HTP_ORIENTATION) return 0;
    const TOPICROW& row = kPageTopics[page];
    // A null context takes the current number. So does a model with the export bit: for HTP_ETC a
    // C20 gets 7 without it and 1076 with it.
    return UsesOldHelpTopics(context) ? row.trOld : row.trCurrent;
}

// The result may be the shared buffer of MapHelpIds, which the next renumbered table overwrites,
// so use it before asking for another.
const HELPIDPAIR* BasicPageHelpTable(PUICONTEXT context) {
    bool p90 = SheetModel(context) == MODEL_P90;
    // P90 is itself an older-numbering model, so its short table comes back as a copy, with 1063
    // turned into 1039 unless the export bit is set.
    return MapHelpIds(context, p90 ? BasicPageP90HelpIds : BasicPageHelpIds);
}

const HELPIDPAIR* UserSizeHelpTable(PUICONTEXT context) {
    return MapHelpIds(context, UserSizeHelpIds);
}

const HELPIDPAIR* EtcPageHelpTable(PUICONTEXT context) {
    // A topic is looked up only once: 1043 becomes 1036 and is not taken on to 1018, as it would
    // be if a renumbered copy were passed in again. Topics without a row, such as 1285, stay as
    // they are.
    return MapHelpIds(context, EtcPageHelpIds);
}
