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
    "$mus_intro: {\"a_intro\", 1500, \"a_loop\"}\n"
    "$mus_plain: {\"never_there\", 0, \"b_loop\"}\n"
    "$mus_other: {\"c_intro\", 2000, \"c_loop\"}\n"
    "$mus_twovalues: {\"a_intro\", 1500}\n"
    "$mus_wrongkinds: {\"a_intro\", \"1500\", \"a_loop\"}\n";
const char* kSoundList =
    "[NormalQuality]\n"
    "$sfx_objtaps: \"tap\"\n"
    "$sfx_array: {\"tap\", \"tap\"}\n";

uint32_t g_now = 0;
uint32_t Now() {
    return g_now;
}

class SoundEngineTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        SFX_ResetForTests();
        g_now = 0xFFFFF000u;  // near the wrap of the tick count
        SFX_SetClock(&Now);
        const std::string tone = EncodeTone(Tone{1, 22050, 3.0, 440.0, 0.2});
        Pack({Asset("xdesc/musiclist.zcd", kMusicList), Asset("xdesc/soundlist.zcd", kSoundList),
              Asset("music/a_intro.ogg", tone), Asset("music/a_loop.ogg", tone),
              Asset("music/b_loop.ogg", tone), Asset("music/c_intro.ogg", tone),
              Asset("music/c_loop.ogg", tone), Asset("sound/tap.ogg", tone)});
        Logged([] { SFX_Init(1, 0.5f, 1.0f); });
    }
    void TearDown() override {
        SFX_ResetForTests();
        SoundTest::TearDown();
    }
    // One frame of 25 ms on the director and on the clock.
    static std::string Frames(int count) {
        return Logged([count] {
            for (int i = 0; i < count; ++i) {
                g_now += 25;
                scenegraph::CCDirector::sharedDirector()->runFrame(0.025f);
            }
        });
    }
    // Milliseconds of frames until a line containing text is logged; -1 when it never is.
    static int FramesUntil(const std::string& text, int limitMs) {
        for (int elapsed = 25; elapsed <= limitMs; elapsed += 25) {
            if (Frames(1).find(text) != std::string::npos) return elapsed;
        }
        return -1;
    }
};

}  // namespace

TEST_F(SoundEngineTest, InitLogsOnceAndSetsThePlayersVolumes) {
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

TEST_F(SoundEngineTest, IntroPlaysOnceThenTheLoopStartsOnTheFirstTickAfterTheDelay) {
    std::string log = Logged([] { EXPECT_EQ(SFX_PlayMusic("mus_intro"), 1); });
    EXPECT_NE(log.find("Play MUS - music/a_intro.ogg"), std::string::npos) << log;
    const int intro = OAL_Instances().rbegin()->first;
    EXPECT_STREQ(SFX_CurrentMusic(), "mus_intro");
    ASSERT_TRUE(SFX_Ticker()->pending);

    const int loopAt = FramesUntil("Play MUS - music/a_loop.ogg", 3000);
    EXPECT_GE(loopAt, 1500);
    EXPECT_LE(loopAt, 1525 + 25);  // the first 25 ms tick at or after the delay
    EXPECT_FALSE(SFX_Ticker()->pending);
    EXPECT_FALSE(OAL_Instances().count(intro));  // the intro was stopped and released
    EXPECT_EQ(OAL_IsMusicPlaying(), 1);
    // The loop part plays on: no further music requests.
    EXPECT_EQ(Frames(80).find("Play MUS"), std::string::npos);
}

TEST_F(SoundEngineTest, TheLoopPartIsDecodedWhileTheIntroSoundsNotWhenItIsDue) {
    const uint32_t loopKey = OAL_NameKey("music/a_loop.ogg");
    ASSERT_FALSE(OAL_GetPlayer()->IsCached(loopKey));
    Logged([] { SFX_PlayMusic("mus_intro"); });
    // Not in the request: the frame of the screen that starts the music is not held back.
    EXPECT_FALSE(OAL_GetPlayer()->IsCached(loopKey));
    Frames(44);  // past the ticker's first tick (one second after it started), before the loop
    EXPECT_TRUE(OAL_GetPlayer()->IsCached(loopKey));
    EXPECT_FALSE(OAL_IsRegistered(loopKey));  // decoded ahead, not yet played
}

TEST_F(SoundEngineTest, DelayZeroStartsTheLoopAtOnceWithoutTouchingTheIntro) {
    const std::string log = Logged([] { SFX_PlayMusic("mus_plain"); });
    EXPECT_NE(log.find("Play MUS - music/b_loop.ogg"), std::string::npos) << log;
    EXPECT_EQ(log.find("never_there"), std::string::npos) << log;
    EXPECT_EQ(log.find("OpenAL Error"), std::string::npos) << log;
    EXPECT_FALSE(SFX_Ticker()->pending);
}

TEST_F(SoundEngineTest, ANewMusicCancelsThePendingLoopOfTheFirst) {
    Logged([] { SFX_PlayMusic("mus_intro"); });
    Frames(20);
    Logged([] { SFX_PlayMusic("mus_plain"); });
    const std::string log = Frames(120);
    EXPECT_EQ(log.find("a_loop"), std::string::npos) << log;
    EXPECT_STREQ(SFX_CurrentMusic(), "mus_plain");
    // A second intro restarts the ticker's count from its own start.
    Logged([] { SFX_PlayMusic("mus_other"); });
    EXPECT_GE(FramesUntil("Play MUS - music/c_loop.ogg", 3000), 2000);
}

TEST_F(SoundEngineTest, UnusableEntriesFallBackToAFileOfTheName) {
    struct Case {
        const char* name;
    } cases[] = {{"mus_missing"}, {"mus_twovalues"}, {"mus_wrongkinds"}};
    for (const Case& c : cases) {
        const std::string log = Logged([&] { SFX_PlayMusic(c.name); });
        const std::string expected = std::string("zorvane: Can't find \"") + c.name +
                                     "\" entry in musiclist.zcd, will try to use file instead\n";
        EXPECT_NE(log.find(expected), std::string::npos) << log;
        EXPECT_NE(log.find(std::string("Play MUS - music/") + c.name + ".ogg"), std::string::npos)
            << log;
    }
    // A loose file of that name is found through the resource folder.
    WriteFile("assets/music/mus_loose.ogg", EncodeTone(Tone{1, 22050, 1.0, 440.0, 0.2}));
    const std::string log = Logged([] { SFX_PlayMusic("mus_loose"); });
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

    SFX_PauseMusic();
    EXPECT_EQ(SFX_CurrentMusic(), nullptr);
    SFX_ResumeMusic();
    EXPECT_STREQ(SFX_CurrentMusic(), "mus_intro");
}

TEST_F(SoundEngineTest, SoundSwitchStopsSoundsForGood) {
    Logged([] {
        SFX_PlayMusic("mus_plain");
        SFX_PlaySound("sfx_objtaps");
    });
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

TEST_F(SoundEngineTest, WithoutOpenALTheGameLogsOnceAndRunsSilently) {
    SFX_ResetForTests();
    SFX_SetClock(&Now);
    OAL_Shutdown();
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
    Frames(100);  // the ticker comes due and finds nothing to play
    EXPECT_FALSE(SFX_Ticker()->pending);
}
