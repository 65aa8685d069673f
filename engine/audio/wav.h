#pragma once
// Sound kept as 16-bit PCM in a WAV file (the record option, tests). The recorder takes the mixer's
// floating-point frames as they come and keeps them as 16-bit samples; Encode gives the whole file.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class WavRecorder {
  public:
    WavRecorder(int sampleRate, int channels) : rate_(sampleRate), channels_(channels) {}
    // `frames` frames of `channels` interleaved floats (-1 … 1; beyond is clipped).
    void Append(const float* samples, size_t frames);
    size_t frames() const { return channels_ > 0 ? data_.size() / static_cast<size_t>(channels_) : 0; }
    // The loudest sample and the root mean square of all, both 0 … 1.
    float Peak() const;
    float Rms() const;
    // The whole file: the RIFF header, then the samples.
    std::string Encode() const;
    const std::vector<int16_t>& samples() const { return data_; }

  private:
    int rate_, channels_;
    std::vector<int16_t> data_;
};

}  // namespace engine
