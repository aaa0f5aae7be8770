// The watermark list of the sheet's language and its INI file.
#pragma once

#include <windows.h>

#include "uicontext.h"

// The entry the working record's pdWatermarkIndex names, or NULL (no
// watermark) when the index is at or past the list's count.
PWATERMARKREC SelectedWatermark(PUICONTEXT context);
