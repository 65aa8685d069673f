// What a player hears at a sale on the real lot: the mix recorded in process (the same mix the app's
// --record-audio writes) holds the cash register's chime when the talk ends, soft, and nothing at all
// while muted.
#include "tests/sales/sales_fixture.h"

#include "engine/audio/audio_mixer.h"
#include "engine/audio/wav.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace salestest {
namespace {

using game::NPCWander;

class SaleSound : public SalesFixture {
  protected:
    void TearDown() override {
        engine::AudioMixer::SetCapture(false);
        engine::AudioMixer::SetMuted(false);
        engine::AudioMixer::SetVolume(engine::AudioBus::Ambience, 1.0f);
        SalesFixture::TearDown();
    }
    struct Heard {
        double before = 0.0, after = 0.0;  // loudness (RMS of full scale) of the second before and after
        float peak = 0.0f;
        bool sold = false;
    };
    // A sale on the lot, recorded from the start of the talk; the ambience bus off, so what is heard
    // is the effects: the sale's chime, the door of the car driven off, the buttons.
    // `keep`: the mix with the ambience at its level, written from a second before the sale to two
    // after, as a small mono file (for the README's example of what a sale sounds like).
    Heard RecordASale(bool muted, const std::string& keep = "") {
        Heard h;
        StartWithCars({0});
        Hire(1);
        NPCWander* c = SpawnCustomer(0);
        engine::Weak<NPCWander> ref(c);
        if (!Run(240.0f, [&] { return ref.Get() && TalkOf(ref.Get())->talkingToSales; })) return h;
        game::NPCnegotiation* talk = TalkOf(ref.Get());
        if (keep.empty()) engine::AudioMixer::SetVolume(engine::AudioBus::Ambience, 0.0f);
        engine::AudioMixer::SetMuted(muted);
        Frame();  // the mixer glides to the new volumes over a block: recorded from after it
        engine::AudioMixer::SetCapture(true);
        std::vector<float> mix, frame;
        size_t soldAt = 0;
        h.sold = Run(60.0f, [&] {
            frame.clear();
            engine::AudioMixer::TakeCaptured(frame);
            mix.insert(mix.end(), frame.begin(), frame.end());
            if (talk->customerWon && soldAt == 0) soldAt = mix.size() - frame.size();  // its frame's start
            return soldAt != 0 && mix.size() >= soldAt + 5 * engine::AudioMixer::kSampleRate;  // 2.5 s on
        });
        auto rms = [&](size_t from, size_t to) {
            double sum = 0.0;
            for (size_t i = from; i < to; ++i) sum += static_cast<double>(mix[i]) * mix[i];
            return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0.0;
        };
        const size_t second = 2 * engine::AudioMixer::kSampleRate;
        if (soldAt >= second) h.before = rms(soldAt - second, soldAt);
        h.after = rms(soldAt, std::min(mix.size(), soldAt + second));
        for (float v : mix) h.peak = std::max(h.peak, std::abs(v));
        if (!keep.empty() && soldAt >= second) {
            engine::WavRecorder wav(engine::AudioMixer::kSampleRate / 2, 1);
            for (size_t i = soldAt - second; i + 3 < mix.size(); i += 4) {
                const float m = (mix[i] + mix[i + 1] + mix[i + 2] + mix[i + 3]) * 0.25f;
                wav.Append(&m, 1);
            }
            std::ofstream(keep, std::ios::binary) << wav.Encode();
        }
        return h;
    }
};

TEST_F(SaleSound, TheSaleIsHeardAndMutingSilencesIt) {
    const Heard loud = RecordASale(false);
    ASSERT_TRUE(loud.sold);
    EXPECT_GT(loud.after, 0.02) << "the chime is heard";
    EXPECT_GT(loud.after, 4.0 * loud.before + 0.005) << "it stands out of the second before";
    EXPECT_LT(loud.peak, 0.9f) << "soft: well within full scale";
    TearDown();
    SetUp();
    const Heard muted = RecordASale(true);
    ASSERT_TRUE(muted.sold);
    EXPECT_EQ(muted.after, 0.0);
    EXPECT_EQ(muted.peak, 0.0f);
    if (const char* dir = std::getenv("FORECOURT_SOUNDS_DIR"); dir && *dir) {
        TearDown();
        SetUp();
        EXPECT_TRUE(RecordASale(false, std::string(dir) + "/sale.wav").sold);
    }
}

}  // namespace
}  // namespace salestest
