// The composer's pieces: the score language, pitches, the loudness meter and normalising,
// loop seams, intro hand-overs and their checks, the mix's balance, the Vorbis writer (read back by the game's decoder), the music
// list check and the command line's failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "instruments.h"
#include "loudness.h"
#include "mixer.h"
#include "music_list.h"
#include "review.h"
#include "score.h"
#include "platform/os.h"
#include "sound/ogg_decoder.h"
#include "support/temp_dir.h"
#include "vorbis_writer.h"

using namespace composer;

namespace {

constexpr double kPi = 3.14159265358979323846;

// A refused score is reported but still returned, because ASSERT_TRUE cannot be used in a function
// that returns a value. The caller then goes on with whatever the parser had filled in, so the
// first failure in the log is the one to read.
Score Parse(const std::string& text) {
    Score score;
    std::string error;
    EXPECT_TRUE(ParseScore(text, "test.score", &score, &error)) << error;
    return score;
}

// The result refers into the score, so the score must outlive it. An absent part or voice gives an
// empty list, and the caller's size check then fails instead of the lookup.
const std::vector<Note>& NotesOf(const Score& score, const std::string& part,
                                 const std::string& voice) {
    // Static, so that the reference stays valid after the return.
    static const std::vector<Note> none;
    const Part* p = score.FindPart(part);
    // The voice is counted first because at() throws on a missing key.
    if (!p || !p->notes.count(voice)) return none;
    return p->notes.at(voice);
}

// The largest step between neighbouring samples in [from, to).
double LargestStep(const std::vector<float>& s, size_t from, size_t to) {
    double largest = 0;
    // Starts one past the beginning so that s[i - 1] stays within the range. Fewer than two
    // samples give 0, and "to" must not exceed the size.
    for (size_t i = from + 1; i < to; ++i)
        largest = std::max(largest, double(std::fabs(s[i] - s[i - 1])));
    return largest;
}

const char* kHeader =
    "tempo 120\n"
    "meter 4\n"
    "voice mel mallet gain 0.5\n"
    "voice pad pad gain 0.3 legato 1\n";

}  // namespace

TEST(ScoreTest, PitchNamesGiveMidiNumbersAndEqualTemperedFrequencies) {
    struct Case {
        const char* name;
        double midi;
        double hz;
    } cases[] = {
        {"a4", 69, 440.0},      // the reference
        {"c4", 60, 261.6256},   // middle c
        {"f#5", 78, 739.9888},  // sharp
        {"bb3", 58, 233.0819},  // flat
        {"b3", 59, 246.9417},   // "b" is a note, not a flat, when a digit follows
        {"c0", 12, 16.3516},    // lowest octave
    };
    // Each frequency follows from 440 * 2^((midi - 69) / 12). For f#5 that is nine semitones above
    // a4, 440 * 2^0.75 = 739.99 Hz.
    for (const Case& c : cases) {
        double midi = 0;
        ASSERT_TRUE(ParsePitch(c.name, &midi)) << c.name;
        EXPECT_EQ(midi, c.midi) << c.name;
        EXPECT_NEAR(PitchFrequency(midi), c.hz, 0.001) << c.name;
    }
    // A pitch needs a lower-case note letter and exactly one octave digit, so "c", "cb" and "c44"
    // are refused. "x4" is no pitch either, although a bare "x" is accepted as a note in a score
    // line, as the next test shows.
    for (const char* bad : {"", "h4", "c", "c#", "cb", "c44", "C4", "c#x", "x4"}) {
        double midi = 0;
        EXPECT_FALSE(ParsePitch(bad, &midi)) << bad;
    }
}

TEST(ScoreTest, NotesPatternsAndRepeatsLandOnTheBeatGrid) {
    const Score score = Parse(std::string(kHeader) +
                              "pattern up = c5:.5 e5 g5:1 # lengths carry to the next note\n"
                              "part loop 2\n"
                              "loop mel: @up*2 | r:2 c5+e5+g5:1!0.5 c6~c5:1/2 x:1/2 |\n"
                              "loop pad: c4:8\n");
    const auto& mel = NotesOf(score, "loop", "mel");
    ASSERT_EQ(mel.size(), 9u);
    // The pattern lasts 0.5 + 0.5 + 1 = 2 beats, so its repeat starts at beat 2 and the bar line
    // falls at 4. The rest moves the chord to beat 6 without making a note, the glide starts at 7,
    // and the "x" at 7.5 ends at 8, the end of two bars. The chord counts as one note, which makes
    // 3 + 3 + 3 = 9.
    const double beats[] = {0, 0.5, 1, 2, 2.5, 3, 6, 7, 7.5};
    const double lengths[] = {0.5, 0.5, 1, 0.5, 0.5, 1, 1, 0.5, 0.5};
    for (size_t i = 0; i < mel.size(); ++i) {
        EXPECT_DOUBLE_EQ(mel[i].beat, beats[i]) << i;
        EXPECT_DOUBLE_EQ(mel[i].length, lengths[i]) << i;
    }
    // With c4 at 60, c5 is 72 and e5 is 76.
    EXPECT_EQ(mel[1].pitches, std::vector<double>({76}));
    EXPECT_EQ(mel[6].pitches, std::vector<double>({72, 76, 79}));  // a chord
    EXPECT_DOUBLE_EQ(mel[6].velocity, 0.5);
    EXPECT_DOUBLE_EQ(mel[0].velocity, 0.8);  // the default
    // Only the starting pitch, c6, is among the pitches; the target of the glide is kept apart in
    // glideTo.
    EXPECT_EQ(mel[7].pitches, std::vector<double>({84}));
    EXPECT_EQ(mel[7].glideTo, 72);  // a glide
    EXPECT_EQ(NotesOf(score, "loop", "pad").size(), 1u);
    // Voices keep the order of their declaration, so index 1 is the header's second voice, "pad".
    EXPECT_EQ(score.voices[1].legato, 1.0);
}

TEST(ScoreTest, LinesOfTheSameVoiceContinueWhereTheLastEnded) {
    const Score score = Parse(std::string(kHeader) +
                              "part loop 2\n"
                              "loop mel: c5:4 |\n"
                              "loop mel: d5:4 |\n");
    const auto& mel = NotesOf(score, "loop", "mel");
    ASSERT_EQ(mel.size(), 2u);
    // The first line fills beats 0 to 4, so the second must go on from there and not start again
    // at 0.
    EXPECT_DOUBLE_EQ(mel[1].beat, 4);
}

TEST(ScoreTest, MistakesAreRefusedWithTheirLineAndReason) {
    struct Case {
        const char* lines;  // after the header (4 lines)
        const char* expected;
    } cases[] = {
        {"part loop 1\nloop mel: c5:3 |\n", "test.score:6: bar line at beat 3"},
        {"part loop 1\nloop mel: c5:5\n", "test.score:6: \"c5:5\" runs past the end"},
        {"part loop 1\nloop mel: h5\n", "test.score:6: bad note \"h5\""},
        {"part loop 1\nloop mel: c5:0\n", "bad length"},
        {"part loop 1\nloop mel: c5!2\n", "bad velocity"},
        {"part loop 1\nloop mel: @nothing\n", "unknown pattern \"nothing\""},
        {"pattern a = @a\npart loop 1\nloop mel: @a\n", "patterns nest too deep"},
        {"part loop 1\nloop drums: x\n", "unknown voice \"drums\""},
        {"part loop 1\nchorus mel: c5\n", "unknown setting or part \"chorus\""},
        {"voice lead theremin\n", "test.score:5: unknown instrument \"theremin\""},
        {"voice lead mallet gain 9\n", "voice gain must be from 0 to 2"},
        {"voice lead mallet pitch 1\n", "unknown voice setting \"pitch\""},
        {"tempo 1000\n", "\"tempo\" takes one number from 40 to 240"},
        {"part loop 0\n", "part NAME BARS"},
        {"part loop 1\npart loop 2\n", "part \"loop\" twice"},
        {"swing 0.5\n", "unknown setting \"swing\""},
        {"", "test.score: no parts"},
    };
    for (const Case& c : cases) {
        Score score;
        std::string error;
        EXPECT_FALSE(ParseScore(std::string(kHeader) + c.lines, "test.score", &score, &error))
            << c.lines;
        // Only a part of the message is compared, so the rows without "test.score:N" check the
        // reason but not the line.
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.lines << " gave: " << error;
    }
}

TEST(LoudnessTest, MeterReadsTheReferenceSineAndGainsMeetTargetOrCeiling) {
    // a full-scale 997 Hz sine in one channel reads -3.01 LUFS on a conforming meter
    std::vector<float> sine(kSampleRate * 2);
    for (size_t i = 0; i < sine.size(); ++i)
        sine[i] = float(std::sin(2 * kPi * 997 * i / kSampleRate));
    // The mean square of a full-scale sine is 0.5, and 10 * log10(0.5) = -3.01.
    EXPECT_NEAR(LoudnessOf({&sine}, kSampleRate), -3.01, 0.05);
    EXPECT_NEAR(PeakOf({&sine}), 1.0, 1e-4);
    EXPECT_NEAR(RmsOf({&sine}), std::sqrt(0.5), 1e-3);
    // the same 20 dB lower reads 20 LU lower; a short one is measured ungated
    for (float& s : sine) s *= 0.1f;
    EXPECT_NEAR(LoudnessOf({&sine}, kSampleRate), -23.01, 0.05);
    // A tenth of a second is shorter than the 400 ms block that loudness gating works on, so a
    // meter that used only whole blocks would have nothing to measure.
    std::vector<float> blip(sine.begin(), sine.begin() + kSampleRate / 10);
    EXPECT_NEAR(LoudnessOf({&blip}, kSampleRate), -23.01, 0.1);
    std::vector<float> silence(kSampleRate, 0.0f);
    // Silence has no energy and its logarithm no finite value, so the test asks only for a very
    // low reading.
    EXPECT_LT(LoudnessOf({&silence}, kSampleRate), -100);

    // The gain is the smaller of two factors. In the first row 10^(6/20) = 1.9953 lifts the peak
    // to only 0.2, under the ceiling of 10^(-2/20) = 0.7943. In the second the same factor would
    // bring the peak to almost 1, so 0.7943 / 0.5 = 1.5887 is used. The silent row must not divide
    // by its zero peak or ask for 180 dB.
    struct Case {
        double loudness, peak, target, ceiling, gain;
    } cases[] = {
        {-26, 0.1, -20, -2, 2.0 - 0.0047},  // +6 dB reaches the target under the ceiling
        {-26, 0.5, -20, -2, 1.5887},        // the ceiling holds the peak at -2 dBFS
        {-14, 0.3, -20, -2, 0.5012},        // too loud: brought down
        {-200, 0.0, -20, -2, 1.0},          // silence is left alone
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NormalisingGain(c.loudness, c.peak, c.target, c.ceiling), c.gain, 1e-3)
            << c.loudness << " " << c.peak;
}

TEST(InstrumentTest, EveryNoteStartsAndEndsInSilenceWithoutSteps) {
    const Instrument all[] = {Instrument::Mallet, Instrument::Bell,  Instrument::ElectricPiano,
                              Instrument::Pad,    Instrument::Bass,  Instrument::Kick,
                              Instrument::Shaker, Instrument::Swish, Instrument::Sine,
                              Instrument::Pluck,  Instrument::Hat};
    for (Instrument instrument : all) {
        NoteSound note;
        note.frequency = 523.25;
        note.glideTo = 659.26;
        note.hold = 0.3;
        const std::vector<float> s = RenderNote(instrument, note, kSampleRate);
        ASSERT_GT(s.size(), size_t(kMinimumRamp * kSampleRate * 2)) << int(instrument);
        EXPECT_EQ(s.front(), 0.0f) << int(instrument);
        EXPECT_EQ(s.back(), 0.0f) << int(instrument);
        const double peak = PeakOf({&s});
        EXPECT_GT(peak, 0.05) << int(instrument);
        EXPECT_LT(peak, 1.5) << int(instrument);
        // the first and last millisecond rise and fall gently compared with the note's body
        const size_t ms = kSampleRate / 1000;
        EXPECT_LT(LargestStep(s, 0, ms), 0.05 * peak) << int(instrument);
        EXPECT_LT(LargestStep(s, s.size() - ms, s.size()), 0.05 * peak) << int(instrument);
        // the same note twice renders the same samples (noise comes from the note's seed)
        EXPECT_EQ(RenderNote(instrument, note, kSampleRate), s) << int(instrument);
    }
}

// The fundamental of a steady stretch: the shortest lag between 50 and 2000 Hz whose
// autocorrelation peaks near the strongest, refined between neighbouring lags.
double Fundamental(const std::vector<float>& s, size_t from, size_t count) {
    // At 44100 Hz these are lags of 22 and 882 samples. The sums below read up to s[from + count +
    // longest], so the caller must pass a sound that reaches beyond its stretch by that much.
    const size_t shortest = kSampleRate / 2000, longest = kSampleRate / 50;
    // Indexed by the lag itself. The two extra places make room for longest + 1, the right-hand
    // neighbour of the last candidate.
    std::vector<double> c(longest + 2, 0.0);
    for (size_t lag = shortest - 1; lag <= longest + 1; ++lag)
        for (size_t i = from; i < from + count; ++i) c[lag] += double(s[i]) * s[i + lag];
    const double strongest = *std::max_element(c.begin() + long(shortest), c.end());
    // Two or three periods match almost as well as one, so the strongest peak alone could give a
    // note an octave too low. Taking the first local peak within 80% of the strongest finds the
    // single period.
    size_t best = shortest;
    while (best < longest &&
           !(c[best] >= 0.8 * strongest && c[best] >= c[best - 1] && c[best] >= c[best + 1]))
        ++best;
    // Fits a parabola through the peak and its neighbours, because whole lags are too coarse. The
    // period of c5 is 84.28 samples, and a lag of 84 would read almost 6 cents sharp, outside the
    // 5 cents allowed below.
    const double shift =
        0.5 * (c[best - 1] - c[best + 1]) / (c[best - 1] - 2 * c[best] + c[best + 1]);
    return kSampleRate / (double(best) + shift);
}

TEST(InstrumentTest, PitchedInstrumentsSoundTheNoteTheyAreGiven) {
    const Instrument pitched[] = {Instrument::Mallet, Instrument::Bell,  Instrument::ElectricPiano,
                                  Instrument::Pad,    Instrument::Bass,  Instrument::Sine,
                                  Instrument::Pluck};
    for (Instrument instrument : pitched) {
        for (const char* name : {"a3", "e4", "c5"}) {
            double midi = 0;
            ASSERT_TRUE(ParsePitch(name, &midi));
            NoteSound note;
            note.frequency = PitchFrequency(midi);
            note.hold = 0.5;
            const std::vector<float> s = RenderNote(instrument, note, kSampleRate);
            // a steady stretch after the attack
            const double heard = Fundamental(s, kSampleRate / 10, kSampleRate / 10);
            EXPECT_NEAR(1200 * std::log2(heard / note.frequency), 0.0, 5.0)  // cents
                << int(instrument) << " " << name << " sounds at " << heard << " Hz";
        }
    }
}

TEST(MixerTest, LoopIsWholeBarsAndItsEndRingsOnIntoItsStart) {
    // a pad chord held over the last bar: its release and the room's tail must sound at the
    // start of the loop, where the next repetition begins
    const Score score = Parse(std::string(kHeader) +
                              "reverb 0.4\n"
                              "part intro 1\n"
                              "intro mel: c5:1 e5 g5 c6\n"
                              "part loop 4\n"
                              "loop mel: c5:1 e5 g5 c6 | r:4 | r:4 | g5:2 e5:2 |\n"
                              "loop pad: r:12 | c4+e4+g4:4 |\n");
    Music music;
    std::string error;
    ASSERT_TRUE(MixMusic(score, &music, &error)) << error;
    const size_t bar = size_t(4 * SamplesPerBeat(score, kSampleRate));
    ASSERT_EQ(music.loop.Size(), 4 * bar);
    EXPECT_EQ(SamplesPerBeat(score, kSampleRate), 22050);
    const auto& l = music.loop.left;
    const size_t n = l.size();
    // the first 20 ms hold the tail of the last chord
    const std::vector<float> start(l.begin(), l.begin() + kSampleRate / 50);
    EXPECT_GT(RmsOf({&start}), 1e-3);
    // the join from the last sample to the first is no larger than the steps around it
    const size_t near = kSampleRate / 200;
    const double around = std::max(LargestStep(l, 0, near), LargestStep(l, n - near, n));
    for (const auto* channel : {&music.loop.left, &music.loop.right}) {
        const double seam = std::fabs(channel->front() - channel->back());
        EXPECT_LE(seam, around * 1.5 + 1e-6);
    }

    // the intro: exactly its bars, its last beat crossing into the loop's own end, so that
    // it hands over to the loop as the loop joins itself
    EXPECT_EQ(music.introBars, long(bar));
    ASSERT_EQ(music.intro.Size(), bar);
    const size_t beat = size_t(SamplesPerBeat(score, kSampleRate));
    for (const auto* side : {&music.intro.left, &music.intro.right}) {
        const auto& loopSide = side == &music.intro.left ? music.loop.left : music.loop.right;
        EXPECT_FLOAT_EQ(side->back(), loopSide.back());
        // half way through the crossing both are heard
        const size_t mid = bar - beat / 2;
        EXPECT_NE((*side)[mid], loopSide[n - beat / 2]);
    }
    EXPECT_GT(RmsOf({&music.intro.left}), 1e-3);
    std::string seams;
    EXPECT_TRUE(CheckSeams(music, long(bar), &seams)) << seams;

    // normalised: -20 LUFS, or less where the peak ceiling holds it back
    EXPECT_LE(ToDecibels(music.levels.peak), kPeakCeiling + 0.01);
    EXPECT_LE(music.levels.loudness, kMusicLoudness + 0.1);
    EXPECT_TRUE(std::fabs(music.levels.loudness - kMusicLoudness) < 0.1 ||
                ToDecibels(music.levels.peak) > kPeakCeiling - 0.01);
}

// The build's seam checks: a score whose intro is cut dead on a loud chord, or a loop whose
// end is cut away to silence, fails them naming the seam.
TEST(MixerTest, SeamChecksRefuseAnIntroCutDeadAndALoopWhoseEndIsCut) {
    const std::string body =
        "reverb 0.2\n"
        "part intro 1\n"
        "intro pad: c4+e4+g4+c5:4!1\n"
        "part loop 4\n"
        "loop mel: c5:1!0.3 e5 g5 c6 | e5:4 | r:4 | r:4 |\n"
        "loop pad: r:12 | c4+e4+g4:4 |\n";
    Music crossed, cut;
    std::string error;
    ASSERT_TRUE(MixMusic(Parse(std::string(kHeader) + body), &crossed, &error)) << error;
    ASSERT_TRUE(MixMusic(Parse(std::string(kHeader) + "handover 0\n" + body), &cut, &error));
    const long bar = BarSamples(Parse(std::string(kHeader) + body), 1, kSampleRate);
    EXPECT_TRUE(CheckSeams(crossed, bar, &error)) << error;
    EXPECT_FALSE(CheckSeams(cut, bar, &error));
    EXPECT_NE(error.find("the intro's hand-over steps by"), std::string::npos) << error;
    EXPECT_GT(MeasureSeam(cut.intro, cut.loop).step, 4 * BarLineLimit(cut.loop, bar).step);

    // a loop rendered once, its end's chord cut off where the loop comes round: no score
    // can ask for that (every loop is mixed twice), so the rendered loop is broken by hand
    Music once = crossed;
    once.intro = Stereo();
    for (auto* side : {&once.loop.left, &once.loop.right})
        std::fill(side->end() - kSampleRate / 100, side->end(), 0.0f);
    EXPECT_FALSE(CheckSeams(once, bar, &error));
    EXPECT_NE(error.find("the loop's join"), std::string::npos) << error;

    // and the tool fails the build on it
    ScopedWorkingDir dir;
    WriteFile("cut.score", std::string(kHeader) + "handover 0\n" + body);
    const std::string command = std::string(GLEAMIX_COMPOSER) + " music cut.score out 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[512];
    while (size_t got = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
    EXPECT_EQ(WEXITSTATUS(pclose(pipe)), 1) << output;
    EXPECT_NE(output.find("composer: cut.score: the intro's hand-over"), std::string::npos)
        << output;
}

// Treble against bass and side against mid, on signals whose balance is known.
TEST(ReviewTest, BalanceMeasuresTrebleToBassAndSideToMid) {
    const size_t n = kSampleRate;
    std::vector<float> left(n), right(n);
    for (size_t i = 0; i < n; ++i) {
        const double t = double(i) / kSampleRate;
        const float bass = float(0.5 * std::sin(2 * kPi * 100 * t));
        const float treble = float(0.05 * std::sin(2 * kPi * 5000 * t));  // 20 dB under
        left[i] = bass + treble;
        right[i] = bass + treble * 0.0f;  // the treble on one side only
    }
    const Balance balance = BalanceOf({&left, &right}, kSampleRate);
    // mid: bass + treble / 2 (26 dB under); side: treble / 2
    EXPECT_NEAR(balance.trebleToBass, -26.0, 1.0);
    EXPECT_NEAR(balance.sideToMid, -26.0, 1.0);
    const Balance mono = BalanceOf({&left, &left}, kSampleRate);
    EXPECT_LT(mono.sideToMid, -100);
}

TEST(MixerTest, SoundsAreMonoTrimmedCutAtTheirLengthAndNormalised) {
    // A quarter of a beat is 0.125 s, so a length of 0.1 s cuts into the note itself and not
    // merely its ringing.
    const std::string base = std::string(kHeader) + "part sound 1\nsound mel: c6:1/4\n";
    Sound rings, cut;
    std::string error;
    ASSERT_TRUE(MixSound(Parse(base), &rings, &error)) << error;
    ASSERT_TRUE(MixSound(Parse(base + "length 0.1\n"), &cut, &error)) << error;
    EXPECT_EQ(cut.samples.size(), size_t(0.1 * kSampleRate));
    EXPECT_GT(rings.samples.size(), cut.samples.size());
    EXPECT_LT(rings.samples.size(), size_t(2 * kSampleRate));  // the silent end is trimmed
    for (const Sound* s : {&rings, &cut}) {
        EXPECT_EQ(s->samples.back(), 0.0f);
        // Unlike the music above, both sounds must reach their target, with no allowance for a
        // peak held at the ceiling.
        EXPECT_NEAR(s->levels.loudness, kSoundLoudness, 0.1);
        EXPECT_LE(ToDecibels(PeakOf({&s->samples})), kPeakCeiling + 0.01);
    }
    Sound silent;
    EXPECT_FALSE(
        MixSound(Parse(std::string(kHeader) + "part sound 1\nsound mel: r:1\n"), &silent, &error));
    // The mixer gives the reason alone; the command line puts the score's name in front, as the
    // last test checks.
    EXPECT_EQ(error, "the sound is silent");
    Music music;
    EXPECT_FALSE(MixMusic(Parse(base), &music, &error));
    EXPECT_EQ(error, "a music needs a part \"loop\"");
}

TEST(VorbisWriterTest, TheGamesDecoderReadsBackEveryFrameAtFullQuality) {
    ScopedWorkingDir dir;
    for (int channels : {1, 2}) {
        // 12345 is no multiple of a power of two, so the frames cannot fill whole Vorbis blocks.
        // The exact count can come back only if the end position stored in the file trims the last
        // block.
        std::vector<float> left(12345), right(12345);
        for (size_t i = 0; i < left.size(); ++i) {
            left[i] = float(0.5 * std::sin(2 * kPi * 440 * i / kSampleRate));
            // Another pitch at half the level, so that swapped or mixed channels would show up as
            // an error in the left one.
            right[i] = float(0.25 * std::sin(2 * kPi * 660 * i / kSampleRate));
        }
        Channels written = {&left};
        if (channels == 2) written.push_back(&right);
        std::string error;
        ASSERT_TRUE(WriteVorbis("tone.ogg", written, kSampleRate, &error)) << error;
        OGG_Pcm pcm;
        ASSERT_TRUE(OGG_DecodeFile(dir.path() + "/tone.ogg", &pcm));
        EXPECT_TRUE(pcm.complete);
        EXPECT_EQ(pcm.channels, channels);
        EXPECT_EQ(pcm.rate, kSampleRate);
        ASSERT_EQ(pcm.FrameCount(), left.size());  // exactly as many frames as written
        const int16_t* samples = reinterpret_cast<const int16_t*>(pcm.data.data());
        double error2 = 0;
        // The first and last 1000 frames are left out of the comparison, and the divisor below
        // leaves out the same 2000.
        for (size_t i = 1000; i < left.size() - 1000; ++i) {
            // The samples are interleaved, so i * channels is the left one of frame i in stereo as
            // well as in mono.
            const double d = samples[i * size_t(channels)] / 32768.0 - left[i];
            error2 += d * d;
        }
        // The tone's own level is 0.5 / sqrt(2) = 0.354, so the limit lies about 31 dB below it.
        EXPECT_LT(std::sqrt(error2 / (left.size() - 2000)), 0.01);  // well below the tone
    }
    std::string error;
    std::vector<float> a(10), b(11);
    // Channels of 10 and 11 samples cannot share frames and must be refused.
    EXPECT_FALSE(WriteVorbis("x.ogg", {&a, &b}, kSampleRate, &error));
    EXPECT_FALSE(WriteVorbis("no/such/folder/x.ogg", {&a}, kSampleRate, &error));
}

TEST(MusicListTest, TheListMustNameTheMusicsFilesAndWaitForItsIntro) {
    ScopedWorkingDir dir;
    struct Case {
        const char* list;
        double introMs;
        const char* expected;  // "" for a pass
    } cases[] = {
        {"[HightQuality]\n$mus_a: {\"a_intro\", 5000, \"a_loop\"}\n", 5000, ""},
        {"[HightQuality]\n$mus_a: {\"a_loop\", 0, \"a_loop\"}\n", 0, ""},
        // within a millisecond of the intro's length
        {"[HightQuality]\n$mus_a: {\"a_intro\", 2308, \"a_loop\"}\n", 2307.69, ""},
        {"[HightQuality]\n$mus_a: {\"a_intro\", 2307, \"a_loop\"}\n", 2307.69, ""},
        {"[HightQuality]\n$mus_a: {\"a_intro\", 2306, \"a_loop\"}\n", 2307.69,
         "should read {\"a_intro\", 2308, \"a_loop\"}"},
        {"[HightQuality]\n$mus_a: {\"a_intro\", 4998, \"a_loop\"}\n", 5000,
         "\"mus_a\" should read {\"a_intro\", 5000, \"a_loop\"}"},
        {"[HightQuality]\n$mus_a: {\"b_intro\", 5000, \"a_loop\"}\n", 5000, "should read"},
        {"[HightQuality]\n$mus_b: {\"b_intro\", 5000, \"b_loop\"}\n", 5000,
         "no entry plays \"a_loop\""},
        {"[Other]\n$mus_a: {\"a_intro\", 5000, \"a_loop\"}\n", 5000, "does not load"},
    };
    for (const Case& c : cases) {
        WriteFile("musiclist.zcd", c.list);
        std::string error;
        testing::internal::CaptureStdout();
        const bool ok = CheckMusicList("musiclist.zcd", "a", c.introMs, &error);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(ok, *c.expected == 0) << c.list << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << c.list << " gave: " << error;
    }
}

TEST(ComposerToolTest, AScoreThatDoesNotBuildFailsNamingIt) {
    ScopedWorkingDir dir;
    WriteFile("broken.score", std::string(kHeader) + "part loop 1\nloop mel: c5:9\n");
    WriteFile("quiet.score", std::string(kHeader) + "part sound 1\nsound mel: r:1\n");
    WriteFile("tap.score", std::string(kHeader) + "part sound 1\nsound mel: c6:1/4\n");
    WriteFile("chime.score", std::string(kHeader) + "keyed\npart sound 1\nsound mel: c6:1/4\n");
    WriteFile("themes.txt", "# keys\nhigh 2\nlow -5\n");
    WriteFile("bad-themes.txt", "high two\n");
    struct Case {
        std::string args;
        int exit;
        const char* expected;
    } cases[] = {
        {"music broken.score out", 1, "composer: broken.score:6: \"c5:9\" runs past the end"},
        {"sound quiet.score out", 1, "composer: quiet.score: the sound is silent"},
        {"sound missing.score out", 1, "composer: missing.score: cannot read"},
        {"tune tap.score out", 2, "usage:"},
        {"sound tap.score out", 0, "composer: out/tap.ogg: "},
        // a keyed sound once more per theme; a plain one only once
        {"sound chime.score out --themes themes.txt", 0, "composer: out/chime_low.ogg: "},
        {"sound tap.score out --themes themes.txt", 0, "composer: out/tap.ogg: "},
        {"sound chime.score out --themes bad-themes.txt", 1,
         "bad-themes.txt:1: expected \"THEME SEMITONES\""},
    };
    for (const Case& c : cases) {
        const std::string command = std::string(GLEAMIX_COMPOSER) + " " + c.args + " 2>&1";
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[512];
        while (size_t got = fread(buffer, 1, sizeof buffer, pipe)) output.append(buffer, got);
        const int status = pclose(pipe);
        EXPECT_EQ(WEXITSTATUS(status), c.exit) << c.args << ": " << output;
        EXPECT_NE(output.find(c.expected), std::string::npos) << c.args << ": " << output;
    }
    EXPECT_TRUE(platform::IsRegularFile("out/chime_high.ogg"));
    EXPECT_FALSE(platform::IsRegularFile("out/tap_high.ogg"));
}
