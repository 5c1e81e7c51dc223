/*
 * Gives a person a random look by switching variant objects on and off and by putting random
 * textures on groups of renderers. Awake picks the look, if allowed, and then applies the greying
 * that the settings ask for. The beach look is a separate later step that swaps two sets of body
 * objects and applies the greying again. Empty lists are skipped throughout, so a person may lack
 * any of the variants.
 */
#include "targets/CustomerController.h"

#include "engine/core/Random.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeRegistry.h"
#include "engine/render/Material.h"
#include "game/GameSettings.h"
#include "gameplay/DesaturatedRender.h"

namespace Glowshot {

using namespace Engine;

void CustomerController::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_animator", _animator);
    v("_isRandomizeLookAvailable", _isRandomizeLookAvailable);
    v("_eyeBrows", _eyeBrows);
    v("_noses", _noses);
    v("_hairs", _hairs);
    v("_beards", _beards);
    v("_eyeGlasses", _eyeGlasses);
    v("_skinParts", _skinParts);
    v("_topClothesParts", _topClothesParts);
    v("_bottomClothesParts", _bottomClothesParts);
    v("_skins", _skins);
    v("_topClothes", _topClothes);
    v("_bottomClothes", _bottomClothes);
    v("_beachBodySkinSet", _beachBodySkinSet);
    v("_normalBodySkinSet", _normalBodySkinSet);
    v("_hairParts", _hairParts);
    v("_hairColors", _hairColors);
    v("_accessories", _accessories);
}

void CustomerController::Awake() {
    if (_isRandomizeLookAvailable) RandomizeLook();
    UpdateDesaturation();
}

Transform* CustomerController::Head() const {
    // The first nose stands for the face whichever nose is shown; ShowOne may have switched that
    // object off, but its transform can still be read.
    if (_noses.empty() || !_noses.front()) return nullptr;
    return _noses.front()->GetTransform();
}

void CustomerController::ShowOne(const Objects& objects) {
    if (objects.empty()) return;
    const int chosen = Random::Range(0, static_cast<int>(objects.size()));
    // Every entry is set, not just the chosen one, so calling this again leaves no earlier variant
    // on. If the chosen entry is missing, none is shown.
    for (int i = 0; i < static_cast<int>(objects.size()); ++i)
        if (GameObject* go = objects[static_cast<std::size_t>(i)].Get()) go->SetActive(i == chosen);
}

void CustomerController::Dress(const Renderers& renderers, const Textures& textures) {
    if (renderers.empty() || textures.empty() || !renderers.front()) return;
    // The first renderer's material takes the texture and is then shared with the others, so one
    // roll dresses the whole group alike. If that renderer is missing, the group keeps the look it
    // had.
    Material* own = renderers.front()->GetMaterial();
    if (!own) return;
    own->SetMainTexture(textures[static_cast<std::size_t>(Random::Range(0, static_cast<int>(textures.size())))].Get());
    for (std::size_t i = 1; i < renderers.size(); ++i)
        if (Renderer* r = renderers[i].Get()) r->SetSharedMaterial(own);
}

void CustomerController::RandomizeLook() {
    ShowOne(_eyeBrows);
    ShowOne(_noses);
    ShowOne(_hairs);
    ShowOne(_beards);
    if (GameObject* glasses = _eyeGlasses.Get()) glasses->SetActive(Random::Value() < 0.5f);
    Dress(_skinParts, _skins);
    Dress(_topClothesParts, _topClothes);
    Dress(_bottomClothesParts, _bottomClothes);
    Dress(_hairParts, _hairColors);
    if (!_accessories.empty()) {
        // One person in four wears one accessory.
        const int n = static_cast<int>(_accessories.size());
        // Rolls at or beyond n match no accessory. With 3 accessories the roll is 0 to 11: 0, 1
        // and 2 each show one, and the other nine hide them all.
        const int roll = Random::Range(0, 4 * n);
        for (int i = 0; i < n; ++i)
            if (GameObject* go = _accessories[static_cast<std::size_t>(i)].Get()) go->SetActive(roll == i);
    }
}

void CustomerController::SetBeachLook() {
    // Without beach parts the normal ones must stay on, or the person would be left with neither
    // set.
    if (_beachBodySkinSet.empty()) return;
    for (auto& o : _beachBodySkinSet)
        if (GameObject* go = o.Get()) go->SetActive(true);
    for (auto& o : _normalBodySkinSet)
        if (GameObject* go = o.Get()) go->SetActive(false);
    // Applied again after the swap, so the greying also runs with the beach parts shown.
    UpdateDesaturation();
}

void CustomerController::UpdateDesaturation() {
    const GameSettings* settings = GameSettings::Instance();
    // Without settings, or with the option off, the colours are left untouched.
    if (!settings || !settings->UseDesaturatedMaterials()) return;
    for (DesaturatedRender* d : GetComponentsInChildren<DesaturatedRender>(true)) d->DesaturateDeferredTarget();
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::CustomerController)
