// Brushes, pens and mixes: the realised brush of the engine's brush objects
// and the writer's pen, brush and attribute records of a drawing call.
#pragma once

#include <windows.h>
#include <winddi.h>

#include "dlapi.h"

struct PDEV;

// The device's brush record for this call's brush, its origin taken from
// pptlOrg (NULL: 0, 0); NULL when a pattern brush cannot be realised.
DL_BRUSH* RealizeBrushForBackEnd(PDEV* dev, SURFOBJ* pso, BRUSHOBJ* pbo, POINTL* pptlOrg);

// Fills attr's wRop2, wBkMode and crColorB from the mix.
void MixToRop2(PDEV* dev, MIX mix, DL_ATTR* attr);
