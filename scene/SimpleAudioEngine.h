// The engine's fallback audio: one background music and any number of effects, used when
// the OpenAL player is not. It plays uncompressed RIFF WAVE data through the system's audio
// output (platform/audio_device.h),
// whatever the file is called; a file that is missing or holds anything else plays nothing,
// silently, as the Windows media player did with a file it could not open.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class AudioDevice;
}

namespace scenegraph_audio {

class SimpleAudioEngine {
public:
    static SimpleAudioEngine* sharedEngine();
    // Stops everything, closes the audio device and forgets the shared instance.
    static void end();

    SimpleAudioEngine(const SimpleAudioEngine&) = delete;
    SimpleAudioEngine& operator=(const SimpleAudioEngine&) = delete;
    ~SimpleAudioEngine();

    // Background music: one at a time; a new one replaces the old.
    void preloadBackgroundMusic(const char* path);
    void playBackgroundMusic(const char* path, bool loop = false);
    void stopBackgroundMusic(bool releaseData = false);
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    void rewindBackgroundMusic();
    // True when a music was asked for and has not been stopped.
    bool willPlayBackgroundMusic() const;
    // True while the music is sounding: started, not paused, not run out.
    bool isBackgroundMusicPlaying() const;

    // Volumes 0.0 to 1.0 (other values are clamped).
    float getBackgroundMusicVolume() const { return m_musicVolume; }
    void setBackgroundMusicVolume(float volume);
    float getEffectsVolume() const { return m_effectsVolume; }
    void setEffectsVolume(float volume);

    // Effects: each play gets its own id; 0 when the file gives nothing to play.
    unsigned int playEffect(const char* path, bool loop = false);
    void pauseEffect(unsigned int soundId);
    void pauseAllEffects();
    void resumeEffect(unsigned int soundId);
    void resumeAllEffects();
    void stopEffect(unsigned int soundId);
    void stopAllEffects();
    void preloadEffect(const char* path);
    void unloadEffect(const char* path);

    // Effects still sounding (not paused, not run out).
    unsigned int playingEffectCount() const;
    // The path of the current background music ("" for none).
    std::string backgroundMusicPath() const;

private:
    struct Sound;  // decoded samples in the device's format
    struct Voice;

    SimpleAudioEngine();
    std::shared_ptr<const Sound> load(const char* path, bool keep);
    bool openDevice();
    static void mix(void* engine, int16_t* samples, size_t total);

    std::unique_ptr<platform::AudioDevice> m_device;
    bool m_deviceFailed = false;
    std::map<std::string, std::shared_ptr<const Sound>> m_sounds;  // preloaded and played
    std::unique_ptr<Voice> m_music;
    std::string m_musicPath;
    std::map<unsigned int, std::unique_ptr<Voice>> m_effects;
    unsigned int m_nextEffectId = 1;
    float m_musicVolume = 1.0f;
    float m_effectsVolume = 1.0f;
};

}  // namespace scenegraph_audio
