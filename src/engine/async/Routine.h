#pragma once
// Routines are owned by behaviours and live with the object model (engine/core/Routine.h); this
// header keeps the older include working.
#include "engine/core/Routine.h"
