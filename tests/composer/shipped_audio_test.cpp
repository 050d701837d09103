// Every music and sound the asset build ships, read from the built container as the game
// reads it: listed, decoded by the game's decoder, measured after lossy coding (lengths,
// loudness, peaks, loop seams, intro hand-overs, the mix's balance) and played through the
// sound engine.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "data/zcd_file.h"
#include "data/zpk_container.h"
#include "loudness.h"
#include "mixer.h"
#include "platform/os.h"
#include "review.h"
#include "sound/oal_player.h"
#include "sound/ogg_decoder.h"
#include "sound/sound_engine.h"
#include "sound_support.h"

using namespace sound_test;
using namespace composer;

namespace {

// The game's limits for what it ships.
constexpr double kPeakLimitDb = -1.0;
constexpr double kLoudnessTolerance = 1.5;  // LU around the targets, after lossy coding
constexpr double kLoopShortest = 90, kLoopLongest = 180;  // seconds
// The mix's balance: treble (3 to 8 kHz) and side no further under bass (0 to 200 Hz) and mid.
constexpr double kTrebleToBassLeast = -15, kSideToMidLeast = -12;  // dB
// The themes whose keys the stings are rendered in, and the stings that follow them.
const char* const kThemes[] = {"lvlmenu", "level1", "level2", "level3", "credits"};
const char* const kKeyedStings[] = {"sfx_evnload", "sfx_evnlost", "sfx_evnvict", "sfx_linerem",
                                    "sfx_lineset"};

struct MusicEntry {
    std::string name, intro, loop;
    int delay = 0;
};

// Decoded audio as float channels.
struct Decoded {
    int rate = 0;
    std::vector<std::vector<float>> channels;
    bool complete = false;

    Channels All() const {
        Channels all;
        for (const auto& c : channels) all.push_back(&c);
        return all;
    }
    double Seconds() const { return channels.empty() ? 0 : double(channels[0].size()) / rate; }
};

Decoded DecodeAsset(const std::string& path) {
    Decoded out;
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes(ZPK_ReadAsset(path.c_str(), &length, 1));
    OGG_Pcm pcm;
    if (!bytes || !OGG_DecodeMemory(bytes.get(), length, path.c_str(), &pcm)) return out;
    out.rate = int(pcm.rate);
    out.complete = pcm.complete;
    out.channels.assign(size_t(pcm.channels), std::vector<float>(pcm.FrameCount()));
    const int16_t* samples = reinterpret_cast<const int16_t*>(pcm.data.data());
    for (size_t i = 0; i < pcm.FrameCount(); ++i)
        for (size_t c = 0; c < out.channels.size(); ++c)
            out.channels[c][i] = samples[i * out.channels.size() + c] / 32768.0f;
    return out;
}

double LargestStep(const std::vector<float>& s, size_t from, size_t to) {
    double largest = 0;
    for (size_t i = from + 1; i < to; ++i)
        largest = std::max(largest, double(std::fabs(s[i] - s[i - 1])));
    return largest;
}

class ShippedAudioTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        SFX_ResetForTests();
        std::filesystem::copy_file(std::string(GLEAMIX_BUILD_DIR) + "/assets.zpk", "assets.zpk");
        testing::internal::CaptureStdout();
        const int opened = ZPK_Open();
        testing::internal::GetCapturedStdout();
        ASSERT_EQ(opened, 1);
    }
    void TearDown() override {
        SFX_ResetForTests();
        SoundTest::TearDown();
    }

    static std::vector<MusicEntry> Musics() {
        std::vector<MusicEntry> entries;
        Logged([&entries] {
            ZCD_FilePtr list(ZCD_Load("musiclist", "HightQuality", 1));
            while (const ZCD_Key* key = list ? ZCD_NextKey(list.get()) : nullptr) {
                EXPECT_TRUE(key->count == 3 && ZCD_IsString(key, 1) && ZCD_IsInt(key, 2) &&
                            ZCD_IsString(key, 3))
                    << key->name;
                entries.push_back({key->name, ZCD_GetString(key, 1), ZCD_GetString(key, 3),
                                   ZCD_GetInt32(key, 2)});
            }
        });
        return entries;
    }

    // The file a sound name plays, "" when the list lacks it.
    static std::string SoundFile(const char* name) {
        std::string file;
        Logged([&] {
            ZCD_FilePtr list(ZCD_Load("soundlist", "NormalQuality", 1));
            const ZCD_Key* key = list ? ZCD_FindKey(list.get(), name, "NormalQuality") : nullptr;
            if (key && key->count == 0 && ZCD_IsString(key, 0)) file = ZCD_GetString(key, 0);
        });
        return file;
    }
};

// Every sound the game plays, with the length its event calls for (seconds).
struct SoundCase {
    const char* name;
    double shortest, longest;
};
const SoundCase kSounds[] = {
    {"sfx_objtaps", 0.06, 0.15}, {"sfx_objturn", 0.06, 0.15},  // taps and turns
    {"sfx_lineset", 0.2, 0.4},   {"sfx_linerem", 0.2, 0.4},    // chains
    {"sfx_bonusap", 0.15, 0.5},  {"sfx_bonusdr", 0.15, 0.5},   // stars
    {"sfx_bonusup", 0.15, 0.5},  {"sfx_evnload", 0.4, 1.5},    // level events
    {"sfx_evnvict", 0.4, 1.5},   {"sfx_evnlost", 0.4, 1.5},
    {"sfx_muinext", 0.06, 0.25}, {"sfx_muiback", 0.06, 0.25},  // interface
    {"sfx_muiturn", 0.06, 0.25}, {"sfx_pausing", 0.06, 0.25},
};

}  // namespace

TEST_F(ShippedAudioTest, TheMenuLevelAndCreditsThemesAreListed) {
    std::vector<std::string> names;
    for (const MusicEntry& e : Musics()) names.push_back(e.name);
    for (const char* wanted :
         {"mus_lvlmenu", "mus_level1", "mus_level2", "mus_level3", "mus_credits"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
}

TEST_F(ShippedAudioTest, EveryMusicDecodesToASeamlessLoopAndAnIntroThatHandsOverToIt) {
    for (const MusicEntry& e : Musics()) {
        SCOPED_TRACE(e.name);
        const Decoded loop = DecodeAsset("music/" + e.loop + ".ogg");
        ASSERT_EQ(loop.channels.size(), 2u);
        EXPECT_EQ(loop.rate, kSampleRate);
        EXPECT_TRUE(loop.complete);
        EXPECT_GE(loop.Seconds(), kLoopShortest);
        EXPECT_LE(loop.Seconds(), kLoopLongest);
        EXPECT_LT(ToDecibels(PeakOf(loop.All())), kPeakLimitDb);
        EXPECT_NEAR(LoudnessOf(loop.All(), kSampleRate), kMusicLoudness, kLoudnessTolerance);
        const Balance balance = BalanceOf(loop.All(), kSampleRate);
        EXPECT_GE(balance.trebleToBass, kTrebleToBassLeast);
        EXPECT_GE(balance.sideToMid, kSideToMidLeast);
        // the join from the last sample to the first is no larger than the steps around it
        const size_t n = loop.channels[0].size(), near = kSampleRate / 200;
        for (const auto& c : loop.channels) {
            const double around = std::max(LargestStep(c, 0, near), LargestStep(c, n - near, n));
            EXPECT_LE(std::fabs(c.front() - c.back()), around * 1.5 + 1.0 / 32768);
        }

        ASSERT_GT(e.delay, 0);
        const Decoded intro = DecodeAsset("music/" + e.intro + ".ogg");
        ASSERT_EQ(intro.channels.size(), 2u);
        EXPECT_TRUE(intro.complete);
        // the delay is the intro's whole length: it ends on its bar line, no silence after
        EXPECT_NEAR(intro.Seconds(), e.delay / 1000.0, 0.001);
        EXPECT_LT(ToDecibels(PeakOf(intro.All())), kPeakLimitDb);
        EXPECT_GT(LoudnessOf(intro.All(), kSampleRate), kMusicLoudness - 8);
        // its last sample leads into the loop's first as the loop's own end does
        const size_t m = intro.channels[0].size();
        for (size_t c = 0; c < 2; ++c) {
            const auto& in = intro.channels[c];
            const auto& out = loop.channels[c];
            const double around = std::max(LargestStep(in, m - near, m), LargestStep(out, 0, near));
            EXPECT_LE(std::fabs(out.front() - in.back()), around * 1.5 + 1.0 / 32768);
            EXPECT_GT(std::fabs(in[m - near]), 0.0);  // not faded to silence
        }
    }
}

// The stings that follow the music: a version in the key of every theme, as long as the
// plain one.
TEST_F(ShippedAudioTest, TheLevelStingsAreRenderedInTheKeyOfEveryTheme) {
    for (const char* sting : kKeyedStings) {
        const Decoded plain = DecodeAsset("sound/" + SoundFile(sting) + ".ogg");
        for (const char* theme : kThemes) {
            const std::string name = std::string(sting) + "_" + theme;
            SCOPED_TRACE(name);
            const std::string file = SoundFile(name.c_str());
            ASSERT_EQ(file, name.substr(4));
            const Decoded inKey = DecodeAsset("sound/" + file + ".ogg");
            ASSERT_EQ(inKey.channels.size(), 1u);
            EXPECT_NEAR(inKey.Seconds(), plain.Seconds(), 0.05);
            EXPECT_LT(ToDecibels(PeakOf(inKey.All())), kPeakLimitDb);
        }
    }
}

TEST_F(ShippedAudioTest, EverySoundIsListedDecodesAndFitsItsEvent) {
    for (const SoundCase& s : kSounds) {
        SCOPED_TRACE(s.name);
        const std::string file = SoundFile(s.name);
        ASSERT_FALSE(file.empty());
        const Decoded sound = DecodeAsset("sound/" + file + ".ogg");
        ASSERT_EQ(sound.channels.size(), 1u);
        EXPECT_EQ(sound.rate, kSampleRate);
        EXPECT_TRUE(sound.complete);
        EXPECT_GE(sound.Seconds(), s.shortest);
        EXPECT_LE(sound.Seconds(), s.longest);
        const double peak = ToDecibels(PeakOf(sound.All()));
        EXPECT_LT(peak, kPeakLimitDb);
        // balanced by loudness, unless the peak ceiling held a very spiky sound back
        const double loudness = LoudnessOf(sound.All(), kSampleRate);
        EXPECT_LT(loudness, kSoundLoudness + kLoudnessTolerance);
        EXPECT_TRUE(loudness > kSoundLoudness - kLoudnessTolerance || peak > kPeakCeiling - 1)
            << loudness;
        // starts and ends quietly: no click at either end
        EXPECT_LT(std::fabs(sound.channels[0].front()), 0.01);
        EXPECT_LT(std::fabs(sound.channels[0].back()), 0.01);
    }
}

TEST_F(ShippedAudioTest, EveryMusicAndSoundPlaysThroughTheSoundEngine) {
    static uint32_t now = 1000;
    SFX_SetClock([] { return now; });
    OAL_UseLoopback(kSampleRate);
    Recording recording(kSampleRate, &now);
    Logged([] { SFX_Init(1, 1.0f, 1.0f); });
    for (const MusicEntry& e : Musics()) {
        SCOPED_TRACE(e.name);
        std::string log = Logged([&] { EXPECT_EQ(SFX_PlayMusic(e.name.c_str()), 1); });
        EXPECT_STREQ(SFX_CurrentMusic(), e.name.c_str());
        // the loop part is queued behind the intro before the intro ends
        log += Logged([&] { recording.Ticks(e.delay / 25); });
        EXPECT_NE(log.find("Play MUS - music/" + e.intro + ".ogg"), std::string::npos) << log;
        EXPECT_NE(log.find("Play MUS - music/" + e.loop + ".ogg"), std::string::npos) << log;
        EXPECT_EQ(log.find("Error"), std::string::npos) << log;
        EXPECT_EQ(log.find("Underrun"), std::string::npos) << log;
        EXPECT_EQ(OAL_IsMusicPlaying(), 1);
    }
    for (const SoundCase& s : kSounds) {
        const std::string log = Logged([&] { EXPECT_EQ(SFX_PlaySound(s.name), 1); });
        // under the credits' music the keyed stings play the credits' version
        const std::string keyed = SoundFile((std::string(s.name) + "_credits").c_str());
        const std::string file = keyed.empty() ? SoundFile(s.name) : keyed;
        EXPECT_NE(log.find("Play SND - sound/" + file + ".ogg"), std::string::npos) << log;
        EXPECT_EQ(log.find("Error"), std::string::npos) << log;
    }
}

// Heard through OpenAL Soft's wave driver in real time: a level theme hands over from its
// intro to its loop part with no quiet between them, and every sound is heard, one after
// another, without clipping.
TEST_F(ShippedAudioTest, ThroughTheWaveDriverTheIntroHandsOverAndEverySoundIsHeard) {
    const std::string wavePath = dir_.path() + "/out.wav";
    UseOpenALDriver(wavePath);
    Logged([] { SFX_Init(1, 1.0f, 1.0f); });
    int delay = 0;
    for (const MusicEntry& e : Musics())
        if (e.name == "mus_level3") delay = e.delay;
    ASSERT_GT(delay, 0);
    std::string log = Logged([] { SFX_PlayMusic("mus_level3"); });
    const uint32_t musicStart = platform::TickCount();
    log += Logged([delay] { RunFor(delay + 1000); });
    EXPECT_NE(log.find("Play MUS - music/level3_loop.ogg"), std::string::npos) << log;
    SFX_PauseMusic();
    RunFor(300);
    std::vector<double> starts;  // seconds after the music's start
    for (const SoundCase& s : kSounds) {
        Logged([&] { SFX_PlaySound(s.name); });
        starts.push_back((platform::TickCount() - musicStart) / 1000.0);
        RunFor(int(s.longest * 1000) + 100);
    }
    OAL_Shutdown();  // closes the device: the file is complete

    const WaveData wave = ReadWave(wavePath);
    ASSERT_EQ(wave.rate, 44100);
    const double t0 = FirstSound(wave, 100);
    ASSERT_GE(t0, 0.0);
    // the longest quiet stretch while the music plays, from its start into the loop part
    double quiet = 0, longest = 0;
    for (double t = t0; t < t0 + delay / 1000.0 + 0.8; t += 0.005) {
        quiet = Rms(wave, t, t + 0.005) < 0.001 ? quiet + 0.005 : 0;
        longest = std::max(longest, quiet);
    }
    EXPECT_LE(longest, 0.02);  // not a breath: the loop follows the intro's last sample
    EXPECT_GT(Rms(wave, t0 + delay / 1000.0 + 0.3, t0 + delay / 1000.0 + 0.8), 0.01);

    for (size_t i = 0; i < starts.size(); ++i) {
        SCOPED_TRACE(kSounds[i].name);
        // the start as heard is shifted by the same latency as the music's
        const double from = t0 + starts[i] - 0.05, to = from + kSounds[i].longest + 0.1;
        EXPECT_GT(Rms(wave, from, to), 0.01);
    }
    int loudest = 0;
    for (int16_t s : wave.samples) loudest = std::max(loudest, std::abs(int(s)));
    EXPECT_LT(loudest, 32767);
}
