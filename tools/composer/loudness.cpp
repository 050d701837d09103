/*
 * Measures rendered audio and derives the gain that levels it. For loudness, each channel runs
 * through two filters, its squares are added into one power curve, and that curve is averaged over
 * overlapping blocks with the quiet ones gated out. Averages are taken on mean squares and turned
 * into decibels last. Silence has a finite floor value, which the gates and the gain calculation
 * rely on.
 */
#include "loudness.h"

#include <algorithm>
#include <cmath>

namespace composer {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSilence = -200;
constexpr double kBlockSeconds = 0.4;
constexpr int kBlockOverlap = 4;  // blocks start every 100 ms
constexpr double kAbsoluteGate = -70;
constexpr double kRelativeGate = -10;

// Second-order filter with its coefficients already divided by a0. z1 and z2 carry the signal's
// past, so each channel needs a fresh one.
struct Biquad {
    double b0, b1, b2, a1, a2;
    double z1 = 0, z2 = 0;
    double Run(double x) {
        const double y = b0 * x + z1;
        z1 = b1 * x - a1 * y + z2;
        z2 = b2 * x - a2 * y;
        return y;
    }
};

// The two stages of the K weighting, designed for the sample rate.
Biquad HighShelf(int rate) {
    const double f0 = 1681.974450955533, gainDb = 3.999843853973347, q = 0.7071752369554196;
    const double k = std::tan(kPi * f0 / rate);
    const double vh = std::pow(10.0, gainDb / 20.0);
    const double vb = std::pow(vh, 0.4996667741545416);
    const double a0 = 1.0 + k / q + k * k;
    return {(vh + vb * k / q + k * k) / a0, 2.0 * (k * k - vh) / a0, (vh - vb * k / q + k * k) / a0,
            2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

Biquad LowCut(int rate) {
    const double f0 = 38.13547087602444, q = 0.5003270373238773;
    const double k = std::tan(kPi * f0 / rate);
    const double a0 = 1.0 + k / q + k * k;
    // The numerator sums to zero, so a constant offset in the samples adds nothing once the filter
    // settles.
    return {1.0, -2.0, 1.0, 2.0 * (k * k - 1.0) / a0, (1.0 - k / q + k * k) / a0};
}

double MeanSquareToLufs(double meanSquare) {
    return meanSquare > 0 ? -0.691 + 10.0 * std::log10(meanSquare) : kSilence;
}

}  // namespace

double PeakOf(const Channels& channels) {
    double peak = 0;
    for (const auto* c : channels)
        for (float s : *c) peak = std::max(peak, double(std::fabs(s)));
    return peak;
}

double RmsOf(const Channels& channels) {
    double sum = 0;
    size_t count = 0;
    for (const auto* c : channels) {
        for (float s : *c) sum += double(s) * s;
        count += c->size();
    }
    return count ? std::sqrt(sum / count) : 0;
}

double LoudnessOf(const Channels& channels, int rate) {
    if (channels.empty() || channels[0]->empty()) return kSilence;
    const size_t length = channels[0]->size();
    // K-weighted squares summed over the channels, sample by sample
    std::vector<double> power(length, 0.0);
    for (const auto* c : channels) {
        Biquad shelf = HighShelf(rate), cut = LowCut(rate);
        // The first channel sets the length: a shorter one counts as silent after its end, a
        // longer one is cut.
        for (size_t i = 0; i < length && i < c->size(); ++i) {
            const double y = cut.Run(shelf.Run((*c)[i]));
            power[i] += y * y;
        }
    }
    const size_t block = size_t(kBlockSeconds * rate);
    if (length < block) {
        double sum = 0;
        for (double p : power) sum += p;
        return MeanSquareToLufs(sum / length);
    }
    std::vector<double> blocks;
    // At 48000 Hz a block is 19200 samples and starts every 4800. A tail too short to complete a
    // block is not measured.
    for (size_t start = 0; start + block <= length; start += block / kBlockOverlap) {
        double sum = 0;
        for (size_t i = start; i < start + block; ++i) sum += power[i];
        blocks.push_back(sum / block);
    }
    auto gatedMean = [&blocks](double gate) {
        double sum = 0;
        size_t count = 0;
        for (double b : blocks) {
            if (MeanSquareToLufs(b) <= gate) continue;
            sum += b;
            ++count;
        }
        return count ? sum / count : 0.0;
    };
    const double ungated = MeanSquareToLufs(gatedMean(kAbsoluteGate));
    // The second gate sits 10 below the first result but never under -70: a first result of -20
    // drops blocks at -30 or less. If no block passes, the mean is 0 and the result is the silence
    // value.
    return MeanSquareToLufs(gatedMean(std::max(kAbsoluteGate, ungated + kRelativeGate)));
}

double ToDecibels(double level) {
    return level > 0 ? 20.0 * std::log10(level) : kSilence;
}

double FromDecibels(double decibels) {
    return std::pow(10.0, decibels / 20.0);
}

double NormalisingGain(double loudness, double peak, double targetLufs, double ceilingDb) {
    // Silence keeps its level, which also avoids dividing by a zero peak below.
    if (peak <= 0 || loudness <= kSilence) return 1.0;
    const double gain = FromDecibels(targetLufs - loudness);
    // From -20 to a target of -14 asks for about 2.0, but a peak of 0.8 under a -1 dB ceiling
    // allows only about 1.11.
    return std::min(gain, FromDecibels(ceilingDb) / peak);
}

}  // namespace composer
