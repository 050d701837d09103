/*
 * Plays encoded tones through the OAL_ functions and judges the result by the captured log, the
 * table of instances, the state and gain reported for an instance and, in one test, the wave file
 * that was mixed. The fixture packs the tones into a container, and a test then starts the player,
 * mostly inside Logged so that start-up lines stay out of the text it examines later. The player
 * and its instance table are shared state, so a test that changes the library, driver or
 * configuration does so before the call that starts the player.
 */
#include "sound/oal_player.h"

#include <AL/al.h>
#include <gmock/gmock.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "data/app_config.h"
#include "data/zpk_container.h"
#include "sound_support.h"

using namespace sound_test;

namespace {

// Channels, sample rate, seconds, frequency in Hz and level, where 1.0 is full scale.
const Tone kShortTone{1, 22050, 0.25, 440.0, 0.25};
// Four seconds, so that a sound or music still plays when a test looks at its state several calls
// later.
const Tone kLongTone{2, 22050, 4.0, 440.0, 0.25};

class OpenALPlayerTest : public SoundTest {
protected:
    // The Ogg bytes under "sound/tone.wav" and "sound/upper.OGG" are the same as in
    // "sound/short.ogg", so a difference in behaviour can only come from the name.
    void SetUp() override {
        SoundTest::SetUp();
        const std::string shortOgg = EncodeTone(kShortTone);
        const std::string longOgg = EncodeTone(kLongTone);
        Pack({Asset("sound/short.ogg", shortOgg), Asset("sound/long.ogg", longOgg),
              Asset("music/long.ogg", longOgg), Asset("sound/tone.wav", shortOgg),
              Asset("sound/upper.OGG", shortOgg)});
    }
    // Starts the player inside Logged, which keeps the device lines out of the log a test captures
    // afterwards. Later calls return the running player.
    OALSoftPlayer* Player() {
        OALSoftPlayer* player = nullptr;
        Logged([&] { player = OAL_GetPlayer(); });
        return player;
    }
};

// Null once the player has released the instance, which is how the tests see a removal. The
// pointer leads into the player's own table, so it must not be kept across a call that may release
// instances.
const OAL_Instance* Instance(int playId) {
    const auto& instances = OAL_Instances();
    const auto found = instances.find(playId);
    return found == instances.end() ? nullptr : &found->second;
}

// Ids grow with each play, so the highest key is the newest instance. This is how a test learns
// the id of a music; it has to ask before anything else is played. Gives 0 for an empty table.
int LastPlayId() {
    const auto& instances = OAL_Instances();
    return instances.empty() ? 0 : instances.rbegin()->first;
}

}  // namespace

TEST(OALNameKey, FoldsCaseAndFollowsTheMultiplyXorRule) {
    EXPECT_EQ(OAL_NameKey(""), 0u);
    EXPECT_EQ(OAL_NameKey("a"), uint32_t('A'));
    // The key starts at 0 and is multiplied before each letter is mixed in. For "ab": 0x41 *
    // 0x01000193 = 0x41006653, and the exclusive or with 0x42 gives 0x41006611.
    EXPECT_EQ(OAL_NameKey("ab"), (uint32_t('A') * 16777619u) ^ uint32_t('B'));
    EXPECT_EQ(OAL_NameKey("sound/Tap.ogg"), OAL_NameKey("SOUND/TAP.OGG"));
    // Equal beginnings give equal products, so two names that differ only in the last letter,
    // beyond its case, cannot share a key.
    EXPECT_NE(OAL_NameKey("sound/tap.ogg"), OAL_NameKey("sound/tap.ogx"));
}

TEST_F(OpenALPlayerTest, DeviceChoiceFollowsTheConfiguration) {
    struct Case {
        const char* config;
        std::vector<const char*> lines;  // in this order
    } cases[] = {
        {"$OAL_Device: 0\n",
         {"zorvane: OAL Selected system default sound device...",
          "zorvane: OAL Defaul Device: ", "zorvane: OpenAL Created"}},
        {"$OAL_Device: true\n",
         {"zorvane: OAL Selected system default sound device...", "zorvane: OpenAL Created"}},
        {"$OAL_Device: 1\n",
         {"zorvane: AL_DEVICE #1 No Output", "zorvane: OAL Selected sound device #1.",
          "zorvane: OpenAL Created"}},
        {"$OAL_Device: 2\n",
         {"zorvane: AL_DEVICE #1 No Output",
          "zorvane: OAL Cant find specified device #2, will used default instead.",
          "zorvane: OAL Defaul Device: ", "zorvane: OpenAL Created"}},
        {"$OAL_Device: 7\n",
         {"zorvane: OAL Cant find specified device #7, will used default instead."}},
        {"$OAL_Device: no\n", {"zorvane: OAL Selected system default sound device..."}},
        {"$OAL_Device: \"x\"\n", {"zorvane: OAL Selected system default sound device..."}},
    };
    for (const Case& c : cases) {
        // The choice is made and logged only when a player starts, so the one from the previous
        // case has to go first.
        OAL_Shutdown();
        WriteFile("config.zcd", c.config);
        ResetAppConfigForTests();  // each case is a run of its own
        const std::string log = Logged([] { OAL_GetPlayer(); });
        // Each search begins where the last line was found, so lines that are all present but in
        // the wrong order fail too.
        size_t at = 0;
        for (const char* line : c.lines) {
            const size_t found = log.find(line, at);
            ASSERT_NE(found, std::string::npos) << c.config << "missing: " << line << "\n" << log;
            at = found;
        }
        EXPECT_TRUE(OAL_GetPlayer()->usable()) << c.config;
        // The text is 24 characters long with its line break, so this demands that it ends the
        // log. It also covers the cases that do not list the line.
        EXPECT_EQ(log.rfind("zorvane: OpenAL Created\n"), log.size() - 24) << log;
    }
}

// The file is loaded, then changed on disk before the player starts. The log must still show the
// choice made from the loaded values; "1.0" is not accepted as a device number and leads to the
// default.
TEST_F(OpenALPlayerTest, DeviceChoiceComesFromTheViewLoadedAtStartUp) {
    struct Case {
        const char* config;
        const char* line;
    } cases[] = {
        {"$OAL_Device: 1\n", "zorvane: OAL Selected sound device #1."},
        {"$OAL_Device: 1.0\n", "zorvane: OAL Selected system default sound device..."},
        {"$MusicVolume: 50.0\n", "zorvane: OAL Selected system default sound device..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.config);
        OAL_Shutdown();
        WriteFile("config.zcd", c.config);
        ResetAppConfigForTests();
        // What loading prints is captured and dropped here, so the log below holds only what the
        // player's start prints.
        testing::internal::CaptureStdout();
        ASSERT_TRUE(LoadAppConfig());
        testing::internal::GetCapturedStdout();
        // Edited after start-up: a device the list does not have. The player never sees it.
        WriteFile("config.zcd", "$OAL_Device: 7\n");
        const std::string log = Logged([] { OAL_GetPlayer(); });
        EXPECT_THAT(log, testing::HasSubstr(c.line));
        // Had the edited file been read, the complaint about the unknown device #7 would be here.
        EXPECT_THAT(log, testing::Not(testing::HasSubstr("#7")));
        EXPECT_THAT(log, testing::Not(testing::HasSubstr("config.zcd")));
        EXPECT_TRUE(OAL_GetPlayer()->usable());
    }
}

TEST_F(OpenALPlayerTest, WithoutTheLibraryTheFailureIsLoggedOnceAndEverythingIsSilent) {
    OAL_SetLibraryName("libopenal-not-here.so.1");
    // Starts at -1 so that the 0 expected below must come from the call.
    int played = -1;
    const std::string log = Logged([&] {
        OAL_SetMusicVolume(0.5f);
        OAL_SetSoundVolume(0.5f);
        played = OAL_PlaySound("sound/short.ogg");
        OAL_PlayMusic("music/long.ogg", 1);
        OAL_PauseMusic();
        OAL_ResumeMusic();
        OAL_StopMusic();
        OAL_StopSounds();
        OAL_ResumeSounds();
    });
    // The whole log is compared: nine calls, each of which needs the player, may leave only this
    // one line.
    EXPECT_EQ(log, "zorvane: ERROR! Can't load \"libopenal-not-here.so.1\".\n");
    EXPECT_EQ(played, 0);
    EXPECT_EQ(OAL_IsMusicPlaying(), 0);
    EXPECT_TRUE(OAL_Instances().empty());
    // A failed start still yields a player object; callers must ask usable() and not test for
    // null.
    EXPECT_FALSE(OAL_GetPlayer()->usable());
}

TEST_F(OpenALPlayerTest, ALibraryWithoutOpenALEntryPointsIsRefused) {
    // The C maths library loads without trouble but exports no OpenAL functions, so this reaches
    // the symbol lookup that a missing library never gets to.
    OAL_SetLibraryName("libm.so.6");
    const std::string log = Logged([] { EXPECT_EQ(OAL_PlaySound("sound/short.ogg"), 0); });
    EXPECT_NE(log.find("zorvane: ERROR! Can't find \"alGetError\" in \"libm.so.6\".\n"),
              std::string::npos)
        << log;
    EXPECT_FALSE(OAL_GetPlayer()->usable());
}

TEST_F(OpenALPlayerTest, QuickRepeatsGetTheirOwnInstancesWithConsecutiveIds) {
    Player();
    int first = 0, second = 0;
    const std::string log = Logged([&] {
        first = OAL_PlaySound("sound/short.ogg");
        second = OAL_PlaySound("sound/short.ogg");
    });
    ASSERT_GT(first, 0);
    EXPECT_EQ(second, first + 1);
    const OAL_Instance* a = Instance(first);
    const OAL_Instance* b = Instance(second);
    ASSERT_TRUE(a && b) << log;
    // Both plays come from the same file, yet neither the source nor the buffer is shared, so one
    // can be released without touching the other.
    EXPECT_NE(a->source, b->source);
    EXPECT_NE(a->buffer, b->buffer);
    EXPECT_EQ(OAL_InstanceState(first), AL_PLAYING);
    EXPECT_EQ(OAL_InstanceState(second), AL_PLAYING);
    char expected[80];
    // "%.4d" pads with zeros to four digits and never cuts: 7 becomes 0007, 12345 stays whole.
    std::snprintf(expected, sizeof expected, "-> openal: #%.4d Play SND - sound/short.ogg\n",
                  first);
    EXPECT_NE(log.find(expected), std::string::npos) << log;
    EXPECT_EQ(log.find("OpenAL Error"), std::string::npos) << log;
}

TEST_F(OpenALPlayerTest, PauseResumeAndStopActOnMusicOnly) {
    Player();
    Logged([] { OAL_PlayMusic("music/long.ogg", 1); });
    // Read before the sound below is played, since that takes a higher id.
    const int music = LastPlayId();
    int sound = 0;
    Logged([&] { sound = OAL_PlaySound("sound/long.ogg"); });
    EXPECT_EQ(OAL_IsMusicPlaying(), 1);

    OAL_PauseMusic();
    EXPECT_EQ(OAL_InstanceState(music), AL_PAUSED);
    EXPECT_EQ(OAL_InstanceState(sound), AL_PLAYING);
    // Paused counts as not playing here, although the instance is still held.
    EXPECT_EQ(OAL_IsMusicPlaying(), 0);
    // A paused music survives later play requests.
    Logged([] { OAL_PlaySound("sound/short.ogg"); });
    ASSERT_TRUE(Instance(music));
    EXPECT_TRUE(Instance(music)->flags & kOalInstancePaused);

    OAL_ResumeMusic();
    EXPECT_EQ(OAL_InstanceState(music), AL_PLAYING);
    EXPECT_FALSE(Instance(music)->flags & kOalInstancePaused);

    // Stopping from the paused state is the harder case: the paused flag has to be cleared along
    // with the change of state.
    OAL_PauseMusic();
    OAL_StopMusic();
    EXPECT_EQ(OAL_InstanceState(music), AL_STOPPED);
    EXPECT_FALSE(Instance(music)->flags & kOalInstancePaused);
    EXPECT_EQ(OAL_InstanceState(sound), AL_PLAYING);
    // The stopped music goes at the next update of the streams; the playing sound stays.
    OAL_UpdateMusic(0);
    EXPECT_FALSE(Instance(music));
    EXPECT_TRUE(Instance(sound));
}

TEST_F(OpenALPlayerTest, StoppingSoundsDropsTheirDecodedAudioAndMusicIsNeverDecodedWhole) {
    OALSoftPlayer* player = Player();
    Logged([] {
        OAL_PlaySound("sound/long.ogg");
        OAL_PlayMusic("music/long.ogg", 0);
    });
    const uint32_t soundKey = OAL_NameKey("sound/long.ogg");
    const uint32_t musicKey = OAL_NameKey("music/long.ogg");
    ASSERT_TRUE(player->IsCached(soundKey));
    ASSERT_TRUE(OAL_IsRegistered(soundKey));

    EXPECT_FALSE(player->IsCached(musicKey));  // streamed
    // Being registered and being cached are separate: a music is known by its key while its
    // decoded audio is never kept whole.
    EXPECT_TRUE(OAL_IsRegistered(musicKey));
    OAL_StopSounds();
    EXPECT_FALSE(player->IsCached(soundKey));
    EXPECT_FALSE(OAL_IsRegistered(soundKey));
    EXPECT_EQ(OAL_IsMusicPlaying(), 1);
    // Resuming does not restart stopped sounds; playing again decodes again.
    OAL_ResumeSounds();
    Logged([] { OAL_PlaySound("sound/long.ogg"); });
    EXPECT_TRUE(player->IsCached(soundKey));
    EXPECT_EQ(OAL_InstanceState(LastPlayId()), AL_PLAYING);
}

// Works because the cache is looked up by OAL_NameKey, which folds case, before any file is
// opened.
TEST_F(OpenALPlayerTest, UpperCasePathHitsTheCacheOfTheLowerCaseOne) {
    Player();
    Logged([] { OAL_PlaySound("sound/short.ogg"); });
    // Only the lower-case name exists; the upper-case one can only come from the cache.
    const std::string log = Logged([] { OAL_PlaySound("SOUND/SHORT.OGG"); });
    EXPECT_EQ(log.find("OpenAL Error"), std::string::npos) << log;
    EXPECT_EQ(OAL_InstanceState(LastPlayId()), AL_PLAYING);
}

TEST_F(OpenALPlayerTest, OnlyOggExtensionsAreDecoded) {
    OALSoftPlayer* player = Player();
    // Ogg Vorbis bytes under a ".wav" name: not decoded, nothing heard, the start complains.
    const std::string log = Logged([] { OAL_PlaySound("sound/tone.wav"); });
    EXPECT_FALSE(player->IsCached(OAL_NameKey("sound/tone.wav")));
    // A play that fails still gets an instance and an id, but with source 0.
    EXPECT_EQ(Instance(LastPlayId())->source, 0u);
    EXPECT_NE(log.find("zorvane: OpenAL Error - 40961 at cl742\n"
                       "zorvane: OpenAL Error - alSourcePlay of \"sound/tone.wav\" failed: no "
                       "decoded audio to play\n"),
              std::string::npos)
        << log;
    // The extension is compared without regard to case.
    Logged([] { OAL_PlaySound("sound/upper.OGG"); });
    EXPECT_EQ(OAL_InstanceState(LastPlayId()), AL_PLAYING);
}

TEST_F(OpenALPlayerTest, VolumesReachPlayingInstancesAndLaterOnes) {
    Player();
    int sound = 0;
    Logged([&] { sound = OAL_PlaySound("sound/long.ogg"); });
    EXPECT_FLOAT_EQ(OAL_InstanceGain(sound), 1.0f);
    OAL_SetSoundVolume(0.25f);
    OAL_SetMusicVolume(0.5f);
    // The music volume was changed after the sound volume and must not reach this instance.
    EXPECT_FLOAT_EQ(OAL_InstanceGain(sound), 0.25f);
    EXPECT_EQ(OAL_InstanceState(sound), AL_PLAYING);
    Logged([] { OAL_PlayMusic("music/long.ogg", 1); });
    // Started after the volume was set, so the gain has to be applied at the start as well as on a
    // change.
    EXPECT_FLOAT_EQ(OAL_InstanceGain(LastPlayId()), 0.5f);
    // Negative volumes are raised to 0.
    OAL_SetSoundVolume(-3.0f);
    EXPECT_FLOAT_EQ(OAL_GetSoundVolume(), 0.0f);
}

TEST_F(OpenALPlayerTest, FilesOutsideTheContainerAreReadFromDisk) {
    WriteFile("assets/sound/loose.ogg", EncodeTone(kShortTone));
    Player();
    const std::string log = Logged([] {
        OAL_PlaySound("sound/loose.ogg");
        // The same file asked for by its resolved path must play as well as by its resource name.
        OAL_PlaySound(ResolvePath("sound/loose.ogg").c_str());
        OAL_PlaySound("sound/missing.ogg");
    });
    const auto& instances = OAL_Instances();
    // The missing file has an entry too. The walk below follows the ids, and so the order of the
    // three plays.
    ASSERT_EQ(instances.size(), 3u);
    auto it = instances.begin();
    EXPECT_NE((it++)->second.source, 0u);
    EXPECT_NE((it++)->second.source, 0u);
    EXPECT_EQ(it->second.source, 0u);
    EXPECT_NE(log.find("zorvane: OpenAL Error - 40961 at cl742\n"), std::string::npos) << log;
}

TEST_F(OpenALPlayerTest, FinishedInstancesAreReleasedAtMost128PerPlay) {
    Player();
    Logged([] {
        // The tone lasts far longer than the loop takes. With a short one, early instances would
        // finish and be released by later plays, and the count of 200 would not hold.
        for (int i = 0; i < 200; ++i) OAL_PlaySound("sound/long.ogg");
    });
    ASSERT_EQ(OAL_Instances().size(), 200u);
    OAL_StopSounds();
    Logged([] { OAL_PlaySound("sound/missing.ogg"); });
    // 128 of the 200 stopped instances go and the new one is added: 73. The next play finds those
    // 73 finished, the one without a source among them, releases them all and adds itself, which
    // leaves 1.
    EXPECT_EQ(OAL_Instances().size(), 200u - 128u + 1u);
    Logged([] { OAL_PlaySound("sound/missing.ogg"); });
    EXPECT_EQ(OAL_Instances().size(), 1u);
}

TEST_F(OpenALPlayerTest, BadFilesAreLoggedAndSilent) {
    const std::string good = EncodeTone(kLongTone);
    Pack({Asset("sound/empty.ogg", ""), Asset("sound/text.ogg", "not an ogg stream at all"),
          Asset("sound/half.ogg", good.substr(0, good.size() / 2)),
          Asset("sound/headers.ogg", good.substr(0, 200)),
          Asset("sound/surround.ogg", EncodeTone(Tone{3, 22050, 0.1, 440.0, 0.2}))});
    Player();
    struct Case {
        const char* path;
        const char* logPart;
        bool heard;
    } cases[] = {
        {"sound/empty.ogg", "is empty", false},
        {"sound/text.ogg", "is not an Ogg Vorbis stream", false},
        {"sound/headers.ogg", "is not an Ogg Vorbis stream", false},
        {"sound/surround.ogg", "has 3 channels", false},
        {"sound/half.ogg", "", true},  // what was decoded before the cut plays
    };
    for (const Case& c : cases) {
        const std::string log = Logged([&] { OAL_PlaySound(c.path); });
        EXPECT_NE(log.find(c.logPart), std::string::npos) << c.path << "\n" << log;
        // Comparing two truth values checks both directions: refused files must stay silent and
        // the truncated one must be heard.
        EXPECT_EQ(OAL_InstanceState(LastPlayId()) == AL_PLAYING, c.heard) << c.path << log;
    }
}

TEST_F(OpenALPlayerTest, WaveDriverWritesWhatWasPlayed) {
    const std::string wavePath = dir_.path() + "/out.wav";
    // Has to come before Player(), because the output is chosen when the device is opened.
    UseOpenALDriver(wavePath);
    Player();
    Logged([] { OAL_PlaySound("sound/short.ogg"); });
    // The device runs in real time. 600 ms covers the 250 ms tone and the silence measured up to
    // 0.5 s after its start.
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    OAL_Shutdown();  // closes the device: the file is complete

    const WaveData wave = ReadWave(wavePath);
    ASSERT_EQ(wave.rate, 44100);
    ASSERT_EQ(wave.channels, 2);
    // All windows count from the first audible sample, as the device may write silence before it.
    const double start = FirstSound(wave);
    ASSERT_GE(start, 0.0);
    // 0.25 s of a 440 Hz tone at a quarter of full scale, panned to the centre.
    EXPECT_NEAR(ZeroCrossingsPerSecond(wave, start + 0.05, start + 0.2), 880.0, 30.0);
    // A sine of level 0.25 has an RMS of about 0.177. Half of that, 0.088, leaves room for the
    // loss from panning a mono source to the centre.
    EXPECT_GT(Rms(wave, start + 0.05, start + 0.2), 0.25 * 0.707 * 0.5);
    EXPECT_LT(Rms(wave, start + 0.35, start + 0.5), 0.002);
}

TEST_F(OpenALPlayerTest, LeavingTheProgramClosesTheDevice) {
    // Runs the statement in a newly started process instead of a bare fork, which would carry over
    // only the calling thread.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // OpenAL Soft complains on its way out about any device still open.
    EXPECT_EXIT(
        {
            Logged([] {
                // Both kinds of playback are left running on purpose. The exit code is 0 only
                // while the music really plays, so a player that failed to start cannot pass, and
                // std::exit still runs the clean-up of static objects.
                OAL_PlaySound("sound/long.ogg");
                OAL_PlayMusic("music/long.ogg", 1);
            });
            std::exit(OAL_IsMusicPlaying() == 1 ? 0 : 3);
        },
        testing::ExitedWithCode(0), testing::Not(testing::HasSubstr("not closed")));
}
