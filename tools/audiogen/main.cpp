// audiogen: synthesises the game's few sound clips (hits, pops, clicks, a whoosh, a camera shutter,
// jingles for a win and a loss, a screen-opening sound, two eight-bar music loops)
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

/// A state-variable filter, enough to shape noise into whooshes and snares.
struct Svf {
    double low = 0, band = 0;
    /// Returns (low, band, high) for one sample at cut-off `hz` with damping `q` (smaller rings more).
    void Step(double in, double hz, double q, double& lo, double& bp, double& hi) {
        double f = 2 * std::sin(kPi * std::min(hz, kRate / 6.0) / kRate);
        low += f * band;
        double high = in - low - q * band;
        band += f * high;
        lo = low, bp = band, hi = high;
    }
};

/// A whoosh: band-passed noise whose centre sweeps up and back while it swells and fades.
Samples Whoosh() {
    const double len = 0.45;
    Samples s = Silence(len);
    Noise n(21);
    Svf f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate, u = t / len;
        double hz = 400 + 2600 * std::sin(kPi * u);
        double lo, bp, hi;
        f.Step(n.Next(), hz, 0.7, lo, bp, hi);
        double env = std::sin(kPi * std::pow(u, 0.7));
        s[i] = float(bp * env * env);
    }
    Normalize(s, 0.7f);
    return s;
}

/// A camera shutter: the blade's sharp click, a short burst of air, and the second click.
Samples Shutter() {
    Samples s = Silence(0.22);
    Noise n(33);
    Svf f;
    for (std::size_t i = 0; i < s.size(); ++i) {
        double t = double(i) / kRate;
        double lo, bp, hi;
        f.Step(n.Next(), 5000, 0.5, lo, bp, hi);
        double click1 = std::exp(-t * 900) * 1.0;
        double click2 = t > 0.11 ? std::exp(-(t - 0.11) * 700) * 0.8 : 0;
        double air = t < 0.1 ? std::exp(-t * 40) * 0.25 : 0;
        double body = std::sin(2 * kPi * 1800 * t) * (click1 + click2) * 0.4;
        s[i] = float(hi * (click1 + click2) + bp * air + body);
    }
    Normalize(s, 0.75f);
    return s;
}

/// A lost level: three falling notes and a drooping last one.
Samples Lose() {
    Samples s = Silence(1.3);
    const int notes[] = {7, 6, 5};
    for (int i = 0; i < 3; ++i) AddTone(s, i * 0.22, 0.24, Note(notes[i] - 5), 0.45f, 6, true);
    for (std::size_t i = std::size_t(0.66 * kRate); i < s.size(); ++i) {
        double t = double(i) / kRate - 0.66;
        double hz = Note(-1) * std::pow(2.0, -t * 0.5) * (1 + 0.01 * std::sin(2 * kPi * 6 * t));
        double phase = 2 * kPi * hz * t;
        double release = std::min(1.0, (0.64 - t) / 0.08);
        s[i] += float((std::sin(phase) * 0.6 + std::sin(2 * phase) * 0.2) * 0.5 * std::max(0.0, release) * std::min(1.0, t / 0.01));
    }
    Normalize(s, 0.75f);
    return s;
}

/// A screen opening: a soft rising whoosh with a bell on top.
Samples ScreenOpen() {
    Samples s = Whoosh();
    s.resize(std::size_t(0.6 * kRate), 0.0f);
    for (float& v : s) v *= 0.5f;
    AddTone(s, 0.12, 0.45, Note(15), 0.25f, 7);
    AddTone(s, 0.12, 0.45, Note(22), 0.12f, 9);
    Normalize(s, 0.6f);
    return s;
}

/// Music is rendered into a ring: whatever rings past the end of the loop sounds at its start, so
/// the last bar flows into the first with no break and no click.
struct Loop {
    Samples s;
    explicit Loop(double seconds) : s(std::size_t(std::llround(seconds * kRate)), 0.0f) {}
    void Add(std::size_t i, double v) { s[i % s.size()] += float(v); }
    std::size_t At(double seconds) const { return std::size_t(std::llround(seconds * kRate)); }
};

/// A note with a soft attack and an exponential decay; `shape` 0 sine, 1 soft square, 2 pluck.
void LoopNote(Loop& l, double start, double seconds, double hz, double amp, double decay, int shape) {
    std::size_t from = l.At(start), count = std::size_t(seconds * kRate);
    for (std::size_t i = 0; i < count; ++i) {
        double t = double(i) / kRate;
        double ph = 2 * kPi * hz * t, w;
        if (shape == 0) w = std::sin(ph);
        else if (shape == 1) w = std::tanh(3 * std::sin(ph)) * 0.7;
        else w = std::sin(ph) + 0.5 * std::sin(2 * ph) * std::exp(-t * 12) + 0.25 * std::sin(3 * ph) * std::exp(-t * 20);
        double env = std::min(1.0, t / 0.006) * std::exp(-t * decay) * std::min(1.0, (seconds - t) / 0.02);
        l.Add(from + i, w * amp * env);
    }
}

void LoopKick(Loop& l, double start, double amp) {
    std::size_t from = l.At(start);
    for (std::size_t i = 0; i < std::size_t(0.3 * kRate); ++i) {
        double t = double(i) / kRate;
        l.Add(from + i, std::sin(2 * kPi * (50 * t + 120 * (1 - std::exp(-t * 35)) / 35)) * std::exp(-t * 11) * amp);
    }
}

void LoopNoiseHit(Loop& l, Noise& n, double start, double seconds, double hz, double decay, double amp) {
    std::size_t from = l.At(start);
    Svf f;
    for (std::size_t i = 0; i < std::size_t(seconds * kRate); ++i) {
        double t = double(i) / kRate, lo, bp, hi;
        f.Step(n.Next(), hz, 0.9, lo, bp, hi);
        l.Add(from + i, (hz > 4000 ? hi : bp) * std::exp(-t * decay) * amp * std::min(1.0, (seconds - t) / 0.01));
    }
}

/// Eight bars of an upbeat pop loop at 120 bpm: C G Am F, four-on-the-floor kick, claps on 2 and 4,
/// eighth hats, an eighth-note bass and a plucked arpeggio with a little tune on top.
Samples MusicLoop1() {
    const double beat = 0.5;
    Loop l(32 * beat);
    Noise n(3);
    const int roots[4] = {3, 10, 12, 8};  // C, G, A, F (semitones from A4 - 12 handled below)
    const int chords[4][3] = {{3, 7, 10}, {10, 14, 17}, {12, 15, 19}, {8, 12, 15}};
    const int tune[16] = {15, 17, 19, 22, 22, 19, 17, 15, 17, 19, 24, 22, 20, 19, 17, 15};
    for (int bar = 0; bar < 8; ++bar) {
        const int c = bar % 4;
        for (int b = 0; b < 4; ++b) {
            double t = (bar * 4 + b) * beat;
            LoopKick(l, t, 0.8);
            if (b % 2 == 1) LoopNoiseHit(l, n, t, 0.18, 1800, 22, 0.5);
            for (int e = 0; e < 2; ++e) LoopNoiseHit(l, n, t + e * beat / 2, 0.05, 8000, 70, e ? 0.16 : 0.09);
            for (int e = 0; e < 2; ++e) LoopNote(l, t + e * beat / 2, beat / 2 * 0.95, Note(roots[c] - 24), 0.33, 5, 1);
            for (int k = 0; k < 4; ++k) LoopNote(l, t + k * beat / 4, 0.3, Note(chords[c][k % 3]), 0.09, 9, 2);
        }
        if (bar >= 4)
            for (int k = 0; k < 4; ++k) {
                int note = tune[((bar - 4) * 4 + k) % 16];
                LoopNote(l, (bar * 4 + k) * beat, beat * 0.9, Note(note + 12), 0.12, 3, 0);
            }
    }
    Normalize(l.s, 0.72f);
    return l.s;
}

/// Eight bars of a calmer, dreamier loop at 100 bpm: Am F C G pads, a soft kick and rim, a walking
/// bass and a bell melody.
Samples MusicLoop2() {
    const double beat = 0.6;
    Loop l(32 * beat);
    Noise n(5);
    const int roots[4] = {0, -4, 3, -2};
    const int chords[4][3] = {{0, 3, 7}, {-4, 0, 3}, {3, 7, 10}, {-2, 2, 5}};
    const int bells[8] = {12, 15, 19, 15, 12, 10, 7, 10};
    for (int bar = 0; bar < 8; ++bar) {
        const int c = bar % 4;
        double t0 = bar * 4 * beat;
        for (int k = 0; k < 3; ++k) LoopNote(l, t0, 4 * beat + 0.3, Note(chords[c][k]), 0.07, 0.6, 0);
        for (int b = 0; b < 4; ++b) {
            double t = t0 + b * beat;
            if (b == 0 || b == 2) LoopKick(l, t, 0.55);
            if (b == 1 || b == 3) LoopNoiseHit(l, n, t, 0.08, 3000, 45, 0.25);
            LoopNote(l, t, beat * 0.9, Note(roots[c] - 24 + (b == 3 ? 7 : 0)), 0.3, 3, 1);
        }
        LoopNote(l, t0 + beat * 0.5, 1.2, Note(bells[bar] + 12), 0.14, 4, 2);
        LoopNote(l, t0 + beat * 2.5, 1.2, Note(bells[(bar + 3) % 8] + 12), 0.1, 4, 2);
    }
    Normalize(l.s, 0.7f);
    return l.s;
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
        {"Whoosh", Whoosh, false},
        {"Shutter", Shutter, false},
        {"Lose", Lose, false},
        {"ScreenOpen", ScreenOpen, false},
        {"MusicLoop1", MusicLoop1, true},
        {"MusicLoop2", MusicLoop2, true},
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
