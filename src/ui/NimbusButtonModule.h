#pragma once
// NimbusButtonModule: a component beside a NimbusButton that gives the button a job (paying a
// price, showing a rewarded video). It binds to the button on its own object when enabled.
#include "engine/core/Behaviour.h"
#include "ui/NimbusButton.h"

namespace NimbusTools {

class NimbusButtonModule : public Engine::Behaviour {
public:
    NimbusButton* Button() const { return button.Get(); }

    void Fields(Engine::FieldVisitor& v) override;
    /// Binds to the button when none is set; subclasses call this first.
    void OnEnable() override;
    /// The editor's reset step (binds like OnEnable).
    virtual void Reset();

protected:
    /// Takes the NimbusButton of its own object; logs an error naming the module's type without one.
    void BindButton();

    Engine::Ref<NimbusButton> button;
};

/// Another name for a module that sells for a currency.
class CurrencyNimbusButtonModule : public NimbusButtonModule {};

}  // namespace NimbusTools
