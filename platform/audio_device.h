// An audio output for a mixer of our own, and the decoder of the one file format such a
// mixer plays without a codec library (uncompressed RIFF WAVE). The output pulls 16-bit
// signed interleaved samples from a callback that runs on the system's audio thread; the
// main thread holds the device's lock while it changes anything the callback reads.
// Implemented on SDL2 (sdl_audio_device.cpp); nothing here names SDL.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {

// Fills `count` samples (frames x channels) at `samples`; runs on the audio thread.
using AudioMixCallback = void (*)(void* user, int16_t* samples, size_t count);

// Which step of opening an output failed: the system's audio would not start at all, or it
// started and no output device opened.
enum class AudioOpenFailure { None, NoAudio, NoDevice };

class AudioDevice {
public:
    // Opens the system's default output at `rate` and `channels` and starts pulling from mix
    // at once. Null when it cannot, with the step in *failure and the system's words in
    // *reason; nothing is left open then.
    static std::unique_ptr<AudioDevice> Open(int rate, int channels, AudioMixCallback mix,
                                             void* user, AudioOpenFailure* failure,
                                             std::string* reason);
    // Stops the callback (it has returned when this does) and closes the output.
    ~AudioDevice();
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    // While locked, the callback does not run.
    void Lock();
    void Unlock();

    struct Impl;

private:
    explicit AudioDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

// Holds a device's lock for a scope; a null device holds nothing.
class AudioDeviceLock {
public:
    explicit AudioDeviceLock(AudioDevice* device) : device_(device) {
        if (device_) device_->Lock();
    }
    ~AudioDeviceLock() {
        if (device_) device_->Unlock();
    }
    AudioDeviceLock(const AudioDeviceLock&) = delete;
    AudioDeviceLock& operator=(const AudioDeviceLock&) = delete;

private:
    AudioDevice* device_;
};

// Reads a RIFF WAVE file and converts it to 16-bit signed interleaved samples at `rate` and
// `channels` (a trailing partial frame is dropped). False, with the system's words in
// *reason, when the file holds no WAVE data it can convert.
bool DecodeWaveFile(const char* path, int rate, int channels, std::vector<int16_t>* samples,
                    std::string* reason);

}  // namespace platform
