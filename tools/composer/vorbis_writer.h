// Writes audio as an Ogg Vorbis file through libvorbisenc (variable bit rate by quality).
// The stream's serial number comes from the file's name, so a build writes the same bytes
// every time.
#pragma once

#include <string>

#include "loudness.h"

namespace composer {

constexpr float kVorbisQuality = 0.4f;

// channels: one or two sample arrays of equal length, full scale 1.
bool WriteVorbis(const std::string& path, const Channels& channels, int rate, std::string* error);

}  // namespace composer
