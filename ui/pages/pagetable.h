// The catalogue of the 28 property-sheet pages the driver knows, and the
// process-wide page table built from the model record's page lists.
#pragma once

#include <windows.h>

#include "modelrec.h"

#define PAGECATALOG_COUNT 28
#define PAGE_TITLE_CHARS 32

// One page: its dialog template in the controls library, its dialog
// procedure and the string number of its title.
typedef struct _PAGECATALOGROW {
    DWORD pcDlgId;
    DLGPROC pcProc;
    DWORD pcTitleId;
} PAGECATALOGROW;

extern const PAGECATALOGROW PAGECATALOG[PAGECATALOG_COUNT];

// One sheet's pages, four arrays of the list's length (NULL for an empty
// list).
typedef struct _PAGELIST {
    DWORD* plDlgIds;
    DLGPROC* plProcs;
    DWORD* plTitleIds;
    LPWSTR* plTitles;  // each a buffer of PAGE_TITLE_CHARS characters
} PAGELIST;

typedef struct _PAGETABLE {
    WORD ptDocCount;
    WORD ptQualityCount;
    WORD ptBasicCount;
    WORD ptDeviceCount;
    WORD ptDocStart;
    WORD ptQualityStart;
    WORD ptBasicStart;
    WORD ptDeviceStart;
    PAGELIST ptDoc;
    PAGELIST ptQuality;
    PAGELIST ptBasic;
    PAGELIST ptDevice;
} PAGETABLE, *PPAGETABLE;

// The table of the model's four page lists; NULL when an allocation fails
// or a list is longer than the catalogue or names a page outside it.
PAGETABLE* BuildPageTable(const MODELREC* model);
// Frees every array, every title buffer and the table; NULL is ignored.
void FreePageTable(PAGETABLE* table);

// A bare page procedure: keeps the page's lParam (the sheet's context) in
// DWLP_USER and answers every notification with 0, so that a sheet shows
// pages without any page's own work.
INT_PTR CALLBACK PagePlaceholderProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
