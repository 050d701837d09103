/*
 * Runs MusicStream on tones encoded in memory. The expected samples come from DecodeChannel0 on
 * the same encoded bytes, so encoding loss affects both sides alike and exact comparison is
 * possible. Part wraps encoded bytes for Open, and ReadAll then drains the opened stream in fixed
 * steps. One test covers joins and looping, the other covers rejected parts and the end of a
 * stream that does not repeat.
 */
#include "sound/music_stream.h"

#include <gtest/gtest.h>

#include "sound_support.h"

using namespace sound_test;

namespace {

MusicPart Part(const std::string& path, const std::string& ogg, bool repeat) {
    // Copying by iterators keeps zero bytes inside the encoded data.
    return MusicPart{path, std::vector<uint8_t>(ogg.begin(), ogg.end()), repeat};
}

// Reads the whole stream (or `limit` frames) in reads of `step` frames; channel 0 as floats.
std::vector<float> ReadAll(MusicStream* stream, size_t step, size_t limit,
                           std::vector<size_t>* started) {
    std::vector<float> out;
    std::vector<int16_t> chunk(step * size_t(stream->channels()));
    // The limit is checked only between reads, so the result can overshoot: limit 44100 with step
    // 30000 returns 60000 frames.
    while (out.size() < limit) {
        const size_t got = stream->Read(chunk.data(), step, started);
        // Samples are interleaved, hence the stride by channel count. Dividing a 16-bit value by a
        // power of two is exact in float, so -16384 becomes exactly -0.5.
        for (size_t i = 0; i < got; ++i) out.push_back(chunk[i * size_t(stream->channels())] / 32768.0f);
        if (got < step) break;
    }
    return out;
}

}  // namespace

// Whatever the size of the reads, the stream is the intro's frames and then the loop's,
// round after round, each part announced once, in the read holding its first frame.
TEST(MusicStream, IntroThenLoopRoundsAreOneRunOfFramesWhateverTheReadSize) {
    const std::string intro = EncodeTone(Tone{1, 22050, 0.5, 441.0, 0.25});
    const std::string loop = EncodeTone(Tone{1, 22050, 0.3, 660.0, 0.2});
    std::vector<float> expected = DecodeChannel0(intro);
    const std::vector<float> round = DecodeChannel0(loop);
    for (int i = 0; i < 5; ++i) expected.insert(expected.end(), round.begin(), round.end());
    // Step 1 puts every join between two reads, while larger steps let a join fall inside one.
    for (size_t step : {size_t(1), size_t(441), size_t(5512), size_t(30000)}) {
        SCOPED_TRACE(step);
        MusicStream stream;
        ASSERT_TRUE(stream.Open({Part("i", intro, false), Part("l", loop, true)}));
        std::vector<size_t> started;
        const std::vector<float> heard = ReadAll(&stream, step, expected.size(), &started);
        ASSERT_GE(heard.size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) ASSERT_EQ(heard[i], expected[i]) << i;
        // Later rounds of the loop add no further entry.
        EXPECT_EQ(started, (std::vector<size_t>{0, 1}));
        EXPECT_FALSE(stream.Ended());
        EXPECT_EQ(stream.CurrentPath(), "l");
    }
}

TEST(MusicStream, PartsThatCannotJoinAreLeftOutAndAStreamWithoutThemEnds) {
    const std::string mono = EncodeTone(Tone{1, 22050, 0.2, 441.0, 0.25});
    const std::string stereo = EncodeTone(Tone{2, 22050, 0.2, 441.0, 0.25});
    const std::string otherRate = EncodeTone(Tone{1, 44100, 0.2, 441.0, 0.25});
    struct Case {
        std::vector<MusicPart> parts;
        bool opens;
        size_t parts_left;
        const char* logged;
    } cases[] = {
        {{Part("a", mono, false), Part("b", stereo, true)}, true, 1, "\"b\" has another layout"},
        {{Part("a", mono, false), Part("b", otherRate, true)}, true, 1, "\"b\" has another layout"},
        {{Part("a", "not ogg", false), Part("b", mono, true)}, true, 1, "\"a\" is not an Ogg"},
        {{Part("a", "", false)}, false, 0, "\"a\" is empty"},
    };
    for (Case& c : cases) {
        MusicStream stream;
        bool opened = false;
        // The move empties the case's parts, so the messages below identify it by its log text.
        const std::string log = Logged([&] { opened = stream.Open(std::move(c.parts)); });
        EXPECT_EQ(opened, c.opens) << c.logged;
        EXPECT_EQ(stream.PartCount(), c.parts_left) << c.logged;
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
    }
    // a single part played once ends after its frames
    MusicStream once;
    ASSERT_TRUE(once.Open({Part("a", mono, false)}));
    // The 100000 limit makes a stream that never ends fail the size check instead of hanging.
    EXPECT_EQ(ReadAll(&once, 1000, 100000, nullptr).size(), DecodeChannel0(mono).size());
    EXPECT_TRUE(once.Ended());
}
