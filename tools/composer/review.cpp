/*
 * Turns sample buffers into a spectrogram image, a WAV file and figures for tonal and stereo
 * balance. The picture and both measurements run the same in-place transform over Hann-windowed
 * blocks of 2048 samples. The picture centres one block on each column, so blocks overlap or leave
 * gaps depending on the piece's length, while the measurements walk whole blocks end to end and
 * leave out the remainder. The functions share no state and can be called in any order.
 */
#include "review.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <vector>

#include "refuse.h"
#include "scene/CCImage.h"

namespace composer {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kWindow = 2048;
constexpr int kHeight = 256;
constexpr int kMinWidth = 240;  // short sounds are stretched to stay readable
constexpr int kMaxWidth = 1200;
constexpr int kColumnsPerSecond = 60;
constexpr double kLowHz = 40, kHighHz = 16000, kRangeDb = 80;

// Iterative radix-2 transform in place. The length must be a power of two, and the result is not
// divided by it, so callers scale it themselves or use only ratios.
void Fft(std::vector<std::complex<double>>* data) {
    auto& a = *data;
    const size_t n = a.size();
    // Puts the input in bit-reversed order, with j counting from the top bit down: for n = 8, i =
    // 1, 2, 3 gives j = 4, 2, 6. Swapping only when i < j keeps a pair from being swapped back.
    for (size_t i = 1, j = 0; i < n; ++i) {
        size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Each round joins neighbouring transforms of len / 2 points into one of len, so the
    // reordering above has to come first.
    for (size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * kPi / double(len));
        for (size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (size_t k = 0; k < len / 2; ++k, w *= step) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

// A dark-to-warm ramp: black, plum, orange, pale yellow.
void Shade(double level, unsigned char* rgba) {
    const double stops[][3] = {{0, 0, 0}, {90, 20, 110}, {240, 120, 40}, {255, 250, 200}};
    const double at = std::clamp(level, 0.0, 1.0) * 3;
    // Capping the index at 2 lets level 1 blend fully into the last stop instead of reading past
    // the table. Level 0.5 gives at = 1.5, halfway from plum to orange: 165, 70, 75.
    const int i = std::min(int(at), 2);
    const double f = at - i;
    for (int c = 0; c < 3; ++c)
        rgba[c] = (unsigned char)(stops[i][c] + (stops[i + 1][c] - stops[i][c]) * f);
    rgba[3] = 255;
}

}  // namespace

bool WriteSpectrogram(const std::string& path, const Channels& channels, int rate,
                      std::string* error) {
    const size_t frames = channels.empty() ? 0 : channels[0]->size();
    if (frames == 0) return Refuse(error, "nothing to draw");
    // A 10 s piece gets 600 columns. Anything under 4 s is widened to 240 and anything over 20 s
    // squeezed into 1200.
    const int width = std::clamp(int(frames * kColumnsPerSecond / rate), kMinWidth, kMaxWidth);
    std::vector<unsigned char> pixels(size_t(width) * kHeight * 4);
    std::vector<std::complex<double>> bins(kWindow);
    for (int x = 0; x < width; ++x) {
        const size_t centre = frames * size_t(x) / size_t(width);
        for (int i = 0; i < kWindow; ++i) {
            // The block reaches half a window to each side of the centre; positions outside the
            // piece count as silence, so the first and last columns need no special case.
            const long at = long(centre) + i - kWindow / 2;
            double sum = 0;
            if (at >= 0 && size_t(at) < frames)
                for (const auto* c : channels) sum += (*c)[size_t(at)];
            const double hann = 0.5 - 0.5 * std::cos(2 * kPi * i / kWindow);
            bins[size_t(i)] = sum / channels.size() * hann;
        }
        Fft(&bins);
        for (int y = 0; y < kHeight; ++y) {
            // Equal steps in y are equal frequency ratios: y = 0 is 40 Hz, y = 255 is 16 kHz, and
            // the middle lies near 800 Hz. At 44100 Hz a bin is about 21.5 Hz wide, so
            // neighbouring low rows often share one.
            const double hz = kLowHz * std::pow(kHighHz / kLowHz, double(y) / (kHeight - 1));
            const size_t bin = std::min(size_t(hz * kWindow / rate), size_t(kWindow / 2));
            // A real sine splits its energy between positive and negative frequencies, and the
            // Hann window halves it again, leaving a quarter of the window length in its bin.
            const double magnitude = std::abs(bins[bin]) * 4 / kWindow;  // sine peak ~ 1
            const double db = 20 * std::log10(std::max(magnitude, 1e-12));
            // 0 dB gives level 1, -40 dB gives 0.5, and -80 dB or less is black. Rows are stored
            // top first, so y is flipped to put high frequencies at the top.
            Shade(1 + db / kRangeDb, &pixels[(size_t(kHeight - 1 - y) * width + x) * 4]);
        }
    }
    scenegraph::CCImage image;
    if (!image.initWithImageData(pixels.data(), int(pixels.size()), scenegraph::CCImage::kFmtRawData,
                                 width, kHeight) ||
        !image.saveToPNG(path.c_str()))
        return Refuse(error, "cannot write " + path);
    return true;
}

// The channels are summed before the transform, so content of opposite sign in them cancels. A
// piece shorter than one window has no power in any band, and every level is then -200.
std::vector<Band> BandLevels(const Channels& channels, int rate) {
    std::vector<Band> bands = {
        {20, 120, 0}, {120, 500, 0}, {500, 2000, 0}, {2000, 6000, 0}, {6000, 20000, 0}};
    const size_t frames = channels.empty() ? 0 : channels[0]->size();
    std::vector<double> power(bands.size(), 0.0);
    std::vector<std::complex<double>> bins(kWindow);
    for (size_t start = 0; start + kWindow <= frames; start += kWindow) {
        for (int i = 0; i < kWindow; ++i) {
            double sum = 0;
            for (const auto* c : channels) sum += (*c)[start + size_t(i)];
            bins[size_t(i)] = sum * (0.5 - 0.5 * std::cos(2 * kPi * i / kWindow));
        }
        Fft(&bins);
        // Bin 0 is skipped because it holds the constant offset. The bands include their lower
        // edge but not the upper, so a bin on a border counts once.
        for (int b = 1; b < kWindow / 2; ++b) {
            const double hz = double(b) * rate / kWindow;
            for (size_t k = 0; k < bands.size(); ++k)
                if (hz >= bands[k].lowHz && hz < bands[k].highHz) power[k] += std::norm(bins[b]);
        }
    }
    const double loudest = *std::max_element(power.begin(), power.end());
    for (size_t k = 0; k < bands.size(); ++k)
        bands[k].level = loudest > 0 && power[k] > 0 ? 10 * std::log10(power[k] / loudest) : -200;
    return bands;
}

// Anything but two channels returns the default zeros, which read like a measured 0 dB. The right
// channel must be at least as long as the left, whose size bounds the loop.
Balance BalanceOf(const Channels& stereo, int rate) {
    Balance balance;
    if (stereo.size() != 2) return balance;
    const std::vector<float>& l = *stereo[0];
    const std::vector<float>& r = *stereo[1];
    double treble = 0, bass = 0, side = 0, mid = 0;
    std::vector<std::complex<double>> bins(kWindow);
    for (size_t start = 0; start + kWindow <= l.size(); start += kWindow) {
        for (int i = 0; i < kWindow; ++i) {
            const double m = 0.5 * (l[start + size_t(i)] + r[start + size_t(i)]);
            const double s = 0.5 * (l[start + size_t(i)] - r[start + size_t(i)]);
            // Mid and side power come from the samples before windowing, while treble and bass
            // come from the windowed mid signal alone.
            mid += m * m;
            side += s * s;
            bins[size_t(i)] = m * (0.5 - 0.5 * std::cos(2 * kPi * i / kWindow));
        }
        Fft(&bins);
        for (int b = 1; b < kWindow / 2; ++b) {
            const double hz = double(b) * rate / kWindow;
            if (hz < 200) bass += std::norm(bins[size_t(b)]);
            if (hz >= 3000 && hz < 8000) treble += std::norm(bins[size_t(b)]);
        }
    }
    // -200 stands in where the logarithm has no finite value; a piece with identical channels gets
    // it for side against mid.
    auto ratio = [](double a, double b) { return a > 0 && b > 0 ? 10 * std::log10(a / b) : -200; };
    balance.trebleToBass = ratio(treble, bass);
    balance.sideToMid = ratio(side, mid);
    return balance;
}

bool WriteWave(const std::string& path, const Channels& channels, int rate, std::string* error) {
    const size_t frames = channels.empty() ? 0 : channels[0]->size();
    const uint32_t count = uint32_t(channels.size());
    const uint32_t dataBytes = uint32_t(frames * count * 2);
    std::string bytes;
    // Writing byte by byte, lowest first, gives the order WAV needs whatever the machine's own
    // byte order.
    auto u32 = [&bytes](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += char((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&bytes](uint32_t v) {
        bytes += char(v & 0xFF);
        bytes += char((v >> 8) & 0xFF);
    };
    bytes += "RIFF";
    // The size counts what follows this field: 4 bytes of "WAVE", 24 of the format chunk, 8 of the
    // data chunk's header, then the samples.
    u32(36 + dataBytes);
    bytes += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(count);
    u32(uint32_t(rate));
    u32(uint32_t(rate) * count * 2);
    u16(count * 2);
    u16(16);
    bytes += "data";
    u32(dataBytes);
    for (size_t i = 0; i < frames; ++i) {
        for (const auto* c : channels) {
            // Clamping comes before the conversion because a value beyond full scale would not fit
            // 16 bits; 1.0 becomes 32767 and -1.0 becomes -32767.
            const double s = std::clamp(double((*c)[i]), -1.0, 1.0);
            u16(uint32_t(uint16_t(int16_t(std::lround(s * 32767)))));
        }
    }
    std::ofstream out(path, std::ios::binary);
    if (!out.write(bytes.data(), std::streamsize(bytes.size())))
        return Refuse(error, "cannot write " + path);
    return true;
}

}  // namespace composer
