// Finishing and duplex rules: whether a record can print on both sides,
// which trays hold a paper by feed edge, where a staple or punch may go, and
// the public dmDuplex value turned into the private duplex fields.
#pragma once

#include <windows.h>

#include "devmode.h"
#include "modelrec.h"
#include "paper.h"

// Feed edges: 1 a tray whose pdTrayFeed bit is clear, 2 one whose bit is set.
#define DMEDGE_CLEAR 1
#define DMEDGE_SET 2

// Answers of DmCheckFinishing.
#define DMFIN_NOENTRY 0  // no entry, or only an edge-2 tray holds another paper: off
#define DMFIN_KEEP 1
#define DMFIN_SWAPPOS 2    // position 2 becomes 1, any other 2
#define DMFIN_MIXED 3      // both differ while both edges hold the paper: no change
#define DMFIN_NOTRAY 4     // no tray of the source holds the paper: off
#define DMFIN_SWAPKIND 17  // kind 1 becomes 2, any other 1
#define DMFIN_SWAPBOTH 18

// 1 when duplex is possible with the record's paper, media and source.
int DmIsDuplexAllowed(const DRVGLOBALS* globals, const DRVDEVMODE* record);
// 1 when the selected source holds the paper fed with that edge; the
// automatic source counts tray 1 and the option trays, never the bypass.
int DmTrayHoldsPaper(const DRVDEVMODE* record, int paper, int edge);
// A DMFIN_ answer for the requested kind and position; writes nothing.
int DmCheckFinishing(const DRVGLOBALS* globals, const DRVDEVMODE* record, int kind, int position);
// 1, or 4 when no tray of a single-tray source holds the paper; switches
// finishing off in the record where the K30's position does not fit.
int DmCheckFinishingK30(const DRVGLOBALS* globals, DRVDEVMODE* record, int kind, int position);
// The source's dmDuplex as the destination's pdDuplexFlags, dmDuplex and
// pdBindEdge, then the duplex option and margins; returns dest.
DRVDEVMODE* DmApplyPublicDuplex(DRVDEVMODE* dest, const DRVDEVMODE* src);
