/*
 * Finds the NimbusButton on the module's own object, on enable or reset, and keeps a button that
 * is already set.
 */
#include "ui/NimbusButtonModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/TypeRegistry.h"
#include "host/Singletons.h"

namespace NimbusTools {

void NimbusButtonModule::Fields(Engine::FieldVisitor& v) {
    Engine::Behaviour::Fields(v);
    v("button", button);
}

void NimbusButtonModule::BindButton() {
    if (auto* found = GetComponent<NimbusButton>()) {
        button = Engine::Ref<NimbusButton>(found);
        return;
    }
    // typeid on *this yields the derived class, so the log names the actual module; button stays
    // empty and the module stays enabled.
    Engine::Debug::LogError(detail::FullTypeName(typeid(*this)) + " requires an any NimbusButton to bind to.");
}

void NimbusButtonModule::OnEnable() {
    if (!button) BindButton();
}

void NimbusButtonModule::Reset() {
    if (!button) BindButton();
}

}  // namespace NimbusTools

ENGINE_COMPONENT(NimbusTools::CurrencyNimbusButtonModule)
