/*
 * Tests the Ogg Vorbis decoder from three sides: the in-memory reader, the decoding of whole, cut
 * and damaged streams, and the decoding of files on disk. The tones are encoded on the spot, so
 * channels, rate, length and amplitude are known and the decoded samples can be compared with
 * them. A stream with good headers yields the audio that came before a fault, while bad headers or
 * three channels yield a failure and a logged reason.
 */
#include "sound/ogg_decoder.h"

#include <cstdio>

#include "sound_support.h"

using namespace sound_test;

namespace {

// The result goes to *ok because the log is the return value; callers preset it to the opposite of
// what they expect.
std::string Decode(const std::string& bytes, OGG_Pcm* pcm, bool* ok) {
    return Logged([&] {
        *ok = OGG_DecodeMemory(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(),
                               "test.ogg", pcm);
    });
}

double PeakOfChannel(const OGG_Pcm& pcm, int channel) {
    int peak = 0;
    const auto* samples = reinterpret_cast<const int16_t*>(pcm.data.data());
    // Samples of the channels alternate, so channel 1 of a stereo stream is samples 1, 3, 5 and so
    // on; size() counts bytes, two per sample.
    for (size_t i = size_t(channel); i < pcm.data.size() / 2; i += size_t(pcm.channels))
        peak = std::max(peak, std::abs(int(samples[i])));
    return peak / 32768.0;
}

}  // namespace

TEST(OggMemoryReader, ReadsSeeksAndTellsWithinTheBytes) {
    const uint8_t bytes[10] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    OGG_MemoryReader reader;
    reader.start = reader.cursor = bytes;
    reader.size = sizeof bytes;
    uint8_t out[16] = {};
    // The result counts bytes, not items as fread does: three items of two bytes give 6.
    EXPECT_EQ(OGG_MemoryReader::Read(out, 2, 3, &reader), 6u);
    EXPECT_EQ(out[5], 5);
    EXPECT_EQ(OGG_MemoryReader::Tell(&reader), 6);
    EXPECT_EQ(OGG_MemoryReader::Read(out, 1, 16, &reader), 4u);  // fewer at the end
    EXPECT_EQ(OGG_MemoryReader::Read(out, 1, 16, &reader), 0u);

    struct Case {
        int64_t offset;
        int origin;
        int result;
        long cursor;
    } cases[] = {
        {3, SEEK_SET, 0, 3},          {2, SEEK_CUR, 0, 5},   {-1, SEEK_END, 0, 9},
        {-20, SEEK_CUR, -1, 0},       {5, SEEK_END, -1, 10}, {INT64_MAX, SEEK_CUR, -1, 10},
        {INT64_MIN, SEEK_END, -1, 0}, {0, 7, -1, 0},
    };
    // The cases share one reader, so each starts where the last one ended: 9 - 20 falls before the
    // start, fails and leaves the cursor at 0. A target outside the 10 bytes is clamped to the
    // nearer end, even where adding the offset would overflow.
    for (const Case& c : cases) {
        EXPECT_EQ(OGG_MemoryReader::Seek(&reader, c.offset, c.origin), c.result) << c.offset;
        EXPECT_EQ(OGG_MemoryReader::Tell(&reader), c.cursor) << c.offset;
    }
    EXPECT_EQ(OGG_MemoryReader::Close(&reader), 0);
}

TEST(OggDecoder, DecodesMonoAndStereoTonesWhole) {
    for (const Tone& tone : {Tone{1, 22050, 0.5, 440.0, 0.3}, Tone{2, 44100, 0.5, 1000.0, 0.5}}) {
        OGG_Pcm pcm;
        bool ok = false;
        const std::string log = Decode(EncodeTone(tone), &pcm, &ok);
        ASSERT_TRUE(ok) << log;
        EXPECT_TRUE(pcm.complete);
        EXPECT_EQ(pcm.channels, tone.channels);
        EXPECT_EQ(pcm.rate, tone.rate);
        // The length must be exact, 11025 frames for 0.5 s at 22050 Hz, while lossy coding leaves
        // the peak only approximate.
        EXPECT_EQ(pcm.FrameCount(), uint32_t(tone.seconds * tone.rate));
        for (int c = 0; c < tone.channels; ++c)
            EXPECT_NEAR(PeakOfChannel(pcm, c), tone.amplitude, 0.05);
    }
}

TEST(OggDecoder, AFileCutShortKeepsWhatCameBeforeTheCut) {
    const Tone tone{2, 22050, 4.0, 440.0, 0.3};
    const std::string whole = EncodeTone(tone);
    OGG_Pcm pcm;
    bool ok = false;
    const std::string log = Decode(whole.substr(0, whole.size() / 2), &pcm, &ok);
    ASSERT_TRUE(ok) << log;
    EXPECT_GT(pcm.FrameCount(), uint32_t(tone.rate));  // well over a second of the four
    EXPECT_LT(pcm.FrameCount(), uint32_t(3 * tone.rate));
    EXPECT_NEAR(PeakOfChannel(pcm, 0), tone.amplitude, 0.05);
}

TEST(OggDecoder, ADecoderErrorMidStreamStopsThereAndKeepsTheAudioBefore) {
    const Tone tone{2, 22050, 4.0, 440.0, 0.3};
    std::string damaged = EncodeTone(tone);
    // Ogg pages carry a checksum, so 40 altered bytes at 60% of the stream spoil a whole page.
    // Roughly 2.4 of the 4 seconds lie before it.
    for (size_t i = damaged.size() * 6 / 10; i < damaged.size() * 6 / 10 + 40; ++i)
        damaged[i] ^= 0x33;
    OGG_Pcm pcm;
    bool ok = false;
    const std::string log = Decode(damaged, &pcm, &ok);
    ASSERT_TRUE(ok) << log;
    EXPECT_FALSE(pcm.complete);
    EXPECT_NE(log.find("zorvane: Warning: decoding \"test.ogg\" stopped at byte"),
              std::string::npos)
        << log;
    EXPECT_GT(pcm.FrameCount(), uint32_t(tone.rate));
    EXPECT_LT(pcm.FrameCount(), uint32_t(4 * tone.rate));
}

TEST(OggDecoder, RefusesWhatItCannotPlay) {
    const std::string good = EncodeTone(Tone{1, 22050, 0.2, 440.0, 0.3});
    std::string corruptHeaders = good;
    // Offset 60 is just past the 58-byte first page with the identification header, so the stream
    // starts validly and fails in the headers that follow.
    for (size_t i = 60; i < 400 && i < corruptHeaders.size(); i += 7) corruptHeaders[i] ^= 0x5A;
    struct Case {
        const char* what;
        std::string bytes;
        const char* logPart;
    } cases[] = {
        {"empty", "", "is empty"},
        {"text", "plain text, not a stream", "is not an Ogg Vorbis stream"},
        {"headers only", good.substr(0, 120), "is not an Ogg Vorbis stream"},
        {"corrupt headers", corruptHeaders, "is not an Ogg Vorbis stream"},
        {"three channels", EncodeTone(Tone{3, 22050, 0.1, 440.0, 0.2}),
         "has 3 channels, only mono and stereo are played"},
    };
    for (const Case& c : cases) {
        OGG_Pcm pcm;
        bool ok = true;
        const std::string log = Decode(c.bytes, &pcm, &ok);
        EXPECT_FALSE(ok) << c.what;
        EXPECT_NE(log.find(c.logPart), std::string::npos) << c.what << ": " << log;
    }
}

TEST(OggDecoder, FilesAreDecodedFromDisk) {
    ScopedWorkingDir dir;
    WriteFile("tone.ogg", EncodeTone(Tone{1, 22050, 0.3, 440.0, 0.3}));
    WriteFile("text.ogg", "not audio");
    OGG_Pcm pcm;
    EXPECT_TRUE(OGG_DecodeFile("tone.ogg", &pcm));
    EXPECT_EQ(pcm.FrameCount(), uint32_t(0.3 * 22050));
    std::string log = Logged([&] { EXPECT_FALSE(OGG_DecodeFile("missing.ogg", &pcm)); });
    EXPECT_EQ(log, "zorvane: Error: can't open sound file \"missing.ogg\"\n");
    // On Linux a directory can be opened for reading, but it has to be reported like a file that
    // cannot be opened.
    log = Logged([&] { EXPECT_FALSE(OGG_DecodeFile(".", &pcm)); });
    EXPECT_NE(log.find("can't open"), std::string::npos);
    log = Logged([&] { EXPECT_FALSE(OGG_DecodeFile("text.ogg", &pcm)); });
    EXPECT_NE(log.find("is not an Ogg Vorbis stream"), std::string::npos);
}
