// The OpenAL player: music and sound effects through OpenAL Soft, which is opened at run
// time ("libopenal.so.1") and reached only through entry points looked up by name.
//
// Sounds: each file is decoded whole the first time it is played and cached as PCM by its
// name key; each play request gets its own source and buffer (an instance), so sounds
// overlap freely.
// Music: streamed from its compressed bytes in memory through a short queue of buffers on
// one source, refilled by OAL_UpdateMusic (the sound engine's ticker). An intro and its
// loop part share the queue, so the loop starts on the sample after the intro's last. A
// music being replaced fades out on its own source while the next one starts.
// No thread of ours: everything happens inside the calls, on the main thread.
//
// Without the library, a core entry point, a device or a context, the failure is logged
// once when the player starts and every later call does nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class MusicStream;

// OpenAL enumeration values the player uses (published values; the headers give the types).
constexpr int kAlShortSoft = 0x1402;
constexpr int kAlMonoSoft = 0x1500;
constexpr int kAlStereoSoft = 0x1501;

// At most this many finished instances are released per play request.
constexpr int kOalReleasePerPlay = 128;

// The case-folding name key: paths that differ only in letter case share it.
uint32_t OAL_NameKey(const char* path);

struct OAL_DecodedAudio {
    uint32_t nameKey = 0;
    uint32_t size = 0;          // bytes of PCM
    std::vector<uint8_t> data;  // 16-bit signed little-endian, channels interleaved
    int sampleType = kAlShortSoft;
    int channelLayout = kAlMonoSoft;
    int sampleRate = 0;
    int internalFormat = 0;
    uint32_t frames = 0;
};

// The music queue: this many buffers of a quarter of a second each. Two seconds queued
// outlast the longest stall of the game's main thread (building the largest level) with
// room to spare, and keep a music's decoded audio at two seconds whatever its length.
constexpr int kOalStreamBuffers = 8;
constexpr int kOalStreamBuffersPerSecond = 4;
// A new music starts with this many buffers queued (the request stays short); each update
// after that fills one more until the whole queue is in use.
constexpr int kOalStreamStartBuffers = 4;

struct OAL_Instance {
    uint32_t buffer = 0;
    uint32_t bufferBytes = 0;  // PCM handed to the buffer (or, streaming, to all its buffers)
    uint32_t source = 0;
    uint32_t nameKey = 0;
    uint8_t flags = 0;
    // Streaming music: the decoder, the queue's buffers and the bytes each one holds.
    std::shared_ptr<MusicStream> stream;
    std::vector<uint32_t> streamBuffers;
    std::vector<uint32_t> streamBufferBytes;
    std::vector<size_t> idleSlots;  // buffers not queued yet
    uint32_t fadeStart = 0;   // clock (ms) when the fade began
    uint32_t fadeLength = 0;  // ms
};
constexpr uint8_t kOalInstanceMusic = 1;
constexpr uint8_t kOalInstancePaused = 2;
constexpr uint8_t kOalInstanceFading = 4;

struct OAL_Api;  // the looked-up entry points (oal_player.cpp)

class OALSoftPlayer {
public:
    // Loads the library, picks and opens the device from "OAL_Device", makes a context
    // current and places the listener, logging every step.
    // A loopbackRate above 0 opens a loopback device of that rate instead (OAL_UseLoopback).
    explicit OALSoftPlayer(const char* libraryName, int loopbackRate = 0);
    OALSoftPlayer(const OALSoftPlayer&) = delete;
    OALSoftPlayer& operator=(const OALSoftPlayer&) = delete;
    // No context current, the context destroyed, the device closed, the library unloaded.
    ~OALSoftPlayer();

    // True when the library, every core entry point, the device and the context are there.
    bool usable() const { return usable_; }
    const OAL_Api* api() const { return api_.get(); }
    bool hasBufferSamples() const;

    // The decoded audio of a path, decoding it on the first request; null when the path
    // is not Ogg Vorbis (its extension) or holds no audio.
    const OAL_DecodedAudio* Decoded(const char* path);
    void DropDecoded(uint32_t nameKey) { cache_.erase(nameKey); }
    bool IsCached(uint32_t nameKey) const { return cache_.count(nameKey) != 0; }
    // Bytes of PCM the decoded cache holds.
    uint64_t DecodedBytes() const;
    // Mixes frames of a loopback device (stereo float); false on a real device.
    bool RenderLoopback(float* out, int frames) const;

private:
    bool LoadLibrary(const char* libraryName);
    void OpenDevice();
    void OpenLoopback(int rate);
    void LookUpExtension();
    void PlaceListener();
    int ChooseFormat(int channelLayout) const;
    OAL_DecodedAudio DecodePath(const char* path) const;

    void* library_ = nullptr;
    std::unique_ptr<OAL_Api> api_;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    bool usable_ = false;
    void* renderSamples_ = nullptr;  // alcRenderSamplesSOFT of a loopback device
    std::map<uint32_t, OAL_DecodedAudio> cache_;
};

// The player, created (and the device opened) on the first call.
OALSoftPlayer* OAL_GetPlayer();

int OAL_PlaySound(const char* path);
// Streams one file, over and over when loop is set.
void OAL_PlayMusic(const char* path, int loop);
// Streams an intro once and then its loop part over and over, on one source.
void OAL_PlayMusicParts(const char* introPath, const char* loopPath);
// Fades every music out over the given milliseconds of the clock `now` is read from
// (paused music, and a fade of 0 ms, stop at once); each is released when its fade ends.
void OAL_FadeOutMusic(uint32_t now, uint32_t milliseconds);
// The streaming work, run about every 25 ms: refills the queues, moves fades on, restarts a
// source whose queue ran dry (an underrun, logged) and releases music that has ended.
void OAL_UpdateMusic(uint32_t now);
// AL_PLAYING or AL_PAUSED for the newest music that is not fading out, 0 when none sounds.
int OAL_CurrentMusicState();
void OAL_StopMusic();
void OAL_PauseMusic();
void OAL_ResumeMusic();
int OAL_IsMusicPlaying();
void OAL_StopSounds();
void OAL_ResumeSounds();
void OAL_SetMusicVolume(float volume);
void OAL_SetSoundVolume(float volume);

// For the memory benchmark: bytes of decoded PCM kept by the player (0 before it exists) and
// bytes handed to OpenAL buffers that still exist.
uint64_t OAL_DecodedBytes();
uint64_t OAL_BufferBytes();

// A loopback device in place of a sound card for the next player start: nothing is heard,
// and OAL_RenderLoopback mixes what would be, stereo float at the given rate, on demand.
// A rate of 0 goes back to the real device.
void OAL_UseLoopback(int rate);
// Mixes the next frames of the loopback device into out (interleaved left, right); false
// when the player did not start on one.
bool OAL_RenderLoopback(float* out, int frames);

// What tests and tools look at: the instance table, the registry and the volumes.
const std::map<int, OAL_Instance>& OAL_Instances();
bool OAL_IsRegistered(uint32_t nameKey);
float OAL_GetMusicVolume();
float OAL_GetSoundVolume();
// The OpenAL state of an instance's source (AL_PLAYING, AL_PAUSED, ...), 0 without one.
int OAL_InstanceState(int playId);
// The AL_GAIN of an instance's source, -1 without one.
float OAL_InstanceGain(int playId);

// Ends the player and the sound manager now (releasing every instance), as at exit; the next
// call starts afresh. libraryName replaces "libopenal.so.1" for the next start.
void OAL_Shutdown();
void OAL_SetLibraryName(const char* libraryName);
