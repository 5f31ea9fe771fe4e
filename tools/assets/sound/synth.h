// A small deterministic synthesiser for the game's sounds, music and video sound tracks:
// oscillators, a seeded noise source, envelopes, one-pole filters, plucked strings, FM bells
// and drums, rendered into float buffers. Nothing here reads the clock or a global random
// source, so the same recipe always gives the same samples.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kxsynth {

constexpr int kRate = 22050;

enum class Wave { Sine, Square, Saw, Triangle, Noise };

// A linear congruential generator: the only source of randomness in the sounds.
class Random {
public:
    explicit Random(uint32_t seed) : state_(seed * 2654435761u + 1u) {}
    uint32_t nextInt() {
        state_ = state_ * 1664525u + 1013904223u;
        return state_;
    }
    // Uniform in 0..n-1, from the high bits (the low bits of the generator repeat quickly).
    uint32_t below(uint32_t n) { return (nextInt() >> 8) % n; }
    // Uniform in [-1, 1).
    float next() { return static_cast<float>(nextInt() >> 8) / 8388608.0f - 1.0f; }
    // Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * (next() * 0.5 + 0.5); }

private:
    uint32_t state_;
};

// One voice of an effect: an oscillator swept from f0 to f1 (exponentially) over its length,
// shaped by an attack, an exponential decay, a release at the end and optional filters.
struct Layer {
    Wave wave = Wave::Sine;
    double at = 0;        // start, seconds
    double length = 0.2;  // seconds
    double f0 = 440;      // Hz at the start; for noise the sample-and-hold rate (0 = white)
    double f1 = -1;       // Hz at the end; negative means f0
    double amp = 0.5;
    double attack = 0.005;
    double decay = 0;  // exponential decay rate per second, 0 = steady
    double release = 0.02;
    double lowpass = 0;  // one-pole cut-off in Hz at the start, 0 = none
    double lowpassEnd = -1;
    double highpass = 0;
    double vibratoHz = 0;
    double vibratoDepth = 0;  // fraction of the frequency
    double tremoloHz = 0;
    double tremoloDepth = 0;  // 0..1
    double duty = 0.5;
    uint32_t seed = 1;
};

using Samples = std::vector<float>;

// Adds the layer into `out` (mono), growing it as needed.
void addLayer(Samples& out, const Layer& layer);
// Renders the layers and scales the result so its peak is `peak`.
Samples render(const std::vector<Layer>& layers, double peak = 0.85);
// Scales so the largest magnitude is `peak` (silence stays silence).
void normalise(Samples& samples, double peak);
// Mixes `in` into `out` at `offset` samples with gain; grows `out`.
void mixInto(Samples& out, const Samples& in, size_t offset, double gain);

// Periodic waveform value at a phase in cycles.
double oscillator(Wave wave, double phase, double duty = 0.5);
double midiToHz(double note);

// Instruments for the sequencer, each rendering one note of `seconds` at `hz` into a new buffer.
Samples pluck(double hz, double seconds, double brightness, uint32_t seed);  // plucked string
Samples bell(double hz, double seconds, double ratio, double index);         // FM bell
Samples lead(Wave wave, double hz, double seconds, double vibrato, double cutoff);
Samples pad(double hz, double seconds, double cutoff);
Samples bass(Wave wave, double hz, double seconds, double cutoff);
Samples kick(double punch);
Samples snare(uint32_t seed);
Samples hat(uint32_t seed, double length);

}  // namespace kxsynth
