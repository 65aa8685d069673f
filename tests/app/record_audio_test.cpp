// --record-audio: the sound of a run's frames, mixed offline into a WAV file. A small scene plays a
// chime (an effect) over a rain loop (ambience); the file must hold what a player would hear with
// the stored volumes, nothing when muted, and the same bytes on every run.
#include "app/game_app.h"
#include "app/options.h"
#include "app/shortcuts.h"
#include "engine/audio/audio_mixer.h"
#include "engine/audio/audio_settings.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/sound_bank.h"
#include "engine/core/game_object.h"
#include "engine/core/scene_manager.h"
#include "engine/io/settings.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

void BuildSoundScene(engine::Scene& s) {
    engine::GameObject* cam = s.CreateGameObject("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<engine::Camera>();
    cam->transform()->SetPosition({0, 10, -20});
    auto* chime = s.CreateGameObject("Till")->AddComponent<engine::AudioSource>();
    chime->clip = engine::sound::kChimeHigh;
    chime->playOnAwake = true;
    auto* rain = s.CreateGameObject("Rain")->AddComponent<engine::AudioSource>();
    rain->clip = engine::sound::kRain;
    rain->bus = engine::AudioBus::Ambience;
    rain->loop = true;
    rain->playOnAwake = true;
}

struct Wav {
    std::vector<int16_t> samples;  // interleaved stereo
    std::string bytes;
    double Rms(size_t fromFrame = 0, size_t toFrame = SIZE_MAX) const {
        const size_t a = std::min(samples.size(), fromFrame * 2), b = std::min(samples.size(), toFrame * 2);
        if (b <= a) return 0.0;
        double sum = 0;
        for (size_t i = a; i < b; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        return std::sqrt(sum / static_cast<double>(b - a)) / 32767.0;
    }
    int Peak(size_t fromFrame = 0) const {
        int m = 0;
        for (size_t i = fromFrame * 2; i < samples.size(); ++i)
            m = std::max(m, std::abs(static_cast<int>(samples[i])));
        return m;
    }
};

Wav ReadWav(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    Wav w;
    w.bytes = ss.str();
    if (w.bytes.size() < 44) return w;
    for (size_t i = 44; i + 1 < w.bytes.size(); i += 2)
        w.samples.push_back(static_cast<int16_t>(static_cast<unsigned char>(w.bytes[i]) |
                                                 (static_cast<unsigned char>(w.bytes[i + 1]) << 8)));
    return w;
}

class RecordAudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = (fs::temp_directory_path() / ("forecourt_record_" + std::to_string(::getpid()))).string();
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        wav_ = dir_ + "/out.wav";
    }
    void TearDown() override {
        engine::SceneManager::Shutdown(false);
        fs::remove_all(dir_);
        engine::Settings::Reload();
        engine::AudioSettings::Load();
    }
    // A headless run of `frames` frames of the sound scene with these stored settings (JSON) and
    // this input script; the WAV it wrote.
    Wav Record(const std::string& settingsJson = "{}", const std::string& script = "", int frames = 60) {
        const std::string data = dir_ + "/data";
        fs::remove_all(data);
        fs::create_directories(data);
        std::ofstream(data + "/settings.json") << settingsJson;
        app::Options o;
        o.dataDir = data;
        o.headless = true;
        o.frames = frames;
        o.recordAudio = wav_;
        o.scene = "SoundTest";
        if (!script.empty()) {
            o.inputFile = dir_ + "/script.txt";
            std::ofstream(o.inputFile) << script;
        }
        engine::SceneManager::Register("SoundTest", BuildSoundScene);
        std::string error;
        EXPECT_TRUE(app::PrepareGame(o, error)) << error;
        EXPECT_EQ(app::RunHeadless(o), 0);
        return ReadWav(wav_);
    }
    std::string dir_, wav_;
};

TEST_F(RecordAudioTest, TheFileHoldsTheFramesSoundAtTheStoredVolumes) {
    const Wav all = Record();
    ASSERT_EQ(all.samples.size(), 60u * 735u * 2u) << "a second of stereo at 44100 for 60 frames";
    const double full = all.Rms();
    EXPECT_GT(full, 0.02) << "the chime and the rain are heard";
    EXPECT_LT(all.Peak(), 32000) << "soft: well within full scale";

    struct Case {
        const char* what;
        const char* settings;
        double lo, hi;  // the run's loudness as a share of the full mix
    };
    const Case cases[] = {
        {"muted", R"({"Muted": 1})", 0.0, 0.0},
        {"master off", R"({"VolumeMaster": 0})", 0.0, 0.0},
        {"master at half", R"({"VolumeMaster": 0.5})", 0.45, 0.55},
        {"effects off: the rain alone", R"({"VolumeEffects": 0})", 0.2, 0.9},
        {"ambience off: the chime alone", R"({"VolumeAmbience": 0})", 0.2, 0.9},
        {"a value that is not a number is full volume", R"({"VolumeMaster": "loud"})", 0.99, 1.01},
    };
    for (const Case& c : cases) {
        const Wav w = Record(c.settings);
        const double share = w.Rms() / full;
        EXPECT_GE(share, c.lo) << c.what;
        EXPECT_LE(share, c.hi) << c.what;
        if (c.hi == 0.0) {
            EXPECT_EQ(w.Peak(), 0) << c.what << ": not one sample above silence";
        }
    }
    // Offline and deterministic: the same run gives the same file.
    EXPECT_EQ(Record().bytes, all.bytes);
}

TEST_F(RecordAudioTest, TheMuteKeySilencesFromItsFrameAndIsRemembered) {
    const Wav w = Record("{}", "key 20 m\n", 60);
    // Heard before the press; from a frame after it (the volume glides over a few ms), nothing.
    EXPECT_GT(w.Rms(0, 20 * 735), 0.02);
    EXPECT_EQ(w.Peak(23 * 735), 0);
    // The run stored the switch, so the next start is muted too.
    engine::Settings::Reload();
    EXPECT_EQ(engine::Settings::GetInt(engine::AudioSettings::kMutedKey, 0), 1);
    // And the key brings the sound back.
    const Wav again = Record(R"({"Muted": 1})", "key 20 m\n", 60);
    EXPECT_EQ(again.Rms(0, 20 * 735), 0.0);
    EXPECT_GT(again.Rms(23 * 735), 0.01);
}

TEST(RecordAudioOptionsTest, TheOptionGoesWithAnOfflineRun) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    };
    const Case cases[] = {
        {{"--screenshot", "a.png", "--record-audio", "a.wav"}, true},
        {{"--headless", "--frames", "10", "--record-audio", "a.wav"}, true},
        {{"--record-audio", "a.wav"}, false},
        {{"--headless", "--days", "2", "--record-audio", "a.wav"}, false},
        {{"--screenshot", "a.png", "--record-audio"}, false},
    };
    for (const Case& c : cases) {
        std::string error;
        const auto o = app::ParseOptions(c.args, error);
        EXPECT_EQ(o.has_value(), c.ok) << c.args.back() << ": " << error;
        if (o) {
            EXPECT_EQ(o->recordAudio, "a.wav");
        }
    }
}

}  // namespace

namespace {

// The pause menu's Settings window has a slider for the master, effects and ambience volumes: they
// show the mixer's volumes when it opens and set them when moved.
TEST(VolumeSlidersTest, TheSettingsWindowsSlidersSetAndShowTheVolumes) {
    const std::string dir =
        (fs::temp_directory_path() / ("forecourt_volumes_" + std::to_string(::getpid()))).string();
    fs::remove_all(dir);
    app::Options o;
    o.dataDir = dir;
    std::string error;
    ASSERT_TRUE(app::PrepareGame(o, error)) << error;
    ASSERT_TRUE(engine::SceneManager::LoadSceneNow("Town"));
    for (int i = 0; i < 5; ++i) app::RunFrame(1.0f / 60.0f);
    engine::Scene& lot = *engine::SceneManager::ActiveScene();
    auto slider = [&](const char* name) {
        engine::GameObject* go = lot.FindAny(name);
        return go ? go->GetComponent<engine::Slider>() : nullptr;
    };
    struct Case {
        const char* name;
        float (*read)();
    };
    const Case cases[] = {
        {"MasterVolume", [] { return engine::AudioMixer::MasterVolume(); }},
        {"EffectsVolume", [] { return engine::AudioMixer::Volume(engine::AudioBus::Effects); }},
        {"AmbienceVolume", [] { return engine::AudioMixer::Volume(engine::AudioBus::Ambience); }},
    };
    for (const Case& c : cases) {
        engine::Slider* s = slider(c.name);
        ASSERT_NE(s, nullptr) << c.name;
        s->SetValue(0.3f);
        EXPECT_FLOAT_EQ(c.read(), 0.3f) << c.name;
    }
    // Changed elsewhere (the stored settings, the mute key's neighbours): shown when the window opens.
    engine::AudioMixer::SetMasterVolume(0.8f);
    engine::GameObject* open = lot.FindAny("Settings");
    ASSERT_NE(open, nullptr);
    open->GetComponent<engine::Button>()->onClick.Invoke();
    EXPECT_FLOAT_EQ(slider("MasterVolume")->value(), 0.8f);
    EXPECT_FLOAT_EQ(slider("EffectsVolume")->value(), 0.3f);
    engine::SceneManager::Shutdown(false);
    fs::remove_all(dir);
    engine::Settings::Reload();
    engine::AudioSettings::Load();
}

}  // namespace
