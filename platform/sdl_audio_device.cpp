// The audio output and the WAVE decoder on SDL2's audio subsystem. Each open device holds
// its own reference to the subsystem, so closing the last one shuts it down again.
#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "platform/audio_device.h"

namespace platform {

// Holds what Open has acquired so far, so that its destructor undoes exactly that on failure or at
// the end. The device is closed before the subsystem is released, and closing it also ends the
// callbacks that use this object.
struct AudioDevice::Impl {
    bool subsystem = false;
    SDL_AudioDeviceID id = 0;
    AudioMixCallback mix = nullptr;
    void* user = nullptr;
    ~Impl() {
        if (id) SDL_CloseAudioDevice(id);
        if (subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
};

AudioDevice::AudioDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

// Defined here, where Impl is complete, because unique_ptr has to delete it.
AudioDevice::~AudioDevice() = default;

std::unique_ptr<AudioDevice> AudioDevice::Open(int rate, int channels, AudioMixCallback mix,
                                               void* user, AudioOpenFailure* failure,
                                               std::string* reason) {
    auto impl = std::make_unique<Impl>();
    // Set before the device exists, since the audio thread reads both through userdata.
    impl->mix = mix;
    impl->user = user;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (failure) *failure = AudioOpenFailure::NoAudio;
        if (reason) *reason = SDL_GetError();
        return nullptr;
    }
    impl->subsystem = true;
    SDL_AudioSpec wanted{};
    wanted.freq = rate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = Uint8(channels);
    wanted.samples = 1024;
    wanted.callback = [](void* data, Uint8* out, int length) {
        const Impl* device = static_cast<const Impl*>(data);
        // SDL counts bytes, the mixer counts samples over all channels: 4096 bytes of stereo are
        // 2048 samples, or 1024 frames.
        device->mix(device->user, reinterpret_cast<int16_t*>(out),
                    size_t(length) / sizeof(int16_t));
    };
    // The address stays valid when ownership moves to the AudioDevice, as only the pointer moves
    // and not the object.
    wanted.userdata = impl.get();
    // With no place given for an obtained format, SDL converts where the hardware differs, so the
    // callback keeps the format asked for.
    impl->id = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (!impl->id) {
        if (failure) *failure = AudioOpenFailure::NoDevice;
        if (reason) *reason = SDL_GetError();
        return nullptr;  // the Impl quits the subsystem again
    }
    if (failure) *failure = AudioOpenFailure::None;
    // SDL opens devices paused; the callback starts running from here.
    SDL_PauseAudioDevice(impl->id, 0);
    return std::unique_ptr<AudioDevice>(new AudioDevice(std::move(impl)));
}

// Keeps the callback from running until Unlock, so data shared with the mixer can be changed. Hold
// it briefly, as sound waits for it.
void AudioDevice::Lock() {
    SDL_LockAudioDevice(impl_->id);
}

void AudioDevice::Unlock() {
    SDL_UnlockAudioDevice(impl_->id);
}

bool DecodeWaveFile(const char* path, int rate, int channels, std::vector<int16_t>* samples,
                    std::string* reason) {
    SDL_AudioSpec wavFormat{};
    Uint8* raw = nullptr;
    Uint32 rawLength = 0;
    if (!SDL_LoadWAV(path, &wavFormat, &raw, &rawLength)) {
        if (reason) *reason = SDL_GetError();
        return false;
    }
    std::unique_ptr<Uint8, void (*)(Uint8*)> wav(raw, [](Uint8* p) { SDL_FreeWAV(p); });
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, wavFormat.format, wavFormat.channels, wavFormat.freq,
                          AUDIO_S16SYS, Uint8(channels), rate) < 0 ||
        uint64_t(rawLength) * uint64_t(cvt.len_mult) > 0x7FFFFFFFull) {
        if (reason) *reason = SDL_GetError();
        return false;
    }
    // SDL converts in place and may need len_mult times the input on the way, so the buffer is
    // sized for that and not for the result.
    std::vector<Uint8> buffer(size_t(rawLength) * size_t(std::max(cvt.len_mult, 1)));
    std::memcpy(buffer.data(), wav.get(), rawLength);
    cvt.len = int(rawLength);
    cvt.buf = buffer.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        if (reason) *reason = SDL_GetError();
        return false;
    }
    // len_cvt is filled only by a conversion; without one the raw length is the result.
    const size_t bytes = cvt.needed ? size_t(cvt.len_cvt) : size_t(rawLength);
    const size_t frame = size_t(channels);
    // Drops an incomplete last frame: 10 bytes of stereo are 5 samples, of which 4 are kept.
    samples->resize(bytes / sizeof(int16_t) / frame * frame);
    std::memcpy(samples->data(), buffer.data(), samples->size() * sizeof(int16_t));
    return true;
}

}  // namespace platform
