#pragma once
// ICurrency / CurrencyDefinition: a currency's name and icon, as the HUD pairs them with its
// counters ("Currencies/Bucks.asset.json": {"type": "CurrencyDefinition", "fields": {...}}).
#include <string>

#include "engine/core/Asset.h"
#include "engine/core/Texture.h"

namespace NimbusTools {

class ICurrency {
public:
    virtual ~ICurrency() = default;
    virtual const std::string& Name() const = 0;
    virtual Engine::Sprite* Icon() const = 0;
};

class CurrencyDefinition : public Engine::Asset, public ICurrency {
public:
    const std::string& Name() const override { return _name; }
    Engine::Sprite* Icon() const override { return _icon.Get(); }
    void SetName(std::string name) { _name = std::move(name); }
    void SetIcon(Engine::Sprite* icon) { _icon = Engine::Ref<Engine::Sprite>(icon); }

    void Fields(Engine::FieldVisitor& v) override {
        v("_name", _name);
        v("_icon", _icon);
    }

private:
    std::string _name;
    Engine::Ref<Engine::Sprite> _icon;
};

}  // namespace NimbusTools
