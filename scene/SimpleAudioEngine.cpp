// The fallback audio on the system's audio output. Sounds are converted once to the
// device's format (16-bit stereo, 44.1 kHz) and mixed by the output's callback; every change
// made on the main thread holds the device lock, so the callback never sees a voice
// half-changed.
#include "scene/SimpleAudioEngine.h"

#include <algorithm>
#include <cmath>

#include "platform/audio_device.h"
#include "platform/log.h"
#include "platform/os.h"

namespace scenegraph_audio {

namespace {

constexpr int kRate = 44100;
constexpr int kChannels = 2;

// A function-local static, built at first use, so sharedEngine() and end() work on the same
// pointer. After end() empties it, the next sharedEngine() call makes a new engine with default
// volumes and an empty sound table.
std::unique_ptr<SimpleAudioEngine>& SharedSlot() {
    static std::unique_ptr<SimpleAudioEngine> engine;
    return engine;
}

// Not-a-number and both infinities give 0, so a broken value mutes instead of playing at full
// volume; 1.7 becomes 1.0 and -0.2 becomes 0. The mixer relies on the result: a factor of at most
// 1 keeps each scaled sample within the 16-bit range.
float ClampVolume(float volume) {
    if (!std::isfinite(volume) || volume < 0.0f) return 0.0f;
    return std::min(volume, 1.0f);
}

}  // namespace

struct SimpleAudioEngine::Sound {
    std::vector<int16_t> samples;  // interleaved stereo
};

// One playing instance of a sound. Several voices can share the same samples, each with its own
// position. Once a voice hangs on the engine, the callback reads and changes it, so its fields are
// touched only under the device lock.
struct SimpleAudioEngine::Voice {
    std::shared_ptr<const Sound> sound;
    // Counts single samples, not stereo pairs: one second of sound moves it by 88200.
    size_t position = 0;  // next sample
    bool loop = false;
    bool paused = false;
    // Set by mix when a voice that does not loop runs out. Only a rewind clears it; resuming does
    // not.
    bool finished = false;

    bool sounding() const { return !paused && !finished; }
};

// Holds the device lock for a scope (nothing to hold before the device is open).
#define LOCK_DEVICE() platform::AudioDeviceLock lock_(m_device.get())

SimpleAudioEngine* SimpleAudioEngine::sharedEngine() {
    auto& slot = SharedSlot();
    if (!slot) slot.reset(new SimpleAudioEngine());
    return slot.get();
}

void SimpleAudioEngine::end() {
    SharedSlot().reset();
}

SimpleAudioEngine::SimpleAudioEngine() = default;

SimpleAudioEngine::~SimpleAudioEngine() {
    // Closing the device stops the callback before the voices go.
    m_device.reset();
}

// The device is opened by the first play that has a sound, not by a preload. A failure is
// remembered, so later plays give up at once and the warning is logged once per engine.
bool SimpleAudioEngine::openDevice() {
    if (m_device) return true;
    if (m_deviceFailed) return false;
    platform::AudioOpenFailure failure = platform::AudioOpenFailure::None;
    std::string reason;
    m_device = platform::AudioDevice::Open(kRate, kChannels, &mix, this, &failure, &reason);
    if (m_device) return true;
    if (failure == platform::AudioOpenFailure::NoAudio)
        LogPrint("zorvane: Warning: no audio for the fallback player (%s)", reason.c_str());
    else
        LogPrint("zorvane: Warning: no audio device for the fallback player (%s)", reason.c_str());
    m_deviceFailed = true;
    return false;
}

// Runs on the audio thread with the device lock held; mixes in slices on the stack, so
// the callback never allocates.
void SimpleAudioEngine::mix(void* userdata, int16_t* samples, size_t total) {
    auto* engine = static_cast<SimpleAudioEngine*>(userdata);
    constexpr size_t kSlice = 2048;
    // The sums are 32-bit so that overlapping voices can pass the 16-bit range before the final
    // clamp. The buffer has a fixed size, so a request for 5000 samples is mixed as 2048, 2048 and
    // 904.
    int32_t sum[kSlice];
    auto add = [&sum](Voice& voice, float volume, size_t count) {
        // The check for empty samples matters for loops: the wrap to position 0 below would
        // otherwise read a sample that does not exist.
        if (!voice.sounding() || !voice.sound || voice.sound->samples.empty()) return;
        const std::vector<int16_t>& source = voice.sound->samples;
        for (size_t i = 0; i < count; ++i) {
            // The wrap is tested before each read, so a loop shorter than a slice repeats several
            // times within it. A voice without a loop stops here and leaves the rest of the sums
            // to the other voices.
            if (voice.position >= source.size()) {
                if (!voice.loop) {
                    voice.finished = true;
                    return;
                }
                voice.position = 0;
            }
            sum[i] += int32_t(std::lround(source[voice.position++] * volume));
        }
        // A sound that ends exactly with the slice is marked now; otherwise it would count as
        // playing until the next slice.
        if (!voice.loop && voice.position >= source.size()) voice.finished = true;
    };
    for (size_t done = 0; done < total;) {
        const size_t count = std::min(kSlice, total - done);
        std::fill(sum, sum + count, 0);
        if (engine->m_music) add(*engine->m_music, engine->m_musicVolume, count);
        for (auto& effect : engine->m_effects) add(*effect.second, engine->m_effectsVolume, count);
        // Two voices at 30000 add up to 60000 and are written as 32767; a plain cast would wrap to
        // -5536, heard as a crack.
        for (size_t i = 0; i < count; ++i)
            samples[done + i] = int16_t(std::clamp<int32_t>(sum[i], INT16_MIN, INT16_MAX));
        done += count;
    }
}

// Gives the samples from the table, or decodes the file. Null means an empty path, no such file or
// a failed decode; failures are not stored, so the next call tries the file again. The key is the
// path as written, so two spellings of one file are decoded twice. The table needs no device lock
// because mix reaches samples only through its voices.
std::shared_ptr<const SimpleAudioEngine::Sound> SimpleAudioEngine::load(const char* path,
                                                                        bool keep) {
    if (!path || !*path) return nullptr;
    const auto cached = m_sounds.find(path);
    if (cached != m_sounds.end()) return cached->second;
    if (!platform::IsRegularFile(path)) return nullptr;  // as the media player: silence

    auto sound = std::make_shared<Sound>();
    std::string reason;
    if (!platform::DecodeWaveFile(path, kRate, kChannels, &sound->samples, &reason)) {
        LogPrint("zorvane: Warning: can't play \"%s\" (%s)", path, reason.c_str());
        return nullptr;
    }
    if (keep) m_sounds[path] = sound;
    return sound;
}

// --- background music

void SimpleAudioEngine::preloadBackgroundMusic(const char* path) {
    load(path, true);
}

void SimpleAudioEngine::playBackgroundMusic(const char* path, bool loop) {
    // The old music stops before the new file is tried, so a failed load or device leaves silence
    // and an empty music path.
    stopBackgroundMusic();
    std::shared_ptr<const Sound> sound = load(path, true);
    if (!sound || !openDevice()) return;
    auto voice = std::make_unique<Voice>();
    voice->sound = std::move(sound);
    voice->loop = loop;
    LOCK_DEVICE();
    m_music = std::move(voice);
    m_musicPath = path;
}

void SimpleAudioEngine::stopBackgroundMusic(bool releaseData) {
    // Declared outside the locked block so that the voice, and perhaps the last reference to its
    // samples, is freed after the lock is released and the callback is not kept waiting.
    std::unique_ptr<Voice> stopped;
    {
        LOCK_DEVICE();
        stopped = std::move(m_music);
    }
    // Must come before the path is cleared, as the path is the table's key. An effect playing the
    // same file keeps its samples.
    if (releaseData && !m_musicPath.empty()) m_sounds.erase(m_musicPath);
    m_musicPath.clear();
}

void SimpleAudioEngine::pauseBackgroundMusic() {
    LOCK_DEVICE();
    if (m_music) m_music->paused = true;
}

void SimpleAudioEngine::resumeBackgroundMusic() {
    LOCK_DEVICE();
    // Playback goes on from the kept position. Music that has run out stays silent until it is
    // rewound.
    if (m_music) m_music->paused = false;
}

void SimpleAudioEngine::rewindBackgroundMusic() {
    LOCK_DEVICE();
    if (!m_music) return;
    // The paused flag is left alone: paused music goes back to its start but waits for a resume.
    m_music->position = 0;
    m_music->finished = false;
}

bool SimpleAudioEngine::willPlayBackgroundMusic() const {
    // Needs no lock: the callback changes fields of the voice but never this pointer. The answer
    // stays true for music that is paused or has run out.
    return m_music != nullptr;
}

bool SimpleAudioEngine::isBackgroundMusicPlaying() const {
    LOCK_DEVICE();
    return m_music && m_music->sounding();
}

void SimpleAudioEngine::setBackgroundMusicVolume(float volume) {
    LOCK_DEVICE();
    m_musicVolume = ClampVolume(volume);
}

void SimpleAudioEngine::setEffectsVolume(float volume) {
    LOCK_DEVICE();
    m_effectsVolume = ClampVolume(volume);
}

// --- effects

unsigned int SimpleAudioEngine::playEffect(const char* path, bool loop) {
    std::shared_ptr<const Sound> sound = load(path, true);
    if (!sound || !openDevice()) return 0;
    auto voice = std::make_unique<Voice>();
    voice->sound = std::move(sound);
    voice->loop = loop;
    LOCK_DEVICE();
    // Effects that ran out are dropped here, so the table stays as small as what sounds.
    for (auto it = m_effects.begin(); it != m_effects.end();)
        it = it->second->finished ? m_effects.erase(it) : std::next(it);
    // Ids count up from 1. After the largest unsigned value the counter wraps to 0 and is moved on
    // to 1, because 0 tells the caller that nothing was started.
    const unsigned int id = m_nextEffectId++;
    if (m_nextEffectId == 0) m_nextEffectId = 1;
    m_effects[id] = std::move(voice);
    return id;
}

void SimpleAudioEngine::pauseEffect(unsigned int soundId) {
    LOCK_DEVICE();
    const auto found = m_effects.find(soundId);
    // An id that was stopped, or dropped after its effect ran out, is not found and the call does
    // nothing.
    if (found != m_effects.end()) found->second->paused = true;
}

void SimpleAudioEngine::pauseAllEffects() {
    LOCK_DEVICE();
    for (auto& effect : m_effects) effect.second->paused = true;
}

void SimpleAudioEngine::resumeEffect(unsigned int soundId) {
    LOCK_DEVICE();
    const auto found = m_effects.find(soundId);
    if (found != m_effects.end()) found->second->paused = false;
}

void SimpleAudioEngine::resumeAllEffects() {
    LOCK_DEVICE();
    for (auto& effect : m_effects) effect.second->paused = false;
}

void SimpleAudioEngine::stopEffect(unsigned int soundId) {
    LOCK_DEVICE();
    m_effects.erase(soundId);
}

void SimpleAudioEngine::stopAllEffects() {
    LOCK_DEVICE();
    m_effects.clear();
}

void SimpleAudioEngine::preloadEffect(const char* path) {
    load(path, true);
}

void SimpleAudioEngine::unloadEffect(const char* path) {
    if (path) m_sounds.erase(path);  // voices keep their own reference to the samples
}

unsigned int SimpleAudioEngine::playingEffectCount() const {
    LOCK_DEVICE();
    // Finished effects can stay in the table until the next playEffect, so the size of the table
    // would count too many.
    return unsigned(std::count_if(m_effects.begin(), m_effects.end(),
                                  [](const auto& effect) { return effect.second->sounding(); }));
}

std::string SimpleAudioEngine::backgroundMusicPath() const {
    return m_musicPath;
}

}  // namespace scenegraph_audio
