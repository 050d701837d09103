// The OpenAL player: music and sound effects through OpenAL Soft, which is opened at run
// time ("libopenal.so.1") and reached only through entry points looked up by name. Each
// file is decoded whole the first time it is played and cached as PCM by its name key;
// each play request gets its own source and buffer (an instance), so sounds overlap freely.
// No streaming, no thread of ours: everything happens inside the calls, on the main thread.
//
// Without the library, a core entry point, a device or a context, the failure is logged
// once when the player starts and every later call does nothing.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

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

struct OAL_Instance {
    uint32_t buffer = 0;
    uint32_t bufferBytes = 0;  // PCM handed to the buffer
    uint32_t source = 0;
    uint32_t nameKey = 0;
    uint8_t flags = 0;
};
constexpr uint8_t kOalInstanceMusic = 1;
constexpr uint8_t kOalInstancePaused = 2;

struct OAL_Api;  // the looked-up entry points (oal_player.cpp)

class OALSoftPlayer {
public:
    // Loads the library, picks and opens the device from "OAL_Device", makes a context
    // current and places the listener, logging every step.
    explicit OALSoftPlayer(const char* libraryName);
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

private:
    bool LoadLibrary(const char* libraryName);
    void OpenDevice();
    void LookUpExtension();
    void PlaceListener();
    int ChooseFormat(int channelLayout) const;
    OAL_DecodedAudio DecodePath(const char* path) const;

    void* library_ = nullptr;
    std::unique_ptr<OAL_Api> api_;
    void* device_ = nullptr;   // ALCdevice*
    void* context_ = nullptr;  // ALCcontext*
    bool usable_ = false;
    std::map<uint32_t, OAL_DecodedAudio> cache_;
};

// The player, created (and the device opened) on the first call.
OALSoftPlayer* OAL_GetPlayer();

int OAL_PlaySound(const char* path);
void OAL_PlayMusic(const char* path, int loop);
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
