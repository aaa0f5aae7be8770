// The region builder: rectangles of a region in right-down order become
// fewer shapes, outlines of stacked rectangles or rectangles merged
// vertically, handed to a callback. A recording job keeps each shape's
// handle and bounds so that the shapes can be walked later as the pieces
// of a region clip.
#pragma once

#include <windows.h>

struct NUPLAYOUT;

// RGNJOB.dwMode
#define RGN_MERGE 0
#define RGN_OUTLINE 1
#define RGN_OUTLINE_KEPT 2
#define RGN_MERGE_KEPT 3

#define RGN_MAX_PENDING 64
#define RGN_MAX_POINTS 256
#define RGN_BLOCK_ENTRIES 1024
#define RGN_BLOCK_PIECES 1023  // the last entry of a block stays unused

// A shape: count 2 is a rectangle as its (left, top) and (right, bottom)
// corners, right and bottom exclusive; 4 or more a closed outline. The
// result is kept as the piece's handle (a clip handle); 0 declares nothing.
typedef ULONG_PTR (*PFN_RGNEMIT)(PVOID pvUser, LONG cPoints, POINTL* pPoints);

// The row tracking both workers share: which rectangle of its row each
// added rectangle is, and which of them the current pass takes.
struct RGNROWS {
    DWORD iMaxRow;  // largest index within a row seen in pass 0
    DWORD iPass;
    DWORD iRow;  // index of the current rectangle within its row
    LONG yPrevTop;
    BOOL fSeen;  // a rectangle was seen in this pass
};

struct RGNOUTLINER {
    DWORD cMaxRects;  // rectangles per outline: the point budget / 4
    PVOID pvUser;
    PFN_RGNEMIT pfnEmit;
    DWORD cPending;
    RECTL arclPending[RGN_MAX_PENDING];
    POINTL aptl[RGN_MAX_POINTS];
    RGNROWS rows;
};

struct RGNMERGER {
    PVOID pvUser;
    PFN_RGNEMIT pfnEmit;
    DWORD cPending;  // 0 or 1
    RECTL rclPending;
    RGNROWS rows;
};

struct RGNBLOCK {
    DWORD cPieces;
    RGNBLOCK* pNext;
    ULONG_PTR ahPiece[RGN_BLOCK_ENTRIES];
    RECTL arclPiece[RGN_BLOCK_ENTRIES];
};

// A rectangle of pass 0 that a later pass takes, with its index in its row.
struct RGNLATER {
    RECTL rcl;
    DWORD iRow;
};

struct RGNJOB {
    DWORD dwMode;
    PVOID pWorker;  // RGNOUTLINER (modes 1, 2) or RGNMERGER (modes 0, 3)
    DWORD iPiece;   // position of the piece walk within the cursor block
    RGNBLOCK* pFirst;
    RGNBLOCK* pCursor;
    // The later passes' rectangles, kept in pass 0 so that one feed of a
    // batch suffices; when they cannot be kept the caller feeds the batch
    // once per pass.
    RGNLATER* pLater;
    DWORD cLater;
    DWORD cLaterMax;
    BOOL fRefeed;
    BOOL fFailed;  // a piece of this batch could not be kept
};

// One per device: the recording slot (modes 2, 3) and the plain slot
// (modes 0, 1).
struct RGNBUILDER {
    RGNJOB* pKeptJob;
    RGNJOB* pPlainJob;
};

RGNBUILDER* CreateRegionBuilder();
int DestroyRegionBuilder(RGNBUILDER* root);
// Destroys the job of the slot the mode uses, then makes a new one; NULL
// for a mode above 3 or when out of memory. The layout is the device's
// (may be NULL); shapes are built in the caller's coordinates.
RGNJOB* CreateRegionJob(RGNBUILDER* root, PFN_RGNEMIT pfnEmit, PVOID pvUser, DWORD dwMode,
                        LONG cPointLimit, NUPLAYOUT* layout);
// Feeds one rectangle of a batch; the rectangle is read only. 1, or -1 when
// a piece cannot be kept; the rest of that batch is then refused and its
// pass end gives -1.
int AddRegionRect(RGNJOB* job, const RECTL* prcl);
// Ends a pass of a batch: 1 when the caller must feed the same batch again,
// 0 when the batch is done, -1 when a piece cannot be kept (the job is then
// ready for a new batch). prclScratch receives the bounds of the last
// shape emitted here (may be NULL).
int EndRegionPass(RGNJOB* job, RECTL* prclScratch);
// The kept pieces in the order they were emitted: 1 with the next one, 0
// at the end or for a job that keeps nothing.
int NextRegionPiece(RGNJOB* job, BOOL fRestart, RECTL* prcl, ULONG_PTR* phPiece);
