// Bytes through the memory reader and the Ogg Vorbis decoder. Half of the inputs are taken
// as they are; the other half damage a valid stream made at start-up (byte patches and a
// cut), which reaches deep into the decoder without a committed corpus.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

#include "sound/ogg_decoder.h"

namespace {

void AppendPage(const ogg_page& page, std::string* out) {
    out->append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
    out->append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

// A quarter second of a stereo tone in small pages.
std::string ValidStream() {
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, 2, 22050, 0.1f);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 1);
    ogg_packet h1, h2, h3;
    vorbis_analysis_headerout(&dsp, &comment, &h1, &h2, &h3);
    ogg_stream_packetin(&stream, &h1);
    ogg_stream_packetin(&stream, &h2);
    ogg_stream_packetin(&stream, &h3);
    std::string out;
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) AppendPage(page, &out);
    for (int chunk = 0; chunk <= 6; ++chunk) {
        const int count = chunk < 6 ? 1024 : 0;
        if (count) {
            float** buffer = vorbis_analysis_buffer(&dsp, count);
            for (int i = 0; i < count; ++i) {
                const double t = double(chunk * 1024 + i) / 22050.0;
                buffer[0][i] = float(0.3 * std::sin(2 * M_PI * 440.0 * t));
                buffer[1][i] = float(0.3 * std::sin(2 * M_PI * 660.0 * t));
            }
        }
        vorbis_analysis_wrote(&dsp, count);
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_flush(&stream, &page)) AppendPage(page, &out);
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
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
