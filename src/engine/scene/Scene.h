#pragma once
// The scene type lives with the object model (engine/core/Scene.h), which needs it to own root
// objects; this header keeps the older include working.
#include "engine/core/Scene.h"
