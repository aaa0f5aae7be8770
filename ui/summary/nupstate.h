// The N-up normalisation the settings summary makes before it describes the
// N-up page.
#pragma once

#include "devmode.h"

// Brings a two-up record's columns and rows in line with the orientation and
// switches off an N-up choice the N-up page does not offer. Returns the
// choice code 1 to 7 (1 also for N-up off).
SHORT NormaliseNup(PDRVDEVMODE record);
