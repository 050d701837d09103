#include "mixer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "instruments.h"
#include "refuse.h"

namespace composer {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kLongestRelease = 1.0;      // seconds any instrument sounds after its hold
constexpr double kTailSeconds = 3.0;         // room for releases and the room's tail
constexpr double kSoundEndThreshold = 1e-4;  // below this a sound's end counts as silent
constexpr double kSoundEndFade = 0.01;
constexpr double kSoundCutFade = 0.3;  // share of a cut sound that fades out
constexpr double kWidestDelay = 0.012;  // seconds the right side of a full-width voice lags
constexpr long kSeamWindow = 32;        // samples each side of a seam that are measured
// A seam may be this much louder than the loudest bar line (rounding of the two passes).
constexpr double kSeamMargin = 1.25;

// The shared room: parallel damped comb filters into series all-pass filters, per channel,
// the right channel's delays a little longer so the two sides differ.
class Room {
public:
    Room(int rate, int spread) {
        static const int kCombs[] = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
        static const int kAllPasses[] = {556, 441, 341, 225};
        const double scale = rate / 44100.0;
        for (int d : kCombs) combs_.push_back(Line(int((d + spread) * scale)));
        for (int d : kAllPasses) allPasses_.push_back(Line(int((d + spread) * scale)));
    }

    float Run(float in) {
        double sum = 0;
        for (Line& comb : combs_) {
            const double out = comb.buffer[comb.at];
            comb.filtered = out * (1 - kDamp) + comb.filtered * kDamp;
            comb.buffer[comb.at] = in * kInputGain + comb.filtered * kFeedback;
            comb.at = (comb.at + 1) % comb.buffer.size();
            sum += out;
        }
        for (Line& pass : allPasses_) {
            const double delayed = pass.buffer[pass.at];
            pass.buffer[pass.at] = sum + delayed * 0.5;
            pass.at = (pass.at + 1) % pass.buffer.size();
            sum = delayed - sum;
        }
        return float(sum);
    }

private:
    static constexpr double kFeedback = 0.8;
    static constexpr double kDamp = 0.35;
    static constexpr double kInputGain = 0.05;
    struct Line {
        explicit Line(int length) : buffer(size_t(std::max(length, 1)), 0.0) {}
        std::vector<double> buffer;
        size_t at = 0;
        double filtered = 0;
    };
    std::vector<Line> combs_, allPasses_;
};

// Same seed for the same note in every pass, different for every note of the piece.
uint32_t NoteSeed(size_t voice, size_t note, size_t pitch) {
    uint32_t h = 2166136261u;
    for (size_t v : {voice, note, pitch}) h = (h ^ uint32_t(v + 1)) * 16777619u;
    return h;
}

// Adds the notes of a part starting at sample offset, panned into dry and send buses;
// notes certainly silent before sample `from` are left out.
void AddPart(const Score& score, const Part& part, long offset, long from, int rate, Stereo* dry,
             Stereo* send, int semitones = 0) {
    const double beat = double(SamplesPerBeat(score, rate));
    for (size_t v = 0; v < score.voices.size(); ++v) {
        const Voice& voice = score.voices[v];
        const auto found = part.notes.find(voice.name);
        if (found == part.notes.end()) continue;
        const double angle = (voice.pan + 1) * kPi / 4;
        const double toLeft = std::cos(angle) * voice.gain, toRight = std::sin(angle) * voice.gain;
        const size_t lag = size_t(std::lround(voice.width * kWidestDelay * rate));
        for (size_t n = 0; n < found->second.size(); ++n) {
            const Note& note = found->second[n];
            const double end = (note.beat + note.length) * beat + kLongestRelease * rate;
            if (offset + long(end) < from) continue;
            for (size_t p = 0; p < note.pitches.size(); ++p) {
                NoteSound sound;
                sound.frequency = PitchFrequency(note.pitches[p] + semitones);
                sound.glideTo = note.glideTo > 0 ? PitchFrequency(note.glideTo + semitones) : 0;
                sound.hold = note.length * voice.legato * beat / rate;
                sound.velocity = note.velocity;
                sound.seed = NoteSeed(v, n, p);
                const std::vector<float> samples = RenderNote(voice.instrument, sound, rate);
                const size_t start = size_t(offset + std::lround(note.beat * beat));
                for (size_t i = 0; i < samples.size() && start + i < dry->Size(); ++i) {
                    const float l = float(samples[i] * toLeft);
                    dry->left[start + i] += l;
                    send->left[start + i] += float(l * voice.send);
                }
                for (size_t i = 0; i < samples.size() && start + lag + i < dry->Size(); ++i) {
                    const float r = float(samples[i] * toRight);
                    dry->right[start + lag + i] += r;
                    send->right[start + lag + i] += float(r * voice.send);
                }
            }
        }
    }
}

// Dry plus the room's answer to the send bus from sample `from` on.
Stereo Finish(const Score& score, const Stereo& dry, const Stereo& send, size_t from, int rate) {
    Stereo out = dry;
    if (score.reverb <= 0) return out;
    Room left(rate, 0), right(rate, 23);
    for (size_t i = from; i < out.Size(); ++i) {
        const float in = 0.5f * (send.left[i] + send.right[i]);
        out.left[i] += float(score.reverb * left.Run(in));
        out.right[i] += float(score.reverb * right.Run(in));
    }
    return out;
}

// Mixes passes of a part, each starting at its offset; only what sounds from sample `from`
// on is mixed.
Stereo MixParts(const Score& score, const Part& part, const std::vector<long>& offsets, size_t size,
                long from, int rate, int semitones = 0) {
    Stereo dry, send;
    dry.Resize(size);
    send.Resize(size);
    for (long offset : offsets) AddPart(score, part, offset, from, rate, &dry, &send, semitones);
    return Finish(score, dry, send, size_t(from), rate);
}

Stereo Slice(const Stereo& from, size_t start, size_t length) {
    Stereo out;
    out.left.assign(from.left.begin() + start, from.left.begin() + start + length);
    out.right.assign(from.right.begin() + start, from.right.begin() + start + length);
    return out;
}

void Scale(std::vector<float>* samples, double gain) {
    for (float& s : *samples) s = float(s * gain);
}

}  // namespace

long SamplesPerBeat(const Score& score, int rate) {
    return std::lround(60.0 * rate / score.tempo);
}

long BarSamples(const Score& score, int bars, int rate) {
    return SamplesPerBeat(score, rate) * score.beatsPerBar * bars;
}

bool MixMusic(const Score& score, Music* music, std::string* error) {
    const int rate = kSampleRate;
    const Part* loop = score.FindPart("loop");
    if (!loop) return Refuse(error, "a music needs a part \"loop\"");
    const size_t tail = size_t(kTailSeconds * rate);
    const long loopLength = BarSamples(score, loop->bars, rate);
    if (loopLength <= long(tail))
        return Refuse(error, "the loop must last longer than the tails it folds in");
    // two passes, the second kept: it holds the tails of the first in its start, so of the
    // first only what still sounds in the last seconds before the second is mixed
    const Stereo twice = MixParts(score, *loop, {0, loopLength}, size_t(2 * loopLength),
                                  loopLength - long(tail), rate);
    music->loop = Slice(twice, size_t(loopLength), size_t(loopLength));

    music->intro = Stereo();
    music->introBars = 0;
    if (const Part* intro = score.FindPart("intro")) {
        music->introBars = BarSamples(score, intro->bars, rate);
        const size_t bars = size_t(music->introBars);
        Stereo mixed = MixParts(score, *intro, {0}, bars, 0, rate);
        // the crossing: from the intro into the loop's own last beats, equal power
        const size_t cross = std::min(
            {bars, size_t(loopLength), size_t(score.handover * SamplesPerBeat(score, rate))});
        const size_t from = bars - cross, loopFrom = size_t(loopLength) - cross;
        for (size_t i = 0; i < cross; ++i) {
            const double t = (double(i) + 1) / double(cross);
            const double in = std::sin(t * kPi / 2), out = std::cos(t * kPi / 2);
            mixed.left[from + i] =
                float(mixed.left[from + i] * out + music->loop.left[loopFrom + i] * in);
            mixed.right[from + i] =
                float(mixed.right[from + i] * out + music->loop.right[loopFrom + i] * in);
        }
        music->intro = mixed;
    }

    const double loudness = LoudnessOf(music->loop.Both(), rate);
    const double peak = std::max(PeakOf(music->loop.Both()), PeakOf(music->intro.Both()));
    const double gain = NormalisingGain(loudness, peak, kMusicLoudness, kPeakCeiling);
    for (Stereo* s : {&music->loop, &music->intro}) {
        Scale(&s->left, gain);
        Scale(&s->right, gain);
    }
    music->levels = {LoudnessOf(music->loop.Both(), rate), peak * gain, gain};
    return true;
}

bool MixSound(const Score& score, Sound* sound, std::string* error, int semitones) {
    const int rate = kSampleRate;
    const Part* part = score.FindPart("sound");
    if (!part) return Refuse(error, "a sound needs a part \"sound\"");
    const size_t length = size_t(BarSamples(score, part->bars, rate)) + size_t(kTailSeconds * rate);
    const Stereo mixed = MixParts(score, *part, {0}, length, 0, rate, semitones);
    std::vector<float> mono(length);
    for (size_t i = 0; i < length; ++i) mono[i] = 0.5f * (mixed.left[i] + mixed.right[i]);

    // trim the silent end, or cut at the score's length, fading what remains
    const double peak = PeakOf({&mono});
    if (peak <= 0) return Refuse(error, "the sound is silent");
    size_t end = mono.size();
    while (end > 0 && std::fabs(mono[end - 1]) < kSoundEndThreshold * peak) --end;
    size_t fade = std::min(end, size_t(kSoundEndFade * rate));
    if (score.length > 0 && size_t(score.length * rate) < end) {
        end = size_t(score.length * rate);
        fade = std::max(fade, size_t(end * kSoundCutFade));
    }
    for (size_t i = end - fade; i < end; ++i)
        mono[i] =
            float(mono[i] * (0.5 + 0.5 * std::cos(kPi * double(i - (end - fade) + 1) / fade)));
    mono.resize(end);

    const double loudness = LoudnessOf({&mono}, rate);
    const double gain = NormalisingGain(loudness, peak, kSoundLoudness, kPeakCeiling);
    Scale(&mono, gain);
    sound->samples = mono;
    sound->levels = {LoudnessOf({&sound->samples}, rate), peak * gain, gain};
    return true;
}

namespace {

// Reads across a seam: negative positions from the end of one piece, the rest from the start
// of the other.
struct Across {
    const std::vector<float>& a;
    long aEnd;
    const std::vector<float>& b;
    long bStart;
    double operator()(long i) const {
        return double(i < 0 ? a[size_t(aEnd + i)] : b[size_t(bStart + i)]);
    }
};

// The seam itself: the step between its two samples and the second differences that
// straddle it. With `around`, the largest of each among the other samples within the window
// instead (what the music does there anyway: a note starting on the bar line is no click).
SeamMeasure MeasureJoin(const Stereo& a, long aEnd, const Stereo& b, long bStart, bool around) {
    SeamMeasure measure;
    if (aEnd < kSeamWindow + 2 || bStart + kSeamWindow + 2 > long(b.Size())) return measure;
    for (int side = 0; side < 2; ++side) {
        const Across at{side ? a.right : a.left, aEnd, side ? b.right : b.left, bStart};
        auto step = [&](long i) { return std::fabs(at(i) - at(i - 1)); };
        auto second = [&](long i) { return std::fabs(at(i + 1) - 2 * at(i) + at(i - 1)); };
        if (!around) {
            measure.step = std::max(measure.step, step(0));
            measure.transient = std::max({measure.transient, second(0), second(-1)});
            continue;
        }
        for (long i = -kSeamWindow; i <= kSeamWindow; ++i) {
            if (i != 0) measure.step = std::max(measure.step, step(i));
            if (i != 0 && i != -1) measure.transient = std::max(measure.transient, second(i));
        }
    }
    return measure;
}

}  // namespace

SeamMeasure MeasureSeam(const Stereo& before, const Stereo& after) {
    return MeasureJoin(before, long(before.Size()), after, 0, false);
}

SeamMeasure BarLineLimit(const Stereo& loop, long barSamples) {
    SeamMeasure limit;
    for (long line = barSamples; line + kSeamWindow + 2 < long(loop.Size()); line += barSamples) {
        const SeamMeasure here = MeasureJoin(loop, line, loop, line, false);
        limit.step = std::max(limit.step, here.step);
        limit.transient = std::max(limit.transient, here.transient);
    }
    return limit;
}

bool CheckSeams(const Music& music, long barSamples, std::string* error) {
    const SeamMeasure bars = BarLineLimit(music.loop, barSamples);
    struct Seam {
        const char* name;
        const Stereo* before;
    } seams[] = {{"the loop's join", &music.loop}, {"the intro's hand-over", &music.intro}};
    for (const Seam& seam : seams) {
        if (seam.before->Size() == 0) continue;
        const SeamMeasure here = MeasureSeam(*seam.before, music.loop);
        const SeamMeasure near =
            MeasureJoin(*seam.before, long(seam.before->Size()), music.loop, 0, true);
        const SeamMeasure limit = {std::max(bars.step, near.step),
                                   std::max(bars.transient, near.transient)};
        if (here.step > limit.step * kSeamMargin + 1e-6 ||
            here.transient > limit.transient * kSeamMargin + 1e-6) {
            char reason[200];
            std::snprintf(reason, sizeof reason,
                          "%s steps by %.4f (high frequencies %.4f) where the loop's bar lines "
                          "and the samples around it reach %.4f (%.4f)",
                          seam.name, here.step, here.transient, limit.step, limit.transient);
            return Refuse(error, reason);
        }
    }
    return true;
}

}  // namespace composer
