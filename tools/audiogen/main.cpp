// audiogen: synthesises the game's few sound clips (hits, pops, clicks, jingles, two music loops)
// and the audio test fixtures, so that they can be remade instead of hand-edited. Everything is
// short, mono, 22 050 Hz; the output is the same on every run (fixed seeds).
//
//   audiogen assets/resources/Audio tests/engine/audio/fixtures
//
// Music loops are written as OGG Vorbis when the tool was built with the Vorbis encoder, else as WAV.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#ifdef GLOWSHOT_AUDIOGEN_OGG
#include <vorbis/vorbisenc.h>
#endif

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Samples = std::vector<float>;

/// A small fixed-seed noise source, so clips are identical on every run.
struct Noise {
    std::uint32_t state;
    explicit Noise(std::uint32_t seed) : state(seed) {}
    float Next() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 24) * 2.0f - 1.0f;
    }
};

Samples Silence(double seconds) { return Samples(std::size_t(seconds * kRate), 0.0f); }

double Note(int semitonesFromA4) { return 440.0 * std::pow(2.0, semitonesFromA4 / 12.0); }

/// Adds a tone with an exponential decay, starting at `start` seconds.
void AddTone(Samples& out, double start, double seconds, double hz, float amplitude, double decay, bool square = false) {
    std::size_t from = std::size_t(start * kRate);
    std::size_t count = std::size_t(seconds * kRate);
    for (std::size_t i = 0; i < count && from + i < out.size(); ++i) {
        double t = double(i) / kRate;
        double phase = std::sin(2 * kPi * hz * t);
        double wave = square ? (phase >= 0 ? 0.6 : -0.6) : phase;
        double attack = std::min(1.0, t / 0.004);
        double release = std::min(1.0, (seconds - t) / 0.01);
        out[from + i] += float(wave * amplitude * attack * release * std::exp(-t * decay));
    }
}

void Normalize(Samples& s, float peak) {
    float m = 0;
    for (float v : s) m = std::max(m, std::fabs(v));
    if (m > 0)
        for (float& v : s) v *= peak / m;
}

Samples Hit() {
    Samples s = Silence(0.18);
    Noise n(7);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double thump = std::sin(2 * kPi * (120 - 300 * t) * t) * std::exp(-t * 25);
        s[i] = float(thump * 0.8 + n.Next() * 0.5 * std::exp(-t * 60));
    }
    Normalize(s, 0.9f);
    return s;
}

Samples Pop() {
    Samples s = Silence(0.09);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double hz = 300 + 2500 * t / 0.09;  // a rising blip
        s[i] = float(std::sin(2 * kPi * hz * t) * std::exp(-t * 40));
    }
    Normalize(s, 0.8f);
    return s;
}

Samples Click() {
    Samples s = Silence(0.03);
    Noise n(11);
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        s[i] = float((std::sin(2 * kPi * 2000 * t) * 0.6 + n.Next() * 0.4) * std::exp(-t * 250));
    }
    Normalize(s, 0.7f);
    return s;
}

Samples Toggle() {
    Samples s = Silence(0.08);
    AddTone(s, 0.0, 0.03, 1500, 0.6f, 150);
    AddTone(s, 0.04, 0.03, 2200, 0.6f, 150);
    Normalize(s, 0.7f);
    return s;
}

Samples Victory() {
    Samples s = Silence(1.2);
    const int notes[] = {3, 7, 10, 15};  // C major arpeggio up to the octave
    for (int i = 0; i < 4; ++i) AddTone(s, i * 0.12, i == 3 ? 0.7 : 0.2, Note(notes[i]), 0.5f, i == 3 ? 3 : 8, true);
    AddTone(s, 0.36, 0.7, Note(notes[1] + 12) / 2, 0.3f, 3);
    Normalize(s, 0.8f);
    return s;
}

Samples Purchase() {
    Samples s = Silence(0.4);
    AddTone(s, 0.0, 0.1, Note(14), 0.5f, 20, true);
    AddTone(s, 0.08, 0.3, Note(19), 0.5f, 9, true);
    Normalize(s, 0.75f);
    return s;
}

/// One bar at 120 beats per minute: kick, hats, a bass line and a lead. Loops without a click
/// because every voice decays to silence before the bar ends.
Samples MusicLoop(const int bass[4], const int lead[8], std::uint32_t seed) {
    const double beat = 0.5;
    Samples s = Silence(4 * beat);
    Noise n(seed);
    for (int b = 0; b < 4; ++b) {
        double start = b * beat;
        std::size_t from = std::size_t(start * kRate);
        for (std::size_t i = 0; i < std::size_t(0.2 * kRate) && from + i < s.size(); ++i) {
            double t = double(i) / kRate;
            s[from + i] += float(std::sin(2 * kPi * (55 + 90 * std::exp(-t * 30)) * t) * std::exp(-t * 14) * 0.7);
        }
        std::size_t hat = std::size_t((start + beat / 2) * kRate);
        for (std::size_t i = 0; i < std::size_t(0.05 * kRate) && hat + i < s.size(); ++i) s[hat + i] += float(n.Next() * 0.15 * std::exp(-double(i) / kRate * 80));
        AddTone(s, start, beat * 0.9, Note(bass[b] - 24), 0.35f, 3, true);
    }
    for (int k = 0; k < 8; ++k)
        if (lead[k] > -100) AddTone(s, k * beat / 2, beat / 2 * 0.9, Note(lead[k]), 0.22f, 6);
    Normalize(s, 0.7f);
    return s;
}

Samples TestTone() {
    Samples s = Silence(0.5);
    AddTone(s, 0, 0.5, 440, 0.5f, 0);
    return s;
}

bool WriteWav(const std::string& path, const Samples& s) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    std::uint32_t dataBytes = std::uint32_t(s.size() * 2);
    out.write("RIFF", 4);
    u32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(kRate);
    u32(kRate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(dataBytes);
    for (float v : s) u16(std::uint16_t(std::int16_t(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f))));
    return bool(out);
}

#ifdef GLOWSHOT_AUDIOGEN_OGG
bool WriteOgg(const std::string& path, const Samples& s, float quality) {
    std::ofstream out(path, std::ios::binary);
    if (!out) return false;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) return false;
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "glowshot audiogen");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x5eed);
    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    auto writePage = [&] {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    while (ogg_stream_flush(&os, &page)) writePage();
    const int block = 1024;
    bool eos = false;
    std::size_t pos = 0;
    while (!eos) {
        int count = int(std::min<std::size_t>(block, s.size() - pos));
        if (count == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&vd, count);
            for (int i = 0; i < count; ++i) buffer[0][i] = s[pos + std::size_t(i)];
            vorbis_analysis_wrote(&vd, count);
            pos += std::size_t(count);
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (!eos && ogg_stream_pageout(&os, &page)) {
                    writePage();
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (count == 0) eos = true;  // the last packets went out above; the final flush writes the rest
    }
    while (ogg_stream_flush(&os, &page)) writePage();
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return bool(out);
}
#endif

bool Write(const std::string& dir, const std::string& name, const Samples& s, bool preferOgg) {
#ifdef GLOWSHOT_AUDIOGEN_OGG
    if (preferOgg) {
        std::filesystem::remove(dir + "/" + name + ".wav");
        return WriteOgg(dir + "/" + name + ".ogg", s, 0.1f);
    }
#else
    (void)preferOgg;
#endif
    return WriteWav(dir + "/" + name + ".wav", s);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::cerr << "usage: audiogen <clip folder> [<test fixture folder>]\n";
        return 2;
    }
    std::string clips = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(clips, ec);
    const int bass1[4] = {3, 3, 8, 10}, lead1[8] = {15, -999, 19, 22, 20, -999, 19, 15};
    const int bass2[4] = {0, -2, -4, -5}, lead2[8] = {12, 15, -999, 12, 10, -999, 7, -999};
    struct Item {
        const char* name;
        std::function<Samples()> make;
        bool music;
    };
    const Item items[] = {
        {"Hit", Hit, false},
        {"Pop", Pop, false},
        {"Click", Click, false},
        {"Toggle", Toggle, false},
        {"Victory", Victory, false},
        {"Purchase", Purchase, false},
        {"MusicLoop1", [&] { return MusicLoop(bass1, lead1, 3); }, true},
        {"MusicLoop2", [&] { return MusicLoop(bass2, lead2, 5); }, true},
    };
    int failures = 0;
    for (const auto& item : items) {
        if (!Write(clips, item.name, item.make(), item.music)) {
            std::cerr << "audiogen: cannot write " << item.name << " into " << clips << "\n";
            ++failures;
        }
    }
    if (argc == 3) {
        std::string fixtures = argv[2];
        std::filesystem::create_directories(fixtures, ec);
        Samples tone = TestTone();
        if (!WriteWav(fixtures + "/Tone.wav", tone)) ++failures;
#ifdef GLOWSHOT_AUDIOGEN_OGG
        if (!WriteOgg(fixtures + "/Tone.ogg", tone, 0.3f)) ++failures;
#else
        std::cerr << "audiogen: built without the Vorbis encoder; Tone.ogg not written\n";
#endif
    }
    return failures == 0 ? 0 : 1;
}
