// Pictures to look a rendered piece over without listening: a spectrogram (time across,
// frequency up on a logarithmic scale from 40 Hz to 16 kHz, brightness by level over an
// 80 dB range), and a plain 16-bit WAV copy for tools that do not read Ogg Vorbis.
#pragma once

#include <string>
#include <vector>

#include "loudness.h"

namespace composer {

bool WriteSpectrogram(const std::string& path, const Channels& channels, int rate,
                      std::string* error);
// Level of each frequency band (dB relative to the loudest band), averaged over the piece:
// a quick look at the balance of bass, middle and treble.
struct Band {
    double lowHz, highHz, level;
};
std::vector<Band> BandLevels(const Channels& channels, int rate);

// The balance the mix is held to: power of 3 to 8 kHz against 0 to 200 Hz, and of the side
// (left minus right) against the mid (left plus right), in dB (negative: under).
struct Balance {
    double trebleToBass = 0;
    double sideToMid = 0;
};
Balance BalanceOf(const Channels& stereo, int rate);

bool WriteWave(const std::string& path, const Channels& channels, int rate, std::string* error);

}  // namespace composer
