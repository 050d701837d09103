/*
 * Plays sounds and music through an OpenAL library loaded at run time. A sound is decoded whole,
 * cached by name key and copied into a buffer of its own; music is decoded piece by piece into a
 * ring of queued buffers, which OAL_UpdateMusic must be called regularly to refill. Both end up as
 * instances in one map keyed by play id, with volumes and counters beside it in a lazily made
 * manager. Finished sounds are released by a later play, finished or faded streams by the update.
 * The library name and loopback rate count only when the player is created.
 */
#include "sound/oal_player.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "data/app_config.h"
#include "data/app_config_keys.h"
#include "data/zpk_container.h"
#include "platform/log.h"
#include "platform/os.h"
#include "sound/music_stream.h"
#include "sound/ogg_decoder.h"

// Every core entry point the player calls, with its type; looked up by these names.
#define OAL_CORE_ENTRY_POINTS(X)                        \
    X(alGetError, LPALGETERROR)                         \
    X(alcGetString, LPALCGETSTRING)                     \
    X(alcOpenDevice, LPALCOPENDEVICE)                   \
    X(alcCloseDevice, LPALCCLOSEDEVICE)                 \
    X(alcCreateContext, LPALCCREATECONTEXT)             \
    X(alcDestroyContext, LPALCDESTROYCONTEXT)           \
    X(alcMakeContextCurrent, LPALCMAKECONTEXTCURRENT)   \
    X(alcGetCurrentContext, LPALCGETCURRENTCONTEXT)     \
    X(alcGetContextsDevice, LPALCGETCONTEXTSDEVICE)     \
    X(alIsExtensionPresent, LPALISEXTENSIONPRESENT)     \
    X(alGetProcAddress, LPALGETPROCADDRESS)             \
    X(alGetEnumValue, LPALGETENUMVALUE)                 \
    X(alGenSources, LPALGENSOURCES)                     \
    X(alDeleteSources, LPALDELETESOURCES)               \
    X(alGenBuffers, LPALGENBUFFERS)                     \
    X(alDeleteBuffers, LPALDELETEBUFFERS)               \
    X(alSourceQueueBuffers, LPALSOURCEQUEUEBUFFERS)     \
    X(alSourceUnqueueBuffers, LPALSOURCEUNQUEUEBUFFERS) \
    X(alSourcei, LPALSOURCEI)                           \
    X(alSource3i, LPALSOURCE3I)                         \
    X(alSourceiv, LPALSOURCEIV)                         \
    X(alSourcef, LPALSOURCEF)                           \
    X(alSource3f, LPALSOURCE3F)                         \
    X(alSourcefv, LPALSOURCEFV)                         \
    X(alGetSourcei, LPALGETSOURCEI)                     \
    X(alGetSource3i, LPALGETSOURCE3I)                   \
    X(alGetSourceiv, LPALGETSOURCEIV)                   \
    X(alGetSourcef, LPALGETSOURCEF)                     \
    X(alGetSource3f, LPALGETSOURCE3F)                   \
    X(alGetSourcefv, LPALGETSOURCEFV)                   \
    X(alListenerfv, LPALLISTENERFV)                     \
    X(alDopplerFactor, LPALDOPPLERFACTOR)               \
    X(alDopplerVelocity, LPALDOPPLERVELOCITY)           \
    X(alBufferData, LPALBUFFERDATA)                     \
    X(alSourcePlay, LPALSOURCEPLAY)                     \
    X(alSourceStop, LPALSOURCESTOP)                     \
    X(alSourcePause, LPALSOURCEPAUSE)                   \
    X(alSourceRewind, LPALSOURCEREWIND)

// Filled by LoadLibrary. After a load the core pointers are either all set or all null, so callers
// test the player's usable() and not single functions.
struct OAL_Api {
#define OAL_DECLARE(name, type) type name = nullptr;
    OAL_CORE_ENTRY_POINTS(OAL_DECLARE)
#undef OAL_DECLARE
    // AL_SOFT_buffer_samples: optional, absent from current OpenAL Soft.
    LPALBUFFERSAMPLESSOFT alBufferSamplesSOFT = nullptr;
    LPALISBUFFERFORMATSUPPORTEDSOFT alIsBufferFormatSupportedSOFT = nullptr;
};

namespace {

constexpr const char* kDefaultLibrary = "libopenal.so.1";
// The code the start of an instance reports its OpenAL error with.
constexpr int kStartErrorMark = 742;

// The sound manager: volumes, play ids, instances and the paths played so far.
struct SoundManager {
    float soundVolume = 1.0f;
    float musicVolume = 1.0f;
    uint32_t playCounter = 0;
    std::map<int, OAL_Instance> instances;
    std::map<uint32_t, std::string> registry;
};

// Process-wide sound state. Destroyed at exit: instances first, then the player's teardown,
// so OpenAL never finds a device left open.
struct OalState {
    // Read when the player is created; a later change waits until OAL_Shutdown has dropped that
    // player.
    std::string libraryName = kDefaultLibrary;
    int loopbackRate = 0;  // OAL_UseLoopback
    std::unique_ptr<SoundManager> manager;
    std::unique_ptr<OALSoftPlayer> player;
    ~OalState() { Shutdown(); }
    void Shutdown();
};

// Bytes now held in OpenAL buffers: raised with each upload and lowered by the same count when a
// buffer is refilled or its instance deleted.
uint64_t g_bufferBytes = 0;  // OAL_BufferBytes

OalState& State() {
    static OalState state;
    return state;
}

SoundManager& Manager() {
    OalState& state = State();
    // Made on first use and independent of the player, so volumes and registered names work even
    // when no library could be loaded.
    if (!state.manager) state.manager = std::make_unique<SoundManager>();
    return *state.manager;
}

// The entry points when the player started and is usable, else null: every OpenAL call goes
// through this, so nothing ever calls through a missing function.
const OAL_Api* UsableApi() {
    // Looks at the player without creating it, so stopping or pausing before the first play does
    // not open a device.
    const OALSoftPlayer* player = State().player.get();
    return player && player->usable() ? player->api() : nullptr;
}

float ClampVolume(float volume) {
    // NaN and both infinities become silence; 1.5 becomes 1.
    if (!std::isfinite(volume) || volume < 0.0f) return 0.0f;
    return volume > 1.0f ? 1.0f : volume;
}

bool IsMusic(const OAL_Instance& instance) {
    return instance.flags & kOalInstanceMusic;
}
bool IsPaused(const OAL_Instance& instance) {
    return instance.flags & kOalInstancePaused;
}

int SourceState(const OAL_Api& al, ALuint source) {
    // 0 equals no OpenAL state, so an instance without a source counts as not playing.
    if (!source) return 0;
    ALint state = 0;
    al.alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

// The source goes before the buffers because OpenAL refuses to delete a buffer that a source still
// holds. The map entry stays; the caller must erase it.
void DeleteInstance(const OAL_Api& al, const OAL_Instance& instance) {
    if (instance.source) {
        al.alSourceStop(instance.source);
        al.alSourcei(instance.source, AL_BUFFER, 0);
        al.alDeleteSources(1, &instance.source);
    }
    if (instance.buffer) al.alDeleteBuffers(1, &instance.buffer);
    if (!instance.streamBuffers.empty())
        al.alDeleteBuffers(ALsizei(instance.streamBuffers.size()), instance.streamBuffers.data());
    g_bufferBytes -= instance.bufferBytes;
}

void OalState::Shutdown() {
    // Sources and buffers are deleted while the context still exists; resetting the player then
    // closes the device and unloads the library. With both pointers null a second call does
    // nothing, and the next play starts afresh with ids from 1 and both volumes at 1.0.
    if (manager && player && player->usable()) {
        for (const auto& entry : manager->instances) DeleteInstance(*player->api(), entry.second);
    }
    manager.reset();
    player.reset();
}

// Instances that finished (not playing and not held by a pause), a bounded number per call.
void ReleaseFinished(const OAL_Api& al, SoundManager& manager) {
    // Counts releases, not entries looked at; what exceeds the limit waits for a later play.
    int released = 0;
    for (auto it = manager.instances.begin();
         it != manager.instances.end() && released < kOalReleasePerPlay;) {
        const OAL_Instance& instance = it->second;
        // A stream may stop for want of buffers and be restarted: OAL_UpdateMusic ends it.
        if (!instance.stream && !IsPaused(instance) &&
            SourceState(al, instance.source) != AL_PLAYING) {
            DeleteInstance(al, instance);
            // The reference into the entry dies here, so DeleteInstance has to come first.
            it = manager.instances.erase(it);
            ++released;
        } else {
            ++it;
        }
    }
}

bool HasOggExtension(const char* path) {
    const char* slash = std::strrchr(path, '/');
    const char* backslash = std::strrchr(path, '\\');
    // Whichever separator comes last starts the name, so the dot in "a.b/tune" is no extension.
    const char* name = slash > backslash ? slash + 1 : backslash ? backslash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    return dot && strcasecmp(dot + 1, "ogg") == 0;
}

bool IsAbsolutePath(const char* path) {
    // An empty path counts as absolute and is not joined to the data folder. A colon in second
    // place marks a drive letter; path[1] is read only after path[0] is known not to be the
    // terminator.
    return path[0] == '\0' || path[0] == '/' || (path[1] == ':');
}

// The device from "OAL_Device": 0 for the system's default, n for the n-th listed device.
int ReadDeviceNumber() {
    return ReadOpenALDeviceIndex(AppConfig());
}

void StartInstance(const OAL_Api& al, const OAL_Instance& instance, const char* path) {
    al.alGetError();  // earlier calls must not be blamed on this start
    // Rewinding and detaching come first: OpenAL rejects a change of AL_BUFFER on a playing or
    // paused source, and setting it to 0 empties the queue. With source 0 these calls leave an
    // error behind, so a play without decoded audio ends in the log lines below.
    al.alSourceRewind(instance.source);
    al.alSourcei(instance.source, AL_BUFFER, 0);
    al.alSourceQueueBuffers(instance.source, 1, &instance.buffer);
    al.alSourcePlay(instance.source);
    const ALenum error = al.alGetError();
    if (error != AL_NO_ERROR) {
        LogPrint("zorvane: OpenAL Error - %d at cl%d", error, kStartErrorMark);
        // Which play failed, and the likely reason: a file with nothing to play has no source.
        LogPrint("zorvane: OpenAL Error - alSourcePlay of \"%s\" failed: %s", path,
                 instance.source ? "the library refused it" : "no decoded audio to play");
    }
}

// An instance playing the decoded audio: its own buffer and a source just in front of the
// listener, unaffected by distance.
OAL_Instance CreateInstance(const OALSoftPlayer& player, const OAL_DecodedAudio& audio) {
    const OAL_Api& al = *player.api();
    OAL_Instance instance;
    instance.nameKey = audio.nameKey;
    al.alGenBuffers(1, &instance.buffer);
    al.alGenSources(1, &instance.source);
    // One unit ahead of a listener who looks along -z. The position is relative to the listener
    // and the rolloff is 0, so distance takes nothing off the gain.
    al.alSource3f(instance.source, AL_POSITION, 0.0f, 0.0f, -1.0f);
    al.alSourcei(instance.source, AL_SOURCE_RELATIVE, AL_TRUE);
    al.alSourcef(instance.source, AL_ROLLOFF_FACTOR, 0.0f);
    // The extension takes its length in sample frames, alBufferData in bytes: 1000 stereo 16-bit
    // frames are 1000 for the first and 4000 for the second.
    if (player.hasBufferSamples()) {
        al.alBufferSamplesSOFT(instance.buffer, audio.sampleRate, audio.internalFormat,
                               ALsizei(audio.frames), audio.channelLayout, audio.sampleType,
                               audio.data.data());
    } else {
        // Without AL_SOFT_buffer_samples the 16-bit PCM goes in as it is.
        const ALenum format =
            audio.channelLayout == kAlMonoSoft ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
        al.alBufferData(instance.buffer, format, audio.data.data(), ALsizei(audio.size),
                        audio.sampleRate);
    }
    // Kept with the instance so that DeleteInstance takes off exactly what is added here.
    instance.bufferBytes = audio.size;
    g_bufferBytes += audio.size;
    return instance;
}

// Returns the play id, or 0 when there is no path or no usable player. A file that does not decode
// still gets an id and an instance without a source, which a later play releases.
int Play(const char* path, bool music, int loop) {
    if (!path || !*path) return 0;
    OALSoftPlayer* player = OAL_GetPlayer();
    if (!player->usable()) return 0;
    const OAL_Api& al = *player->api();
    SoundManager& manager = Manager();
    // Finished instances go first, which frees their sources before a new one is asked for.
    ReleaseFinished(al, manager);

    const uint32_t key = OAL_NameKey(path);
    // emplace keeps the path first seen under a key; a repeat with other letter case changes
    // nothing.
    manager.registry.emplace(key, path);
    const OAL_DecodedAudio* audio = player->Decoded(path);

    // Counted up before use, so the first id is 1 and 0 stays free to mean failure.
    const int playId = int(++manager.playCounter);
    OAL_Instance instance;
    instance.nameKey = key;
    if (audio && !audio->data.empty()) instance = CreateInstance(*player, *audio);
    // Set after CreateInstance, whose result replaces the whole instance, flags included.
    instance.flags = music ? kOalInstanceMusic : 0;
    if (instance.source) {
        // Only the low byte of loop counts, so 256 does not loop. Sounds never do.
        al.alSourcei(instance.source, AL_LOOPING, music && (loop & 0xFF) ? AL_TRUE : AL_FALSE);
        al.alSourcef(instance.source, AL_GAIN, music ? manager.musicVolume : manager.soundVolume);
    }
    manager.instances[playId] = instance;
    LogPrint("-> openal: #%.4d Play %s - %s", playId, music ? "MUS" : "SND", path);
    StartInstance(al, instance, path);
    return playId;
}

// --- streaming music

constexpr int kStreamFormatError = 743;  // marks the error of a stream's start

// The whole file of a music part: from the container, else from the file itself.
bool ReadWholeFile(const char* path, std::vector<uint8_t>* out) {
    out->clear();
    // The container wins over a file of the same name on disk.
    if (ZPK_AssetExists(path, 1)) {
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> bytes(ZPK_ReadAsset(path, &length, 1));
        if (!bytes) return false;
        out->assign(bytes.get(), bytes.get() + length);
        return true;
    }
    const std::string file =
        IsAbsolutePath(path) ? std::string(path) : JoinAssetPath(ResolvePath(""), path);
    // fopen on Linux opens a folder for reading and lets just the reads fail, hence the test for a
    // regular file. A null handle is never passed to fclose.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(
        platform::IsRegularFile(file) ? std::fopen(file.c_str(), "rb") : nullptr, &std::fclose);
    if (!in) {
        LogPrint("zorvane: Error: can't open sound file \"%s\"", file.c_str());
        return false;
    }
    uint8_t chunk[65536];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, in.get())) > 0;)
        out->insert(out->end(), chunk, chunk + got);
    return true;
}

size_t StreamBufferFrames(const MusicStream& stream) {
    // The division drops the remainder: at 44100 Hz, 10 buffers a second would hold 4410 frames
    // each.
    return size_t(stream.rate() / kOalStreamBuffersPerSecond);
}

// Decodes the next piece of the stream into a buffer and queues it; the parts that begin in
// it are logged as they are queued. False when the stream has nothing more.
bool QueueNext(const OAL_Api& al, SoundManager& manager, OAL_Instance& instance, size_t slot,
               const char* firstLine) {
    MusicStream& stream = *instance.stream;
    std::vector<int16_t> pcm(StreamBufferFrames(stream) * size_t(stream.channels()));
    std::vector<size_t> started;
    // One read can cross from the intro into the loop part, so a buffer may hold the end of one
    // and the start of the other, and started may name several parts.
    const size_t frames = stream.Read(pcm.data(), StreamBufferFrames(stream), &started);
    for (size_t part : started) {
        // the request itself was logged with its own play id
        if (firstLine && part == 0) continue;
        // This number is taken for the log line alone; no instance is stored under it. The next
        // play gets the one after it.
        LogPrint("-> openal: #%.4d Play MUS - %s", int(++manager.playCounter),
                 stream.PartPath(part).c_str());
    }
    // Nothing has been queued or counted yet, so the caller can leave the slot idle as it is.
    if (frames == 0) return false;
    // Two bytes a sample: 4410 stereo frames make 17640 bytes.
    const uint32_t bytes = uint32_t(frames * size_t(stream.channels()) * 2);
    const ALuint buffer = instance.streamBuffers[slot];
    // OpenAL refuses new data for a buffer that is still in a queue, so the slot must be unused or
    // just unqueued.
    al.alBufferData(buffer, stream.channels() == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16,
                    pcm.data(), ALsizei(bytes), ALsizei(stream.rate()));
    // The new size replaces what the slot held, in the instance's total and the global one. A slot
    // filled for the first time held 0; a refill of equal size changes neither.
    g_bufferBytes += bytes;
    g_bufferBytes -= instance.streamBufferBytes[slot];
    instance.bufferBytes += bytes;
    instance.bufferBytes -= instance.streamBufferBytes[slot];
    instance.streamBufferBytes[slot] = bytes;
    al.alSourceQueueBuffers(instance.source, 1, &buffer);
    return true;
}

// The list's size stands for "not found", for instance for the 0 left by an unqueue that failed.
size_t SlotOf(const OAL_Instance& instance, ALuint buffer) {
    for (size_t i = 0; i < instance.streamBuffers.size(); ++i)
        if (instance.streamBuffers[i] == buffer) return i;
    return instance.streamBuffers.size();
}

// Reads the parts into memory, opens them as one stream, fills the first few buffers and starts
// the source. Music already playing is left alone; stopping or fading it is a separate call, so
// two can overlap while one fades.
void StreamMusic(std::vector<MusicPart> parts) {
    if (parts.empty() || parts[0].path.empty()) return;
    OALSoftPlayer* player = OAL_GetPlayer();
    if (!player->usable()) return;
    const OAL_Api& al = *player->api();
    SoundManager& manager = Manager();
    ReleaseFinished(al, manager);

    // Copied because the parts are moved into the stream before the name is needed again.
    const std::string first = parts[0].path;
    for (const MusicPart& part : parts) manager.registry.emplace(OAL_NameKey(part.path.c_str()), part.path);
    // The result is not tested: a part that cannot be read goes on with empty bytes, and leaving
    // it out is up to Open.
    for (MusicPart& part : parts) ReadWholeFile(part.path.c_str(), &part.bytes);
    // Held by a shared pointer, so copying an instance shares the decoding position instead of
    // duplicating it.
    auto stream = std::make_shared<MusicStream>();
    const bool opened = stream->Open(std::move(parts));

    const int playId = int(++manager.playCounter);
    OAL_Instance instance;
    instance.nameKey = OAL_NameKey(first.c_str());
    instance.flags = kOalInstanceMusic;
    LogPrint("-> openal: #%.4d Play MUS - %s", playId, first.c_str());
    if (!opened) {
        // With neither source nor stream this entry is skipped by the updates; ReleaseFinished
        // takes it at a later play.
        manager.instances[playId] = std::move(instance);
        return;
    }
    instance.stream = stream;
    // Clears older errors, so the check after alSourcePlay reports on this start alone.
    al.alGetError();
    al.alGenSources(1, &instance.source);
    al.alSource3f(instance.source, AL_POSITION, 0.0f, 0.0f, -1.0f);
    al.alSourcei(instance.source, AL_SOURCE_RELATIVE, AL_TRUE);
    al.alSourcef(instance.source, AL_ROLLOFF_FACTOR, 0.0f);
    // Repeats come from MusicStream. A looping source would replay its queue, and its buffers
    // would never count as processed and come back for refilling.
    al.alSourcei(instance.source, AL_LOOPING, AL_FALSE);
    al.alSourcef(instance.source, AL_GAIN, manager.musicVolume);
    instance.streamBuffers.assign(kOalStreamBuffers, 0);
    // Zero bytes for each slot, since QueueNext subtracts the old size on the first fill too.
    instance.streamBufferBytes.assign(kOalStreamBuffers, 0);
    al.alGenBuffers(kOalStreamBuffers, instance.streamBuffers.data());
    // When the first part was left out, the stream begins with another file than the one logged
    // above, and QueueNext must then log it.
    const bool firstPartLogged = stream->PartPath(0) == first;
    // Pushed from the highest down so that the back is slot 0: four slots give 3, 2, 1, 0 and are
    // filled as 0, 1, 2, 3.
    for (size_t slot = instance.streamBuffers.size(); slot-- > 0;) instance.idleSlots.push_back(slot);
    // Just the opening buffers are decoded before the source starts; UpdateStream adds one more a
    // call until the ring is full.
    for (int i = 0; i < kOalStreamStartBuffers && !instance.idleSlots.empty(); ++i) {
        const size_t slot = instance.idleSlots.back();
        // A very short music can end before the opening buffers are filled; the slot then stays
        // idle.
        if (!QueueNext(al, manager, instance, slot, firstPartLogged ? first.c_str() : nullptr))
            break;
        instance.idleSlots.pop_back();
    }
    al.alSourcePlay(instance.source);
    const ALenum error = al.alGetError();
    if (error != AL_NO_ERROR)
        LogPrint("zorvane: OpenAL Error - %d at cl%d", error, kStreamFormatError);
    // Moved into the map last, as the instance is empty afterwards.
    manager.instances[playId] = std::move(instance);
}

// A stream that is stopped or paused on its way out is simply over: the next update
// releases it.
void EndStream(const OAL_Api& al, OAL_Instance& instance) {
    // Stopping silences the music at once. Deleting is left to OAL_UpdateMusic, because callers
    // run this while walking the instance map.
    if (instance.source) al.alSourceStop(instance.source);
    instance.flags &= ~kOalInstancePaused;
    instance.flags |= kOalInstanceFading;
    // With length 0 any elapsed time is past the end, so FadeGain returns 0 and UpdateStream
    // reports the stream as over.
    instance.fadeLength = 0;
}

// Equal-power fall from 1 to 0 over the fade.
float FadeGain(const OAL_Instance& instance, uint32_t now) {
    // Unsigned subtraction survives a wrap of the clock: a start at 0xFFFFFF00 and a now of 0x100
    // give 512.
    const uint32_t elapsed = now - instance.fadeStart;
    // Also keeps a length of 0 away from the division below.
    if (elapsed >= instance.fadeLength) return 0.0f;
    // Halfway, at 500 of 1000 ms, this is cos(45 degrees), about 0.707.
    return float(std::cos(1.5707963267948966 * double(elapsed) / instance.fadeLength));
}

// Moves one streaming music on; false when it is over and may be released.
bool UpdateStream(const OAL_Api& al, SoundManager& manager, OAL_Instance& instance,
                  uint32_t now) {
    if (instance.flags & kOalInstanceFading) {
        // The fade multiplies the current music volume anew on each call, so a volume changed
        // during the fade takes effect.
        const float gain = FadeGain(instance, now);
        if (gain <= 0.0f) return false;
        al.alSourcef(instance.source, AL_GAIN, manager.musicVolume * gain);
    }
    ALint processed = 0;
    al.alGetSourcei(instance.source, AL_BUFFERS_PROCESSED, &processed);
    // Played buffers come off the front of the queue and are refilled and put at its back, which
    // keeps the music in order.
    for (ALint i = 0; i < processed; ++i) {
        ALuint buffer = 0;
        al.alSourceUnqueueBuffers(instance.source, 1, &buffer);
        const size_t slot = SlotOf(instance, buffer);
        if (slot >= instance.streamBuffers.size()) continue;
        // A read that stops exactly on the last frame leaves Ended() false; the next one then
        // yields no frames. Either way the slot becomes idle and the queue runs empty.
        if (instance.stream->Ended() || !QueueNext(al, manager, instance, slot, nullptr))
            instance.idleSlots.push_back(slot);
    }
    // one more buffer a tick until the whole queue is in use
    if (!instance.idleSlots.empty() && !instance.stream->Ended() &&
        QueueNext(al, manager, instance, instance.idleSlots.back(), nullptr))
        instance.idleSlots.pop_back();
    ALint queued = 0;
    al.alGetSourcei(instance.source, AL_BUFFERS_QUEUED, &queued);
    // Played buffers were taken off above, so 0 means that neither queued nor decodable audio is
    // left.
    if (queued == 0) return false;  // played to its end
    // A source that ran out of buffers stops by itself and stays stopped when new ones are queued.
    // A paused one is left to OAL_ResumeMusic.
    if (!IsPaused(instance) && SourceState(al, instance.source) != AL_PLAYING) {
        // The time assumes full buffers: 3 queued at 10 a second would be logged as 300 ms.
        LogPrint("-> openal: Underrun MUS - %s, %d ms queued, source restarted",
                 instance.stream->CurrentPath().c_str(),
                 int(queued * 1000 / kOalStreamBuffersPerSecond));
        // Playing starts at the head of the queue; as the played buffers are gone from it, nothing
        // is heard twice.
        al.alSourcePlay(instance.source);
    }
    return true;
}

// Runs the action on the music instances or on the sounds, in order of play id, and does nothing
// without a usable player. The action may change an instance but must not erase it, since the loop
// stands on its map entry.
template <class Action>
void ForEachInstance(bool music, Action action) {
    const OAL_Api* al = UsableApi();
    if (!al || !State().manager) return;
    for (auto& entry : State().manager->instances) {
        if (IsMusic(entry.second) == music) action(*al, entry.second);
    }
}

}  // namespace

// Folds the path into 32 bits, multiplying before each xor. The letters a to z count as capitals,
// so "ab" and "AB" both give 0x41006611; slashes and backslashes stay different. Null and the
// empty path give 0.
uint32_t OAL_NameKey(const char* path) {
    uint32_t key = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(path ? path : ""); *p;
         ++p) {
        const unsigned char upper = (*p >= 'a' && *p <= 'z') ? *p - 'a' + 'A' : *p;
        key = (key * 16777619u) ^ upper;
    }
    return key;
}

// --- the player

OALSoftPlayer::OALSoftPlayer(const char* libraryName, int loopbackRate)
    : api_(std::make_unique<OAL_Api>()) {
    // A failure on the way leaves an object that is not usable. OAL_GetPlayer keeps it, so a
    // missing library is not searched for again at each play.
    if (!LoadLibrary(libraryName)) return;
    if (loopbackRate > 0)
        OpenLoopback(loopbackRate);
    else
        OpenDevice();
    // The extension query and the listener settings act on the current context, so they wait until
    // one exists.
    if (context_) {
        LookUpExtension();
        PlaceListener();
        usable_ = true;
    }
}

// Undoes the start in reverse: a current context cannot be destroyed, a device with a context
// cannot be closed, and the library goes last because the entry points lie in it.
OALSoftPlayer::~OALSoftPlayer() {
    cache_.clear();
    if (context_) {
        api_->alcMakeContextCurrent(nullptr);
        api_->alcDestroyContext(static_cast<ALCcontext*>(context_));
    }
    if (device_) api_->alcCloseDevice(static_cast<ALCdevice*>(device_));
    if (library_) dlclose(library_);
}

bool OALSoftPlayer::hasBufferSamples() const {
    return api_->alBufferSamplesSOFT != nullptr;
}

bool OALSoftPlayer::LoadLibrary(const char* libraryName) {
    // RTLD_NOW makes unresolved symbols fail here rather than in the middle of a play; RTLD_LOCAL
    // keeps the library's names out of other lookups.
    library_ = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        LogPrint("zorvane: ERROR! Can't load \"%s\".", libraryName);
        return false;
    }
    // The lookups run to the end even after a miss, so the log names each missing function at
    // once.
    bool complete = true;
#define OAL_LOOK_UP(name, type)                                                       \
    api_->name = reinterpret_cast<type>(dlsym(library_, #name));                      \
    if (!api_->name) {                                                                \
        LogPrint("zorvane: ERROR! Can't find \"%s\" in \"%s\".", #name, libraryName); \
        complete = false;                                                             \
    }
    OAL_CORE_ENTRY_POINTS(OAL_LOOK_UP)
#undef OAL_LOOK_UP
    if (!complete) {
        *api_ = OAL_Api();
        // The table was emptied first; its pointers would lead into unloaded code.
        dlclose(library_);
        library_ = nullptr;
        return false;
    }
    return true;
}

// AL_SOFT_buffer_samples is optional and its absence normal. Some OpenAL Soft versions still
// export its functions as stubs that only raise an error, so they count only when the
// context advertises the extension.
void OALSoftPlayer::LookUpExtension() {
    if (!api_->alIsExtensionPresent("AL_SOFT_buffer_samples")) return;
    auto lookUp = [this](const char* name) {
        // The exported symbol is preferred; alGetProcAddress covers a library that does not export
        // it.
        void* entry = dlsym(library_, name);
        return entry ? entry : api_->alGetProcAddress(name);
    };
    api_->alBufferSamplesSOFT =
        reinterpret_cast<LPALBUFFERSAMPLESSOFT>(lookUp("alBufferSamplesSOFT"));
    api_->alIsBufferFormatSupportedSOFT =
        reinterpret_cast<LPALISBUFFERFORMATSUPPORTEDSOFT>(lookUp("alIsBufferFormatSupportedSOFT"));
}

void OALSoftPlayer::OpenDevice() {
    const OAL_Api& al = *api_;
    const int deviceNumber = ReadDeviceNumber();
    // Stays empty when the wanted number is not in the list, which leads to the default device.
    std::string chosen;  // empty: the default device
    if (deviceNumber == 0) {
        LogPrint("zorvane: OAL Selected system default sound device...");
    } else {
        const ALCchar* list = al.alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
        if (!list || !*list) LogPrint("zorvane: OpenAL Error - Can't get Devices");
        int count = 0;
        // The list is a row of null-terminated names closed by an empty one, so a step is the
        // name's length plus 1. Numbers start at 1. A null list skips the loop with count 0.
        for (const ALCchar* name = list; name && *name; name += std::strlen(name) + 1) {
            ++count;
            LogPrint("zorvane: AL_DEVICE #%d %s", count, name);
            if (count == deviceNumber) chosen = name;
        }
        if (deviceNumber > count) {
            LogPrint("zorvane: OAL Cant find specified device #%d, will used default instead.",
                     deviceNumber);
        } else {
            LogPrint("zorvane: OAL Selected sound device #%d.", deviceNumber);
        }
    }

    ALCdevice* device = al.alcOpenDevice(chosen.empty() ? nullptr : chosen.c_str());
    if (!device) {
        LogPrint("zorvane: OpenAL Error - Can't open Device");
        LogPrint("zorvane: OpenAL Created");
        return;
    }
    if (chosen.empty()) {
        const ALCchar* name = al.alcGetString(device, ALC_DEVICE_SPECIFIER);
        LogPrint("zorvane: OAL Defaul Device: %s", name ? name : "");
    }
    ALCcontext* context = al.alcCreateContext(device, nullptr);
    if (!context || !al.alcMakeContextCurrent(context)) {
        // On failure the device is closed here and the members stay null, which tells the
        // constructor that the player is not usable.
        if (context) al.alcDestroyContext(context);
        al.alcCloseDevice(device);
        LogPrint("zorvane: OpenAL Error - Can't init Context");
    } else {
        device_ = device;
        context_ = context;
    }
    LogPrint("zorvane: OpenAL Created");
}

// A device that mixes only when asked (ALC_SOFT_loopback): stereo float at `rate`, the
// output limiter off so that what is mixed is exactly what the sources hold.
void OALSoftPlayer::OpenLoopback(int rate) {
    const OAL_Api& al = *api_;
    // Looked up apart from the core table, so a library without loopback can still drive a normal
    // device.
    const auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
        dlsym(library_, "alcLoopbackOpenDeviceSOFT"));
    renderSamples_ = dlsym(library_, "alcRenderSamplesSOFT");
    ALCdevice* device = open && renderSamples_ ? open(nullptr) : nullptr;
    if (!device) {
        LogPrint("zorvane: OpenAL Error - Can't open Device");
        LogPrint("zorvane: OpenAL Created");
        // RenderLoopback takes a null here as "no loopback".
        renderSamples_ = nullptr;
        return;
    }
    // Pairs of key and value, closed by a 0.
    const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT, ALC_STEREO_SOFT,
                                 ALC_FORMAT_TYPE_SOFT,     ALC_FLOAT_SOFT,
                                 ALC_FREQUENCY,            rate,
                                 ALC_OUTPUT_LIMITER_SOFT,  ALC_FALSE,
                                 0};
    ALCcontext* context = al.alcCreateContext(device, attributes);
    if (!context || !al.alcMakeContextCurrent(context)) {
        if (context) al.alcDestroyContext(context);
        al.alcCloseDevice(device);
        renderSamples_ = nullptr;
        LogPrint("zorvane: OpenAL Error - Can't init Context");
    } else {
        device_ = device;
        context_ = context;
    }
    LogPrint("zorvane: OpenAL Created");
}

bool OALSoftPlayer::RenderLoopback(float* out, int frames) const {
    // Output is stereo float, so out needs room for two floats a frame: 512 frames take 1024. Each
    // call also moves the sources on by that many frames.
    if (!renderSamples_ || !device_ || !out || frames <= 0) return false;
    reinterpret_cast<LPALCRENDERSAMPLESSOFT>(renderSamples_)(static_cast<ALCdevice*>(device_), out,
                                                             frames);
    return true;
}

void OALSoftPlayer::PlaceListener() {
    const ALfloat origin[3] = {0.0f, 0.0f, 0.0f};
    // The first three numbers are the viewing direction, the last three the up vector. The sources
    // at z = -1 thus lie straight ahead.
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    api_->alListenerfv(AL_POSITION, origin);
    api_->alListenerfv(AL_VELOCITY, origin);
    api_->alListenerfv(AL_ORIENTATION, orientation);
}

int OALSoftPlayer::ChooseFormat(int channelLayout) const {
    const bool mono = channelLayout == kAlMonoSoft;
    const ALenum pcm16 = mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    const auto supported = api_->alIsBufferFormatSupportedSOFT;
    // Without the extension's query function the 16-bit format is taken unasked; with it, the
    // first supported candidate wins, and 0 means none is.
    if (!supported) return pcm16;
    const ALenum candidates[] = {pcm16, mono ? AL_MONO32F_SOFT : AL_STEREO32F_SOFT,
                                 mono ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8};
    for (ALenum format : candidates) {
        if (supported(format)) return format;
    }
    return 0;
}

OAL_DecodedAudio OALSoftPlayer::DecodePath(const char* path) const {
    OAL_DecodedAudio audio;
    audio.nameKey = OAL_NameKey(path);
    OGG_Pcm pcm;
    bool decoded = false;
    if (ZPK_AssetExists(path, 1)) {
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> bytes(ZPK_ReadAsset(path, &length, 1));
        decoded = OGG_DecodeMemory(bytes.get(), length, path, &pcm);
    } else {
        const std::string file =
            IsAbsolutePath(path) ? std::string(path) : JoinAssetPath(ResolvePath(""), path);
        decoded = OGG_DecodeFile(file, &pcm);
    }
    // The result then has its name key but no data, and Play makes no source for it.
    if (!decoded) return audio;
    audio.channelLayout = pcm.channels == 1 ? kAlMonoSoft : kAlStereoSoft;
    audio.sampleRate = int(pcm.rate);
    audio.internalFormat = ChooseFormat(audio.channelLayout);
    audio.frames = pcm.FrameCount();
    // Read before the move below, which takes the bytes out of pcm.
    audio.size = uint32_t(pcm.data.size());
    audio.data = std::move(pcm.data);
    return audio;
}

// Decodes a path on its first use and answers from the cache afterwards, by name key and so
// regardless of letter case. A failed decode is cached too and not tried again until it is
// dropped. The result belongs to the cache.
const OAL_DecodedAudio* OALSoftPlayer::Decoded(const char* path) {
    const uint32_t key = OAL_NameKey(path);
    auto found = cache_.find(key);
    if (found != cache_.end()) return &found->second;
    // Another extension gives null and leaves no cache entry.
    if (!HasOggExtension(path)) return nullptr;
    return &cache_.emplace(key, DecodePath(path)).first->second;
}

// --- the operations

uint64_t OALSoftPlayer::DecodedBytes() const {
    uint64_t bytes = 0;
    for (const auto& entry : cache_) bytes += entry.second.data.size();
    return bytes;
}

uint64_t OAL_DecodedBytes() {
    const OalState& state = State();
    return state.player ? state.player->DecodedBytes() : 0;
}

uint64_t OAL_BufferBytes() {
    return g_bufferBytes;
}

// The first call loads the library and opens the device with the settings of that moment, so
// OAL_SetLibraryName and OAL_UseLoopback must come before it. The result is never null but may be
// unusable.
OALSoftPlayer* OAL_GetPlayer() {
    OalState& state = State();
    if (!state.player)
        state.player =
            std::make_unique<OALSoftPlayer>(state.libraryName.c_str(), state.loopbackRate);
    return state.player.get();
}

int OAL_PlaySound(const char* path) {
    return Play(path, false, 0);
}

void OAL_PlayMusic(const char* path, int loop) {
    if (!path || !*path) return;
    // A single part, repeated when the low byte of loop is not 0.
    StreamMusic({MusicPart{path, {}, (loop & 0xFF) != 0}});
}

// Either path may be null or empty: without an intro the loop part starts at once, without a loop
// part the intro plays once. With neither, StreamMusic returns without a play.
void OAL_PlayMusicParts(const char* introPath, const char* loopPath) {
    std::vector<MusicPart> parts;
    if (introPath && *introPath) parts.push_back(MusicPart{introPath, {}, false});
    if (loopPath && *loopPath) parts.push_back(MusicPart{loopPath, {}, true});
    StreamMusic(std::move(parts));
}

void OAL_FadeOutMusic(uint32_t now, uint32_t milliseconds) {
    ForEachInstance(true, [now, milliseconds](const OAL_Api& al, OAL_Instance& instance) {
        // A fade under way keeps its start and length; a second call does not draw it out.
        if (instance.flags & kOalInstanceFading) return;
        if (!instance.stream) {
            if (instance.source) al.alSourceStop(instance.source);
            return;
        }
        // A paused music is silent already, so it ends at once instead of fading.
        if (IsPaused(instance) || milliseconds == 0 || !instance.source) {
            EndStream(al, instance);
            return;
        }
        // From here UpdateStream lowers the gain and has the instance released at the end of the
        // fade.
        instance.flags |= kOalInstanceFading;
        instance.fadeStart = now;
        instance.fadeLength = milliseconds;
        LogPrint("-> openal: Fade MUS - %s, over %u ms", instance.stream->CurrentPath().c_str(),
                 unsigned(milliseconds));
    });
}

// Refills, fades and releases the streams; now must come from the same millisecond clock as the
// one given to OAL_FadeOutMusic.
void OAL_UpdateMusic(uint32_t now) {
    const OAL_Api* al = UsableApi();
    if (!al || !State().manager) return;
    SoundManager& manager = *State().manager;
    for (auto it = manager.instances.begin(); it != manager.instances.end();) {
        OAL_Instance& instance = it->second;
        // Music without a stream or source is passed over; ReleaseFinished removes it.
        const bool streaming = IsMusic(instance) && instance.stream && instance.source;
        if (streaming && !UpdateStream(*al, manager, instance, now)) {
            DeleteInstance(*al, instance);
            it = manager.instances.erase(it);
        } else {
            ++it;
        }
    }
}

int OAL_CurrentMusicState() {
    int state = 0;
    ForEachInstance(true, [&state](const OAL_Api& al, OAL_Instance& instance) {
        // Fading music is passed over, so while an old music fades under a new one the new one is
        // reported. With several left, the one with the highest play id decides.
        if (instance.flags & kOalInstanceFading) return;
        if (IsPaused(instance)) {
            state = AL_PAUSED;
        } else if (instance.stream && instance.source) {
            // a stream between an underrun and its restart still counts as playing
            ALint queued = 0;
            al.alGetSourcei(instance.source, AL_BUFFERS_QUEUED, &queued);
            state = queued > 0 || SourceState(al, instance.source) == AL_PLAYING ? AL_PLAYING : 0;
        } else {
            state = SourceState(al, instance.source) == AL_PLAYING ? AL_PLAYING : 0;
        }
    });
    return state;
}

void OAL_UseLoopback(int rate) {
    // Takes effect when the next player is created; 0 or less means a real device.
    State().loopbackRate = rate > 0 ? rate : 0;
}

bool OAL_RenderLoopback(float* out, int frames) {
    const OALSoftPlayer* player = State().player.get();
    return player && player->usable() && player->RenderLoopback(out, frames);
}

void OAL_StopMusic() {
    ForEachInstance(true, [](const OAL_Api& al, OAL_Instance& instance) {
        // The stream stays in the map until the next OAL_UpdateMusic.
        if (instance.stream) return EndStream(al, instance);
        if (instance.source) al.alSourceStop(instance.source);
        // ReleaseFinished skips paused instances, so the mark must go or a stopped one would be
        // kept.
        instance.flags &= ~kOalInstancePaused;
    });
}

void OAL_PauseMusic() {
    ForEachInstance(true, [](const OAL_Api& al, OAL_Instance& instance) {
        // A fade runs on by the clock even while paused, so a fading music is ended here.
        if (instance.stream && (instance.flags & kOalInstanceFading))
            return EndStream(al, instance);
        // a stream waiting for its restart after an underrun is paused as well
        const bool waiting = instance.stream && instance.source;
        if (!waiting && SourceState(al, instance.source) != AL_PLAYING) return;
        al.alSourcePause(instance.source);
        instance.flags |= kOalInstancePaused;
    });
}

void OAL_ResumeMusic() {
    ForEachInstance(true, [](const OAL_Api& al, OAL_Instance& instance) {
        if (!IsPaused(instance)) return;
        // Playing a paused source continues from where it was paused.
        if (instance.source) al.alSourcePlay(instance.source);
        instance.flags &= ~kOalInstancePaused;
    });
}

// Asks the sources alone: unlike OAL_CurrentMusicState it counts fading music and does not count a
// stream waiting for its restart.
int OAL_IsMusicPlaying() {
    int playing = 0;
    ForEachInstance(true, [&playing](const OAL_Api& al, OAL_Instance& instance) {
        if (SourceState(al, instance.source) == AL_PLAYING) playing = 1;
    });
    return playing;
}

void OAL_StopSounds() {
    // May be null, but the action then never runs, as ForEachInstance needs a usable player.
    OALSoftPlayer* player = State().player.get();
    ForEachInstance(false, [player](const OAL_Api& al, OAL_Instance& instance) {
        if (instance.source) al.alSourceStop(instance.source);
        instance.flags &= ~kOalInstancePaused;
        // The next play decodes the sound again.
        Manager().registry.erase(instance.nameKey);
        // This drops the cached audio; the instance keeps its own OpenAL buffer until
        // ReleaseFinished deletes it.
        player->DropDecoded(instance.nameKey);
    });
}

void OAL_ResumeSounds() {
    ForEachInstance(false, [](const OAL_Api& al, OAL_Instance& instance) {
        if (!IsPaused(instance)) return;
        if (instance.source) al.alSourcePlay(instance.source);
        instance.flags &= ~kOalInstancePaused;
    });
}

void OAL_SetMusicVolume(float volume) {
    // Creates the player if there is none, so setting a volume can be what opens the device.
    OAL_GetPlayer();
    Manager().musicVolume = ClampVolume(volume);
    ForEachInstance(true, [](const OAL_Api& al, OAL_Instance& instance) {
        // For a fading stream this is the full volume; the next UpdateStream applies the fade
        // again.
        if (instance.source) al.alSourcef(instance.source, AL_GAIN, Manager().musicVolume);
    });
}

void OAL_SetSoundVolume(float volume) {
    OAL_GetPlayer();
    Manager().soundVolume = ClampVolume(volume);
    ForEachInstance(false, [](const OAL_Api& al, OAL_Instance& instance) {
        if (instance.source) al.alSourcef(instance.source, AL_GAIN, Manager().soundVolume);
    });
}

// The live map, not a copy: plays and updates add and erase entries, and OAL_Shutdown destroys it.
const std::map<int, OAL_Instance>& OAL_Instances() {
    return Manager().instances;
}

bool OAL_IsRegistered(uint32_t nameKey) {
    return Manager().registry.count(nameKey) != 0;
}

float OAL_GetMusicVolume() {
    return Manager().musicVolume;
}
float OAL_GetSoundVolume() {
    return Manager().soundVolume;
}

// 0 for an unknown id, an instance without a source or an unusable player.
int OAL_InstanceState(int playId) {
    const OAL_Api* al = UsableApi();
    const auto& instances = Manager().instances;
    const auto found = instances.find(playId);
    if (!al || found == instances.end()) return 0;
    return SourceState(*al, found->second.source);
}

// -1 means there is no gain to report; OpenAL gains are never negative.
float OAL_InstanceGain(int playId) {
    const OAL_Api* al = UsableApi();
    const auto& instances = Manager().instances;
    const auto found = instances.find(playId);
    if (!al || found == instances.end() || !found->second.source) return -1.0f;
    ALfloat gain = -1.0f;
    al->alGetSourcef(found->second.source, AL_GAIN, &gain);
    return gain;
}

void OAL_Shutdown() {
    State().Shutdown();
}

void OAL_SetLibraryName(const char* libraryName) {
    // Null or an empty name brings back the default library.
    State().libraryName = libraryName && *libraryName ? libraryName : kDefaultLibrary;
}
