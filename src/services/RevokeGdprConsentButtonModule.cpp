/*
 * Subscribes to the button only where the consent rule applies and keeps the token, so whichever
 * comes first, a press or destruction, removes the subscription and the other finds nothing to do.
 */
#include "services/RevokeGdprConsentButtonModule.h"

#include "engine/core/GameObject.h"
#include "engine/core/TypeRegistry.h"
#include "engine/publisher/Quillet.h"

ENGINE_COMPONENT(NimbusTools::RevokeGdprConsentButtonModule)

namespace NimbusTools {

void RevokeGdprConsentButtonModule::Fields(Engine::FieldVisitor& v) {
    ComponentModule<NimbusButton>::Fields(v);
    v("_buttonHolder", _buttonHolder);
}

void RevokeGdprConsentButtonModule::Awake() {
    // An unset button is looked up first, because both the subscription and the hiding below need
    // it.
    if (!Button()) TryAssignMainComponent();
    const bool applies = Engine::Quillet::GdprApplicability() == Engine::ConsentApplicability::Yes;
    if (applies)
        if (auto* b = Button()) _clickToken = b->OnClick().Subscribe([this] { OnRevokeClicked(); });
    SetVisible(applies);
}

void RevokeGdprConsentButtonModule::OnDestroy() {
    if (_clickToken)
        if (auto* b = Button()) b->OnClick().Unsubscribe(*_clickToken);
    _clickToken.reset();
}

void RevokeGdprConsentButtonModule::SetVisible(bool visible) {
    if (auto* b = Button()) b->GetGameObject()->SetActive(visible);
    if (auto* holder = _buttonHolder.Get()) holder->SetActive(visible);
}

void RevokeGdprConsentButtonModule::OnRevokeClicked() {
    // The subscription goes before anything else, so a later SetVisible(true) can show the button
    // again but a press no longer reaches the SDK.
    if (_clickToken)
        if (auto* b = Button()) b->OnClick().Unsubscribe(*_clickToken);
    _clickToken.reset();
    SetVisible(false);
    Engine::Quillet::RevokeGdprConsent();
}

}  // namespace NimbusTools
