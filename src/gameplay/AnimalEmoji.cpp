/*
 * Plays a slide-in, hold and slide-out tween on the object's transform, reached through one static
 * slot. Awake puts the component in the slot, Show forwards to Play on whatever the slot holds,
 * and OnDestroy stops the tween and gives the slot up.
 */
#include "gameplay/AnimalEmoji.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Runtime.h"
#include "engine/tween/Tweens.h"

namespace Glowshot {

using namespace Engine;

namespace {
Ref<AnimalEmoji>& Slot() {
    static Ref<AnimalEmoji> slot;
    // Registered once, on first use, so a hook reset empties the slot between worlds.
    static const bool registered = (ResetHooks::Register("Glowshot.AnimalEmoji", [] { slot.Reset(); }), true);
    (void)registered;
    return slot;
}
}  // namespace

AnimalEmoji* AnimalEmoji::Instance() { return Slot().Get(); }

void AnimalEmoji::Show() {
    if (AnimalEmoji* e = Instance()) e->Play();
}

void AnimalEmoji::Fields(FieldVisitor& v) {
    Behaviour::Fields(v);
    v("_image", _image);
    v("_sprites", _sprites);
}

void AnimalEmoji::Awake() {
    Slot().Reset(this);
    if (!_image) _image.Reset(GetComponent<Image>());
}

void AnimalEmoji::OnDestroy() {
    Tweens::Kill(TweenId(this));
    // A newer emoji may hold the slot by now, and it must stay registered.
    if (Slot().Get() == this) Slot().Reset();
}

void AnimalEmoji::SetSprites(std::vector<Sprite*> sprites) {
    _sprites.clear();
    for (Sprite* s : sprites) _sprites.emplace_back(s);
}

void AnimalEmoji::Play() {
    std::vector<Sprite*> faces;
    for (auto& s : _sprites)
        if (s) faces.push_back(s.Get());
    if (Image* image = _image.Get(); image && !faces.empty())
        image->SetSprite(faces[std::size_t(Engine::Random::Range(0, int(faces.size())))]);
    // Without this, a second Play within the three-second sequence would leave two sequences
    // moving the same x.
    Tweens::Kill(TweenId(this));
    Transform* t = GetTransform();
    Tweens::CreateSequence()
        .SetId(this)
        .Append(Tweens::LocalMoveX(t, 0, SlideTime))
        .AppendInterval(SlideTime)
        .Append(Tweens::LocalMoveX(t, HiddenX, SlideTime));
}

}  // namespace Glowshot

ENGINE_COMPONENT(Glowshot::AnimalEmoji)
