/*
 * Joins several Ogg Vorbis parts into one run of 16-bit frames. Open keeps the parts that decode
 * and share one layout; Read then walks through them with current_, rewinding a repeated part or
 * stepping to the next when a decoder runs dry.
 */
#include "sound/music_stream.h"

#include "platform/log.h"

bool MusicStream::Open(std::vector<MusicPart> parts) {
    parts_.clear();
    current_ = 0;
    roundHadFrames_ = false;
    channels_ = 0;
    rate_ = 0;
    for (MusicPart& part : parts) {
        OpenPart open;
        // The bytes keep their heap address when the part later moves into parts_, so the pointer
        // given to the decoder stays good while the part lives.
        open.part = std::move(part);
        open.decoder = std::make_unique<OGG_StreamDecoder>();
        const MusicPart& held = open.part;
        if (!open.decoder->Open(held.bytes.data(), held.bytes.size(), held.path.c_str())) continue;
        if (channels_ == 0) {
            channels_ = open.decoder->channels();
            rate_ = open.decoder->rate();
        } else if (open.decoder->channels() != channels_ || open.decoder->rate() != rate_) {
            LogPrint("zorvane: Error: \"%s\" has another layout than the music before it",
                     held.path.c_str());
            continue;
        }
        parts_.push_back(std::move(open));
    }
    return !parts_.empty();
}

size_t MusicStream::Read(int16_t* out, size_t frames, std::vector<size_t>* started) {
    size_t filled = 0;
    while (filled < frames && !Ended()) {
        OpenPart& part = parts_[current_];
        if (!part.announced) {
            part.announced = true;
            if (started) started->push_back(current_);
        }
        const size_t got =
            part.decoder->ReadFrames(out + filled * size_t(channels_), frames - filled);
        filled += got;
        if (got > 0) {
            roundHadFrames_ = true;
            continue;
        }
        // The end of this part: round again, or on to the next.
        if (part.part.repeat && roundHadFrames_ && part.decoder->Rewind()) {
            // Rewinding needs a frame since the last rewind; a repeated part that decodes to
            // nothing would otherwise keep this loop spinning forever.
            roundHadFrames_ = false;
            continue;
        }
        roundHadFrames_ = false;
        ++current_;
    }
    return filled;
}
