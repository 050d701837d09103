// Levels of rendered audio: peak, RMS and loudness in LUFS (the K-weighted measure of
// broadcast loudness meters: a high shelf and a low cut, then the mean square, gated in
// 400 ms blocks for pieces longer than a block), and the gain that brings a piece to a
// target loudness without letting its peak pass a ceiling.
#pragma once

#include <vector>

namespace composer {

using Channels = std::vector<const std::vector<float>*>;

double PeakOf(const Channels& channels);
double RmsOf(const Channels& channels);                 // over all channels' samples
double LoudnessOf(const Channels& channels, int rate);  // LUFS; -200 for silence

// Decibels of a linear level and back (full scale = 1).
double ToDecibels(double level);
double FromDecibels(double decibels);

// The gain reaching targetLufs, lowered where needed so that the peak stays at or below
// ceilingDb (dBFS).
double NormalisingGain(double loudness, double peak, double targetLufs, double ceilingDb);

}  // namespace composer
