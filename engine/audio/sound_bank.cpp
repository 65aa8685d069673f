#include "engine/audio/sound_bank.h"

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

namespace engine {
namespace {

constexpr int kRate = AudioMixer::kSampleRate;
constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;

// A small seeded generator of its own: each sound is the same on every run and every machine.
struct Rng {
    uint64_t s;
    explicit Rng(uint64_t seed) : s(seed * 0x9E3779B97F4A7C15ull + 1) {}
    uint64_t Next() {
        s ^= s >> 12;
        s ^= s << 25;
        s ^= s >> 27;
        return s * 0x2545F4914F6CDD1Dull;
    }
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }  // [0, 1)
    double Range(double a, double b) { return a + (b - a) * Unit(); }
    float Noise() { return static_cast<float>(Unit() * 2.0 - 1.0); }
};

size_t Frames(double seconds) {
    return static_cast<size_t>(std::lround(seconds * kRate));
}

// One-pole low-pass (a gentle 6 dB slope), and high-pass as what the low-pass leaves.
struct LowPass {
    float a, y = 0.0f;
    explicit LowPass(double hz) : a(static_cast<float>(1.0 - std::exp(-kTwoPi * hz / kRate))) {}
    float operator()(float x) { return y += a * (x - y); }
};
struct HighPass {
    LowPass lp;
    explicit HighPass(double hz) : lp(hz) {}
    float operator()(float x) { return x - lp(x); }
};
// A band-pass biquad (peak gain 1 at the centre).
struct BandPass {
    float b0, b2, a1, a2, x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    BandPass(double hz, double q) {
        const double w = kTwoPi * hz / kRate, alpha = std::sin(w) / (2.0 * q), a0 = 1.0 + alpha;
        b0 = static_cast<float>(alpha / a0);
        b2 = -b0;
        a1 = static_cast<float>(-2.0 * std::cos(w) / a0);
        a2 = static_cast<float>((1.0 - alpha) / a0);
    }
    float operator()(float x) {
        const float y = b0 * x + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// A buffer of samples; Add at a frame past the end wraps round when the sound loops, else is lost.
struct Buf {
    std::vector<float> d;
    bool wrap;
    Buf(double seconds, bool loops) : d(Frames(seconds), 0.0f), wrap(loops) {}
    size_t size() const { return d.size(); }
    void Add(size_t i, float v) {
        if (i < d.size())
            d[i] += v;
        else if (wrap && !d.empty())
            d[i % d.size()] += v;
    }
};

// A struck note: partials as (ratio to the fundamental, level, decay in seconds), a 4 ms rise.
struct Partial {
    double ratio, level, decay;
};
void Note(Buf& b, double at, double hz, double level, std::initializer_list<Partial> partials,
          double seconds = 2.0) {
    const size_t start = Frames(at), n = Frames(seconds), rise = Frames(0.004);
    for (const Partial& p : partials) {
        const double f = hz * p.ratio;
        if (f >= kRate * 0.45) continue;
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double env =
                std::min(1.0, static_cast<double>(i) / static_cast<double>(rise)) * std::exp(-t / p.decay);
            if (env < 1e-4 && i > rise) break;
            b.Add(start + i, static_cast<float>(level * p.level * env * std::sin(kTwoPi * f * t)));
        }
    }
}

// A burst of filtered noise with a rise and an exponential fall.
template <typename Filter>
void Burst(Buf& b, Rng& rng, double at, double level, double decay, Filter filter, double rise = 0.001) {
    const size_t start = Frames(at), n = Frames(decay * 7.0), r = std::max<size_t>(1, Frames(rise));
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double env =
            std::min(1.0, static_cast<double>(i) / static_cast<double>(r)) * std::exp(-t / decay);
        b.Add(start + i, static_cast<float>(level * env) * filter(rng.Noise()));
    }
}

// A steady bed made `seconds` long plus a tail that is laid over its start, so it loops with no
// seam: `fill` writes seconds + overlap of sound into the buffer it is given.
template <typename Fill>
void SeamlessBed(Buf& b, Fill fill, double overlap = 0.25) {
    const size_t n = b.size(), x = std::min(Frames(overlap), n);
    std::vector<float> raw(n + x, 0.0f);
    fill(raw);
    for (size_t i = 0; i < n; ++i) {
        float v = raw[i];
        if (i < x) {
            const double u = static_cast<double>(i) / static_cast<double>(x);
            v = static_cast<float>(raw[i] * std::sqrt(u) + raw[n + i] * std::sqrt(1.0 - u));
        }
        b.d[i] += v;
    }
}

// Scales the sound so its loudest sample is `peak`, and fades its very ends so nothing clicks
// (a loop's ends are left alone: they meet each other).
AudioClip Finish(Buf& b, double peak, bool loops) {
    float m = 0.0f;
    for (float v : b.d) m = std::max(m, std::abs(v));
    const float k = m > 0.0f ? static_cast<float>(peak) / m : 0.0f;
    for (float& v : b.d) v *= k;
    if (!loops) {
        const size_t edge = std::min(Frames(0.003), b.size() / 2);
        for (size_t i = 0; i < edge; ++i) {
            const float g = static_cast<float>(i) / static_cast<float>(edge);
            b.d[i] *= g;
            b.d[b.size() - 1 - i] *= g;
        }
    }
    AudioClip c;
    c.sampleRate = kRate;
    c.samples = std::move(b.d);
    return c;
}

AudioClip MakeClick() {
    Buf b(0.05, false);
    Rng rng(1);
    Note(b, 0.0, 1500.0, 0.6, {{1.0, 1.0, 0.005}, {1.73, 0.35, 0.003}}, 0.05);
    Burst(b, rng, 0.0, 0.25, 0.0015, BandPass(4000.0, 0.8));
    return Finish(b, 0.3, false);
}

AudioClip MakeChimeHigh() {
    Buf b(1.6, false);
    Rng rng(2);
    // The drawer's soft "ka", then two bright notes (C6, G6) with a slow shimmer.
    Burst(b, rng, 0.0, 0.18, 0.012, BandPass(3000.0, 1.2));
    const std::initializer_list<Partial> bell = {
        {1.0, 1.0, 0.55}, {2.0, 0.3, 0.3}, {3.0, 0.12, 0.18}, {4.2, 0.05, 0.1}};
    Note(b, 0.03, 1046.5, 0.8, bell, 1.5);
    Note(b, 0.03, 1048.0, 0.25, {{1.0, 1.0, 0.5}}, 1.5);
    Note(b, 0.14, 1568.0, 0.7, bell, 1.45);
    Note(b, 0.14, 1570.0, 0.2, {{1.0, 1.0, 0.45}}, 1.45);
    return Finish(b, 0.42, false);
}

AudioClip MakeChimeLow() {
    Buf b(1.8, false);
    // A warm wooden two-note fall (G4, C4): the fundamental and the marimba's fourth partial.
    const std::initializer_list<Partial> wood = {{1.0, 1.0, 0.6}, {4.0, 0.18, 0.12}, {10.0, 0.03, 0.03}};
    Note(b, 0.0, 392.0, 0.9, wood, 1.7);
    Note(b, 0.16, 261.63, 1.0, wood, 1.6);
    return Finish(b, 0.45, false);
}

AudioClip MakeBell() {
    Buf b(2.0, false);
    // A door chime's ding-dong (E5, C5).
    const std::initializer_list<Partial> tube = {{1.0, 1.0, 0.8}, {2.0, 0.2, 0.4}, {2.76, 0.08, 0.25}};
    Note(b, 0.0, 659.25, 0.8, tube, 1.9);
    Note(b, 0.38, 523.25, 0.9, tube, 1.6);
    return Finish(b, 0.4, false);
}

AudioClip MakeMotor() {
    constexpr double seconds = 2.0, f0 = 40.0;  // whole cycles in the loop: f0 and f0 / 2
    Buf b(seconds, true);
    Rng rng(4);
    const size_t n = b.size();
    // Harmonics of the firing rate, pulsing at half of it.
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double s = 0.0;
        for (int h = 1; h <= 8; ++h) s += std::sin(kTwoPi * f0 * h * t + h * 0.7) / std::pow(h, 1.3);
        s *= 1.0 + 0.35 * std::sin(kTwoPi * f0 * 0.5 * t);
        b.d[i] = static_cast<float>(s * 0.5);
    }
    SeamlessBed(b, [&](std::vector<float>& raw) {
        LowPass lp(260.0), lp2(260.0);
        for (size_t i = 0; i < raw.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            raw[i] =
                lp2(lp(rng.Noise())) * 2.2f * static_cast<float>(1.0 + 0.5 * std::sin(kTwoPi * f0 * 0.5 * t));
        }
    });
    LowPass soften(900.0);
    // Run the softening filter over the loop twice so its start already has the loop's state.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < n; ++i) {
            const float y = soften(b.d[i]);
            if (pass == 1) b.d[i] = y;
        }
    return Finish(b, 0.4, true);
}

AudioClip MakeHorn() {
    Buf b(0.8, false);
    // Two honks of a major third (F4 and A4), reedy but filtered soft.
    struct Honk {
        double at, length;
    };
    for (const Honk& h : {Honk{0.0, 0.22}, Honk{0.32, 0.4}}) {
        const size_t start = Frames(h.at), n = Frames(h.length), edge = Frames(0.03);
        LowPass lp(1600.0), lp2(1600.0);
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            double s = 0.0;
            for (double f : {349.23, 440.0})
                for (int k = 1; k <= 7; ++k) s += std::sin(kTwoPi * f * k * t) / k;
            const double env = std::min({1.0, static_cast<double>(i) / static_cast<double>(edge),
                                         static_cast<double>(n - i) / static_cast<double>(edge)});
            b.Add(start + i, lp2(lp(static_cast<float>(s * env))));
        }
    }
    return Finish(b, 0.38, false);
}

AudioClip MakeDoor() {
    Buf b(0.45, false);
    Rng rng(6);
    // The thump: a low tone falling in pitch, with the panel's dull noise.
    const size_t n = Frames(0.3);
    double phase = 0.0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        phase += kTwoPi * (55.0 + 35.0 * std::exp(-t / 0.05)) / kRate;
        b.Add(i, static_cast<float>(std::sin(phase) * std::exp(-t / 0.06) * std::min(1.0, t / 0.002)));
    }
    Burst(b, rng, 0.0, 0.9, 0.025, LowPass(500.0), 0.002);
    // The latch, a moment later.
    Burst(b, rng, 0.035, 0.25, 0.004, BandPass(2500.0, 1.5));
    Note(b, 0.035, 1800.0, 0.08, {{1.0, 1.0, 0.01}, {2.4, 0.5, 0.006}}, 0.1);
    return Finish(b, 0.5, false);
}

AudioClip MakeWater() {
    constexpr double seconds = 4.0;
    Buf b(seconds, true);
    Rng rng(7);
    SeamlessBed(b, [&](std::vector<float>& raw) {
        BandPass spray(2200.0, 0.6);
        LowPass splash(500.0);
        BandPass brush(4500.0, 1.0);
        for (size_t i = 0; i < raw.size(); ++i) {
            const double t = static_cast<double>(i) / kRate;
            // Slow swells of whole cycles in the loop: 0.5, 1.25 and the brush's 1.5 a second.
            const double swell =
                0.75 + 0.15 * std::sin(kTwoPi * 0.5 * t) + 0.1 * std::sin(kTwoPi * 1.25 * t + 1.0);
            const double stroke = std::pow(0.5 + 0.5 * std::sin(kTwoPi * 1.5 * t), 2.0);
            raw[i] = static_cast<float>(spray(rng.Noise()) * 0.9 * swell + splash(rng.Noise()) * 0.5 * swell +
                                        brush(rng.Noise()) * 0.45 * stroke);
        }
    });
    // Drops plinking off the car.
    for (int k = 0; k < 70; ++k) {
        const double at = rng.Range(0.0, seconds), f = rng.Range(1200.0, 2800.0), lvl = rng.Range(0.02, 0.07);
        const size_t start = Frames(at), n = Frames(0.03);
        double phase = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            phase += kTwoPi * f * (1.0 + 2.0 * t / 0.03) / kRate;
            b.Add(start + i, static_cast<float>(lvl * std::sin(phase) * std::exp(-t / 0.006)));
        }
    }
    return Finish(b, 0.35, true);
}

AudioClip MakeTools() {
    constexpr double seconds = 5.0;
    Buf b(seconds, true);
    Rng rng(8);
    // A faint room under it all.
    SeamlessBed(b, [&](std::vector<float>& raw) {
        LowPass lp(200.0);
        for (float& v : raw) v = lp(rng.Noise()) * 0.25f;
    });
    // Ratchets: quick clicks at 18 a second.
    for (double at : {0.4, 2.6})
        for (int k = 0; k < 10; ++k) {
            const double t = at + k / 18.0;
            Burst(b, rng, t, 0.35, 0.002, BandPass(3500.0, 2.0));
            Note(b, t, 2200.0, 0.08, {{1.0, 1.0, 0.005}}, 0.03);
        }
    // Spanners set down: metallic clinks.
    for (double at : {1.5, 3.4, 4.45}) {
        const double f = rng.Range(900.0, 1400.0);
        Note(b, at, f, 0.35, {{1.0, 1.0, 0.22}, {2.32, 0.6, 0.15}, {4.25, 0.35, 0.08}, {6.63, 0.2, 0.05}},
             0.8);
    }
    // An air wrench: a short brrrt.
    {
        const size_t start = Frames(3.8), n = Frames(0.5), edge = Frames(0.04);
        BandPass bp(1500.0, 1.0);
        for (size_t i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double env = std::min({1.0, static_cast<double>(i) / static_cast<double>(edge),
                                         static_cast<double>(n - i) / static_cast<double>(edge)});
            const double buzz = 0.6 + 0.4 * std::sin(kTwoPi * 55.0 * t);
            b.Add(start + i, static_cast<float>(bp(rng.Noise()) * 0.8 * env * buzz));
        }
    }
    return Finish(b, 0.32, true);
}

// A bird's phrase: a few quick chirps sweeping through a warble.
void BirdPhrase(Buf& b, Rng& rng, double at, double level) {
    const int chirps = static_cast<int>(rng.Range(2.0, 5.99));
    const double base = rng.Range(2600.0, 4400.0), sweep = rng.Range(-0.35, 0.35);
    double t0 = at;
    for (int c = 0; c < chirps; ++c) {
        const double len = rng.Range(0.06, 0.12), f0 = base * rng.Range(0.9, 1.1);
        const size_t start = Frames(t0), n = Frames(len);
        double phase = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double u = static_cast<double>(i) / static_cast<double>(n);
            const double f = f0 * (1.0 + sweep * u) * (1.0 + 0.04 * std::sin(kTwoPi * 25.0 * u * len));
            phase += kTwoPi * f / kRate;
            const double env = std::pow(std::sin(kPi * u), 2.0);
            b.Add(start + i, static_cast<float>(level * env * std::sin(phase)));
        }
        t0 += len + rng.Range(0.04, 0.1);
    }
}

AudioClip MakeDayAmbience() {
    constexpr double seconds = 10.0;
    Buf b(seconds, true);
    Rng rng(9);
    // Distant traffic: a low rumble that swells slowly (whole cycles in the loop), with one car
    // passing on the far road.
    SeamlessBed(
        b,
        [&](std::vector<float>& raw) {
            LowPass lp(220.0), lp2(220.0);
            BandPass car(600.0, 0.8);
            for (size_t i = 0; i < raw.size(); ++i) {
                const double t = static_cast<double>(i) / kRate;
                const double swell =
                    0.7 + 0.2 * std::sin(kTwoPi * 0.1 * t) + 0.1 * std::sin(kTwoPi * 0.3 * t + 2.0);
                const double pass = std::exp(-std::pow((t - 6.0) / 1.2, 2.0));
                raw[i] =
                    static_cast<float>(lp2(lp(rng.Noise())) * 3.0 * swell + car(rng.Noise()) * 0.25 * pass);
            }
        },
        0.5);
    for (int k = 0; k < 7; ++k) BirdPhrase(b, rng, rng.Range(0.0, seconds), rng.Range(0.12, 0.3));
    return Finish(b, 0.3, true);
}

AudioClip MakeNightAmbience() {
    constexpr double seconds = 8.0;
    Buf b(seconds, true);
    Rng rng(10);
    SeamlessBed(b, [&](std::vector<float>& raw) {
        LowPass lp(150.0);
        for (float& v : raw) v = lp(rng.Noise()) * 0.35f;
    });
    // Crickets: each chirps three quick pulses on its own beat (whole beats in the loop).
    struct Cricket {
        double hz, period, offset, level;
    };
    for (const Cricket& c : {Cricket{4300.0, 0.5, 0.0, 0.16}, Cricket{4700.0, 0.8, 0.23, 0.1},
                             Cricket{5100.0, 8.0 / 12.0, 0.41, 0.07}}) {
        for (double beat = c.offset; beat < seconds + c.offset - 1e-9; beat += c.period)
            for (int p = 0; p < 3; ++p) {
                const size_t start = Frames(beat + p * 0.04), n = Frames(0.014);
                for (size_t i = 0; i < n; ++i) {
                    const double u = static_cast<double>(i) / static_cast<double>(n);
                    const double t = static_cast<double>(start + i) / kRate;
                    b.Add(start + i,
                          static_cast<float>(c.level * std::sin(kPi * u) * std::sin(kTwoPi * c.hz * t)));
                }
            }
    }
    return Finish(b, 0.25, true);
}

AudioClip MakeRain() {
    constexpr double seconds = 4.0;
    Buf b(seconds, true);
    Rng rng(11);
    SeamlessBed(b, [&](std::vector<float>& raw) {
        HighPass hp(1000.0);
        LowPass lp(7000.0), body(600.0);
        for (float& v : raw) v = lp(hp(rng.Noise())) * 0.5f + body(rng.Noise()) * 1.1f;
    });
    // Drops: many small ticks, a few heavier ones on the roofs.
    for (int k = 0; k < 480; ++k) {
        const bool heavy = k % 12 == 0;
        const double at = rng.Range(0.0, seconds);
        const double f = heavy ? rng.Range(800.0, 1500.0) : rng.Range(2000.0, 6000.0);
        Note(b, at, f, heavy ? rng.Range(0.05, 0.1) : rng.Range(0.02, 0.06),
             {{1.0, 1.0, heavy ? 0.006 : 0.002}}, 0.05);
    }
    return Finish(b, 0.35, true);
}

// A cartoon voice: syllables that glide through their pitches, a soft reedy tone with a little
// vibrato, each swelling in and out.
struct Syllable {
    double at, length;
    std::initializer_list<double> pitches;  // glided through evenly, in Hz
};
void Voice(Buf& b, std::initializer_list<Syllable> syllables, double vibrato) {
    for (const Syllable& s : syllables) {
        const std::vector<double> ps(s.pitches);
        const size_t start = Frames(s.at), n = Frames(s.length);
        LowPass lp(2400.0), lp2(2400.0);
        double phase = 0.0;
        for (size_t i = 0; i < n; ++i) {
            const double u = static_cast<double>(i) / static_cast<double>(n);
            const double x = u * static_cast<double>(ps.size() - 1);
            const size_t k = std::min(static_cast<size_t>(x), ps.size() - 1);
            const double f0 =
                ps.size() == 1 ? ps[0] : ps[k] + (ps[std::min(k + 1, ps.size() - 1)] - ps[k]) * (x - k);
            const double t = static_cast<double>(i) / kRate;
            phase += kTwoPi * f0 * (1.0 + vibrato * std::sin(kTwoPi * 6.0 * t)) / kRate;
            double v = 0.0;
            for (int h = 1; h <= 5; ++h) v += std::sin(phase * h) / (h * h);
            const double env = std::sin(kPi * std::min(1.0, u)) * std::min(1.0, u * 12.0);
            b.Add(start + i, lp2(lp(static_cast<float>(v * env))));
        }
    }
}

AudioClip MakeMascotHello() {
    Buf b(0.75, false);
    // "Hel-lo!": a short rise, then a longer, brighter one that settles.
    Voice(b, {{0.0, 0.2, {392.0, 470.0}}, {0.24, 0.46, {520.0, 700.0, 620.0}}}, 0.02);
    return Finish(b, 0.4, false);
}

AudioClip MakeMascotGiggle() {
    Buf b(0.7, false);
    // Four quick "hee"s, each a touch lower.
    Voice(b,
          {{0.0, 0.1, {880.0, 940.0}},
           {0.14, 0.1, {820.0, 880.0}},
           {0.28, 0.1, {760.0, 820.0}},
           {0.42, 0.16, {700.0, 760.0, 680.0}}},
          0.03);
    return Finish(b, 0.36, false);
}

AudioClip MakeMascotYawn() {
    Buf b(1.4, false);
    // A long, sleepy fall.
    Voice(b, {{0.0, 1.3, {420.0, 520.0, 380.0, 250.0}}}, 0.015);
    return Finish(b, 0.34, false);
}

AudioClip MakeFairOrgan() {
    // A little fairground waltz, six bars of three beats in 8 s, so it loops on the beat.
    constexpr double seconds = 8.0, beat = seconds / 18.0;
    Buf b(seconds, true);
    const std::initializer_list<Partial> pipe = {
        {1.0, 1.0, 0.45}, {2.0, 0.45, 0.35}, {3.0, 0.3, 0.25}, {4.0, 0.12, 0.2}};
    const std::initializer_list<Partial> bass = {{1.0, 1.0, 0.3}, {2.0, 0.3, 0.2}};
    // Melody (beats from the loop's start, MIDI note, beats long).
    struct Tone {
        double at;
        int note;
    };
    const Tone melody[] = {{0, 72},  {1, 76},  {2, 79},  {3, 81},  {4.5, 79},  {5, 76},
                           {6, 74},  {7, 77},  {8, 81},  {9, 79},  {10.5, 77}, {11, 74},
                           {12, 72}, {13, 76}, {14, 79}, {15, 77}, {16, 74},   {17, 71}};
    auto hz = [](int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); };
    for (const Tone& t : melody) Note(b, t.at * beat, hz(t.note), 0.5, pipe, beat * 2.2);
    // Oom-pa-pa: a low root on the first beat, a chord's two notes on the others.
    const int roots[] = {48, 53, 55, 48, 53, 55};
    for (int bar = 0; bar < 6; ++bar) {
        const double at = bar * 3 * beat;
        Note(b, at, hz(roots[bar]), 0.6, bass, beat * 1.2);
        for (int k = 1; k < 3; ++k) {
            Note(b, at + k * beat, hz(roots[bar] + 16), 0.18, bass, beat * 0.6);
            Note(b, at + k * beat, hz(roots[bar] + 19), 0.18, bass, beat * 0.6);
        }
    }
    return Finish(b, 0.3, true);
}

}  // namespace

const std::vector<SoundRecipe>& SoundBank() {
    static const std::vector<SoundRecipe> bank = {
        {sound::kClick, MakeClick, false},
        {sound::kChimeHigh, MakeChimeHigh, false},
        {sound::kChimeLow, MakeChimeLow, false},
        {sound::kBell, MakeBell, false},
        {sound::kMotor, MakeMotor, true},
        {sound::kHorn, MakeHorn, false},
        {sound::kDoor, MakeDoor, false},
        {sound::kWater, MakeWater, true},
        {sound::kTools, MakeTools, true},
        {sound::kDayAmbience, MakeDayAmbience, true},
        {sound::kNightAmbience, MakeNightAmbience, true},
        {sound::kRain, MakeRain, true},
        {sound::kMascotHello, MakeMascotHello, false},
        {sound::kMascotGiggle, MakeMascotGiggle, false},
        {sound::kMascotYawn, MakeMascotYawn, false},
        {sound::kFairOrgan, MakeFairOrgan, true},
    };
    return bank;
}

}  // namespace engine
