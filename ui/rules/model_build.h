// The constants of the model this build serves.
#pragma once

#include "modelrec.h"

// Every field as DmInitModelRecord writes it; entries behind the counts and
// mrPersonality are zero.
extern const MODELREC kBuildModel;
