#pragma once
// RevokeGdprConsentButtonModule: the settings screen's "revoke consent" button. It is visible only
// where the privacy-consent rule applies to the player (the SDK's answer; no answer counts as no);
// a press withdraws the consent through the SDK and hides the button (and its holder) for good.
#include <optional>

#include "engine/core/Event.h"
#include "host/Singletons.h"
#include "ui/NimbusButton.h"

namespace NimbusTools {

class RevokeGdprConsentButtonModule : public ComponentModule<NimbusButton> {
public:
    NimbusButton* Button() const { return MainComponent(); }
    /// Shows or hides the button's object and the holder.
    void SetVisible(bool visible);

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;
    void OnDestroy() override;

private:
    void OnRevokeClicked();
    Engine::Ref<Engine::GameObject> _buttonHolder;
    std::optional<Engine::EventToken> _clickToken;
};

}  // namespace NimbusTools
