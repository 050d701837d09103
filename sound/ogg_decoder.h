// Ogg Vorbis decoding into 16-bit PCM: whole files at once for sounds (decoded the first
// time they are played and kept as PCM), or a piece at a time for music streamed from the
// compressed bytes held in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A cursor over bytes in memory, read by the decoder through four callbacks.
struct OGG_MemoryReader {
    const uint8_t* start = nullptr;
    const uint8_t* cursor = nullptr;
    size_t size = 0;

    // Copies up to size x count bytes (fewer at the end), advances, returns the bytes copied.
    static size_t Read(void* out, size_t size, size_t count, void* source);
    // Origins SEEK_SET, SEEK_CUR, SEEK_END. A target outside the bytes is clamped to the
    // nearest end and gives -1; any other origin gives -1 and leaves the cursor.
    static int Seek(void* source, int64_t offset, int origin);
    static int Close(void* source);
    static long Tell(void* source);
};

// Decoded audio: interleaved 16-bit signed little-endian samples.
struct OGG_Pcm {
    int channels = 0;
    long rate = 0;
    std::vector<uint8_t> data;
    bool complete = false;  // false when a decoder error cut the stream short

    uint32_t FrameCount() const {
        return channels > 0 ? uint32_t(data.size() / (size_t(channels) * 2)) : 0;
    }
};

// Decoding steps read this many bytes at a time.
constexpr size_t kOggReadStep = 8192;
// The players handle mono and stereo only.
constexpr int kOggMaxChannels = 2;

// Decodes an Ogg Vorbis stream held in memory. False (with a log line naming the stream)
// when it is not Ogg Vorbis, is empty, or has more channels than the players handle; a
// decoder error in the middle keeps what was decoded before it and still returns true.
bool OGG_DecodeMemory(const uint8_t* bytes, size_t size, const char* name, OGG_Pcm* out);

// The same for a file on disk; false with a log line when it does not open.
bool OGG_DecodeFile(const std::string& path, OGG_Pcm* out);

// A stream decoded a piece at a time from bytes held in memory (the caller keeps them alive
// while the decoder lives). Reads return whole frames; Rewind starts again at the first
// sample, so a loop decodes to the same samples every time round.
class OGG_StreamDecoder {
public:
    OGG_StreamDecoder();
    ~OGG_StreamDecoder();
    OGG_StreamDecoder(const OGG_StreamDecoder&) = delete;
    OGG_StreamDecoder& operator=(const OGG_StreamDecoder&) = delete;

    // False with a log line naming the stream when it is not mono or stereo Ogg Vorbis.
    bool Open(const uint8_t* bytes, size_t size, const char* name);
    // Up to `frames` frames of interleaved samples into out; 0 at the end of the stream or
    // at a decoder error (logged once, the stream then counts as ended).
    size_t ReadFrames(int16_t* out, size_t frames);
    bool Rewind();

    int channels() const { return channels_; }
    long rate() const { return rate_; }

private:
    struct File;
    std::unique_ptr<File> file_;
    OGG_MemoryReader reader_;
    std::string name_;
    int channels_ = 0;
    long rate_ = 0;
};
