/*
 * Holds adopted raw pointers in one set that a reset hook, registered during static
 * initialisation, empties through FreeAll; Forget drops a pointer without deleting it.
 */
#include "engine/render/detail/RuntimeAssets.h"

#include <unordered_set>
#include <vector>

#include "engine/core/Runtime.h"

namespace Engine::detail {
namespace {
std::unordered_set<Object*>& Table() {
    // Never deleted, so the set outlives static destruction and late calls to Forget still find
    // it.
    static auto* t = new std::unordered_set<Object*>();
    return *t;
}

[[maybe_unused]] const bool registered = [] {
    ResetHooks::Register("RenderRuntimeAssets", [] { RuntimeAssets::FreeAll(); });
    return true;
}();
}  // namespace

Object* RuntimeAssets::Adopt(std::unique_ptr<Object> object) {
    Object* raw = object.release();
    // Null is returned but not recorded.
    if (raw) Table().insert(raw);
    return raw;
}

bool RuntimeAssets::Forget(Object* object) { return Table().erase(object) > 0; }

void RuntimeAssets::FreeAll() {
    // Deleting one asset never frees another, but take the list first all the same.
    std::vector<Object*> all(Table().begin(), Table().end());
    Table().clear();
    for (Object* o : all) delete o;
}

std::size_t RuntimeAssets::Count() { return Table().size(); }

}  // namespace Engine::detail
