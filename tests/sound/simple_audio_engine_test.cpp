/*
 * Exercises the SDL audio engine with small files written to a scratch directory, through one
 * background music and any number of effects known by id. The fixture ends the shared engine
 * before and after each test, so no music, effect or volume carries over. The checks rely on the
 * engine's own queries, and on the log where a file cannot be played.
 */
#include <chrono>
#include <cstdlib>
#include <thread>

#include "scene/SimpleAudioEngine.h"
#include "sound_support.h"

using namespace sound_test;
using scenegraph_audio::SimpleAudioEngine;

namespace {

class FallbackAudioTest : public testing::Test {
protected:
    void SetUp() override {
        // SDL's dummy driver needs no sound card. It must be set before the engine opens its audio
        // device.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        SimpleAudioEngine::end();
        // The files carry WAV data under a ".wma" name, so what plays is decided by the content
        // and not by the extension.
        WriteFile("music.wma", WaveTone(Tone{2, 44100, 0.3, 440.0, 0.2}));
        WriteFile("effect.wma", WaveTone(Tone{1, 22050, 2.0, 880.0, 0.2}));
        WriteFile("ogg.wma", "OggS and then nothing a WAV reader understands");
        engine_ = SimpleAudioEngine::sharedEngine();
    }
    void TearDown() override { SimpleAudioEngine::end(); }

    // Members outlive TearDown, so the engine is ended before the directory with its files goes.
    ScopedWorkingDir dir_;
    // Borrowed from the shared engine and no longer valid after end().
    SimpleAudioEngine* engine_ = nullptr;
};

}  // namespace

TEST_F(FallbackAudioTest, MissingOrUnreadableFilesPlayNothing) {
    // A missing file is passed over without a word, while one that exists but cannot be read, as
    // below, leaves a warning. In both cases an effect id of 0 means nothing was started.
    EXPECT_EQ(Logged([this] { engine_->playBackgroundMusic("missing.wma", true); }), "");
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    EXPECT_FALSE(engine_->willPlayBackgroundMusic());
    EXPECT_EQ(engine_->playEffect("missing.wma"), 0u);
    EXPECT_EQ(engine_->playEffect(nullptr), 0u);
    const std::string log = Logged([this] { EXPECT_EQ(engine_->playEffect("ogg.wma"), 0u); });
    EXPECT_NE(log.find("zorvane: Warning: can't play \"ogg.wma\""), std::string::npos) << log;
    // Nothing to act on: the controls are harmless.
    engine_->pauseBackgroundMusic();
    engine_->resumeBackgroundMusic();
    engine_->stopBackgroundMusic(true);
    engine_->resumeAllEffects();
    engine_->stopAllEffects();
    EXPECT_EQ(engine_->playingEffectCount(), 0u);
}

TEST_F(FallbackAudioTest, BackgroundMusicPausesResumesAndRunsOut) {
    engine_->playBackgroundMusic("music.wma", false);
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    EXPECT_EQ(engine_->backgroundMusicPath(), "music.wma");
    engine_->pauseBackgroundMusic();
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    // Tells a paused music from none at all: it is still loaded and can go on.
    EXPECT_TRUE(engine_->willPlayBackgroundMusic());
    engine_->resumeBackgroundMusic();
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    // 0.3 s without looping: SDL's dummy device consumes it in real time.
    for (int i = 0; i < 200 && engine_->isBackgroundMusicPlaying(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    // The wait gives up after 200 rounds of 10 ms, about 2 s, so a music that never ends fails
    // here instead of hanging.
    EXPECT_FALSE(engine_->isBackgroundMusicPlaying());
    // A music that has run out is still loaded, so rewinding starts it again; after a stop the
    // path is forgotten.
    engine_->rewindBackgroundMusic();
    EXPECT_TRUE(engine_->isBackgroundMusicPlaying());
    engine_->stopBackgroundMusic();
    EXPECT_FALSE(engine_->willPlayBackgroundMusic());
    EXPECT_EQ(engine_->backgroundMusicPath(), "");
}

TEST_F(FallbackAudioTest, EffectsHaveTheirOwnIdsAndStopTogether) {
    engine_->preloadEffect("effect.wma");
    const unsigned first = engine_->playEffect("effect.wma");
    const unsigned second = engine_->playEffect("effect.wma", true);
    EXPECT_NE(first, 0u);
    EXPECT_NE(second, first);
    EXPECT_EQ(engine_->playingEffectCount(), 2u);
    engine_->pauseEffect(first);
    // Only sounding effects are counted: a paused one drops out but keeps its id and returns on
    // resume.
    EXPECT_EQ(engine_->playingEffectCount(), 1u);
    engine_->resumeAllEffects();
    EXPECT_EQ(engine_->playingEffectCount(), 2u);
    // Must end the looping effect alone; the first, two seconds long, is still running.
    engine_->stopEffect(second);
    EXPECT_EQ(engine_->playingEffectCount(), 1u);
    engine_->stopAllEffects();
    EXPECT_EQ(engine_->playingEffectCount(), 0u);
    engine_->resumeAllEffects();  // stopped effects do not come back
    EXPECT_EQ(engine_->playingEffectCount(), 0u);
}

TEST_F(FallbackAudioTest, VolumesAreClamped) {
    // Values are held to the range 0 to 1: 1.5 becomes 1 and -2 becomes 0.
    engine_->setBackgroundMusicVolume(1.5f);
    engine_->setEffectsVolume(-2.0f);
    EXPECT_FLOAT_EQ(engine_->getBackgroundMusicVolume(), 1.0f);
    EXPECT_FLOAT_EQ(engine_->getEffectsVolume(), 0.0f);
}
