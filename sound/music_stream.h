// A music streamed from the compressed bytes held in memory: its parts (an intro played
// once, then a loop part played over and over) decode into one continuous run of frames, so
// the loop begins on the frame after the intro's last and each round follows the one before
// without a gap, whatever the frame rate of the game. Only what a read asks for is decoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sound/ogg_decoder.h"

struct MusicPart {
    std::string path;            // as logged
    std::vector<uint8_t> bytes;  // the whole Ogg Vorbis file
    bool repeat = false;         // played over and over once reached
};

class MusicStream {
public:
    // The first part that decodes sets the layout; a part that does not decode, or has
    // another layout, is left out with a log line. False when no part is left.
    bool Open(std::vector<MusicPart> parts);

    // Up to `frames` interleaved frames into out; fewer only at the end of the last part.
    // The index of every part whose first frame lands in this read goes to `started`.
    size_t Read(int16_t* out, size_t frames, std::vector<size_t>* started);

    bool Ended() const { return current_ >= parts_.size(); }
    int channels() const { return channels_; }
    long rate() const { return rate_; }
    size_t PartCount() const { return parts_.size(); }
    const std::string& PartPath(size_t index) const { return parts_[index].part.path; }
    // The part being decoded now (the last one once the stream has ended).
    const std::string& CurrentPath() const {
        return PartPath(current_ < parts_.size() ? current_ : parts_.size() - 1);
    }

private:
    struct OpenPart {
        MusicPart part;
        std::unique_ptr<OGG_StreamDecoder> decoder;
        bool announced = false;
    };
    std::vector<OpenPart> parts_;
    size_t current_ = 0;
    bool roundHadFrames_ = false;  // a repeated part that yields nothing ends the stream
    int channels_ = 0;
    long rate_ = 0;
};
