// Bytes through the memory reader and the Ogg Vorbis decoder. Half of the inputs are taken
// as they are; the other half damage a valid stream made at start-up (byte patches and a
// cut), which reaches deep into the decoder without a committed corpus.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "sound/ogg_decoder.h"
#include "support/ogg_encode.h"

namespace {


// A quarter second of a stereo tone in small pages.
std::string ValidStream() {
    return ogg_fixture::EncodeVorbis(2, 22050, 0.1f, 6 * 1024, 1, [](int channel, long frame) {
        const double t = double(frame) / 22050.0;
        return 0.3 * std::sin(2 * M_PI * (channel == 0 ? 440.0 : 660.0) * t);
    });
}

void Check(const uint8_t* bytes, size_t size) {
    OGG_Pcm pcm;
    if (OGG_DecodeMemory(bytes, size, "fuzz.ogg", &pcm)) {
        if (pcm.channels < 1 || pcm.channels > kOggMaxChannels) __builtin_trap();
        if (pcm.data.size() % (size_t(pcm.channels) * 2) != 0) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || (data[0] & 1) == 0) {
        Check(data, size);
        return 0;
    }
    static const std::string valid = ValidStream();
    std::string damaged = valid;
    // Byte 1: where to cut (255 keeps the whole stream); then patches of three bytes: a
    // 16-bit position and a value to mix in.
    if (size > 1 && data[1] != 255) damaged.resize(damaged.size() * data[1] / 255);
    for (size_t i = 2; i + 3 <= size && !damaged.empty(); i += 3) {
        const size_t at = (size_t(data[i]) << 8 | data[i + 1]) % damaged.size();
        damaged[at] = char(uint8_t(damaged[at]) ^ data[i + 2]);
    }
    Check(reinterpret_cast<const uint8_t*>(damaged.data()), damaged.size());
    return 0;
}
