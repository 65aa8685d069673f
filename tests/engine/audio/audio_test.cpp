// The mixer as a player hears it: a source plays its clip to the end or round and round, fades in
// and out, is quieter far away and from the side it stands on, and nothing is heard when muted.
// Clips here are made in the test (a steady tone of known length), so levels can be read exactly.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/audio/wav.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/scene.h"
#include "engine/core/scene_manager.h"
#include "engine/core/transform.h"
#include "engine/ui/event.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace engine;

namespace {

constexpr int kRate = AudioMixer::kSampleRate;

// A constant level, so the mix shows the gain directly (no zero crossings to dodge).
void AddFlatClip(const std::string& name, double seconds, float level = 0.5f) {
    AudioClip c;
    c.name = name;
    c.samples.assign(static_cast<size_t>(seconds * kRate), level);
    AudioClips::Add(std::move(c));
}

struct Block {
    std::vector<float> s;
    float PeakLeft() const {
        float m = 0;
        for (size_t i = 0; i < s.size(); i += 2) m = std::max(m, std::abs(s[i]));
        return m;
    }
    float PeakRight() const {
        float m = 0;
        for (size_t i = 1; i < s.size(); i += 2) m = std::max(m, std::abs(s[i]));
        return m;
    }
    float Peak() const { return std::max(PeakLeft(), PeakRight()); }
    float LastLeft() const { return s[s.size() - 2]; }
};

Block Mix(double seconds) {
    Block b;
    const int frames = static_cast<int>(seconds * kRate);
    b.s.assign(static_cast<size_t>(frames) * 2, 0.0f);
    AudioMixer::Mix(b.s.data(), frames);
    return b;
}

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        AudioMixer::StopAll();
        AudioMixer::SetMuted(false);
        AudioMixer::SetMasterVolume(1.0f);
        for (AudioBus b : {AudioBus::Effects, AudioBus::Ambience, AudioBus::Music})
            AudioMixer::SetVolume(b, 1.0f);
        AudioMixer::SetCapture(false);
        AddFlatClip("Flat1s", 1.0);
        AddFlatClip("Flat100ms", 0.1);
        go = scene.CreateGameObject("Speaker");
        src = go->AddComponent<AudioSource>();
        src->clip = "Flat1s";
    }
    void TearDown() override {
        AudioMixer::StopAll();
        AudioClips::ResetToBank();
    }
    Scene scene{"Audio"};
    GameObject* go = nullptr;
    AudioSource* src = nullptr;
};

TEST_F(AudioTest, ASourcePlaysItsClipToTheEndAndStops) {
    src->volume = 0.8f;
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(Mix(0.5).LastLeft(), 0.4f, 1e-4f) << "clip level 0.5 at volume 0.8";
    EXPECT_NEAR(src->time(), 0.5, 0.01);
    EXPECT_TRUE(src->isPlaying());
    const Block tail = Mix(0.6);
    EXPECT_FALSE(src->isPlaying()) << "a one-second clip is over after 1.1 s";
    EXPECT_EQ(tail.LastLeft(), 0.0f);
    EXPECT_EQ(AudioMixer::voiceCount(), 0);
}

TEST_F(AudioTest, ALoopingSourceGoesRoundUntilStopped) {
    src->clip = "Flat100ms";
    src->loop = true;
    src->Play();
    const Block b = Mix(1.0);
    EXPECT_TRUE(src->isPlaying());
    // Every frame has sound: no gap where the clip wraps.
    float lowest = 1.0f;
    for (size_t i = 0; i < b.s.size(); i += 2) lowest = std::min(lowest, b.s[i]);
    EXPECT_NEAR(lowest, 0.5f, 1e-4f);
    EXPECT_LT(src->time(), 0.1 + 1e-6);
    // Looping switched off while playing: it ends at the clip's end.
    src->loop = false;
    Mix(0.2);
    EXPECT_FALSE(src->isPlaying());
    // Stop ends a loop at once.
    src->loop = true;
    src->Play();
    Mix(0.05);
    src->Stop();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(Mix(0.05).Peak(), 0.0f);
}

TEST_F(AudioTest, FadesRiseAndFallOverTheirTimeAndAFadeOutStops) {
    src->loop = true;
    src->FadeIn(1.0f);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_NEAR(Mix(0.5).LastLeft(), 0.25f, 0.01f) << "half way up";
    EXPECT_NEAR(Mix(0.6).LastLeft(), 0.5f, 1e-4f) << "full after the fade";
    src->FadeOut(0.5f);
    EXPECT_NEAR(Mix(0.25).LastLeft(), 0.25f, 0.01f) << "half way down";
    EXPECT_TRUE(src->isPlaying());
    Mix(0.3);
    EXPECT_FALSE(src->isPlaying()) << "a fade out ends by stopping";

    // A fade of no time (or less) acts at once instead of lasting for ever.
    struct Case {
        float seconds;
    };
    for (const Case c : {Case{0.0f}, Case{-2.0f}, Case{NAN}}) {
        src->FadeIn(c.seconds);
        EXPECT_FLOAT_EQ(src->fade(), 1.0f) << c.seconds;
        src->FadeOut(c.seconds);
        EXPECT_FALSE(src->isPlaying()) << c.seconds;
    }
    // A fade out of a silent source does nothing; a fade in of a playing one keeps its place.
    src->FadeOut(1.0f);
    EXPECT_FALSE(src->isPlaying());
    src->Play();
    Mix(0.3);
    src->FadeIn(1.0f);
    EXPECT_NEAR(src->time(), 0.3, 0.01);
}

TEST_F(AudioTest, BusesMasterAndMuteSetWhatIsHeard) {
    auto* amb = scene.CreateGameObject("Rain")->AddComponent<AudioSource>();
    amb->clip = "Flat1s";
    amb->bus = AudioBus::Ambience;
    amb->loop = src->loop = true;
    src->volume = 0.5f;
    amb->volume = 0.5f;
    src->Play();
    amb->Play();
    EXPECT_NEAR(Mix(0.05).LastLeft(), 0.5f, 1e-4f);
    struct Case {
        const char* what;
        float master, effects, ambience;
        bool muted;
        float heard;  // each source alone gives 0.25
    };
    const Case cases[] = {
        {"all up", 1, 1, 1, false, 0.5f},
        {"effects off", 1, 0, 1, false, 0.25f},
        {"ambience at half", 1, 1, 0.5f, false, 0.375f},
        {"master at half", 0.5f, 1, 1, false, 0.25f},
        {"muted", 1, 1, 1, true, 0.0f},
        {"master off", 0, 1, 1, false, 0.0f},
        {"out of range is clamped", 7, -3, 1, false, 0.25f},
    };
    for (const Case& c : cases) {
        AudioMixer::SetMasterVolume(c.master);
        AudioMixer::SetVolume(AudioBus::Effects, c.effects);
        AudioMixer::SetVolume(AudioBus::Ambience, c.ambience);
        AudioMixer::SetMuted(c.muted);
        Mix(0.05);  // the change glides over one block
        const Block b = Mix(0.05);
        EXPECT_NEAR(b.LastLeft(), c.heard, 1e-4f) << c.what;
        if (c.heard == 0.0f) {
            EXPECT_EQ(b.Peak(), 0.0f) << c.what << ": not a sample above nothing";
        }
    }
    // Sources keep playing while muted: unmuting brings them back where they are.
    AudioMixer::SetMuted(true);
    Mix(0.1);
    EXPECT_TRUE(src->isPlaying());
    EXPECT_TRUE(amb->isPlaying());
}

TEST_F(AudioTest, AVolumeChangeGlidesInsteadOfJumping) {
    src->loop = true;
    src->Play();
    Mix(0.05);
    AudioMixer::SetMuted(true);
    const Block b = Mix(static_cast<double>(AudioMixer::kBlock) / kRate);
    // From 0.5 to 0 over one block: no step bigger than a small fraction.
    float biggest = 0;
    for (size_t i = 2; i < b.s.size(); i += 2) biggest = std::max(biggest, std::abs(b.s[i] - b.s[i - 2]));
    EXPECT_LT(biggest, 0.01f);
    EXPECT_EQ(b.LastLeft(), 0.0f);
}

TEST_F(AudioTest, DistanceGainFallsFromFullToNothing) {
    struct Case {
        float distance;
        float lo, hi;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 1.0f},   {8.0f, 1.0f, 1.0f},                         // within the near distance: full
        {16.0f, 0.4f, 0.5f},                                              // twice as far: about half
        {60.0f, 0.0f, 0.08f}, {80.0f, 0.0f, 0.0f}, {500.0f, 0.0f, 0.0f},  // the far distance and beyond: none
        {NAN, 0.0f, 0.0f},
    };
    float last = 2.0f;
    for (const Case& c : cases) {
        const float g = AudioMixer::DistanceGain(c.distance, 8.0f, 80.0f);
        EXPECT_GE(g, c.lo) << c.distance;
        EXPECT_LE(g, c.hi) << c.distance;
        if (std::isfinite(c.distance)) {
            EXPECT_LE(g, last) << "never louder further away: " << c.distance;
            last = g;
        }
    }
    // A far distance nearer than the near one: silent beyond the near distance, not a division by 0.
    EXPECT_EQ(AudioMixer::DistanceGain(10.0f, 8.0f, 8.0f), 0.0f);
    EXPECT_EQ(AudioMixer::DistanceGain(4.0f, 8.0f, 0.0f), 1.0f);
}

TEST_F(AudioTest, ASpatialSourceIsQuieterFarAwayAndHeardFromItsSide) {
    GameObject* ear = scene.CreateGameObject("Ear");
    ear->AddComponent<AudioListener>();
    ASSERT_EQ(AudioListener::current()->gameObject(), ear);
    src->spatial = true;
    src->loop = true;
    src->minDistance = 5.0f;
    src->maxDistance = 50.0f;
    src->Play();
    struct Case {
        const char* what;
        glm::vec3 at;
    };
    const Case cases[] = {
        {"near", {0, 0, 2}}, {"middling", {0, 0, 15}}, {"far", {0, 0, 40}}, {"out of reach", {0, 0, 60}}};
    float last = 1.0f;
    for (const Case& c : cases) {
        go->transform()->SetPosition(c.at);
        Mix(0.02);
        const float heard = Mix(0.02).LastLeft();
        EXPECT_LE(heard, last) << c.what;
        EXPECT_NEAR(heard, 0.5f * AudioMixer::DistanceGain(glm::length(c.at), 5, 50), 1e-4f) << c.what;
        last = heard;
    }
    EXPECT_EQ(last, 0.0f);
    // To the right (+x) of the ear: the right ear hears more.
    go->transform()->SetPosition({3, 0, 0});
    Mix(0.02);
    Block b = Mix(0.02);
    EXPECT_GT(b.PeakRight(), b.PeakLeft() * 1.5f);
    go->transform()->SetPosition({-3, 0, 0});
    Mix(0.02);
    b = Mix(0.02);
    EXPECT_GT(b.PeakLeft(), b.PeakRight() * 1.5f);
    // A sound that is not spatial is heard the same everywhere.
    src->spatial = false;
    go->transform()->SetPosition({0, 0, 500});
    Mix(0.02);
    EXPECT_NEAR(Mix(0.02).LastLeft(), 0.5f, 1e-4f);
}

TEST_F(AudioTest, OneShotsPlayOnTopAndSoundsAtAPointOutliveNothing) {
    src->loop = true;
    src->Play();
    src->PlayOneShot("Flat100ms", 0.5f);
    EXPECT_EQ(src->lastOneShot(), "Flat100ms");
    EXPECT_EQ(src->playCount(), 2u);
    EXPECT_NEAR(Mix(0.05).LastLeft(), 0.75f, 1e-4f) << "0.5 of the loop plus 0.25 of the one-shot";
    EXPECT_NEAR(Mix(0.1).LastLeft(), 0.5f, 1e-4f) << "the one-shot is over";
    EXPECT_TRUE(src->isPlaying()) << "a one-shot leaves the source's own clip alone";

    AudioSource::PlayClipAtPoint("Flat100ms", {0, 0, 0}, 1.0f);
    EXPECT_EQ(AudioMixer::voiceCount(), 2);
    scene.Destroy(go);
    scene.Tick(0.0f);  // the destroy happens at the end of the frame
    EXPECT_EQ(AudioMixer::voiceCount(), 1)
        << "the source's sound stops with it; the sound at a point plays on";
    Mix(0.2);
    EXPECT_EQ(AudioMixer::voiceCount(), 0);
}

TEST_F(AudioTest, ASourceSwitchedOffOrGoneStopsAndUnknownClipsPlayNothing) {
    src->loop = true;
    src->Play();
    go->SetActive(false);
    EXPECT_FALSE(src->isPlaying());
    go->SetActive(true);
    EXPECT_FALSE(src->isPlaying()) << "switching back on does not restart it by itself";

    Log::SetCapture(true);
    Log::ClearCaptured();
    src->clip = "NoSuchSound";
    src->Play();
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(std::count_if(Log::Captured().begin(), Log::Captured().end(),
                            [](const std::string& l) { return l.find("NoSuchSound") != std::string::npos; }),
              1)
        << "told once, not at every play";
    Log::SetCapture(false);
    src->clip.clear();
    src->Play();
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(Mix(0.05).Peak(), 0.0f);
}

TEST_F(AudioTest, PlayOnAwakeStartsWithTheObjectsFirstFrame) {
    GameObject* g = scene.CreateGameObject("Later");
    g->SetActive(false);
    auto* a = g->AddComponent<AudioSource>();
    a->clip = "Flat1s";
    a->playOnAwake = true;
    g->SetActive(true);
    EXPECT_FALSE(a->isPlaying()) << "not before its fields are set";
    scene.Tick(1.0f / 60.0f);
    EXPECT_TRUE(a->isPlaying());
}

// The engine's frame steps the mixer by real seconds, whole frames at a time: sixty frames of a
// sixtieth make one second, and a clip ends in the same frame whether or not anyone listens.
TEST_F(AudioTest, SteppingByFramesKeepsTimeAndDoesNotDependOnListening) {
    auto endFrame = [&](bool capture) {
        AudioMixer::SetCapture(capture);
        src->clip = "Flat100ms";
        src->Play();
        int frame = 0;
        std::vector<float> taken;
        while (src->isPlaying() && frame < 100) {
            AudioMixer::Step(1.0 / 60.0);
            AudioMixer::TakeCaptured(taken);
            ++frame;
        }
        AudioMixer::SetCapture(false);
        return std::make_pair(frame, taken.size() / 2);
    };
    const auto [silentEnd, none] = endFrame(false);
    const auto [heardEnd, frames] = endFrame(true);
    EXPECT_EQ(silentEnd, heardEnd);
    EXPECT_EQ(silentEnd, 7) << "0.1 s of clip ends in the seventh sixtieth";
    EXPECT_EQ(none, 0u);
    EXPECT_EQ(frames, 7u * 735u);

    const uint64_t before = AudioMixer::framesElapsed();
    for (int i = 0; i < 60; ++i) AudioMixer::Step(1.0 / 60.0);
    EXPECT_EQ(AudioMixer::framesElapsed() - before, static_cast<uint64_t>(kRate));
    AudioMixer::Step(-1.0);
    AudioMixer::Step(NAN);
    EXPECT_EQ(AudioMixer::framesElapsed() - before, static_cast<uint64_t>(kRate));
}

TEST_F(AudioTest, ASceneLoadStopsWhatWasPlaying) {
    AudioSource::PlayClipAtPoint("Flat1s", {0, 0, 0});
    ASSERT_EQ(AudioMixer::voiceCount(), 1);
    SceneManager::ResetStatics();
    EXPECT_EQ(AudioMixer::voiceCount(), 0);
}

// Loud sums are rounded off, never clipped hard or past full scale.
TEST_F(AudioTest, ManyLoudSoundsStayWithinFullScale) {
    AddFlatClip("Loud", 1.0, 1.0f);
    for (int i = 0; i < 6; ++i) AudioSource::PlayClipAtPoint("Loud", {0, 0, 0});
    const Block b = Mix(0.1);
    EXPECT_LE(b.Peak(), 1.0f);
    EXPECT_GT(b.Peak(), 0.95f);
}

TEST(SoundBankTest, EverySoundIsMadeSoftAndTheLoopsHaveNoSeam) {
    for (const SoundRecipe& r : SoundBank()) {
        const AudioClip a = r.make();
        ASSERT_FALSE(a.samples.empty()) << r.name;
        EXPECT_EQ(a.sampleRate, kRate) << r.name;
        float peak = 0;
        double sum = 0, step = 0;
        for (size_t i = 0; i < a.samples.size(); ++i) {
            ASSERT_TRUE(std::isfinite(a.samples[i])) << r.name;
            peak = std::max(peak, std::abs(a.samples[i]));
            sum += a.samples[i] * a.samples[i];
            if (i) step += std::abs(a.samples[i] - a.samples[i - 1]);
        }
        EXPECT_LE(peak, 0.5f) << r.name << " is soft";
        EXPECT_GT(std::sqrt(sum / static_cast<double>(a.samples.size())), 0.02) << r.name << " is heard";
        step /= static_cast<double>(a.samples.size());
        if (r.loops) {
            // The jump from the last sample back to the first is like any step within the sound.
            EXPECT_LT(std::abs(a.samples.back() - a.samples.front()), 4.0 * step + 0.01) << r.name;
        } else {
            EXPECT_LT(std::abs(a.samples.front()), 0.01f) << r.name << " starts without a click";
            EXPECT_LT(std::abs(a.samples.back()), 0.01f) << r.name << " ends without a click";
        }
        // Made the same way every time.
        EXPECT_EQ(r.make().samples, a.samples) << r.name;
        EXPECT_TRUE(AudioClips::Has(r.name)) << r.name;
    }
}

TEST(WavTest, TheFileHoldsTheSamplesAsSixteenBitPcm) {
    WavRecorder w(44100, 2);
    const float frames[] = {0.0f, 0.5f, -1.0f, 2.0f, NAN, -0.25f};
    w.Append(frames, 3);
    EXPECT_EQ(w.frames(), 3u);
    const std::vector<int16_t> expect = {0, 16384, -32767, 32767, 0, -8192};
    EXPECT_EQ(w.samples(), expect) << "rounded, clipped to full scale, nothing for a NaN";
    const std::string f = w.Encode();
    ASSERT_EQ(f.size(), 44u + 12u);
    EXPECT_EQ(f.substr(0, 4), "RIFF");
    EXPECT_EQ(f.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(f.substr(36, 4), "data");
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i)
            v = (v << 8) | static_cast<unsigned char>(f[at + static_cast<size_t>(i)]);
        return v;
    };
    EXPECT_EQ(u32(4), 36u + 12u);
    EXPECT_EQ(u32(24), 44100u);
    EXPECT_EQ(u32(40), 12u);
    EXPECT_NEAR(w.Peak(), 1.0f, 1e-6f);
}

TEST(EventTest, RemovingOneListenerLeavesTheOthers) {
    Event<int> e;
    std::vector<std::string> heard;
    const auto a = e.AddListener([&](int v) { heard.push_back("a" + std::to_string(v)); });
    const auto b = e.AddListener([&](int v) { heard.push_back("b" + std::to_string(v)); });
    const auto c = e.AddListener([&](int v) { heard.push_back("c" + std::to_string(v)); });
    EXPECT_NE(a, b);
    EXPECT_NE(b, c);
    EXPECT_TRUE(e.RemoveListener(b));
    EXPECT_FALSE(e.RemoveListener(b)) << "already gone";
    EXPECT_FALSE(e.HasListener(b));
    EXPECT_TRUE(e.HasListener(a));
    e.Invoke(1);
    EXPECT_EQ(heard, (std::vector<std::string>{"a1", "c1"}));
    // A listener that takes itself off while the event runs is called this once, then no more.
    heard.clear();
    Event<int>::ListenerId self = 0;
    self = e.AddListener([&](int v) {
        heard.push_back("s" + std::to_string(v));
        e.RemoveListener(self);
    });
    e.Invoke(2);
    e.Invoke(3);
    EXPECT_EQ(heard, (std::vector<std::string>{"a2", "c2", "s2", "a3", "c3"}));
    EXPECT_EQ(e.listenerCount(), 2u);
    // The same function added twice is two listeners; removing one keeps the other.
    auto fn = [&](int) { heard.push_back("twice"); };
    const auto t1 = e.AddListener(fn);
    e.AddListener(fn);
    e.RemoveListener(t1);
    heard.clear();
    e.Invoke(4);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), "twice"), 1);
}

}  // namespace
