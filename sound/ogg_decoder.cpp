/*
 * Decodes Ogg Vorbis through the vorbisfile library along two paths. The one-shot functions open a
 * stream, from memory or from disk, and hand it to a shared loop that appends PCM until the end,
 * an error or a size cap. The stream decoder keeps its stream open between calls, so the caller
 * pulls frames and can go back to the start. Memory input on both paths goes through the same
 * cursor, which the library drives by callbacks and which must outlive the open stream.
 */
#include "sound/ogg_decoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/os.h"
#include "platform/log.h"

namespace {

// A hostile stream can expand enormously; stop well before memory runs out (about 25
// minutes of stereo 44.1 kHz, far beyond any music of the game).
constexpr size_t kMaxPcmBytes = size_t(256) << 20;
// About three minutes of stereo 44.1 kHz: longer music simply grows its buffer.
constexpr size_t kMaxReservedBytes = size_t(32) << 20;

// For successfully opened streams only: ov_clear also calls the stream's close callback, if it has
// one. The failed opens below therefore release the pointer and delete it plainly.
struct VorbisFileCloser {
    void operator()(OggVorbis_File* file) const {
        ov_clear(file);
        delete file;
    }
};
using VorbisFilePtr = std::unique_ptr<OggVorbis_File, VorbisFileCloser>;

// Checks the stream's layout and reads it to the end, or to the first decoder error.
bool DecodeOpened(OggVorbis_File* file, const char* name, OGG_Pcm* out) {
    const vorbis_info* info = ov_info(file, -1);
    if (!info || info->channels < 1 || info->rate < 1) {
        LogPrint("zorvane: Error: \"%s\" has no usable Vorbis stream", name);
        return false;
    }
    if (info->channels > kOggMaxChannels) {
        LogPrint("zorvane: Error: \"%s\" has %d channels, only mono and stereo are played", name,
                 info->channels);
        return false;
    }
    // Nothing in out is touched before this point, so a call that returns false leaves the
    // caller's struct as it was.
    out->channels = info->channels;
    out->rate = info->rate;
    out->data.clear();
    out->complete = false;
    // A seekable stream states its length: one allocation instead of a growing copy. The
    // stated length is only a hint (a damaged stream may claim anything), so it is capped.
    const ogg_int64_t frames = ov_seekable(file) ? ov_pcm_total(file, -1) : 0;
    // An unknown length arrives as 0 or a negative code and reserves nothing. Three minutes of
    // stereo 44.1 kHz is 7,938,000 frames x 2 x 2 = 31,752,000 bytes, just under the cap of
    // 33,554,432.
    if (frames > 0 && uint64_t(frames) * uint64_t(out->channels) * 2 <= kMaxReservedBytes)
        out->data.reserve(size_t(frames) * size_t(out->channels) * 2);

    char step[kOggReadStep];
    for (;;) {
        int section = 0;
        // One call may return far less than the buffer holds, so a short read does not mean the
        // end; only 0 does.
        const long got = ov_read(file, step, int(sizeof step), 0 /* little-endian */,
                                 2 /* 16-bit */, 1 /* signed */, &section);
        if (got == 0) {
            // The only place that sets complete. The other ways out of the loop keep the PCM so
            // far and still return true, so a caller who cares about a cut must look at this flag.
            out->complete = true;
            break;
        }
        if (got < 0) {
            LogPrint(
                "zorvane: Warning: decoding \"%s\" stopped at byte %zu of its audio (code %ld)",
                name, out->data.size(), got);
            break;
        }
        // A chained stream may change its layout; the rest would be noise.
        const vorbis_info* now = ov_info(file, section);
        if (!now || now->channels != out->channels) {
            LogPrint("zorvane: Warning: \"%s\" changes its channel layout, decoding stops there",
                     name);
            break;
        }
        // Checked before the append, so data never grows past the cap.
        if (out->data.size() + size_t(got) > kMaxPcmBytes) {
            LogPrint("zorvane: Warning: \"%s\" is too long, decoding stops at %zu bytes", name,
                     out->data.size());
            break;
        }
        out->data.insert(out->data.end(), step, step + got);
    }
    return true;
}

}  // namespace

size_t OGG_MemoryReader::Read(void* out, size_t size, size_t count, void* source) {
    auto* reader = static_cast<OGG_MemoryReader*>(source);
    if (!reader || !out || size == 0) return 0;
    const size_t left = reader->size - size_t(reader->cursor - reader->start);
    // Dividing instead of multiplying keeps a huge count from overflowing. With 10 bytes left,
    // size 4 and count 3, 3 > 10 / 4 = 2, so all 10 bytes are copied, a partial item included. The
    // result counts bytes where fread counts items; the two agree for size 1.
    const size_t wanted = count > left / size ? left : size * count;
    const size_t copied = std::min(wanted, left);
    if (copied) std::memcpy(out, reader->cursor, copied);
    reader->cursor += copied;
    return copied;
}

int OGG_MemoryReader::Seek(void* source, int64_t offset, int origin) {
    auto* reader = static_cast<OGG_MemoryReader*>(source);
    if (!reader) return -1;
    int64_t base = 0;
    switch (origin) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = int64_t(reader->cursor - reader->start);
            break;
        case SEEK_END:
            base = int64_t(reader->size);
            break;
        default:
            return -1;
    }
    // Compare without overflowing: offset may be anything the decoder computes.
    if (offset < -base) {
        reader->cursor = reader->start;
        return -1;
    }
    // base lies between 0 and size, so neither bound can overflow. With size 100 and the cursor at
    // 40, SEEK_CUR accepts -40 to 60; 60 lands exactly on the end, which is a valid position.
    if (offset > int64_t(reader->size) - base) {
        reader->cursor = reader->start + reader->size;
        return -1;
    }
    reader->cursor = reader->start + (base + offset);
    return 0;
}

// The reader only borrows its bytes, so there is nothing to free.
int OGG_MemoryReader::Close(void*) {
    return 0;
}

long OGG_MemoryReader::Tell(void* source) {
    const auto* reader = static_cast<const OGG_MemoryReader*>(source);
    return reader ? long(reader->cursor - reader->start) : -1;
}

// A seekable open scans the stream's end for its length; a file cut short fails that scan,
// so such a file is opened again as a plain stream and decoded as far as it goes.
bool OGG_DecodeMemory(const uint8_t* bytes, size_t size, const char* name, OGG_Pcm* out) {
    if (!out) return false;
    name = name ? name : "";
    if (!bytes || size == 0) {
        LogPrint("zorvane: Error: \"%s\" is empty, nothing to decode", name);
        return false;
    }
    // Declared before the stream so that it is destroyed after it: ov_clear still passes this
    // address to Close.
    OGG_MemoryReader reader;
    reader.start = reader.cursor = bytes;
    reader.size = size;
    const ov_callbacks seekable = {&OGG_MemoryReader::Read, &OGG_MemoryReader::Seek,
                                   &OGG_MemoryReader::Close, &OGG_MemoryReader::Tell};
    // A null seek callback makes vorbisfile treat the input as unseekable, so it reads forward
    // only and never looks for the end.
    const ov_callbacks streaming = {&OGG_MemoryReader::Read, nullptr, &OGG_MemoryReader::Close,
                                    nullptr};
    VorbisFilePtr file(new OggVorbis_File());
    int opened = ov_open_callbacks(&reader, file.get(), nullptr, 0, seekable);
    if (opened != 0) {
        // The failed attempt has moved the cursor, and the second open must see the stream's first
        // bytes.
        reader.cursor = reader.start;
        opened = ov_open_callbacks(&reader, file.get(), nullptr, 0, streaming);
    }
    if (opened != 0) {
        delete file.release();  // a failed open leaves nothing to clear
        LogPrint("zorvane: Error: \"%s\" is not an Ogg Vorbis stream (code %d)", name, opened);
        return false;
    }
    return DecodeOpened(file.get(), name, out);
}

namespace {

size_t ReadFile(void* out, size_t size, size_t count, void* file) {
    return std::fread(out, size, count, static_cast<std::FILE*>(file));
}

}  // namespace

bool OGG_DecodeFile(const std::string& path, OGG_Pcm* out) {
    if (!out) return false;
    // The check comes before fopen because on Linux a directory also opens for reading and fails
    // only when read.
    std::FILE* raw = platform::IsRegularFile(path) ? std::fopen(path.c_str(), "rb") : nullptr;
    if (!raw) {
        LogPrint("zorvane: Error: can't open sound file \"%s\"", path.c_str());
        return false;
    }
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> owned(raw, &std::fclose);
    VorbisFilePtr file(new OggVorbis_File());
    // ov_open takes the file over only when it succeeds.
    int opened = ov_open(raw, file.get(), nullptr, 0);
    if (opened == 0) {
        // From here ov_clear closes the file; keeping it in owned as well would close it twice.
        owned.release();
    } else {
        std::rewind(raw);
        // No close callback, so owned does the closing. It is declared before the stream and thus
        // outlives it.
        const ov_callbacks streaming = {&ReadFile, nullptr, nullptr, nullptr};
        opened = ov_open_callbacks(raw, file.get(), nullptr, 0, streaming);
    }
    if (opened != 0) {
        delete file.release();
        LogPrint("zorvane: Error: \"%s\" is not an Ogg Vorbis stream (code %d)", path.c_str(),
                 opened);
        return false;
    }
    // With the streaming callbacks the file stays ours and closes after decoding.
    return DecodeOpened(file.get(), path.c_str(), out);
}

struct OGG_StreamDecoder::File {
    OggVorbis_File vorbis;
    bool open = false;
    ~File() {
        if (open) ov_clear(&vorbis);
    }
};

OGG_StreamDecoder::OGG_StreamDecoder() = default;
// Defined here, where File is a complete type, as unique_ptr needs that to delete it.
OGG_StreamDecoder::~OGG_StreamDecoder() = default;

bool OGG_StreamDecoder::Open(const uint8_t* bytes, size_t size, const char* name) {
    name_ = name ? name : "";
    // The old stream goes first, while reader_ still describes its bytes. A failed Open thus
    // leaves no stream and zero channels, and ReadFrames then returns 0.
    file_.reset();
    channels_ = 0;
    rate_ = 0;
    if (!bytes || size == 0) {
        LogPrint("zorvane: Error: \"%s\" is empty, nothing to decode", name_.c_str());
        return false;
    }
    reader_.start = reader_.cursor = bytes;
    reader_.size = size;
    const ov_callbacks seekable = {&OGG_MemoryReader::Read, &OGG_MemoryReader::Seek,
                                   &OGG_MemoryReader::Close, &OGG_MemoryReader::Tell};
    auto file = std::make_unique<File>();
    // The library keeps the address of reader_, so this object must not move while a stream is
    // open. There is no unseekable second try as in OGG_DecodeMemory, since Rewind depends on
    // seeking.
    const int opened = ov_open_callbacks(&reader_, &file->vorbis, nullptr, 0, seekable);
    if (opened != 0) {
        LogPrint("zorvane: Error: \"%s\" is not an Ogg Vorbis stream (code %d)", name_.c_str(),
                 opened);
        return false;
    }
    // Set before the layout check, so that the early return below still clears the stream.
    file->open = true;
    const vorbis_info* info = ov_info(&file->vorbis, -1);
    if (!info || info->channels < 1 || info->channels > kOggMaxChannels || info->rate < 1) {
        LogPrint("zorvane: Error: \"%s\" has no mono or stereo Vorbis stream", name_.c_str());
        return false;
    }
    channels_ = info->channels;
    rate_ = info->rate;
    file_ = std::move(file);
    return true;
}

size_t OGG_StreamDecoder::ReadFrames(int16_t* out, size_t frames) {
    if (!file_ || !out) return 0;
    const size_t frameBytes = size_t(channels_) * 2;
    char* bytes = reinterpret_cast<char*>(out);
    size_t filled = 0;
    while (filled < frames * frameBytes) {
        int section = 0;
        // Asking only for the space left keeps ov_read inside out. For 5000 stereo frames (20,000
        // bytes) the requests are at most 8192 bytes each, and shrink near the end.
        const size_t wanted = std::min(frames * frameBytes - filled, kOggReadStep);
        const long got = ov_read(&file_->vorbis, bytes + filled, int(wanted), 0, 2, 1, &section);
        if (got == 0) break;
        const vorbis_info* now = got > 0 ? ov_info(&file_->vorbis, section) : nullptr;
        if (got < 0 || !now || now->channels != channels_) {
            LogPrint("zorvane: Warning: decoding \"%s\" stopped (code %ld)", name_.c_str(), got);
            // Dropping the stream makes later reads return 0 and Rewind fail. Frames already
            // counted in this call are still returned; a block with another layout is not counted,
            // though its bytes were written to out.
            file_.reset();
            break;
        }
        filled += size_t(got);
    }
    return filled / frameBytes;
}

bool OGG_StreamDecoder::Rewind() {
    // Works after a normal end, because ReadFrames keeps the stream open then.
    return file_ && ov_pcm_seek(&file_->vorbis, 0) == 0;
}
