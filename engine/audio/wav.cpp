/*
 * Clips float audio to 16-bit samples held in memory, measures them on request, and builds a
 * complete little-endian WAV string from them on each Encode.
 */
#include "engine/audio/wav.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine {
namespace {

// Lowest byte first whatever the machine's own order: 0x0102 goes out as 02 01 00 00.
void Put32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void Put16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

void WavRecorder::Append(const float* samples, size_t frames) {
    const size_t n = frames * static_cast<size_t>(channels_);
    data_.reserve(data_.size() + n);
    for (size_t i = 0; i < n; ++i) {
        // NaN would pass through clamp into lround, so non-finite input becomes silence. Scaling
        // by 32767 maps -1 to -32767, which keeps Peak and Rms within 1.
        const float v = std::isfinite(samples[i]) ? std::clamp(samples[i], -1.0f, 1.0f) : 0.0f;
        data_.push_back(static_cast<int16_t>(std::lround(v * 32767.0f)));
    }
}

float WavRecorder::Peak() const {
    int m = 0;
    for (int16_t v : data_) m = std::max(m, std::abs(static_cast<int>(v)));
    return static_cast<float>(m) / 32767.0f;
}

float WavRecorder::Rms() const {
    // With no samples the mean below would be zero over zero.
    if (data_.empty()) return 0.0f;
    double sum = 0.0;
    for (int16_t v : data_) sum += static_cast<double>(v) * v;
    return static_cast<float>(std::sqrt(sum / static_cast<double>(data_.size())) / 32767.0);
}

std::string WavRecorder::Encode() const {
    const uint32_t bytes = static_cast<uint32_t>(data_.size() * 2);
    std::string s;
    s.reserve(44 + bytes);
    s += "RIFF";
    // Counts what follows this field: the 44-byte header less its first 8, plus the samples.
    Put32(s, 36 + bytes);
    s += "WAVEfmt ";
    Put32(s, 16);
    Put16(s, 1);  // PCM
    Put16(s, static_cast<uint16_t>(channels_));
    Put32(s, static_cast<uint32_t>(rate_));
    Put32(s, static_cast<uint32_t>(rate_ * channels_ * 2));
    Put16(s, static_cast<uint16_t>(channels_ * 2));
    Put16(s, 16);
    s += "data";
    Put32(s, bytes);
    for (int16_t v : data_) Put16(s, static_cast<uint16_t>(v));
    return s;
}

}  // namespace engine
