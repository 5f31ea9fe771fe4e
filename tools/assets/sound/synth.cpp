/*
 * Turns sound recipes into float sample buffers. `addLayer` renders one Layer voice sample by
 * sample into a shared mono buffer, and `render` sums a list of layers and then normalises the
 * result. The instrument functions each render one note into a fresh buffer, which a caller places
 * with `mixInto`. All randomness comes from a Random seeded per call, so repeated calls give
 * identical samples.
 */
#include "tools/assets/sound/synth.h"

#include <algorithm>
#include <cmath>

namespace kxsynth {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// The smoothing factor of a one-pole low-pass at `hz`.
double poleFactor(double hz) {
    // One-pole coefficient 1 - exp(-2πf/rate), with f clamped to 0.45 of the rate (about 9.9 kHz).
    // For example, 1200 Hz gives about 0.29 of the gap closed per sample.
    return 1.0 - std::exp(-kTwoPi * std::min(hz, kRate * 0.45) / kRate);
}

size_t frames(double seconds) {
    // Negative durations give zero frames; the result truncates, so 0.2 s is 4410 frames.
    return static_cast<size_t>(std::max(0.0, seconds) * kRate);
}

// A negative `to` holds `from`; two positive ends sweep geometrically (100 to 400 Hz is 200 Hz
// halfway); any zero end sweeps linearly.
double sweep(double from, double to, double u) {
    if (to < 0) return from;
    if (from > 0 && to > 0) return from * std::pow(to / from, u);
    return from + (to - from) * u;
}

}  // namespace

double oscillator(Wave wave, double phase, double duty) {
    switch (wave) {
        case Wave::Sine:
            return std::sin(kTwoPi * phase);
        case Wave::Square:
            // Centred on zero whatever the duty, so narrow pulses carry no offset into the mix.
            return (phase < duty ? 1.0 : -1.0) - (2.0 * duty - 1.0);
        case Wave::Saw:
            return 2.0 * phase - 1.0;
        case Wave::Triangle:
            // Rises from -1 at phase 0 to 1 at phase 0.5, then falls back.
            return phase < 0.5 ? 4.0 * phase - 1.0 : 3.0 - 4.0 * phase;
        case Wave::Noise:
            // Noise has no periodic shape; `addLayer` draws it from Random itself, so here it is
            // silent.
            return 0.0;
    }
    return 0.0;
}

double midiToHz(double note) {
    // Equal temperament with note 69 at 440 Hz; note 60 gives about 261.6 Hz.
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

void addLayer(Samples& out, const Layer& layer) {
    const size_t n = frames(layer.length);
    const size_t start = frames(layer.at);
    // The buffer only grows, zero-filled, and the layer is summed onto whatever is already there.
    if (out.size() < start + n) out.resize(start + n, 0.0f);
    Random random(layer.seed);
    double phase = 0;
    // Starting at 1 makes the very first sample draw a fresh noise value instead of holding the
    // initial 0.
    double holdPhase = 1;
    double held = 0;
    double low = 0;
    double highState = 0;
    const double highFactor = layer.highpass > 0 ? poleFactor(layer.highpass) : 0;
    for (size_t i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double u = static_cast<double>(i) / static_cast<double>(n);
        double hz = sweep(layer.f0, layer.f1, u);
        if (layer.vibratoDepth > 0) hz *= 1.0 + layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoHz * t);

        double v;
        if (layer.wave == Wave::Noise) {
            if (hz <= 0) {
                v = random.next();
            } else {
                // Sample-and-hold noise: at 2205 Hz a new random value is drawn every 10 samples,
                // which lowers the noise's pitch.
                holdPhase += hz / kRate;
                if (holdPhase >= 1) {
                    holdPhase -= std::floor(holdPhase);
                    held = random.next();
                }
                v = held;
            }
        } else {
            v = oscillator(layer.wave, phase, layer.duty);
            phase += hz / kRate;
            phase -= std::floor(phase);
        }
        if (layer.lowpass > 0) {
            // The cut-off is swept with the same curve as the pitch and recomputed every sample.
            low += poleFactor(sweep(layer.lowpass, layer.lowpassEnd, u)) * (v - low);
            v = low;
        }
        if (highFactor > 0) {
            // Subtracting a one-pole low-pass from the signal leaves the high-pass part.
            highState += highFactor * (v - highState);
            v -= highState;
        }

        double envelope = 1.0;
        if (layer.attack > 0) envelope = std::min(1.0, t / layer.attack);
        if (layer.decay > 0) envelope *= std::exp(-layer.decay * t);
        // Fades linearly to near zero over the last `release` seconds; the last sample falls
        // slightly before `length`, so the factor stays positive.
        if (layer.release > 0) envelope *= std::min(1.0, (layer.length - t) / layer.release);
        if (layer.tremoloDepth > 0)
            envelope *= 1.0 - layer.tremoloDepth * (0.5 + 0.5 * std::sin(kTwoPi * layer.tremoloHz * t));
        out[start + i] += static_cast<float>(layer.amp * envelope * v);
    }
}

void normalise(Samples& samples, double peak) {
    float largest = 0;
    for (float s : samples) largest = std::max(largest, std::fabs(s));
    if (largest <= 0) return;
    // Scales up as well as down: a largest value of 1.7 with peak 0.85 gives a gain of 0.5.
    const float gain = static_cast<float>(peak / largest);
    for (float& s : samples) s *= gain;
}

Samples render(const std::vector<Layer>& layers, double peak) {
    Samples out;
    for (const Layer& layer : layers) addLayer(out, layer);
    normalise(out, peak);
    return out;
}

void mixInto(Samples& out, const Samples& in, size_t offset, double gain) {
    if (out.size() < offset + in.size()) out.resize(offset + in.size(), 0.0f);
    for (size_t i = 0; i < in.size(); ++i) out[offset + i] += static_cast<float>(gain * in[i]);
}

Samples pluck(double hz, double seconds, double brightness, uint32_t seed) {
    // Additive partials, the higher ones dying sooner, with a short noise pick at the start.
    Samples out(frames(seconds));
    Random random(seed);
    // Caps the partials so the highest stays below 0.45 of the rate: 2000 Hz gets 4, 110 Hz is
    // capped at 8, and anything above about 9.9 kHz still keeps 1.
    const int partials = std::max(1, std::min(8, static_cast<int>(kRate * 0.45 / hz)));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (int k = 1; k <= partials; ++k)
            v += std::sin(kTwoPi * hz * k * t) * std::pow(brightness, k - 1) *
                 std::exp(-t * (2.5 + 1.8 * k)) / k;
        v += 0.15 * random.next() * std::exp(-t * 300.0);
        const double release = std::min(1.0, (seconds - t) / 0.02);
        // A 2 ms fade-in and a 20 ms fade-out avoid clicks at the ends.
        out[i] = static_cast<float>(v * release * std::min(1.0, t / 0.002));
    }
    return out;
}

Samples bell(double hz, double seconds, double ratio, double index) {
    Samples out(frames(seconds));
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The modulation index decays at 2 per second, so the note starts bright and clangy and
        // settles towards a plain sine; `ratio` sets the modulator's frequency relative to the
        // carrier.
        const double modulator = index * std::exp(-t * 2.0) * std::sin(kTwoPi * hz * ratio * t);
        const double release = std::min(1.0, (seconds - t) / 0.05);
        out[i] = static_cast<float>(std::sin(kTwoPi * hz * t + modulator) * std::exp(-t * 2.5) * release *
                                    std::min(1.0, t / 0.003));
    }
    return out;
}

Samples lead(Wave wave, double hz, double seconds, double vibrato, double cutoff) {
    Samples out(frames(seconds));
    double phase = 0;
    double low = 0;
    const double factor = poleFactor(cutoff);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Vibrato sets in after the note has sounded a little, as a player's would.
        const double depth = vibrato * std::min(1.0, std::max(0.0, (t - 0.12) / 0.2));
        phase += hz * (1.0 + depth * std::sin(kTwoPi * 5.5 * t)) / kRate;
        phase -= std::floor(phase);
        low += factor * (oscillator(wave, phase, 0.5) - low);
        const double envelope =
            std::min(1.0, t / 0.01) * (0.7 + 0.3 * std::exp(-t * 8.0)) * std::min(1.0, (seconds - t) / 0.04);
        out[i] = static_cast<float>(low * envelope);
    }
    return out;
}

Samples pad(double hz, double seconds, double cutoff) {
    Samples out(frames(seconds));
    double phases[3] = {0, 0.33, 0.66};
    // Three saws detuned by ±0.4 % beat against each other; their staggered start phases keep them
    // from starting aligned.
    const double detune[3] = {0.996, 1.0, 1.004};
    double low = 0;
    const double factor = poleFactor(cutoff);
    // Fade-in and fade-out use the same time, 30 % of the note capped at 0.4 s; a 1 s note fades
    // over 0.3 s at each end.
    const double attack = std::min(0.4, seconds * 0.3);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = 0;
        for (int k = 0; k < 3; ++k) {
            v += oscillator(Wave::Saw, phases[k]) / 3.0;
            phases[k] += hz * detune[k] / kRate;
            phases[k] -= std::floor(phases[k]);
        }
        low += factor * (v - low);
        const double envelope = std::min(1.0, t / attack) * std::min(1.0, (seconds - t) / attack);
        out[i] = static_cast<float>(low * envelope);
    }
    return out;
}

Samples bass(Wave wave, double hz, double seconds, double cutoff) {
    Samples out(frames(seconds));
    double phase = 0;
    double low = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The filter opens at the attack and closes, which gives the note its pluck.
        low += poleFactor(cutoff * (1.0 + 3.0 * std::exp(-t * 20.0))) * (oscillator(wave, phase) - low);
        phase += hz / kRate;
        phase -= std::floor(phase);
        const double envelope =
            std::min(1.0, t / 0.005) * (0.6 + 0.4 * std::exp(-t * 6.0)) * std::min(1.0, (seconds - t) / 0.03);
        // A sine at the fundamental, at half level, is added under the filtered wave to strengthen
        // the low end.
        out[i] = static_cast<float>((low + 0.5 * std::sin(kTwoPi * phase)) * envelope);
    }
    return out;
}

Samples kick(double punch) {
    Samples out(frames(0.35));
    double phase = 0;
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        // The pitch glides from 45 + 120*punch Hz down to 45 Hz; punch 1 starts at 165 Hz.
        phase += (45.0 + 120.0 * punch * std::exp(-t * 30.0)) / kRate;
        out[i] = static_cast<float>(std::sin(kTwoPi * phase) * std::exp(-t * 9.0) *
                                    std::min(1.0, (0.35 - t) / 0.02));
    }
    return out;
}

Samples snare(uint32_t seed) {
    Samples out(frames(0.22));
    Random random(seed);
    double low = 0;
    const double factor = poleFactor(1200);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double noise = random.next();
        // Noise minus its 1200 Hz low-pass leaves the hiss above that frequency.
        low += factor * (noise - low);
        // A 185 Hz tone that decays faster than the noise gives the hit its body.
        const double body = std::sin(kTwoPi * 185.0 * t) * std::exp(-t * 30.0);
        out[i] = static_cast<float>(((noise - low) * 0.8 * std::exp(-t * 16.0) + 0.6 * body) *
                                    std::min(1.0, (0.22 - t) / 0.02));
    }
    return out;
}

Samples hat(uint32_t seed, double length) {
    Samples out(frames(length));
    Random random(seed);
    double low = 0;
    const double factor = poleFactor(5000);
    for (size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double noise = random.next();
        low += factor * (noise - low);
        // The decay rate scales with 1/length, so any length ends at about e^-4 (under 2 %) of its
        // start, followed by a 5 ms cut-off ramp.
        out[i] = static_cast<float>((noise - low) * std::exp(-t * 4.0 / length) *
                                    std::min(1.0, (length - t) / 0.005));
    }
    return out;
}

}  // namespace kxsynth
