// splashgen: paints the game's boot splash (a glowing shot streaking over a night town, with the
// title) and the framework's two radial gradients, so the pictures can be remade instead of
// hand-edited. Deterministic: the same files on every run.
//
//   splashgen <resources folder> <font.ttf>
//     writes Splash/GlowshotSplash.png (1080x1920), NimbusTools/RadialGradient.png and
//     NimbusTools/RadialGradientInverted.png (256x256)
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_TRUETYPE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-parameter"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb_image_write.h>
#include <stb_truetype.h>
#pragma GCC diagnostic pop

namespace {

// Channels run from 0 to 1 for plain colours, but may go above 1 once glows have been added;
// WritePng brings them back into range.
struct Rgb {
    float r, g, b;
};
// Takes 0xRRGGBB: 0xFF8FC8 gives r = 1.0, g = 143/255 = 0.56 and b = 200/255 = 0.78.
Rgb Hex(std::uint32_t v) { return {float((v >> 16) & 255) / 255.0f, float((v >> 8) & 255) / 255.0f, float(v & 255) / 255.0f}; }
// Does not clamp t, so callers keep it within 0 to 1.
Rgb Mix(Rgb a, Rgb b, float t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
float Clamp01(float v) { return std::min(1.0f, std::max(0.0f, v)); }
// An S-curve from 0 at e0 to 1 at e1, flat at both ends; a quarter of the way gives 0.0625 * 2.5 =
// 0.156. e0 and e1 must differ, as their distance is the divisor.
float Smooth(float e0, float e1, float x) {
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

struct Image {
    int w, h;
    std::vector<Rgb> px;
    Image(int w, int h) : w(w), h(h), px(std::size_t(w) * std::size_t(h), Rgb{0, 0, 0}) {}
    // Rows are stored top to bottom, and there is no bounds check here. Over and Add clip before
    // they call it, which lets shapes hang over the picture's edge.
    Rgb& At(int x, int y) { return px[std::size_t(y) * std::size_t(w) + std::size_t(x)]; }
    /// Paints `c` over a pixel with coverage `a`.
    void Over(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        Rgb& p = At(x, y);
        p = Mix(p, c, Clamp01(a));
    }
    /// Adds light (for glows).
    void Add(int x, int y, Rgb c, float a) {
        if (x < 0 || y < 0 || x >= w || y >= h || a <= 0) return;
        Rgb& p = At(x, y);
        // Left unclamped on purpose of the tone curve in WritePng: overlapping glows keep adding
        // up until the file is written.
        p.r += c.r * a, p.g += c.g * a, p.b += c.b * a;
    }
    bool WritePng(const std::string& path) const {
        std::vector<unsigned char> bytes(std::size_t(w) * std::size_t(h) * 3);
        for (std::size_t i = 0; i < px.size(); ++i) {
            // Linear up to 0.8, then a soft shoulder, so added glows saturate gently instead of clipping.
            auto tone = [](float v) {
                v = std::max(0.0f, v);
                // The shoulder starts with slope 1, so it joins the straight part without a kink.
                // It never quite reaches 1: a value of 1.0 becomes 0.8 + 0.2 * 0.632 = 0.926,
                // written as 236.
                if (v > 0.8f) v = 0.8f + 0.2f * (1.0f - std::exp(-(v - 0.8f) / 0.2f));
                return (unsigned char)std::lround(255.0f * Clamp01(v));
            };
            bytes[i * 3 + 0] = tone(px[i].r);
            bytes[i * 3 + 1] = tone(px[i].g);
            bytes[i * 3 + 2] = tone(px[i].b);
        }
        return stbi_write_png(path.c_str(), w, h, 3, bytes.data(), w * 3) != 0;
    }
};

/// A fixed-seed generator, so the picture is the same on every run.
struct Lcg {
    std::uint32_t s;
    float Next() {
        // Relies on unsigned wrap-around. Each call moves the state on, so adding or dropping a
        // single draw changes everything painted from this generator afterwards.
        s = s * 1664525u + 1013904223u;
        // Uses the upper 24 bits, which a float holds exactly, so the result is at least 0 and
        // below 1.
        return float(s >> 8) / float(1u << 24);
    }
};

void Glow(Image& img, float cx, float cy, float radius, Rgb c, float strength) {
    // At three radii the falloff is exp(-9), about 0.0001, so cutting the square off there leaves
    // no visible edge.
    int r = int(radius * 3);
    for (int y = int(cy) - r; y <= int(cy) + r; ++y)
        for (int x = int(cx) - r; x <= int(cx) + r; ++x) {
            float d = std::hypot(x - cx, y - cy) / radius;
            img.Add(x, y, c, strength * std::exp(-d * d));
        }
}

void Disc(Image& img, float cx, float cy, float radius, Rgb c, float alpha = 1) {
    // The margin of 2 makes room for the soft edge. With radius 6, coverage is 1 up to a distance
    // of 5.5, one half at 6 and 0 from 6.5 on.
    int r = int(radius + 2);
    for (int y = int(cy) - r; y <= int(cy) + r; ++y)
        for (int x = int(cx) - r; x <= int(cx) + r; ++x) img.Over(x, y, c, alpha * Clamp01(radius - std::hypot(x - cx, y - cy) + 0.5f));
}

void Ring(Image& img, float cx, float cy, float radius, float width, Rgb c, float alpha) {
    int r = int(radius + width + 2);
    for (int y = int(cy) - r; y <= int(cy) + r; ++y)
        for (int x = int(cx) - r; x <= int(cx) + r; ++x) {
            // Distance from the ring's centre line, so the band reaches width / 2 to either side:
            // radius 60 and width 12 cover about 54 to 66.
            float d = std::fabs(std::hypot(x - cx, y - cy) - radius);
            img.Over(x, y, c, alpha * Clamp01(width / 2 - d + 0.5f));
        }
}

/// A rounded rectangle from (x0, y0) to (x1, y1).
void RoundRect(Image& img, float x0, float y0, float x1, float y1, float rad, Rgb c, float alpha = 1) {
    for (int y = int(y0) - 1; y <= int(y1) + 1; ++y)
        for (int x = int(x0) - 1; x <= int(x1) + 1; ++x) {
            // Measures how far the pixel lies outside an inner box that is smaller by rad on each
            // side; the distance to that box then rounds the corners. rad must not exceed half the
            // shorter side: a 22 by 30 window with rad 5 leaves half sizes of 6 and 10.
            float qx = std::max(std::fabs(x - (x0 + x1) / 2) - ((x1 - x0) / 2 - rad), 0.0f);
            float qy = std::max(std::fabs(y - (y0 + y1) / 2) - ((y1 - y0) / 2 - rad), 0.0f);
            img.Over(x, y, c, alpha * Clamp01(rad - std::hypot(qx, qy) + 0.5f));
        }
}

/// Text centred on (cx, baseline) with the font at `height` pixels; `paint` receives coverage.
template <class Paint>
bool DrawText(const std::vector<unsigned char>& font, const std::string& text, float cx, float baseline, float height, float tracking, Paint&& paint) {
    stbtt_fontinfo info;
    if (!stbtt_InitFont(&info, font.data(), stbtt_GetFontOffsetForIndex(font.data(), 0))) return false;
    float scale = stbtt_ScaleForPixelHeight(&info, height);
    float width = 0;
    // A first pass adds up the advances, because the start x depends on the full width. Each char
    // is taken as one code point, so the text must be plain ASCII.
    for (char ch : text) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&info, ch, &adv, &lsb);
        width += adv * scale + tracking;
    }
    // The loop also added tracking after the last letter; without this the text would sit left of
    // centre.
    width -= tracking;
    float x = cx - width / 2;
    for (char ch : text) {
        int adv, lsb, x0, y0, x1, y1;
        stbtt_GetCodepointHMetrics(&info, ch, &adv, &lsb);
        stbtt_GetCodepointBitmapBox(&info, ch, scale, scale, &x0, &y0, &x1, &y1);
        int gw = x1 - x0, gh = y1 - y0;
        // A space has an empty box: nothing is painted, but x still moves on below.
        if (gw > 0 && gh > 0) {
            std::vector<unsigned char> bmp(std::size_t(gw) * std::size_t(gh));
            stbtt_MakeCodepointBitmap(&info, bmp.data(), gw, gh, gw, scale, scale, ch);
            for (int j = 0; j < gh; ++j)
                for (int i = 0; i < gw; ++i) paint(int(x) + x0 + i, int(baseline) + y0 + j, bmp[std::size_t(j) * std::size_t(gw) + std::size_t(i)] / 255.0f);
        }
        x += adv * scale + tracking;
    }
    return true;
}

// Paints from back to front, so the order of the blocks matters: each layer covers or brightens
// what is already there. Returns false when the font cannot be parsed or the file cannot be
// written.
bool Splash(const std::string& path, const std::vector<unsigned char>& font) {
    const int W = 1080, H = 1920;
    Image img(W, H);
    // Warm night sky: deep blue at the top to violet and a pink glow at the horizon.
    const Rgb top = Hex(0x141B36), mid = Hex(0x2B3366), low = Hex(0x6A4C86), horizon = Hex(0xF08FB4);
    for (int y = 0; y < H; ++y) {
        float t = float(y) / H;
        // The divisors are the band widths (0.82 - 0.55 = 0.27, 1 - 0.82 = 0.18), so neighbouring
        // bands meet in the same colour. Moving a stop means changing its divisors too.
        Rgb c = t < 0.55f ? Mix(top, mid, t / 0.55f) : t < 0.82f ? Mix(mid, low, (t - 0.55f) / 0.27f) : Mix(low, horizon, (t - 0.82f) / 0.18f);
        for (int x = 0; x < W; ++x) img.At(x, y) = c;
    }
    // Stars.
    Lcg rng{20240611u};
    for (int i = 0; i < 220; ++i) {
        float x = rng.Next() * W, y = rng.Next() * H * 0.7f, s = 0.6f + rng.Next() * 1.8f;
        Disc(img, x, y, s, Hex(0xF4F1EA), 0.35f + rng.Next() * 0.5f);
        if (rng.Next() > 0.9f) Glow(img, x, y, 10, Hex(0xBFD8FF), 0.18f);
    }
    // A town skyline of rounded blocks with lit windows, then the hedge line of a garden.
    const Rgb building = Hex(0x1A2042), window = Hex(0xFFD98A);
    float x = -20;
    // A generator of its own, so changes to the stars do not rebuild the town.
    Lcg town{77u};
    while (x < W) {
        float bw = 110 + town.Next() * 120, bh = 220 + town.Next() * 330;
        // Heights of 220 to 550 put the roofs between y = 1040 and 1370. The blocks run down to
        // the picture's bottom, where the garden later hides their feet.
        float y0 = H - 330 - bh;
        RoundRect(img, x, y0, x + bw, float(H), 18, building);
        // The random draw is tested before the title band, so rows in the band use up numbers as
        // well and moving the band leaves the other windows and blocks unchanged.
        for (float wy = y0 + 40; wy < H - 380; wy += 62)
            for (float wx = x + 22; wx < x + bw - 40; wx += 46)
                if (town.Next() > 0.45f && (wy < 1060 || wy > 1370)) {  // the title's band stays dark
                    RoundRect(img, wx, wy, wx + 22, wy + 30, 5, window, 0.85f);
                    Glow(img, wx + 11, wy + 15, 16, Hex(0xFFB35C), 0.05f);
                }
        x += bw + 14;
    }
    for (int px = 0; px < W; ++px) {
        float hedge = H - 300 + 26 * std::sin(px * 0.013f) + 14 * std::sin(px * 0.041f + 1.3f);
        // The first row is partly covered, which softens the edge: with the hedge at 1620.3, row
        // 1620 gets 0.2 and row 1621 is full.
        for (int py = int(hedge); py < H; ++py) img.Over(px, py, Hex(0x2E5538), Clamp01(py - hedge + 0.5f));
    }
    for (int px = 0; px < W; ++px)
        for (int py = H - 180; py < H; ++py) img.Over(px, py, Hex(0x3F6B45), Clamp01((py - (H - 180)) / 40.0f));
    // String lights along a curve above the garden.
    for (int i = 0; i <= 22; ++i) {
        // y grows downwards, so the cord hangs at 1400 at both ends and sags to 1520 in the
        // middle.
        float t = float(i) / 22, lx = t * W, ly = H - 520 + 120 * std::sin(t * 3.14159f);
        const Rgb bulbs[] = {Hex(0xFFD98A), Hex(0xFF8FC8), Hex(0xFFD23D), Hex(0x3D8BFF)};
        Glow(img, lx, ly, 18, bulbs[i % 4], 0.45f);
        Disc(img, lx, ly, 6, bulbs[i % 4]);
    }
    // The target: rings in the accent colour where the shot is headed.
    const float tx = 780, ty = 560;
    // Radii 60, 102 and 144 with alphas 0.85, 0.65 and 0.45, so the rings fade outwards.
    for (int k = 0; k < 3; ++k) Ring(img, tx, ty, 60.0f + k * 42, 12, Hex(0xFF7A2E), 0.85f - k * 0.2f);
    Glow(img, tx, ty, 90, Hex(0xFF7A2E), 0.25f);
    // The shot: a comet trail from the lower left to the glowing orb.
    const float sx = 180, sy = 1420, ex = 640, ey = 700;
    const int steps = 900;
    for (int i = 0; i < steps; ++i) {
        float t = float(i) / steps;
        // The sine bows the path by up to 60 pixels to the right and is zero at both ends, so the
        // trail still runs into the orb.
        float cx = sx + (ex - sx) * t + 60 * std::sin(t * 3.14159f), cy = sy + (ey - sy) * t;
        float w = 6 + 40 * t * t;
        // Each glow is very faint because hundreds overlap and add up; changing the number of
        // steps changes the trail's brightness as well.
        Glow(img, cx, cy, w, Hex(0x3D8BFF), 0.012f + 0.02f * t);
    }
    Glow(img, ex, ey, 120, Hex(0x3D8BFF), 0.9f);
    Glow(img, ex, ey, 55, Hex(0x9FD0FF), 1.0f);
    // Over replaces the glow beneath it, so the core is painted after the two wide glows, and the
    // last white glow goes on top of it.
    Disc(img, ex, ey, 36, Hex(0xF4F1EA));
    Glow(img, ex, ey, 30, Hex(0xFFFFFF), 0.6f);
    // Sparks flying off the orb.
    Lcg sparks{4242u};
    for (int i = 0; i < 28; ++i) {
        // A distance of 70 to 240 keeps the sparks clear of the orb's disc, whose radius is 36.
        float a = sparks.Next() * 6.2832f, d = 70 + sparks.Next() * 170;
        float px = ex + std::cos(a) * d, py = ey + std::sin(a) * d * 0.8f;
        Glow(img, px, py, 6 + sparks.Next() * 8, Hex(0xBFE3FF), 0.5f);
    }
    // Title with a glow and a shadow, and the strap line.
    auto shadow = [&](int x, int y, float a) { img.Over(x + 8, y + 10, Hex(0x0D1024), a * 0.6f); };
    auto glow = [&](int x, int y, float a) {
        if (a > 0.5f) img.Add(x, y, Hex(0x3D8BFF), 0.02f);
    };
    // The letters run from white at y = 1100 to pale blue at the baseline, y = 1240.
    auto fill = [&](int x, int y, float a) { img.Over(x, y, Mix(Hex(0xFFFFFF), Hex(0xBFE3FF), Clamp01((y - 1100.0f) / 140.0f)), a); };
    // Only this call's result is checked: the later ones parse the same font bytes, so they
    // succeed if it does. The shadow goes first so that the letters cover it.
    if (!DrawText(font, "GLOWSHOT", W / 2.0f, 1240, 172, 4, shadow)) return false;
    for (int r = 0; r < 3; ++r) DrawText(font, "GLOWSHOT", W / 2.0f, 1240, 172, 4, glow);
    DrawText(font, "GLOWSHOT", W / 2.0f, 1240, 172, 4, fill);
    DrawText(font, "aim. glow. hit.", W / 2.0f, 1330, 64, 4, [&](int x, int y, float a) { img.Over(x, y, Hex(0xFFD98A), a * 0.95f); });
    return img.WritePng(path);
}

bool Gradient(const std::string& path, bool inverted) {
    const int S = 256;
    std::vector<unsigned char> rgba(std::size_t(S) * S * 4);
    for (int y = 0; y < S; ++y)
        for (int x = 0; x < S; ++x) {
            // Measured from pixel centres, which makes the picture symmetrical. The corners reach
            // about 1.41, and Smooth clamps them to the rim's value.
            float d = std::hypot(x + 0.5f - S / 2.0f, y + 0.5f - S / 2.0f) / (S / 2.0f);
            // At d = 0.25 the curve gives 0.156, so alpha is 215 here and 40 in the inverted
            // picture. The colour is white throughout; only alpha varies.
            float a = 1.0f - Smooth(0.0f, 1.0f, d);
            if (inverted) a = Smooth(0.0f, 1.0f, d);
            std::size_t i = (std::size_t(y) * S + std::size_t(x)) * 4;
            rgba[i] = rgba[i + 1] = rgba[i + 2] = 255;
            rgba[i + 3] = (unsigned char)std::lround(255 * Clamp01(a));
        }
    return stbi_write_png(path.c_str(), S, S, 4, rgba.data(), S * 4) != 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: splashgen <resources folder> <font.ttf>\n";
        return 2;
    }
    std::string root = argv[1];
    std::ifstream in(argv[2], std::ios::binary);
    std::vector<unsigned char> font((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that could not be opened also leaves the vector empty, so one test covers both cases.
    if (font.empty()) {
        std::cerr << "splashgen: cannot read the font " << argv[2] << "\n";
        return 1;
    }
    std::error_code ec;
    // With the error code passed in, a failure does not throw; a folder that could not be made
    // shows up as a failed write below.
    std::filesystem::create_directories(root + "/Splash", ec);
    std::filesystem::create_directories(root + "/NimbusTools", ec);
    int failures = 0;
    // Each picture is tried even if an earlier one failed; the exit code is 1 if any failed.
    if (!Splash(root + "/Splash/GlowshotSplash.png", font)) ++failures, std::cerr << "splashgen: the splash was not written\n";
    if (!Gradient(root + "/NimbusTools/RadialGradient.png", false)) ++failures;
    if (!Gradient(root + "/NimbusTools/RadialGradientInverted.png", true)) ++failures;
    return failures == 0 ? 0 : 1;
}
