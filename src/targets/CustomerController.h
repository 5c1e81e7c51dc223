#pragma once
// CustomerController: the look of a person. At creation it picks one of each face and hair
// variant, glasses half of the time, a texture for each group of skin, top and bottom renderers
// (the group shares one material), and in our people also a hair colour and, one time in four, an
// accessory (hat, apron or backpack), so that a crowd never looks cloned. With the settings'
// desaturated materials on it greys itself out; the session colours the quest people again.
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Behaviour.h"
#include "engine/core/GameObject.h"
#include "engine/core/Texture.h"
#include "engine/render/Renderer.h"

namespace Glowshot {

class CustomerController : public Engine::Behaviour {
public:
    Engine::Animator* Animator() const { return _animator.Get(); }
    bool IsRandomizeLookAvailable() const { return _isRandomizeLookAvailable; }
    void SetIsRandomizeLookAvailable(bool value) { _isRandomizeLookAvailable = value; }
    /// The first nose object's transform (the face), or nullptr.
    Engine::Transform* Head() const;

    void RandomizeLook();
    void SetBeachLook();
    void UpdateDesaturation();

    void Fields(Engine::FieldVisitor& v) override;
    void Awake() override;

private:
    using Objects = std::vector<Engine::Ref<Engine::GameObject>>;
    using Renderers = std::vector<Engine::Ref<Engine::Renderer>>;
    using Textures = std::vector<Engine::Ref<Engine::Texture2D>>;
    static void ShowOne(const Objects& objects);
    static void Dress(const Renderers& renderers, const Textures& textures);

    Engine::Ref<Engine::Animator> _animator;
    bool _isRandomizeLookAvailable = true;
    Objects _eyeBrows, _noses, _hairs, _beards;
    Engine::Ref<Engine::GameObject> _eyeGlasses;
    Renderers _skinParts, _topClothesParts, _bottomClothesParts;
    Textures _skins, _topClothes, _bottomClothes;
    Objects _beachBodySkinSet, _normalBodySkinSet;
    // Our people's extras: hair colours for the hair renderers, and accessories shown one time in four.
    Renderers _hairParts;
    Textures _hairColors;
    Objects _accessories;
};

}  // namespace Glowshot
