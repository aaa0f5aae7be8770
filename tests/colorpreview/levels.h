// The eight adjustment settings of the preview, neutral (50) unless named.
#pragma once

#include "devmode.h"

namespace cptest {

struct Levels {
    BYTE brightness = 50, contrast = 50, saturation = 50, red = 50, green = 50, blue = 50;
    BYTE monoBrightness = 50, monoContrast = 50;
};

inline void SetLevels(DRVDEVMODE* dm, const Levels& l) {
    PRIVDEVMODE& p = dm->pd;
    p.pdBrightness = l.brightness;
    p.pdContrast = l.contrast;
    p.pdSaturation = l.saturation;
    p.pdRedLevel = l.red;
    p.pdGreenLevel = l.green;
    p.pdBlueLevel = l.blue;
    p.pdMonoBrightness = l.monoBrightness;
    p.pdMonoContrast = l.monoContrast;
}

}  // namespace cptest
