/*
 * Encodes one or two channels to an Ogg Vorbis file in a single pass. Samples go into the encoder
 * in chunks and come out as blocks, then packets, then Ogg pages, which are written as soon as
 * they are complete. Start must succeed before Feed is called, and a final Feed with count 0 lets
 * the encoder finish. Write failures are gathered in the output stream and checked once at the
 * end.
 */
#include "vorbis_writer.h"

#include <vorbis/vorbisenc.h>

#include <fstream>
#include <ostream>

#include "refuse.h"

namespace composer {

namespace {

constexpr int kBlock = 4096;  // sample frames handed to the encoder at a time

// Hashes the file name without its folders (FNV-1a), so a name gets the same stream serial on each
// run. Clearing the top bit keeps it non-negative as an int.
uint32_t SerialOf(const std::string& path) {
    uint32_t h = 2166136261u;
    for (unsigned char c : path.substr(path.find_last_of('/') + 1)) h = (h ^ c) * 16777619u;
    return h & 0x7FFFFFFF;
}

// The encoder's state, released in the order libvorbis wants.
class Encoder {
public:
    Encoder() {
        vorbis_info_init(&info_);
        vorbis_comment_init(&comment_);
    }
    ~Encoder() {
        // Frees in the reverse order of setup, since each state builds on the one before. The
        // flags skip whatever Start did not reach; the comment and info are set up by the
        // constructor and always need clearing.
        if (streaming_) ogg_stream_clear(&stream_);
        if (blocking_) vorbis_block_clear(&block_);
        if (analysing_) vorbis_dsp_clear(&dsp_);
        vorbis_comment_clear(&comment_);
        vorbis_info_clear(&info_);
    }

    bool Start(int channels, int rate, uint32_t serial, std::ostream& out) {
        if (vorbis_encode_init_vbr(&info_, channels, rate, kVorbisQuality) != 0) return false;
        vorbis_comment_add_tag(&comment_, "ENCODER", "gleamix composer");
        // Each step runs only if the one before succeeded, and its flag tells the destructor what
        // to release after a partial start.
        analysing_ = vorbis_analysis_init(&dsp_, &info_) == 0;
        blocking_ = analysing_ && vorbis_block_init(&dsp_, &block_) == 0;
        streaming_ = blocking_ && ogg_stream_init(&stream_, int(serial)) == 0;
        if (!streaming_) return false;
        ogg_packet header, comments, codebooks;
        vorbis_analysis_headerout(&dsp_, &comment_, &header, &comments, &codebooks);
        ogg_stream_packetin(&stream_, &header);
        ogg_stream_packetin(&stream_, &comments);
        ogg_stream_packetin(&stream_, &codebooks);
        // Flushing forces out pages that are not yet full, so the audio begins on a fresh page
        // after the three headers, as Ogg Vorbis requires.
        ogg_page page;
        while (ogg_stream_flush(&stream_, &page) != 0) Write(page, out);
        return true;
    }

    // Hands frames [start, start + count) to the encoder; count 0 ends the stream.
    void Feed(const Channels& channels, size_t start, int count, std::ostream& out) {
        if (count > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp_, count);
            for (size_t c = 0; c < channels.size(); ++c)
                for (int i = 0; i < count; ++i) buffer[c][i] = (*channels[c])[start + size_t(i)];
        }
        // A count of 0 tells libvorbis that no more samples follow.
        vorbis_analysis_wrote(&dsp_, count);
        Drain(out);
    }

private:
    void Drain(std::ostream& out) {
        // The encoder holds samples back until it has enough for a block, so a call may yield none
        // or several. The drain after the end mark brings out the rest.
        while (vorbis_analysis_blockout(&dsp_, &block_) == 1) {
            vorbis_analysis(&block_, nullptr);
            vorbis_bitrate_addblock(&block_);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp_, &packet)) {
                ogg_stream_packetin(&stream_, &packet);
                ogg_page page;
                while (ogg_stream_pageout(&stream_, &page) != 0) Write(page, out);
            }
        }
    }
    static void Write(const ogg_page& page, std::ostream& out) {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    }

    vorbis_info info_;
    vorbis_comment comment_;
    vorbis_dsp_state dsp_;
    vorbis_block block_;
    ogg_stream_state stream_;
    bool analysing_ = false, blocking_ = false, streaming_ = false;
};

}  // namespace

bool WriteVorbis(const std::string& path, const Channels& channels, int rate, std::string* error) {
    if (channels.empty() || channels.size() > 2) return Refuse(error, "one or two channels");
    const size_t frames = channels[0]->size();
    // Feed reads all channels by the same frame numbers, so a shorter one would be read past its
    // end.
    for (const auto* c : channels)
        if (c->size() != frames) return Refuse(error, "channels of different lengths");
    std::ofstream out(path, std::ios::binary);
    if (!out) return Refuse(error, "cannot write " + path);
    Encoder encoder;
    if (!encoder.Start(int(channels.size()), rate, SerialOf(path), out))
        return Refuse(error, "the Vorbis encoder refused the format");
    // 10000 frames go in as 4096, 4096 and 1808.
    for (size_t start = 0; start < frames; start += kBlock)
        encoder.Feed(channels, start, int(std::min<size_t>(kBlock, frames - start)), out);
    encoder.Feed(channels, frames, 0, out);
    // Pushes buffered bytes out first, so that a failure to write them shows in the check below.
    out.flush();
    if (!out) return Refuse(error, "cannot write " + path);
    return true;
}

}  // namespace composer
