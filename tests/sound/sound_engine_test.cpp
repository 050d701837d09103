#include "sound/sound_engine.h"

#include <cstdlib>

#include "data/zpk_container.h"
#include "scene/CCDirector.h"
#include "scene/SimpleAudioEngine.h"
#include "sound/oal_player.h"
#include "sound_support.h"

using namespace sound_test;
using scenegraph_audio::SimpleAudioEngine;

namespace {

const char* kMusicList =
    "[HightQuality]\n"
    "$mus_intro: {\"a_intro\", 1300, \"a_loop\"}\n"
    "$mus_plain: {\"never_there\", 0, \"b_loop\"}\n"
    "$mus_other: {\"c_intro\", 2000, \"c_loop\"}\n"
    "$mus_long: {\"never_there\", 0, \"long_loop\"}\n"
    "$mus_twovalues: {\"a_intro\", 1500}\n"
    "$mus_wrongkinds: {\"a_intro\", \"1500\", \"a_loop\"}\n";
const char* kSoundList =
    "[NormalQuality]\n"
    "$sfx_objtaps: \"tap\"\n"
    "$sfx_evnvict: \"win\"\n"
    "$sfx_evnvict_plain: \"win_in_b\"\n"
    "$sfx_evnvict_other: {\"win\", \"win\"}\n"
    "$sfx_array: {\"tap\", \"tap\"}\n";

constexpr int kRate = 44100;
// An intro that ends between two of the queue's buffers, and a loop of another pitch.
const Tone kIntro{1, kRate, 1.3, 441.0, 0.25};
const Tone kLoop{1, kRate, 0.9, 660.0, 0.2};

// The tick count in milliseconds that Now hands to the engine; after SetUp it moves only when
// Frames adds to it.
uint32_t g_now = 0;
uint32_t Now() {
    return g_now;
}

// The sound engine over the loopback device: every tick moves the clock and the director on
// 25 ms and records what OpenAL mixes meanwhile.
class SoundEngineTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        SFX_ResetForTests();
        g_now = 0xFFFFF000u;  // near the wrap of the tick count
        SFX_SetClock(&Now);
        OAL_UseLoopback(kRate);
        intro_ = EncodeTone(kIntro);
        loop_ = EncodeTone(kLoop);
        const std::string tone = EncodeTone(Tone{1, 22050, 3.0, 440.0, 0.2});
        Pack({Asset("xdesc/musiclist.zcd", kMusicList), Asset("xdesc/soundlist.zcd", kSoundList),
              Asset("music/a_intro.ogg", intro_), Asset("music/a_loop.ogg", loop_),
              Asset("music/b_loop.ogg", tone), Asset("music/c_intro.ogg", tone),
              Asset("music/c_loop.ogg", tone), Asset("sound/tap.ogg", tone),
              Asset("sound/win.ogg", tone), Asset("sound/win_in_b.ogg", tone),
              Asset("music/long_loop.ogg", EncodeTone(Tone{1, kRate, 20.0, 330.0, 0.2}))});
        Logged([] { SFX_Init(1, 1.0f, 1.0f); });
    }
    void TearDown() override {
        SFX_ResetForTests();
        SoundTest::TearDown();
    }
    // Ticks of 25 ms; returns what was logged meanwhile.
    std::string Ticks(int count) {
        return Logged([this, count] { recording_.Ticks(count); });
    }
    // Milliseconds of ticks until a line containing text is logged; -1 when it never is.
    int TicksUntil(const std::string& text, int limitMs) {
        for (int elapsed = 25; elapsed <= limitMs; elapsed += 25) {
            if (Ticks(1).find(text) != std::string::npos) return elapsed;
        }
        return -1;
    }
    static int Count(const std::string& log, const std::string& text) {
        int count = 0;
        for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    static int MusicSources() {
        int sources = 0;
        for (const auto& entry : OAL_Instances())
            if ((entry.second.flags & kOalInstanceMusic) && entry.second.source) ++sources;
        return sources;
    }
    static uint32_t MusicSource() {
        for (const auto& entry : OAL_Instances())
            if (entry.second.flags & kOalInstanceMusic) return entry.second.source;
        return 0;
    }

    std::string intro_, loop_;
    Recording recording_{kRate, &g_now};
};

}  // namespace

TEST_F(SoundEngineTest, InitLogsOnceAndSetsThePlayersVolumes) {
    SFX_ResetForTests();
    OAL_Shutdown();
    EXPECT_EQ(Logged([] { SFX_Init(1, 0.5f, 1.0f); }).find(
                  "zorvane: Set: music volume =  50.0%; sound volume = 100.0%; OAL = ON\n"),
              0u);
    EXPECT_TRUE(SFX_UsesOpenAL());
    EXPECT_FLOAT_EQ(OAL_GetMusicVolume(), 0.5f);
    EXPECT_FLOAT_EQ(OAL_GetSoundVolume(), 1.0f);
    EXPECT_EQ(Logged([] { SFX_Init(0, 0.1f, 0.1f); }),
              "zorvane: WARNING: SFX_Engine already inited\n");
    EXPECT_TRUE(SFX_UsesOpenAL());
    EXPECT_FLOAT_EQ(OAL_GetMusicVolume(), 0.5f);

    SFX_ResetForTests();
    OAL_Shutdown();
    EXPECT_EQ(Logged([] { SFX_Init(0, 0.755f, 0.25f); }),
              "zorvane: Set: music volume =  75.5%; sound volume =  25.0%; OAL = OFF\n");
    EXPECT_FLOAT_EQ(OAL_GetMusicVolume(), 1.0f);  // the fallback ignores volumes
}

// What is heard is the intro's every sample and then the loop's, round after round: no gap,
// no overlap, whatever the ticks.
TEST_F(SoundEngineTest, TheLoopFollowsTheIntrosLastSampleAndRepeatsWithoutAGap) {
    std::string log = Logged([] { EXPECT_EQ(SFX_PlayMusic("mus_intro"), 1); });
    EXPECT_EQ(log.find("Play MUS"), std::string::npos) << "started before the next tick";
    EXPECT_STREQ(SFX_CurrentMusic(), "mus_intro");
    log = Ticks(1);
    const size_t started = recording_.frames() - kRate / 40;
    EXPECT_NE(log.find("Play MUS - music/a_intro.ogg\n"), std::string::npos) << log;
    EXPECT_EQ(log.find("a_loop"), std::string::npos) << "one second is queued at the start";
    // the loop part is queued, and logged, behind the intro well before it sounds
    const int loopQueuedAt = TicksUntil("Play MUS - music/a_loop.ogg\n", 1300);
    EXPECT_GT(loopQueuedAt, 0);
    EXPECT_LT(loopQueuedAt, 1300 - 500);
    log = Ticks(200);  // 5 s more: into the loop's fourth round
    EXPECT_EQ(log.find("Play MUS"), std::string::npos) << log;
    EXPECT_EQ(MusicSources(), 1);

    std::vector<float> expected = DecodeChannel0(intro_);
    const std::vector<float> loop = DecodeChannel0(loop_);
    ASSERT_EQ(expected.size(), size_t(1.3 * kRate));
    for (int round = 0; round < 4; ++round) expected.insert(expected.end(), loop.begin(), loop.end());
    const std::vector<float> heard(recording_.left().begin() + long(started),
                                   recording_.left().end());
    const Fit fit = FitFollowing(heard, expected, kRate / 20);
    EXPECT_GT(fit.gain, 0.3);  // a centred mono source, in both channels
    // one sample early or late anywhere would differ by a good part of the tone's level
    EXPECT_LT(fit.largestDifference, 0.002) << "offset " << fit.offset;
    EXPECT_GE(heard.size(), fit.offset + expected.size());
}

TEST_F(SoundEngineTest, TheSameMusicAskedAgainKeepsPlayingAndAPausedOneResumes) {
    Logged([] { SFX_PlayMusic("mus_intro"); });
    Ticks(8);
    const uint32_t source = MusicSource();
    ASSERT_NE(source, 0u);
    std::string log = Logged([] { SFX_PlayMusic("mus_intro"); });
    log += Ticks(8);
    EXPECT_EQ(log.find("Play MUS"), std::string::npos) << log;
    EXPECT_EQ(log.find("Fade"), std::string::npos) << log;
    EXPECT_EQ(MusicSource(), source);
    EXPECT_EQ(MusicSources(), 1);

    SFX_PauseMusic();
    Ticks(8);
    EXPECT_EQ(SFX_CurrentMusic(), nullptr);
    const size_t pausedAt = recording_.frames();
    log = Logged([] { SFX_PlayMusic("mus_intro"); });
    log += Ticks(8);
    EXPECT_EQ(log.find("Play MUS"), std::string::npos) << log;
    EXPECT_EQ(MusicSource(), source);
    EXPECT_EQ(OAL_IsMusicPlaying(), 1);
    EXPECT_LT(RmsBetween(recording_.left(), pausedAt - kRate / 10, pausedAt), 1e-4);
    EXPECT_GT(RmsBetween(recording_.left(), pausedAt + kRate / 20, recording_.frames()), 0.05);
}

// A change fades the old music to silence with no step larger than the tone's own, while the
// new one starts on a second source at once.
TEST_F(SoundEngineTest, AChangeFadesTheOldMusicOutWithoutAStep) {
    Logged([] { SFX_PlayMusic("mus_plain"); });
    Ticks(20);
    const size_t changeAt = recording_.frames();
    const double ownStep = LargestSampleStep(recording_.left(), changeAt - kRate / 4, changeAt);
    // a music with no file plays nothing: what follows is the fade alone
    std::string log = Logged([] { SFX_PlayMusic("mus_missing"); });
    log += Ticks(1);
    EXPECT_NE(log.find("-> openal: Fade MUS - music/b_loop.ogg, over 200 ms\n"),
              std::string::npos)
        << log;
    EXPECT_EQ(MusicSources(), 1);  // the one fading out; the missing one has none
    log += Ticks(20);
    const std::vector<float>& heard = recording_.left();
    EXPECT_GT(RmsBetween(heard, changeAt, changeAt + kRate / 20), 0.05);  // not cut dead
    EXPECT_LT(RmsBetween(heard, changeAt + kRate / 4, heard.size()), 1e-4);
    EXPECT_LE(LargestSampleStep(heard, changeAt - 64, changeAt + kRate / 4), ownStep * 1.1);
    EXPECT_EQ(MusicSources(), 0);  // released once faded

    // into a music that sounds: both sources play during the cross
    Logged([] { SFX_PlayMusic("mus_plain"); });
    Ticks(8);
    Logged([] { SFX_PlayMusic("mus_other"); });
    Ticks(1);
    EXPECT_EQ(MusicSources(), 2);
    Ticks(10);
    EXPECT_EQ(MusicSources(), 1);
    EXPECT_STREQ(SFX_CurrentMusic(), "mus_other");
}

// Of several requests within one frame (a direct start into a level asks for the menu's
// music first) only the last is heard.
TEST_F(SoundEngineTest, OnlyTheLastRequestOfAFrameIsHeard) {
    Logged([] {
        SFX_PlayMusic("mus_intro");
        SFX_PlayMusic("mus_other");
    });
    EXPECT_STREQ(SFX_CurrentMusic(), "mus_other");
    const std::string log = Ticks(4);
    EXPECT_EQ(log.find("a_intro"), std::string::npos) << log;
    EXPECT_EQ(Count(log, "Play MUS - music/c_intro.ogg"), 1) << log;
}

// The queue outlasts a stall of the game; a longer one runs it dry, and the next tick
// restarts the source and says so.
TEST_F(SoundEngineTest, AnUnderrunRestartsTheSourceAndIsLogged) {
    Logged([] { SFX_PlayMusic("mus_long"); });
    Ticks(4);
    recording_.Stall(1500);
    EXPECT_EQ(Ticks(2).find("Underrun"), std::string::npos);
    const size_t stallAt = recording_.frames();
    recording_.Stall(4000);
    EXPECT_LT(RmsBetween(recording_.left(), recording_.frames() - kRate, recording_.frames()),
              1e-4);
    const std::string log = Ticks(1);
    EXPECT_NE(log.find("-> openal: Underrun MUS - music/long_loop.ogg, 2000 ms queued, source "
                       "restarted\n"),
              std::string::npos)
        << log;
    Ticks(20);
    EXPECT_GT(RmsBetween(recording_.left(), recording_.frames() - kRate / 4, recording_.frames()),
              0.05);
    EXPECT_STREQ(SFX_CurrentMusic(), "mus_long");
    EXPECT_GT(stallAt, 0u);
}

// Ten minutes of a music four times longer than the queue: what is decoded stays at the
// queue's two seconds.
TEST_F(SoundEngineTest, StreamingKeepsDecodedAudioToTheQueueOverTenMinutes) {
    Logged([] { SFX_PlayMusic("mus_long"); });
    const uint64_t bound = uint64_t(kOalStreamBuffers) * (kRate / kOalStreamBuffersPerSecond) * 2;
    uint64_t most = 0;
    std::string log;
    for (int second = 0; second < 600; ++second) {
        log += Ticks(40);
        most = std::max(most, OAL_BufferBytes() + OAL_DecodedBytes());
    }
    EXPECT_LE(most, bound);
    EXPECT_GT(most, bound / 2);
    EXPECT_EQ(log.find("Underrun"), std::string::npos);
    EXPECT_EQ(Count(log, "Play MUS"), 1) << log;
    EXPECT_GT(RmsBetween(recording_.left(), recording_.frames() - kRate, recording_.frames()), 0.05);
}

TEST_F(SoundEngineTest, DelayZeroStartsTheLoopAtOnceWithoutTouchingTheIntro) {
    Logged([] { SFX_PlayMusic("mus_plain"); });
    const std::string log = Ticks(1);
    EXPECT_NE(log.find("Play MUS - music/b_loop.ogg"), std::string::npos) << log;
    EXPECT_EQ(log.find("never_there"), std::string::npos) << log;
    EXPECT_EQ(log.find("OpenAL Error"), std::string::npos) << log;
    EXPECT_FALSE(SFX_Ticker()->pending);
}

// An intro longer than the queue: a change before its end fades it out, and its loop part is
// never queued.
TEST_F(SoundEngineTest, ANewMusicDuringAnIntroNeverQueuesTheFirstsLoop) {
    Logged([] { SFX_PlayMusic("mus_other"); });
    std::string log = Ticks(20);
    EXPECT_NE(log.find("Play MUS - music/c_intro.ogg"), std::string::npos) << log;
    Logged([] { SFX_PlayMusic("mus_plain"); });
    log = Ticks(120);
    EXPECT_NE(log.find("Fade MUS - music/c_intro.ogg"), std::string::npos) << log;
    EXPECT_EQ(log.find("c_loop"), std::string::npos) << log;
    EXPECT_STREQ(SFX_CurrentMusic(), "mus_plain");
}

// While a music plays, a sting plays its theme's version when the list has one.
TEST_F(SoundEngineTest, StingsPlayTheVersionOfThePlayingTheme) {
    struct Case {
        const char* music;  // null: none plays
        const char* file;
    } cases[] = {
        {"mus_plain", "sound/win_in_b.ogg"},  // listed for the theme
        {"mus_intro", "sound/win.ogg"},       // no version for the theme
        {"mus_other", "sound/win.ogg"},       // a malformed version is passed over
        {nullptr, "sound/win.ogg"},
    };
    for (const Case& c : cases) {
        Logged([&] { c.music ? (void)SFX_PlayMusic(c.music) : SFX_PauseMusic(); });
        Ticks(2);
        const std::string log = Logged([] { SFX_PlaySound("sfx_evnvict"); });
        EXPECT_NE(log.find(std::string("Play SND - ") + c.file + "\n"), std::string::npos)
            << (c.music ? c.music : "none") << "\n" << log;
    }
}

TEST_F(SoundEngineTest, UnusableEntriesFallBackToAFileOfTheName) {
    struct Case {
        const char* name;
    } cases[] = {{"mus_missing"}, {"mus_twovalues"}, {"mus_wrongkinds"}};
    for (const Case& c : cases) {
        Logged([&] { SFX_PlayMusic(c.name); });
        const std::string log = Ticks(1);
        const std::string expected = std::string("zorvane: Can't find \"") + c.name +
                                     "\" entry in musiclist.zcd, will try to use file instead\n";
        EXPECT_NE(log.find(expected), std::string::npos) << log;
        EXPECT_NE(log.find(std::string("Play MUS - music/") + c.name + ".ogg"), std::string::npos)
            << log;
    }
    // A loose file of that name is found through the resource folder.
    WriteFile("assets/music/mus_loose.ogg", EncodeTone(Tone{1, 22050, 1.0, 440.0, 0.2}));
    Logged([] { SFX_PlayMusic("mus_loose"); });
    const std::string log = Ticks(1);
    EXPECT_NE(log.find("Play MUS - " + dir_.path() + "/assets/music/mus_loose.ogg"),
              std::string::npos)
        << log;
    EXPECT_EQ(OAL_IsMusicPlaying(), 1);
}

TEST_F(SoundEngineTest, SoundsComeFromTheSoundListOnly) {
    struct Case {
        const char* name;
        bool plays;
    } cases[] = {{"sfx_objtaps", true}, {"sfx_unknown", false}, {"sfx_array", false}};
    for (const Case& c : cases) {
        int result = 0;
        const std::string log = Logged([&] { result = SFX_PlaySound(c.name); });
        // 1 means that the request was taken, not that something sounds: a name without a usable
        // entry does not get as far as the player. With sound switched off the result is 0.
        EXPECT_EQ(result, 1) << c.name;
        if (c.plays) {
            EXPECT_NE(log.find("Play SND - sound/tap.ogg"), std::string::npos) << log;
        } else {
            EXPECT_EQ(log.find("openal"), std::string::npos) << log;
        }
    }
}

TEST_F(SoundEngineTest, MusicSwitchPausesAndResumesAndLogsOnlyChanges) {
    Logged([] { SFX_PlayMusic("mus_plain"); });
    Ticks(1);
    EXPECT_EQ(Logged([] { SFX_SetMusicEnabled(1); }), "");
    EXPECT_EQ(Logged([] { SFX_SetMusicEnabled(0); }), "zorvane: Music = DISABLED\n");
    EXPECT_EQ(OAL_IsMusicPlaying(), 0);
    EXPECT_EQ(SFX_CurrentMusic(), nullptr);
    // Requests while off are refused, but the name is remembered.
    EXPECT_EQ(SFX_PlayMusic("mus_intro"), 0);
    SFX_ResumeMusic();
    EXPECT_EQ(OAL_IsMusicPlaying(), 0);
    EXPECT_EQ(Logged([] { SFX_SetMusicEnabled(7); }), "zorvane: Music = ENABLED\n");
    EXPECT_EQ(OAL_IsMusicPlaying(), 1);  // the paused music goes on
    EXPECT_STREQ(SFX_CurrentMusic(), "mus_intro");
    EXPECT_EQ(Ticks(4).find("Play MUS"), std::string::npos);

    SFX_PauseMusic();
    EXPECT_EQ(SFX_CurrentMusic(), nullptr);
    SFX_ResumeMusic();
    EXPECT_STREQ(SFX_CurrentMusic(), "mus_intro");
}

TEST_F(SoundEngineTest, SoundSwitchStopsSoundsForGood) {
    Logged([] { SFX_PlayMusic("mus_plain"); });
    Ticks(1);
    Logged([] { SFX_PlaySound("sfx_objtaps"); });
    const int sound = OAL_Instances().rbegin()->first;
    EXPECT_EQ(Logged([] { SFX_SetSoundEnabled(0); }), "zorvane: Sound = DISABLED\n");
    EXPECT_NE(OAL_InstanceState(sound), 0x1012);
    EXPECT_EQ(OAL_IsMusicPlaying(), 1);
    EXPECT_EQ(SFX_PlaySound("sfx_objtaps"), 0);
    EXPECT_EQ(Logged([] { SFX_SetSoundEnabled(1); }), "zorvane: Sound = ENABLED\n");
    EXPECT_NE(OAL_InstanceState(sound), 0x1012);
    EXPECT_EQ(Logged([] { SFX_SetSoundEnabled(1); }), "");
}

// The fallback back end: ".wma" paths resolved, the shared SDL audio engine.
class FallbackSoundEngineTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // An engine from an earlier test is ended after the driver is set, so that the next one
        // opens the dummy device.
        SimpleAudioEngine::end();
        SFX_ResetForTests();
        Pack({Asset("xdesc/musiclist.zcd", kMusicList), Asset("xdesc/soundlist.zcd", kSoundList)});
        Logged([] { SFX_Init(0, 0.5f, 0.5f); });
    }
    void TearDown() override {
        SFX_ResetForTests();
        SimpleAudioEngine::end();
        SoundTest::TearDown();
    }
};

TEST_F(FallbackSoundEngineTest, MissingWmaFilesPlayNothingAndTheOpenALPlayerIsNeverStarted) {
    const std::string log = Logged([] {
        EXPECT_EQ(SFX_PlayMusic("mus_plain"), 1);
        scenegraph::CCDirector::sharedDirector()->runFrame(0.03f);
        EXPECT_EQ(SFX_PlaySound("sfx_objtaps"), 1);
    });
    EXPECT_EQ(log.find("openal"), std::string::npos) << log;
    EXPECT_EQ(log.find("Warning"), std::string::npos) << log;
    EXPECT_EQ(SFX_CurrentMusic(), nullptr);
    EXPECT_FALSE(SimpleAudioEngine::sharedEngine()->isBackgroundMusicPlaying());
    EXPECT_TRUE(OAL_Instances().empty());
}

TEST_F(FallbackSoundEngineTest, PlayableFilesUnderTheWmaNamePlayThroughTheFallback) {
    WriteFile("assets/music/b_loop.wma", WaveTone(Tone{2, 44100, 0.5, 440.0, 0.2}));
    WriteFile("assets/sound/tap.wma", WaveTone(Tone{1, 22050, 2.0, 880.0, 0.2}));
    SimpleAudioEngine* fallback = SimpleAudioEngine::sharedEngine();
    Logged([] {
        SFX_PlayMusic("mus_plain");
        scenegraph::CCDirector::sharedDirector()->runFrame(0.03f);
        SFX_PlaySound("sfx_objtaps");
    });
    EXPECT_EQ(fallback->backgroundMusicPath(), dir_.path() + "/assets/music/b_loop.wma");
    EXPECT_STREQ(SFX_CurrentMusic(), "mus_plain");
    EXPECT_EQ(fallback->playingEffectCount(), 1u);

    Logged([] { SFX_SetMusicEnabled(0); });
    EXPECT_EQ(SFX_CurrentMusic(), nullptr);
    Logged([] { SFX_SetMusicEnabled(1); });
    EXPECT_STREQ(SFX_CurrentMusic(), "mus_plain");
    Logged([] { SFX_SetSoundEnabled(0); });
    EXPECT_EQ(fallback->playingEffectCount(), 0u);
}

// The fallback has no queue: its ticker starts the loop part on the first tick at or after
// the intro's delay.
TEST_F(FallbackSoundEngineTest, TheTickerStartsTheLoopPartOnTheFirstTickAfterTheDelay) {
    static uint32_t now = 5000;
    SFX_SetClock([] { return now; });
    WriteFile("assets/music/a_intro.wma", WaveTone(Tone{1, 22050, 2.0, 440.0, 0.2}));
    WriteFile("assets/music/a_loop.wma", WaveTone(Tone{1, 22050, 1.0, 660.0, 0.2}));
    SimpleAudioEngine* fallback = SimpleAudioEngine::sharedEngine();
    SFX_PlayMusic("mus_intro");
    int elapsed = 0;  // ms since the request
    std::string path;
    while (elapsed < 3000) {
        now += 25;
        elapsed += 25;
        scenegraph::CCDirector::sharedDirector()->runFrame(0.025f);
        path = fallback->backgroundMusicPath();
        if (path.find("a_loop") != std::string::npos) break;
        EXPECT_NE(path.find("a_intro.wma"), std::string::npos) << elapsed << " " << path;
    }
    // the intro starts on the first tick; its delay (1300 ms) counts from there
    EXPECT_GE(elapsed, 25 + 1300);
    EXPECT_LE(elapsed, 25 + 1300 + 25);
    EXPECT_EQ(path, dir_.path() + "/assets/music/a_loop.wma");
    EXPECT_FALSE(SFX_Ticker()->pending);
}

TEST_F(SoundEngineTest, WithoutOpenALTheGameLogsOnceAndRunsSilently) {
    SFX_ResetForTests();
    SFX_SetClock(&Now);
    OAL_Shutdown();
    OAL_UseLoopback(0);
    OAL_SetLibraryName("libopenal-not-here.so.1");
    const std::string log = Logged([] {
        SFX_Init(1, 0.5f, 0.5f);
        EXPECT_EQ(SFX_PlayMusic("mus_intro"), 1);
        EXPECT_EQ(SFX_PlaySound("sfx_objtaps"), 1);
        SFX_SetMusicEnabled(0);
        SFX_SetSoundEnabled(0);
        SFX_SetMusicEnabled(1);
        SFX_SetSoundEnabled(1);
        SFX_PauseMusic();
        SFX_ResumeMusic();
    });
    const std::string line = "zorvane: ERROR! Can't load \"libopenal-not-here.so.1\".\n";
    const size_t first = log.find(line);
    EXPECT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(line, first + 1), std::string::npos) << log;
    EXPECT_EQ(log.find("-> openal"), std::string::npos) << log;
    EXPECT_EQ(SFX_CurrentMusic(), nullptr);
    EXPECT_EQ(Ticks(100).find("-> openal"), std::string::npos);  // nothing to stream
    EXPECT_FALSE(SFX_Ticker()->pending);
}
