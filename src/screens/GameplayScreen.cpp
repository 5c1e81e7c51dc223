/*
 * Registers the otherwise empty screen component with the engine's type registry.
 */
#include "screens/GameplayScreen.h"

#include "engine/core/TypeRegistry.h"

ENGINE_COMPONENT(Glowshot::GameplayScreen)
