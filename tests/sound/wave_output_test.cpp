// The whole chain heard through OpenAL Soft's wave driver, in real time: a music with its
// intro and loop part, then two overlapping sounds, at their times and volumes.
#include <cmath>

#include "data/zpk_container.h"
#include "sound/oal_player.h"
#include "sound/sound_engine.h"
#include "sound_support.h"

using namespace sound_test;

namespace {

class WaveOutputTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        SFX_ResetForTests();
        wavePath_ = dir_.path() + "/out.wav";
        UseOpenALDriver(wavePath_);
    }
    void TearDown() override {
        SFX_ResetForTests();
        SoundTest::TearDown();
    }
    std::string wavePath_;
};

}  // namespace

TEST_F(WaveOutputTest, IntroLoopAndOverlappingSoundsAreHeardAtTheirTimesAndVolumes) {
    const double amplitude = 0.3;
    Pack({Asset("xdesc/musiclist.zcd", "[HightQuality]\n$mus_test: {\"intro\", 1200, \"loop\"}\n"),
          Asset("xdesc/soundlist.zcd", "[NormalQuality]\n$sfx_a: \"a\"\n$sfx_b: \"b\"\n"),
          Asset("music/intro.ogg", EncodeTone(Tone{1, 44100, 1.2, 441.0, amplitude})),
          Asset("music/loop.ogg", EncodeTone(Tone{1, 44100, 0.5, 882.0, amplitude})),
          Asset("sound/a.ogg", EncodeTone(Tone{1, 44100, 0.4, 1500.0, amplitude})),
          Asset("sound/b.ogg", EncodeTone(Tone{1, 44100, 0.4, 2300.0, amplitude}))});
    Logged([] {
        SFX_Init(1, 0.5f, 1.0f);
        SFX_PlayMusic("mus_test");
    });
    std::string log = Logged([] { RunFor(2000); });
    EXPECT_NE(log.find("Play MUS - music/loop.ogg"), std::string::npos) << log;
    SFX_PauseMusic();
    RunFor(300);  // a gap of silence before the sounds
    Logged([] { SFX_PlaySound("sfx_a"); });
    RunFor(150);
    Logged([] { SFX_PlaySound("sfx_b"); });
    RunFor(600);
    OAL_Shutdown();  // closes the device: the file is complete

    const WaveData wave = ReadWave(wavePath_);
    ASSERT_EQ(wave.rate, 44100);
    const double musicStart = FirstSound(wave);
    ASSERT_GE(musicStart, 0.0);
    const double t0 = musicStart;
    // Intro: 441 Hz, then the loop part at 882 Hz from the first tick after 1.2 s, looping
    // past the end of its 0.5 s file.
    EXPECT_NEAR(ZeroCrossingsPerSecond(wave, t0 + 0.1, t0 + 1.1), 882.0, 40.0);
    EXPECT_NEAR(ZeroCrossingsPerSecond(wave, t0 + 1.4, t0 + 1.9), 1764.0, 80.0);
    const double musicRms = Rms(wave, t0 + 0.1, t0 + 1.1);
    EXPECT_GT(musicRms, 0.02);
    EXPECT_LT(Rms(wave, t0 + 2.1, t0 + 2.2), 0.002);  // paused

    double soundStart = -1.0;
    for (double t = t0 + 2.1; t < t0 + 3.5; t += 0.001) {
        if (Rms(wave, t, t + 0.001) > 0.01) {
            soundStart = t;
            break;
        }
    }
    ASSERT_GT(soundStart, 0.0);
    const double single = Rms(wave, soundStart + 0.03, soundStart + 0.12);
    const double both = Rms(wave, soundStart + 0.2, soundStart + 0.38);
    // Music at half the volume of the sounds, all made at the same amplitude.
    EXPECT_NEAR(musicRms / single, 0.5, 0.08);
    // Two tones of different pitch together: their powers add.
    EXPECT_NEAR(both / single, std::sqrt(2.0), 0.2);
    EXPECT_NEAR(ZeroCrossingsPerSecond(wave, soundStart + 0.03, soundStart + 0.12), 3000.0, 100.0);
}
