#pragma once
// AudioClip: decoded sound, kept as interleaved float samples so the mixer never decodes while
// playing. Clips come from WAV or OGG files under assets/resources (Resources::Load<AudioClip>) or
// are made in code with Create + SetData.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Asset.h"

namespace Engine {

/// The samples of a clip. Shared with the voices that play it, so a clip freed while it plays
/// (an unloaded scene, a dropped cache) never leaves the mixer reading freed memory.
struct AudioClipData {
    int channels = 1;
    int frequency = 44100;
    /// Interleaved samples in [-1, 1]; frames × channels long.
    std::vector<float> samples;

    int Frames() const { return channels > 0 ? int(samples.size() / std::size_t(channels)) : 0; }
};

/// A sound asset.
class AudioClip : public Asset {
public:
    AudioClip();
    ~AudioClip() override;

    /// Reads a WAV (PCM, float, ADPCM, mu-law: whatever SDL reads) or an OGG Vorbis file.
    /// Throws FormatException naming the file and the reason; the clip is named after the file.
    static std::unique_ptr<AudioClip> LoadFromFile(const std::string& path);
    /// Decodes WAV or OGG bytes already in memory; `label` names the source in error messages.
    static std::unique_ptr<AudioClip> LoadFromMemory(const std::vector<unsigned char>& bytes, const std::string& label);
    /// An empty (silent) clip of `frames` frames; fill it with SetData.
    static std::unique_ptr<AudioClip> Create(std::string name, int frames, int channels, int frequency);

    /// Frames (samples per channel).
    int Samples() const { return _data->Frames(); }
    int Channels() const { return _data->channels; }
    int Frequency() const { return _data->frequency; }
    /// Duration in seconds.
    float Length() const;
    /// Interleaved samples.
    const std::vector<float>& Data() const { return _data->samples; }
    /// Copies interleaved samples in at frame `offsetFrames`; returns false (clip unchanged) when
    /// they do not fit.
    bool SetData(const std::vector<float>& interleaved, int offsetFrames = 0);

    /// The shared sample block, for the mixer.
    std::shared_ptr<const AudioClipData> SharedData() const { return _data; }

private:
    std::shared_ptr<AudioClipData> _data;
};

}  // namespace Engine
