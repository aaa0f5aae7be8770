// The display list of one page: its band table and store counters. Nodes,
// clips and patterns are linked into it by the encoders.
#pragma once

#include "channel.h"

struct DL_NODE;
struct DL_PATTERN;

typedef struct DL_BANDLINK {
    struct DL_NODE* pNode;
    struct DL_BANDLINK* pNext;
} DL_BANDLINK;

typedef struct DL_BANDENTRY {
    LONG cNodes;
    DL_BANDLINK* pFirst;
    DL_BANDLINK* pLast;
} DL_BANDENTRY;

typedef struct DL_PAGELIST {
    WORD wRotation;
    WORD cxPage;  // driver page
    WORD cyPage;
    WORD cyBand;
    WORD cyPrinter;  // page length in the printer's orientation
    LONG cBands;
    DL_BANDENTRY* pBands;
    LONG cObjects;
    DWORD dwObjectGen;
    struct DL_NODE* pNodes;
    DWORD dwObjectLimit;
    DWORD dwObjectUse;
    struct DL_CLIPNODE* pClips;
    WORD wPatternGen;
    struct DL_PATTERN* pPatterns;
    DWORD dwPatternLimit;
    DWORD dwPatternUse;
    WORD wNextObjectId;
    WORD wNextPatternId;
    SHORT sCurrentClip;
    DL_CHANNEL* pChannel;
} DL_PAGELIST;

// Parameters a display list is made from.
typedef struct DL_PAGEPARAMS {
    WORD wRotation;
    WORD cxPage;
    WORD cyPage;
    WORD cyBand;
    WORD cyPrinter;
    DWORD dwObjectLimit;
    DWORD dwPatternLimit;
} DL_PAGEPARAMS;

WORD PageListCreate(DL_PAGELIST* pl, DL_CHANNEL* ch, const DL_PAGEPARAMS* pp);
void PageListFree(DL_PAGELIST* pl);
DL_PAGEPARAMS PageListParams(const DL_PAGELIST* pl);
