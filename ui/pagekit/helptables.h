// The help-id tables of the Basic page, the Etc page and their dialogs, the
// renumbering of topics for the help files that use the older numbers, and
// the topics of their pages and dialogs. A page built on the kit adds its
// table here and to HELP_TABLE_LIST, so that the renumbering buffer holds it.
#pragma once

#include <windows.h>

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "pagekit.h"

// Topics every table shares.
#define HELP_TOPIC_OK 1004
#define HELP_TOPIC_CANCEL 1005
#define HELP_TOPIC_HELP 1008
#define HELP_TOPIC_ABOUT 1011
#define HELP_TOPIC_DEFAULTS 1020

// Basic page, every model but P90.
inline constexpr HELPIDPAIR BasicPageHelpIds[] = {
    {102, 1010}, {104, 1010}, {103, 1009}, {105, 1010}, {107, 1010}, {106, 1010}, {108, 1062},
    {109, 1062}, {110, 1062}, {111, 1062}, {112, 1062}, {113, 1062}, {114, 1062}, {115, 1062},
    {116, 1063}, {117, 1063}, {118, 1063}, {122, 1013}, {123, 1013}, {124, 1111}, {125, 1111},
    {126, 1015}, {127, 1015}, {128, 1015}, {129, 1016}, {130, 1016}, {131, 1222}, {132, 1021},
    {134, 1019}, {133, 1011}, {119, 1062}, {136, 1017}, {138, 1020}, {135, 1287}, {0, 0}};

// Basic page on model P90.
inline constexpr HELPIDPAIR BasicPageP90HelpIds[] = {{116, 1063}, {117, 1063}, {118, 1063},
                                                     {134, 1019}, {133, 1011}, {119, 1062},
                                                     {136, 1017}, {138, 1020}, {0, 0}};

// Paper dialog (template 17).
inline constexpr HELPIDPAIR PaperDialogHelpIds[] = {
    {201, 1062}, {202, 1062}, {203, 1062}, {204, 1062}, {205, 1062}, {206, 1062},
    {207, 1062}, {208, 1062}, {209, 1063}, {210, 1063}, {211, 1063}, {212, 1020},
    {215, 1008}, {1, 1004},   {2, 1005},   {0, 0}};

// User-size dialog (template 18).
inline constexpr HELPIDPAIR UserSizeHelpIds[] = {{252, 1060}, {253, 1060}, {254, 1060}, {256, 1061},
                                                 {257, 1061}, {258, 1061}, {260, 1061}, {261, 1061},
                                                 {262, 1061}, {263, 1061}, {265, 1061}, {266, 1020},
                                                 {269, 1008}, {1, 1004},   {2, 1005},   {0, 0}};

// Etc page (template 33).
inline constexpr HELPIDPAIR EtcPageHelpIds[] = {
    {902, 1043}, {903, 1069}, {904, 1203}, {905, 1204}, {906, 1017}, {907, 1018}, {923, 1205},
    {924, 1205}, {926, 1205}, {925, 1205}, {927, 1205}, {908, 1285}, {909, 1296}, {934, 1297},
    {935, 1046}, {919, 1106}, {938, 1011}, {939, 1020}, {0, 0}};

// Units and language dialog (template 40).
inline constexpr HELPIDPAIR UnitsLanguageHelpIds[] = {
    {1001, 1102}, {1002, 1102}, {1003, 1103}, {1004, 1103}, {1005, 1103},
    {1009, 1020}, {1, 1004},    {2, 1005},    {1012, 1008}, {0, 0}};

// Paper-orientation dialog (template 41).
inline constexpr HELPIDPAIR PaperOrientHelpIds[] = {
    {2001, 1298}, {2002, 1298}, {2003, 1298}, {2004, 1298}, {2005, 1298}, {2006, 1298},
    {2007, 1299}, {1, 1004},    {2, 1005},    {2008, 1008}, {0, 0}};

// Pairs of each watermark edit dialog's table (ui/watermark), its ending
// pair included.
#define WATERMARK_EDIT_HELP_PAIRS 48

// Every table above; the renumbering buffer holds the longest.
#define HELP_TABLE_LIST                                                                         \
    std::size(BasicPageHelpIds), std::size(BasicPageP90HelpIds), std::size(PaperDialogHelpIds), \
        std::size(UserSizeHelpIds), std::size(EtcPageHelpIds), std::size(UnitsLanguageHelpIds), \
        std::size(PaperOrientHelpIds), size_t {                                                 \
        WATERMARK_EDIT_HELP_PAIRS                                                               \
    }

// Pairs of the longest table, its ending pair included.
inline constexpr size_t HELP_LONGEST_TABLE = std::max({HELP_TABLE_LIST});

// One row of the renumbering: a topic and its number in the older help files.
typedef struct _HELPRENUMBER {
    WORD hrTopic;
    WORD hrOldTopic;
} HELPRENUMBER;
#define HELP_RENUMBER_ROWS 154
extern const HELPRENUMBER HelpRenumberTable[HELP_RENUMBER_ROWS];

// The HELP_CONTEXT topics of the pages and dialogs above.
typedef enum _HELPTOPICPAGE {
    HTP_BASIC,        // PSN_HELP of the Basic page
    HTP_ETC,          // PSN_HELP of the Etc page
    HTP_PAPER,        // paper dialog, button 215
    HTP_USERSIZE,     // user-size dialog, button 269
    HTP_UNITS,        // units and language dialog, button 1012
    HTP_ORIENTATION,  // paper-orientation dialog, button 2008
} HELPTOPICPAGE;
// The topic of a page or dialog for the sheet's model.
DWORD PageHelpTopic(PUICONTEXT context, HELPTOPICPAGE page);

// The tables each page or dialog passes for WM_HELP and WM_CONTEXTMENU,
// renumbered where the page's table is.
const HELPIDPAIR* BasicPageHelpTable(PUICONTEXT context);
const HELPIDPAIR* UserSizeHelpTable(PUICONTEXT context);
const HELPIDPAIR* EtcPageHelpTable(PUICONTEXT context);
