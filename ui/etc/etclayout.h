// The Etc page's layout by model and hide mask.
#pragma once

#include <windows.h>

#include <iterator>

#include "uicontext.h"

// mrEtcHideMask: bits 0 to 8 the item slots, then the stamp button and the
// colour-plane group.
constexpr int kEtcItemSlots = 9;
#define EHM_935 0x00000040
#define EHM_909 0x00000100
#define EHM_STAMP 0x00000200
#define EHM_PLANES 0x40000000

// The top-left corner of a control in the page's client coordinates.
bool ControlCorner(HWND hwnd, UINT id, POINT* corner);
// The control to that corner, keeping its size.
void MoveControlTo(HWND hwnd, UINT id, POINT corner);
// Steps 1 to 5 of the page's initialisation.
void LayOutEtcPage(HWND hwnd, PUICONTEXT context);
