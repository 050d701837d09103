// Ogg Vorbis streams made on the spot with libvorbis' encoder, for tests, fuzz targets and
// benchmarks: no binary fixtures live in the tree.
#pragma once

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <string>

namespace ogg_fixture {

inline void AppendPage(const ogg_page& page, std::string* out) {
    out->append(reinterpret_cast<const char*>(page.header), size_t(page.header_len));
    out->append(reinterpret_cast<const char*>(page.body), size_t(page.body_len));
}

enum class Pages { Small, Large };

// Encodes `frames` frames of `channels` channels at `rate`; sample(channel, frame) gives each
// value (-1..1). Small pages flush after every packet, so a stream cut anywhere keeps most
// of what came before the cut.
template <typename Sample>
std::string EncodeVorbis(int channels, long rate, float quality, long frames, int serial,
                         Sample sample, Pages pages = Pages::Small) {
    vorbis_info info;
    vorbis_info_init(&info);
    vorbis_encode_init_vbr(&info, channels, rate, quality);
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);

    std::string out;
    ogg_packet header, commentPacket, codebooks;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&stream, &page)) AppendPage(page, &out);

    const long step = 1024;
    for (long done = 0;;) {
        const long count = std::max(0L, std::min(step, frames - done));
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, int(count));
            for (long i = 0; i < count; ++i)
                for (int c = 0; c < channels; ++c) buffer[c][i] = float(sample(c, done + i));
        }
        vorbis_analysis_wrote(&dsp, int(count));  // 0 marks the end
        done += count;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                if (pages == Pages::Small)
                    while (ogg_stream_flush(&stream, &page)) AppendPage(page, &out);
                else
                    while (ogg_stream_pageout(&stream, &page)) AppendPage(page, &out);
            }
        }
        if (count == 0) break;
    }
    while (ogg_stream_flush(&stream, &page)) AppendPage(page, &out);

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

}  // namespace ogg_fixture
