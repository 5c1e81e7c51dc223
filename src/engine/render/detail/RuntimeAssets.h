#pragma once
// Assets made at run time (materials, meshes) belong to the engine until Object::Destroy. This
// table remembers them so that what a run leaves behind is freed when the run ends.
#include <memory>

#include "engine/core/Object.h"

namespace Engine::detail {

class RuntimeAssets {
public:
    /// Takes ownership; the object is freed by Object::Destroy or by FreeAll.
    static Object* Adopt(std::unique_ptr<Object> object);
    /// Forgets the object if it was adopted; returns whether it was.
    static bool Forget(Object* object);
    /// Frees every adopted object still alive.
    static void FreeAll();
    static std::size_t Count();
};

}  // namespace Engine::detail
