#pragma once
// AudioLibrary: the framework's default clips (button click, toggle click), read from the resource
// "AudioLibrary". When that asset is missing or broken, an empty in-memory library stands in (the
// failure is logged), so buttons simply stay silent.
//
//   AudioService::Instance()->PlaySfx(AudioLibrary::Instance()->DefaultButtonClick());
#include "engine/audio/AudioClip.h"
#include "engine/core/Asset.h"

namespace NimbusTools {

class AudioLibrary : public Engine::Asset {
public:
    static constexpr const char* ResourceName = "AudioLibrary";

    /// The cached library; loads it (or makes the empty one) on first use. Never null.
    static AudioLibrary* Instance();
    /// Forgets the cached library (tests).
    static void ResetInstance();

    /// Null when the library has no such clip.
    Engine::AudioClip* DefaultButtonClick() const { return _defaultButtonClick.Get(); }
    Engine::AudioClip* DefaultToggleClick() const { return _defaultToggleClick.Get(); }
    void SetDefaultButtonClick(Engine::AudioClip* clip) { _defaultButtonClick = clip; }
    void SetDefaultToggleClick(Engine::AudioClip* clip) { _defaultToggleClick = clip; }

    void Fields(Engine::FieldVisitor& v) override {
        Engine::Asset::Fields(v);
        v("DefaultButtonClick", _defaultButtonClick);
        v("DefaultToggleClick", _defaultToggleClick);
    }

private:
    Engine::Ref<Engine::AudioClip> _defaultButtonClick;
    Engine::Ref<Engine::AudioClip> _defaultToggleClick;
};

}  // namespace NimbusTools
