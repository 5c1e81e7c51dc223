#include "engine/audio/AudioClip.h"

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "engine/core/Exceptions.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Resources.h"

#define STB_VORBIS_HEADER_ONLY
#include <stb_vorbis.h>

namespace Engine {

namespace {

[[noreturn]] void Fail(const std::string& label, const std::string& reason) {
    throw FormatException("Cannot read audio clip '" + label + "': " + reason);
}

bool HasPrefix(const std::vector<unsigned char>& bytes, const char* magic) {
    std::size_t n = std::strlen(magic);
    return bytes.size() >= n && std::memcmp(bytes.data(), magic, n) == 0;
}

// Whether every chunk of a RIFF file lies inside the file: the WAV reader allocates what the data
// chunk claims before reading it, so a few bytes could otherwise ask for gigabytes.
bool RiffChunksFit(const std::vector<unsigned char>& bytes) {
    std::size_t at = 12;
    while (at + 8 <= bytes.size()) {
        const std::uint64_t length = std::uint64_t(bytes[at + 4]) | std::uint64_t(bytes[at + 5]) << 8 | std::uint64_t(bytes[at + 6]) << 16 | std::uint64_t(bytes[at + 7]) << 24;
        if (length > bytes.size() - at - 8) return false;
        at += 8 + std::size_t(length) + (length & 1);
    }
    return true;
}

std::shared_ptr<AudioClipData> DecodeWav(const std::vector<unsigned char>& bytes, const std::string& label) {
    if (!RiffChunksFit(bytes)) Fail(label, "not a readable WAV file (a chunk runs past the end of the file)");
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    if (!rw) Fail(label, SDL_GetError());
    SDL_AudioSpec format{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (!SDL_LoadWAV_RW(rw, 1, &format, &buffer, &length)) Fail(label, std::string("not a readable WAV file (") + SDL_GetError() + ")");
    std::unique_ptr<Uint8, void (*)(Uint8*)> owned(buffer, [](Uint8* p) { SDL_FreeWAV(p); });
    if (format.channels < 1 || format.channels > 2) Fail(label, "only mono and stereo clips are supported, found " + std::to_string(format.channels) + " channels");
    if (format.freq < 1000 || format.freq > 192000) Fail(label, "unsupported sample rate " + std::to_string(format.freq));

    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format.format, format.channels, format.freq, AUDIO_F32SYS, format.channels, format.freq) < 0)
        Fail(label, std::string("cannot convert its sample format (") + SDL_GetError() + ")");
    std::vector<Uint8> work(std::size_t(length) * std::size_t(std::max(1, cvt.len_mult)));
    if (length > 0) std::memcpy(work.data(), buffer, length);
    cvt.buf = work.data();
    cvt.len = int(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) < 0) Fail(label, std::string("cannot convert its sample format (") + SDL_GetError() + ")");
    int converted = cvt.needed ? cvt.len_cvt : int(length);

    auto data = std::make_shared<AudioClipData>();
    data->channels = format.channels;
    data->frequency = format.freq;
    std::size_t count = std::size_t(converted) / sizeof(float);
    count -= count % std::size_t(format.channels);
    data->samples.resize(count);
    if (count) std::memcpy(data->samples.data(), work.data(), count * sizeof(float));
    return data;
}

// The second packet of the stream (the comment header), put together from the Ogg pages' segments.
// Nothing when the pages end (or stop being pages) before it does.
std::optional<std::vector<unsigned char>> SecondPacket(const std::vector<unsigned char>& bytes) {
    std::vector<unsigned char> packet;
    int packetNumber = 0;
    std::size_t at = 0;
    while (at + 27 <= bytes.size() && std::memcmp(&bytes[at], "OggS", 4) == 0) {
        const std::size_t segments = bytes[at + 26];
        std::size_t data = at + 27 + segments;
        if (data > bytes.size()) return std::nullopt;
        for (std::size_t i = 0; i < segments; ++i) {
            const std::size_t length = bytes[at + 27 + i];
            if (data + length > bytes.size()) return std::nullopt;
            if (packetNumber == 1) packet.insert(packet.end(), bytes.begin() + std::ptrdiff_t(data), bytes.begin() + std::ptrdiff_t(data + length));
            data += length;
            if (length < 255) {
                if (packetNumber == 1) return packet;
                ++packetNumber;
            }
        }
        at = data;
    }
    return std::nullopt;
}

// Whether the comment header is whole and its vendor text, count and comments all lie inside it.
// A header cut off by the end of the file is refused too: the decoder reads on past the end and,
// giving up half way through the comments, reads a comment list it never made.
bool CommentHeaderFits(const std::vector<unsigned char>& bytes) {
    const std::optional<std::vector<unsigned char>> packet = SecondPacket(bytes);
    if (!packet) return false;
    const std::vector<unsigned char>& p = *packet;
    if (p.size() < 7 || p[0] != 3 || std::memcmp(&p[1], "vorbis", 6) != 0) return true;  // the decoder refuses it itself
    std::size_t at = 7;
    auto u32 = [&](std::uint64_t& value) {
        if (at + 4 > p.size()) return false;
        value = std::uint64_t(p[at]) | std::uint64_t(p[at + 1]) << 8 | std::uint64_t(p[at + 2]) << 16 | std::uint64_t(p[at + 3]) << 24;
        at += 4;
        return true;
    };
    std::uint64_t vendor = 0, comments = 0;
    if (!u32(vendor) || vendor > p.size() - at) return false;
    at += std::size_t(vendor);
    if (!u32(comments) || comments > (p.size() - at) / 4) return false;
    for (std::uint64_t i = 0; i < comments; ++i) {
        std::uint64_t length = 0;
        if (!u32(length) || length > p.size() - at) return false;
        at += std::size_t(length);
    }
    return true;
}

std::shared_ptr<AudioClipData> DecodeOgg(const std::vector<unsigned char>& bytes, const std::string& label) {
    int error = 0;
    // The decoder works in memory we hand it: on some broken streams it gives up without freeing
    // what it allocated for itself, and this way nothing outlives the clip's decoding. A stream
    // that needs more tries a larger block.
    //
    // The decoder also trusts the comment header: a comment count or length that runs past the
    // end of its packet makes it write outside its memory. The header is checked here first, read
    // from the Ogg pages exactly as the decoder reads it.
    if (bytes.size() > (std::size_t(32) << 20)) Fail(label, "the OGG file is larger than 32 MB");
    if (!CommentHeaderFits(bytes)) Fail(label, "not a readable OGG Vorbis stream (its comment header is broken)");
    std::unique_ptr<char[]> arena;
    stb_vorbis* vorbis = nullptr;
    const int smallest = int(std::max<std::size_t>(std::size_t(1) << 20, bytes.size() * 2 + (std::size_t(1) << 16)));
    for (int size : {smallest, smallest * 8}) {
        arena.reset(new char[std::size_t(size)]);
        stb_vorbis_alloc alloc{arena.get(), size};
        vorbis = stb_vorbis_open_memory(bytes.data(), int(bytes.size()), &error, &alloc);
        if (vorbis || error != VORBIS_outofmem) break;
    }
    if (!vorbis) Fail(label, "not a readable OGG Vorbis stream (decoder error " + std::to_string(error) + ")");
    std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)> owned(vorbis, [](stb_vorbis* v) { stb_vorbis_close(v); });
    stb_vorbis_info info = stb_vorbis_get_info(vorbis);
    if (info.channels < 1 || info.channels > 2) Fail(label, "only mono and stereo clips are supported, found " + std::to_string(info.channels) + " channels");
    auto data = std::make_shared<AudioClipData>();
    data->channels = info.channels;
    data->frequency = int(info.sample_rate);
    unsigned int expected = stb_vorbis_stream_length_in_samples(vorbis);
    if (expected > 0 && expected < (1u << 26)) data->samples.reserve(std::size_t(expected) * std::size_t(info.channels));
    std::vector<float> block(4096 * std::size_t(info.channels));
    for (;;) {
        int frames = stb_vorbis_get_samples_float_interleaved(vorbis, info.channels, block.data(), int(block.size()));
        if (frames <= 0) break;
        data->samples.insert(data->samples.end(), block.begin(), block.begin() + std::ptrdiff_t(frames) * info.channels);
    }
    if (data->samples.empty()) Fail(label, "the stream holds no audio");
    return data;
}

}  // namespace

AudioClip::AudioClip() : _data(std::make_shared<AudioClipData>()) {}
AudioClip::~AudioClip() = default;

float AudioClip::Length() const {
    return _data->frequency > 0 ? float(double(Samples()) / double(_data->frequency)) : 0.0f;
}

std::unique_ptr<AudioClip> AudioClip::LoadFromMemory(const std::vector<unsigned char>& bytes, const std::string& label) {
    std::shared_ptr<AudioClipData> data;
    if (HasPrefix(bytes, "RIFF"))
        data = DecodeWav(bytes, label);
    else if (HasPrefix(bytes, "OggS"))
        data = DecodeOgg(bytes, label);
    else
        Fail(label, bytes.empty() ? "the file is empty" : "neither a WAV nor an OGG file");
    auto clip = std::make_unique<AudioClip>();
    clip->_data = std::move(data);
    clip->SetName(std::filesystem::path(label).stem().string());
    return clip;
}

std::unique_ptr<AudioClip> AudioClip::LoadFromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) Fail(path, "the file cannot be opened");
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return LoadFromMemory(bytes, path);
}

std::unique_ptr<AudioClip> AudioClip::Create(std::string name, int frames, int channels, int frequency) {
    if (frames < 0 || channels < 1 || channels > 2 || frequency < 1)
        throw ArgumentException("AudioClip.Create: frames must be >= 0, channels 1 or 2 and frequency > 0.");
    auto clip = std::make_unique<AudioClip>();
    clip->_data->channels = channels;
    clip->_data->frequency = frequency;
    clip->_data->samples.assign(std::size_t(frames) * std::size_t(channels), 0.0f);
    clip->SetName(std::move(name));
    return clip;
}

bool AudioClip::SetData(const std::vector<float>& interleaved, int offsetFrames) {
    if (offsetFrames < 0) return false;
    std::size_t start = std::size_t(offsetFrames) * std::size_t(_data->channels);
    if (start + interleaved.size() > _data->samples.size()) return false;
    // Voices hold the old block; copy on write so a playing voice never sees a half-written one.
    auto next = std::make_shared<AudioClipData>(*_data);
    std::copy(interleaved.begin(), interleaved.end(), next->samples.begin() + std::ptrdiff_t(start));
    _data = std::move(next);
    return true;
}

ENGINE_ASSET(AudioClip)

namespace {
std::unique_ptr<Object> LoadClipResource(const std::string& fullPath, const std::string& resourcePath) {
    auto clip = AudioClip::LoadFromFile(fullPath);
    clip->SetResourcePath(resourcePath);
    return clip;
}
[[maybe_unused]] const bool clipLoadersRegistered = [] {
    Resources::RegisterLoader(".wav", LoadClipResource);
    Resources::RegisterLoader(".ogg", LoadClipResource);
    return true;
}();
}  // namespace

}  // namespace Engine
