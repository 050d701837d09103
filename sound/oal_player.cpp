#include "sound/oal_player.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <dlfcn.h>

#include <cctype>
#include <cmath>
#include <cstring>

#include "data/app_config.h"
#include "data/app_config_keys.h"
#include "data/zpk_container.h"
#include "platform/log.h"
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
    std::string libraryName = kDefaultLibrary;
    std::unique_ptr<SoundManager> manager;
    std::unique_ptr<OALSoftPlayer> player;
    ~OalState() { Shutdown(); }
    void Shutdown();
};

uint64_t g_bufferBytes = 0;  // OAL_BufferBytes

OalState& State() {
    static OalState state;
    return state;
}

SoundManager& Manager() {
    OalState& state = State();
    if (!state.manager) state.manager = std::make_unique<SoundManager>();
    return *state.manager;
}

// The entry points when the player started and is usable, else null: every OpenAL call goes
// through this, so nothing ever calls through a missing function.
const OAL_Api* UsableApi() {
    const OALSoftPlayer* player = State().player.get();
    return player && player->usable() ? player->api() : nullptr;
}

float ClampVolume(float volume) {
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
    if (!source) return 0;
    ALint state = 0;
    al.alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

void DeleteInstance(const OAL_Api& al, const OAL_Instance& instance) {
    if (instance.source) {
        al.alSourceStop(instance.source);
        al.alSourcei(instance.source, AL_BUFFER, 0);
        al.alDeleteSources(1, &instance.source);
    }
    if (instance.buffer) al.alDeleteBuffers(1, &instance.buffer);
    g_bufferBytes -= instance.bufferBytes;
}

void OalState::Shutdown() {
    if (manager && player && player->usable()) {
        for (const auto& entry : manager->instances) DeleteInstance(*player->api(), entry.second);
    }
    manager.reset();
    player.reset();
}

// Instances that finished (not playing and not held by a pause), a bounded number per call.
void ReleaseFinished(const OAL_Api& al, SoundManager& manager) {
    int released = 0;
    for (auto it = manager.instances.begin();
         it != manager.instances.end() && released < kOalReleasePerPlay;) {
        const OAL_Instance& instance = it->second;
        if (!IsPaused(instance) && SourceState(al, instance.source) != AL_PLAYING) {
            DeleteInstance(al, instance);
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
    const char* name = slash > backslash ? slash + 1 : backslash ? backslash + 1 : path;
    const char* dot = std::strrchr(name, '.');
    return dot && strcasecmp(dot + 1, "ogg") == 0;
}

bool IsAbsolutePath(const char* path) {
    return path[0] == '\0' || path[0] == '/' || (path[1] == ':');
}

// The device from "OAL_Device": 0 for the system's default, n for the n-th listed device.
int ReadDeviceNumber() {
    return ReadOpenALDeviceIndex(AppConfig());
}

void StartInstance(const OAL_Api& al, const OAL_Instance& instance) {
    al.alGetError();  // earlier calls must not be blamed on this start
    al.alSourceRewind(instance.source);
    al.alSourcei(instance.source, AL_BUFFER, 0);
    al.alSourceQueueBuffers(instance.source, 1, &instance.buffer);
    al.alSourcePlay(instance.source);
    const ALenum error = al.alGetError();
    if (error != AL_NO_ERROR)
        LogPrint("zorvane: OpenAL Error - %d at cl%d", error, kStartErrorMark);
}

// An instance playing the decoded audio: its own buffer and a source just in front of the
// listener, unaffected by distance.
OAL_Instance CreateInstance(const OALSoftPlayer& player, const OAL_DecodedAudio& audio) {
    const OAL_Api& al = *player.api();
    OAL_Instance instance;
    instance.nameKey = audio.nameKey;
    al.alGenBuffers(1, &instance.buffer);
    al.alGenSources(1, &instance.source);
    al.alSource3f(instance.source, AL_POSITION, 0.0f, 0.0f, -1.0f);
    al.alSourcei(instance.source, AL_SOURCE_RELATIVE, AL_TRUE);
    al.alSourcef(instance.source, AL_ROLLOFF_FACTOR, 0.0f);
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
    instance.bufferBytes = audio.size;
    g_bufferBytes += audio.size;
    return instance;
}

int Play(const char* path, bool music, int loop) {
    if (!path || !*path) return 0;
    OALSoftPlayer* player = OAL_GetPlayer();
    if (!player->usable()) return 0;
    const OAL_Api& al = *player->api();
    SoundManager& manager = Manager();
    ReleaseFinished(al, manager);

    const uint32_t key = OAL_NameKey(path);
    manager.registry.emplace(key, path);
    const OAL_DecodedAudio* audio = player->Decoded(path);

    const int playId = int(++manager.playCounter);
    OAL_Instance instance;
    instance.nameKey = key;
    if (audio && !audio->data.empty()) instance = CreateInstance(*player, *audio);
    instance.flags = music ? kOalInstanceMusic : 0;
    if (instance.source) {
        al.alSourcei(instance.source, AL_LOOPING, music && (loop & 0xFF) ? AL_TRUE : AL_FALSE);
        al.alSourcef(instance.source, AL_GAIN, music ? manager.musicVolume : manager.soundVolume);
    }
    manager.instances[playId] = instance;
    LogPrint("-> openal: #%.4d Play %s - %s", playId, music ? "MUS" : "SND", path);
    StartInstance(al, instance);
    return playId;
}

template <class Action>
void ForEachInstance(bool music, Action action) {
    const OAL_Api* al = UsableApi();
    if (!al || !State().manager) return;
    for (auto& entry : State().manager->instances) {
        if (IsMusic(entry.second) == music) action(*al, entry.second);
    }
}

}  // namespace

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

OALSoftPlayer::OALSoftPlayer(const char* libraryName) : api_(std::make_unique<OAL_Api>()) {
    if (!LoadLibrary(libraryName)) return;
    OpenDevice();
    if (context_) {
        LookUpExtension();
        PlaceListener();
        usable_ = true;
    }
}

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
    library_ = dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    if (!library_) {
        LogPrint("zorvane: ERROR! Can't load \"%s\".", libraryName);
        return false;
    }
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
    std::string chosen;  // empty: the default device
    if (deviceNumber == 0) {
        LogPrint("zorvane: OAL Selected system default sound device...");
    } else {
        const ALCchar* list = al.alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
        if (!list || !*list) LogPrint("zorvane: OpenAL Error - Can't get Devices");
        int count = 0;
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
        if (context) al.alcDestroyContext(context);
        al.alcCloseDevice(device);
        LogPrint("zorvane: OpenAL Error - Can't init Context");
    } else {
        device_ = device;
        context_ = context;
    }
    LogPrint("zorvane: OpenAL Created");
}

void OALSoftPlayer::PlaceListener() {
    const ALfloat origin[3] = {0.0f, 0.0f, 0.0f};
    const ALfloat orientation[6] = {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f};
    api_->alListenerfv(AL_POSITION, origin);
    api_->alListenerfv(AL_VELOCITY, origin);
    api_->alListenerfv(AL_ORIENTATION, orientation);
}

int OALSoftPlayer::ChooseFormat(int channelLayout) const {
    const bool mono = channelLayout == kAlMonoSoft;
    const ALenum pcm16 = mono ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    const auto supported = api_->alIsBufferFormatSupportedSOFT;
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
    if (!decoded) return audio;
    audio.channelLayout = pcm.channels == 1 ? kAlMonoSoft : kAlStereoSoft;
    audio.sampleRate = int(pcm.rate);
    audio.internalFormat = ChooseFormat(audio.channelLayout);
    audio.frames = pcm.FrameCount();
    audio.size = uint32_t(pcm.data.size());
    audio.data = std::move(pcm.data);
    return audio;
}

const OAL_DecodedAudio* OALSoftPlayer::Decoded(const char* path) {
    const uint32_t key = OAL_NameKey(path);
    auto found = cache_.find(key);
    if (found != cache_.end()) return &found->second;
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

OALSoftPlayer* OAL_GetPlayer() {
    OalState& state = State();
    if (!state.player) state.player = std::make_unique<OALSoftPlayer>(state.libraryName.c_str());
    return state.player.get();
}

int OAL_PlaySound(const char* path) {
    return Play(path, false, 0);
}

void OAL_PlayMusic(const char* path, int loop) {
    Play(path, true, loop);
}

void OAL_StopMusic() {
    ForEachInstance(true, [](const OAL_Api& al, OAL_Instance& instance) {
        if (instance.source) al.alSourceStop(instance.source);
        instance.flags &= ~kOalInstancePaused;
    });
}

void OAL_PauseMusic() {
    ForEachInstance(true, [](const OAL_Api& al, OAL_Instance& instance) {
        if (SourceState(al, instance.source) != AL_PLAYING) return;
        al.alSourcePause(instance.source);
        instance.flags |= kOalInstancePaused;
    });
}

void OAL_ResumeMusic() {
    ForEachInstance(true, [](const OAL_Api& al, OAL_Instance& instance) {
        if (!IsPaused(instance)) return;
        if (instance.source) al.alSourcePlay(instance.source);
        instance.flags &= ~kOalInstancePaused;
    });
}

int OAL_IsMusicPlaying() {
    int playing = 0;
    ForEachInstance(true, [&playing](const OAL_Api& al, OAL_Instance& instance) {
        if (SourceState(al, instance.source) == AL_PLAYING) playing = 1;
    });
    return playing;
}

void OAL_StopSounds() {
    OALSoftPlayer* player = State().player.get();
    ForEachInstance(false, [player](const OAL_Api& al, OAL_Instance& instance) {
        if (instance.source) al.alSourceStop(instance.source);
        instance.flags &= ~kOalInstancePaused;
        // The next play decodes the sound again.
        Manager().registry.erase(instance.nameKey);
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
    OAL_GetPlayer();
    Manager().musicVolume = ClampVolume(volume);
    ForEachInstance(true, [](const OAL_Api& al, OAL_Instance& instance) {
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

int OAL_InstanceState(int playId) {
    const OAL_Api* al = UsableApi();
    const auto& instances = Manager().instances;
    const auto found = instances.find(playId);
    if (!al || found == instances.end()) return 0;
    return SourceState(*al, found->second.source);
}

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
    State().libraryName = libraryName && *libraryName ? libraryName : kDefaultLibrary;
}
