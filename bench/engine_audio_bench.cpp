// The mixer's cost while sounds play: one second of stereo mixed for N sources (half of them
// spatial, with pitch, one-shots and loops from the sound bank), as a share of one core. The
// game's frame mixes 1/60 s at a time; the share is the same.
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

void BM_MixOneSecond(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::AudioClips::Preload();
    engine::Scene scene("Bench");
    scene.CreateGameObject("Ear")->AddComponent<engine::AudioListener>();
    const char* clips[] = {engine::sound::kRain,  engine::sound::kDayAmbience, engine::sound::kMotor,
                           engine::sound::kWater, engine::sound::kTools,       engine::sound::kNightAmbience};
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = scene.CreateGameObject("Source");
        go->transform()->SetPosition({static_cast<float>(i * 3 - 15), 0.0f, 10.0f});
        auto* a = go->AddComponent<engine::AudioSource>();
        a->clip = clips[i % 6];
        a->loop = true;
        a->spatial = i % 2 == 1;
        a->pitch = i % 3 == 0 ? 1.0f : 0.9f + 0.05f * static_cast<float>(i % 5);
        a->volume = 0.6f;
        a->Play();
    }
    std::vector<float> out(engine::AudioMixer::kSampleRate * engine::AudioMixer::kChannels);
    const auto t0 = std::chrono::steady_clock::now();
    for (auto _ : state) {
        // Now and then a chime on top, as the lot gives them.
        engine::AudioSource::PlayClipAtPoint(engine::sound::kChimeHigh, {0, 0, 5});
        // A frame's worth at a time, as the game mixes.
        for (int f = 0; f < 60; ++f)
            engine::AudioMixer::Mix(out.data() + static_cast<size_t>(f) * 735 * 2, 735);
        benchmark::DoNotOptimize(out.data());
    }
    // Seconds of work per second of sound, as a percentage of one core.
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    state.counters["percent_of_a_core"] = 100.0 * seconds / static_cast<double>(state.iterations());
    engine::AudioMixer::StopAll();
}
BENCHMARK(BM_MixOneSecond)->Arg(1)->Arg(10)->Arg(32)->Unit(benchmark::kMillisecond);

// Headless runs only move the voices on (nobody listens): what that costs a frame.
void BM_StepWithoutListening(benchmark::State& state) {
    engine::Scene scene("Bench");
    for (int i = 0; i < 10; ++i) {
        auto* a = scene.CreateGameObject("Source")->AddComponent<engine::AudioSource>();
        a->clip = engine::sound::kRain;
        a->loop = true;
        a->Play();
    }
    for (auto _ : state) engine::AudioMixer::Step(1.0 / 60.0);
    engine::AudioMixer::StopAll();
}
BENCHMARK(BM_StepWithoutListening)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
