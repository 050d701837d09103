#include "instruments.h"

#include <algorithm>
#include <cmath>

namespace composer {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2 * kPi;

// Raised-cosine ramp from 0 at t <= 0 to 1 at t >= length.
double Ramp(double t, double length) {
    if (t <= 0) return 0;
    if (t >= length) return 1;
    return 0.5 - 0.5 * std::cos(kPi * t / length);
}

// Attack from silence, hold, then release to silence at hold + release.
struct Envelope {
    double attack, hold, release;
    double operator()(double t) const { return Ramp(t, attack) * (1.0 - Ramp(t - hold, release)); }
    double Length() const { return hold + release; }
};

Envelope MakeEnvelope(double attack, double hold, double release) {
    attack = std::max(attack, kMinimumRamp);
    return {attack, std::max(hold, attack), std::max(release, kMinimumRamp)};
}

// Frequency at time t: an exponential glide over the hold, then steady.
double FrequencyAt(const NoteSound& note, double t) {
    if (note.glideTo <= 0 || note.hold <= 0) return note.frequency;
    const double share = std::min(t / note.hold, 1.0);
    return note.frequency * std::pow(note.glideTo / note.frequency, share);
}

// sin(2 pi x) from a table with linear interpolation (errors below -120 dB): the
// oscillators call it for every sample of every note, where the library's sine is slow.
double Sine(double cycles) {
    constexpr int kSize = 4096;
    static const std::vector<double> table = [] {
        std::vector<double> t(kSize + 1);
        for (int i = 0; i <= kSize; ++i) t[size_t(i)] = std::sin(kTwoPi * i / kSize);
        return t;
    }();
    const double at = (cycles - std::floor(cycles)) * kSize;
    const size_t i = std::min(size_t(at), size_t(kSize - 1));
    const double f = at - double(i);
    return table[i] + (table[i + 1] - table[i]) * f;
}

class Oscillator {
public:
    // Advances by one sample and returns the phase in cycles, in [0, 1).
    double Next(double frequency, int rate) {
        const double now = phase_;
        phase_ += frequency / rate;
        phase_ -= std::floor(phase_);
        return now;
    }

private:
    double phase_ = 0;
};

// Band-limited sawtooth (polynomial correction at the wrap).
double Saw(double phase, double step) {
    double value = 2 * phase - 1;
    if (phase < step) {
        const double t = phase / step;
        value -= t + t - t * t - 1;
    } else if (phase > 1 - step) {
        const double t = (phase - 1) / step;
        value -= t * t + t + t + 1;
    }
    return value;
}

// Two-pole state-variable filter (trapezoidal), low and band outputs.
class Filter {
public:
    void Tune(double cutoff, double q, int rate) {
        const double g = std::tan(kPi * std::min(cutoff, rate * 0.45) / rate);
        k_ = 1.0 / q;
        a1_ = 1.0 / (1.0 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    void Run(double in) {
        const double v3 = in - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        low = v2;
        band = v1;
        high = in - k_ * v1 - v2;
    }
    double low = 0, band = 0, high = 0;

private:
    double k_ = 1, a1_ = 0, a2_ = 0, a3_ = 0, ic1_ = 0, ic2_ = 0;
};

// White noise in [-1, 1] from a 32-bit xorshift generator.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    double Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_ / 2147483647.5 - 1.0;
    }

private:
    uint32_t state_;
};

// Decay time of struck notes: higher notes ring shorter.
double StruckDecay(double base, double frequency) {
    return std::clamp(base * std::pow(440.0 / frequency, 0.4), 0.08, 2.0);
}

// Fills samples[i] = env(t) * voice(t) for the envelope's length.
template <class Voice>
std::vector<float> Render(const Envelope& env, int rate, double level, Voice voice) {
    std::vector<float> out(size_t(std::ceil(env.Length() * rate)) + 1);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = double(i) / rate;
        out[i] = float(level * env(t) * voice(t));
    }
    out.back() = 0;
    return out;
}

// Two-operator FM: the modulator at ratio x the carrier, its index falling from
// peak + rest to rest with the given time.
std::vector<float> RenderFm(const NoteSound& note, int rate, const Envelope& env, double ratio,
                            double peakIndex, double restIndex, double indexTime, double decay) {
    Oscillator carrier, modulator;
    return Render(env, rate, note.velocity, [&](double t) {
        const double f = FrequencyAt(note, t);
        const double index = restIndex + peakIndex * std::exp(-t / indexTime);
        const double m = Sine(modulator.Next(f * ratio, rate));
        return std::exp(-t / decay) * Sine(carrier.Next(f, rate) + index * m / kTwoPi);
    });
}

std::vector<float> RenderMallet(const NoteSound& note, int rate) {
    const double decay = StruckDecay(0.45, note.frequency);
    const Envelope env = MakeEnvelope(0.005, std::min(note.hold, 5 * decay), 0.12);
    Oscillator body, overtone, modulator;
    return Render(env, rate, note.velocity, [&](double t) {
        const double f = FrequencyAt(note, t);
        const double index = 2.2 * std::exp(-t / 0.03);
        const double m = Sine(modulator.Next(f, rate));
        const double ring = Sine(body.Next(f, rate) + index * m / kTwoPi);
        const double bright = 0.18 * Sine(overtone.Next(4 * f, rate));
        return std::exp(-t / decay) * ring + std::exp(-t / (decay * 0.15)) * bright;
    });
}

std::vector<float> RenderBell(const NoteSound& note, int rate) {
    const double decay = StruckDecay(0.9, note.frequency);
    const Envelope env = MakeEnvelope(0.005, std::min(note.hold, 5 * decay), 0.3);
    return RenderFm(note, rate, env, 3.0, 1.6, 0.25, 0.12, decay);
}

std::vector<float> RenderElectricPiano(const NoteSound& note, int rate) {
    const Envelope env = MakeEnvelope(0.006, note.hold, 0.15);
    const double peak = 0.6 + 0.8 * note.velocity;
    return RenderFm(note, rate, env, 1.0, peak, 0.25, 0.25, 1.6);
}

// Three sawtooths a few cents apart through a gentle low-pass.
std::vector<float> RenderPad(const NoteSound& note, int rate) {
    const Envelope env = MakeEnvelope(std::min(0.35, note.hold * 0.5), note.hold, 0.6);
    const double detune[] = {std::pow(2.0, -7 / 1200.0), 1.0, std::pow(2.0, 6 / 1200.0)};
    Oscillator saws[3];
    Filter filter;
    filter.Tune(std::clamp(note.frequency * 5, 800.0, 3500.0), 0.6, rate);
    return Render(env, rate, note.velocity, [&](double t) {
        const double f = FrequencyAt(note, t);
        double sum = 0;
        for (int i = 0; i < 3; ++i) {
            const double fi = f * detune[i];
            sum += Saw(saws[i].Next(fi, rate), fi / rate);
        }
        filter.Run(sum / 3);
        return filter.low;
    });
}

// A sine with a little second harmonic, rounded by soft saturation.
std::vector<float> RenderBass(const NoteSound& note, int rate) {
    const Envelope env = MakeEnvelope(0.008, note.hold, 0.08);
    Oscillator osc;
    const double drive = 1.8;
    return Render(env, rate, note.velocity, [&](double t) {
        const double phase = osc.Next(FrequencyAt(note, t), rate);
        const double x = Sine(phase) + 0.15 * Sine(2 * phase);
        return std::exp(-t / 2.5) * std::tanh(drive * x) / std::tanh(drive);
    });
}

// A soft kick: a sine falling from about 115 Hz to 45 Hz.
std::vector<float> RenderKick(const NoteSound& note, int rate) {
    const Envelope env = MakeEnvelope(0.005, 0.3, 0.1);
    Oscillator osc;
    return Render(env, rate, note.velocity, [&](double t) {
        const double f = 45 + 70 * std::exp(-t / 0.035);
        return std::exp(-t / 0.13) * Sine(osc.Next(f, rate));
    });
}

// Filtered noise: a shaker, bright and short.
std::vector<float> RenderShaker(const NoteSound& note, int rate) {
    const Envelope env = MakeEnvelope(0.012, 0.06, 0.06);
    Noise noise(note.seed);
    Filter filter;
    filter.Tune(7000, 0.9, rate);
    return Render(env, rate, note.velocity * 0.8, [&](double t) {
        filter.Run(noise.Next());
        return std::exp(-t / 0.05) * filter.band;
    });
}

// Noise through a band-pass whose centre glides from the note's frequency to its target: air.
std::vector<float> RenderSwish(const NoteSound& note, int rate) {
    const Envelope env = MakeEnvelope(note.hold * 0.4, note.hold, std::max(0.04, note.hold * 0.3));
    Noise noise(note.seed);
    Filter filter;
    return Render(env, rate, note.velocity * 1.6, [&](double t) {
        filter.Tune(FrequencyAt(note, t), 1.4, rate);
        filter.Run(noise.Next());
        return filter.band;
    });
}

// A plucked string (Karplus-Strong): a burst of noise circling a delay line one period long,
// a little duller each round; an all-pass takes up the fraction of a sample so the pitch is
// exact.
std::vector<float> RenderPluck(const NoteSound& note, int rate) {
    const double decay = StruckDecay(0.7, note.frequency);
    const Envelope env = MakeEnvelope(0.005, std::min(note.hold, 5 * decay), 0.1);
    const double period = rate / note.frequency - 0.5;  // the averaging adds half a sample
    const size_t length = std::max<size_t>(2, size_t(period - 0.1));
    const double fraction = period - double(length);
    const double allPass = (1 - fraction) / (1 + fraction);
    // each round loses what makes the note fall by 60 dB over its decay
    const double loss = std::pow(0.001, 1.0 / (decay * 1.5 * note.frequency));
    std::vector<double> line(length);
    Noise noise(note.seed);
    Filter soften;  // the pick: bright, but not a hiss
    soften.Tune(std::min(9000.0, note.frequency * 12), 0.7, rate);
    for (double& v : line) {
        soften.Run(noise.Next());
        v = soften.low;
    }
    size_t at = 0;
    double previous = 0, previousIn = 0, previousOut = 0;
    return Render(env, rate, note.velocity * 1.4, [&](double) {
        const double out = line[at];
        const double averaged = 0.5 * (out + previous);
        previous = out;
        const double tuned = allPass * averaged + previousIn - allPass * previousOut;
        previousIn = averaged;
        previousOut = tuned;
        line[at] = tuned * loss;
        at = (at + 1) % length;
        return out;
    });
}

// A soft closed hat: noise through a band-pass higher and wider than the shaker's, short.
std::vector<float> RenderHat(const NoteSound& note, int rate) {
    const Envelope env = MakeEnvelope(0.012, 0.03, 0.05);
    Noise noise(note.seed);
    Filter filter;
    filter.Tune(9000, 0.7, rate);
    return Render(env, rate, note.velocity * 0.9, [&](double t) {
        filter.Run(noise.Next());
        return std::exp(-t / 0.03) * filter.band;
    });
}

// A round sine with a touch of octave, for glides and sighs.
std::vector<float> RenderSine(const NoteSound& note, int rate) {
    const Envelope env = MakeEnvelope(0.01, note.hold, 0.08);
    Oscillator osc;
    return Render(env, rate, note.velocity, [&](double t) {
        const double phase = osc.Next(FrequencyAt(note, t), rate);
        return Sine(phase) + 0.12 * Sine(2 * phase);
    });
}

}  // namespace

std::vector<float> RenderNote(Instrument instrument, const NoteSound& note, int rate) {
    switch (instrument) {
        case Instrument::Mallet:
            return RenderMallet(note, rate);
        case Instrument::Pluck:
            return RenderPluck(note, rate);
        case Instrument::Hat:
            return RenderHat(note, rate);
        case Instrument::Bell:
            return RenderBell(note, rate);
        case Instrument::ElectricPiano:
            return RenderElectricPiano(note, rate);
        case Instrument::Pad:
            return RenderPad(note, rate);
        case Instrument::Bass:
            return RenderBass(note, rate);
        case Instrument::Kick:
            return RenderKick(note, rate);
        case Instrument::Shaker:
            return RenderShaker(note, rate);
        case Instrument::Swish:
            return RenderSwish(note, rate);
        case Instrument::Sine:
            return RenderSine(note, rate);
    }
    return {};
}

}  // namespace composer
