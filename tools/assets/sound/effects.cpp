/*
 * Turns each effect name into mono samples by running a recipe, a lambda that builds a list of
 * Layer voices and hands it to render. V adds chainable setters to Layer, and tone and noise start
 * a voice, so a recipe reads as one expression per voice. bubbles, rattle and explosion append
 * groups of voices with seeded random timing and pitch, and arpeggio renders a run of notes by
 * itself. recipes holds every lambda in one map keyed by name, built on first use. effectNames and
 * renderEffect are the only ways out of this file, and both read that map.
 */
#include "tools/assets/sound/effects.h"

#include <algorithm>
#include <functional>
#include <map>
#include <utility>

namespace kxsynth {

namespace {

// A layer with chainable setters, so a recipe reads as one line per voice.
struct V : Layer {
    // Fills the fields every recipe sets. The other Layer fields keep whatever Layer starts them
    // at until a setter below changes them. When no end frequency is given, f1 is -1.
    V(Wave w, double start, double len, double from, double to = -1) {
        wave = w;
        at = start;
        length = len;
        f0 = from;
        f1 = to;
    }
    V& gain(double a) {
        amp = a;
        return *this;
    }
    V& att(double a) {
        attack = a;
        return *this;
    }
    V& dec(double d) {
        decay = d;
        return *this;
    }
    V& rel(double r) {
        release = r;
        return *this;
    }
    // Sets the starting lowpass cutoff and, as lowpassEnd, an optional second cutoff that defaults
    // to -1, as the end frequency does.
    V& lp(double from, double to = -1) {
        lowpass = from;
        lowpassEnd = to;
        return *this;
    }
    V& hp(double h) {
        highpass = h;
        return *this;
    }
    V& vib(double hz, double depth) {
        vibratoHz = hz;
        vibratoDepth = depth;
        return *this;
    }
    V& trem(double hz, double depth) {
        tremoloHz = hz;
        tremoloDepth = depth;
        return *this;
    }
    V& pw(double d) {
        duty = d;
        return *this;
    }
    // Recipes with several noise voices give each one its own value here, for example seed, seed +
    // 1 and seed + 2 in explosion.
    V& sd(uint32_t s) {
        seed = s;
        return *this;
    }
    // A seamless loop: no fades at either end.
    V& loop() {
        // Only the fades are cleared, and a decay set earlier in the chain stays. None of the
        // looping recipes sets a decay on these voices.
        attack = 0;
        release = 0;
        return *this;
    }
};

// Starts a pitched voice. f0 and f1 are the from and to frequencies passed to V; pl_jump1, for
// example, passes 260 and 720 over 0.16 s.
V tone(Wave w, double at, double len, double f0, double f1 = -1) {
    return V(w, at, len, f0, f1);
}
// Starts a noise voice. hold goes into f0, the field tone uses for its first frequency, and f1
// stays -1. box_boom passes 400 here, and most recipes pass nothing, which leaves 0.
V noise(double at, double len, double hold = 0) {
    return V(Wave::Noise, at, len, hold);
}

using Layers = std::vector<Layer>;

// Appends count sine chirps. Each is 0.06 s long, goes from a random f between lo and hi to 2.2 f,
// and decays at 30. A fresh Random from seed draws, for each bubble in turn, the pitch, the start
// offset and the gain scale. Bubble k starts at start + k * spacing plus up to 40% of spacing. For
// pl_drown, with spacing 0.09, bubble 3 starts between 0.27 and 0.306 s. Its gain is gain times a
// draw from 0.6 to 1.0.
void bubbles(Layers& layers, uint32_t seed, int count, double start, double spacing, double lo, double hi,
             double gain) {
    Random random(seed);
    for (int k = 0; k < count; ++k) {
        const double f = random.range(lo, hi);
        layers.push_back(
            tone(Wave::Sine, start + k * spacing + random.range(0, spacing * 0.4), 0.06, f, f * 2.2)
                .dec(30)
                .gain(gain * random.range(0.6, 1.0)));
    }
}

// Appends count metallic hits of three voices each: a sine at a random 1800 to 3400 Hz, a quieter
// partial at 1.47 times that frequency, and a 0.02 s high-passed noise click seeded seed + k, so
// each click gets its own seed.
void rattle(Layers& layers, uint32_t seed, int count, double start, double spacing, double gain,
            double fade) {
    Random random(seed);
    for (int k = 0; k < count; ++k) {
        const double at = start + k * spacing + random.range(0, spacing * 0.5);
        const double f = random.range(1800, 3400);
        // Hits get quieter as k grows, with a floor of 0.2 of gain. For chain (gain 0.6, fade 0.5,
        // count 10), the last hit, k = 9, gets 0.6 * (1 - 0.45) = 0.33. In chain_broke (fade 0.9,
        // count 8), k = 7 gives 0.2125, just above the floor.
        const double g = gain * std::max(0.2, 1.0 - fade * k / count);
        layers.push_back(tone(Wave::Sine, at, 0.09, f).dec(40).gain(g));
        layers.push_back(tone(Wave::Sine, at, 0.07, f * 1.47).dec(55).gain(g * 0.5));
        layers.push_back(noise(at, 0.02).hp(4000).dec(120).gain(g * 0.6).sd(seed + k));
    }
}

// Appends one blast of four voices. Their lengths grow with size while their decay rates are
// divided by size, so a bigger blast is longer and rings out more slowly. At size 0.7, the main
// noise runs 0.91 s with decay 3 / 0.7 ≈ 4.29. It uses seeds seed to seed + 2.
void explosion(Layers& layers, double at, double size, uint32_t seed) {
    layers.push_back(noise(at, 1.3 * size).lp(2500, 150).dec(3.0 / size).att(0.003).gain(0.9).sd(seed));
    layers.push_back(tone(Wave::Sine, at, 0.6 * size, 90, 30).dec(5 / size).gain(1.0));
    layers.push_back(noise(at, 0.8 * size, 300).lp(1200).dec(6).gain(0.4).sd(seed + 1));
    layers.push_back(noise(at + 0.1, 0.9 * size, 60).lp(400).dec(4).gain(0.4).sd(seed + 2));
}

// Renders notes, given as MIDI numbers, as a run of equal voices: note k starts at k * step, and
// each has gain 0.5 and a 7 Hz vibrato of the given depth. Unlike the other helpers, it returns
// finished samples, and teleport_in and teleport_out then mix a sweep into them.
Samples arpeggio(const std::vector<double>& notes, double step, double length, Wave wave, double decay,
                 double vibrato) {
    Layers layers;
    for (size_t k = 0; k < notes.size(); ++k)
        layers.push_back(
            tone(wave, k * step, length, midiToHz(notes[k])).dec(decay).vib(7, vibrato).gain(0.5));
    return render(layers);
}

// Builds the name-to-recipe map once, on the first call, and returns that same map afterwards.
// Each lambda renders its effect anew every time it is called. Keys are kept in std::map's sorted
// order, which effectNames copies. If a name appeared twice in this initialiser, only its first
// entry would be kept.
const std::map<std::string, std::function<Samples()>>& recipes() {
    static const std::map<std::string, std::function<Samples()>> table = {
        // Shared by every level.
        {"pl_angel",
         [] {
             Layers l;
             // Six rising notes 0.08 s apart, each doubled an octave up on a quieter triangle.
             const double notes[] = {72, 76, 79, 84, 88, 91};
             for (int k = 0; k < 6; ++k) {
                 l.push_back(
                     tone(Wave::Sine, k * 0.08, 0.7, midiToHz(notes[k])).dec(4).vib(6, 0.01).gain(0.5));
                 l.push_back(tone(Wave::Triangle, k * 0.08, 0.5, midiToHz(notes[k] + 12)).dec(6).gain(0.15));
             }
             return render(l);
         }},
        {"pl_damage",
         [] {
             return render({tone(Wave::Square, 0, 0.24, 420, 140).dec(6).lp(2500),
                            noise(0, 0.08).lp(3000).dec(30).gain(0.4)});
         }},
        {"pl_jump1", [] { return render({tone(Wave::Square, 0, 0.16, 260, 720).pw(0.25).dec(8).lp(4000)}); }},
        {"pl_jump2", [] { return render({tone(Wave::Square, 0, 0.18, 300, 860).dec(7).lp(3500)}); }},
        {"pl_jump3",
         [] {
             return render({tone(Wave::Triangle, 0, 0.2, 220, 900).dec(6),
                            tone(Wave::Sine, 0, 0.2, 440, 1800).dec(9).gain(0.25)});
         }},
        {"reset",
         [] {
             return render({tone(Wave::Saw, 0, 0.45, 1200, 200).lp(2200).trem(25, 0.6).gain(0.5),
                            tone(Wave::Sine, 0.4, 0.15, 440, 880).dec(10).gain(0.4)});
         }},
        {"star",
         [] {
             return render({tone(Wave::Sine, 0, 0.5, 1318.5).dec(8),
                            tone(Wave::Sine, 0.07, 0.5, 1975.5).dec(7),
                            tone(Wave::Triangle, 0, 0.3, 2637).dec(12).gain(0.2)});
         }},
        {"pause",
         [] {
             return render({tone(Wave::Square, 0, 0.08, 880).pw(0.25).lp(3000),
                            tone(Wave::Square, 0.1, 0.1, 660).pw(0.25).lp(3000)});
         }},
        {"un_pause",
         [] {
             return render({tone(Wave::Square, 0, 0.08, 660).pw(0.25).lp(3000),
                            tone(Wave::Square, 0.1, 0.1, 880).pw(0.25).lp(3000)});
         }},
        {"btn_click1",
         [] {
             return render(
                 {noise(0, 0.03).hp(2000).dec(150), tone(Wave::Sine, 0, 0.04, 1600).dec(100).gain(0.5)});
         }},
        {"checkpoint",
         [] {
             Layers l;
             const double notes[] = {72, 76, 79, 84};
             for (int k = 0; k < 4; ++k)
                 l.push_back(tone(Wave::Square, k * 0.08, k == 3 ? 0.35 : 0.09, midiToHz(notes[k]))
                                 .pw(0.25)
                                 .lp(5000)
                                 .dec(k == 3 ? 6 : 0));
             return render(l);
         }},
        {"box_boom",
         [] {
             return render({noise(0, 0.6).lp(3000, 200).dec(5).att(0.002).gain(0.7),
                            tone(Wave::Sine, 0, 0.35, 110, 40).dec(8).gain(0.8),
                            noise(0, 0.3, 400).dec(12).gain(0.3).sd(5)});
         }},
        {"get_achievement",
         [] {
             Layers l;
             const double run[] = {67, 72, 76, 79};
             // A rising run of four notes 0.1 s apart. The run ends at 0.3 + 0.12 = 0.42 s,
             // exactly when a four-note chord starts, each chord note doubled by a triangle an
             // octave below.
             for (int k = 0; k < 4; ++k)
                 l.push_back(tone(Wave::Square, k * 0.1, 0.12, midiToHz(run[k])).lp(3500).gain(0.35));
             for (double n : {72.0, 76.0, 79.0, 84.0}) {
                 l.push_back(tone(Wave::Square, 0.42, 0.7, midiToHz(n)).lp(3000).dec(3).gain(0.25));
                 l.push_back(tone(Wave::Triangle, 0.42, 0.7, midiToHz(n - 12)).dec(3).gain(0.25));
             }
             return render(l);
         }},
        {"get_medal",
         [] {
             Layers l;
             // The four pitches are given directly in Hz rather than through midiToHz. Each has a
             // quieter, shorter partial at 2.76 times its frequency.
             const double hz[] = {1046.5, 1318.5, 1568.0, 2093.0};
             for (int k = 0; k < 4; ++k) {
                 l.push_back(tone(Wave::Sine, k * 0.12, 0.8, hz[k]).dec(5).gain(0.5));
                 l.push_back(tone(Wave::Sine, k * 0.12, 0.4, hz[k] * 2.76).dec(12).gain(0.12));
             }
             return render(l);
         }},
        {"need_reset",
         [] {
             // Two notes, each a triangle doubled by a quieter low-passed square at the same
             // pitch. The second starts at 0.22 s and is passed 294 and 275 as its from and to
             // frequencies.
             return render({tone(Wave::Triangle, 0, 0.18, 392).gain(0.6),
                            tone(Wave::Square, 0, 0.18, 392).lp(1500).gain(0.2),
                            tone(Wave::Triangle, 0.22, 0.32, 294, 275).gain(0.6),
                            tone(Wave::Square, 0.22, 0.32, 294, 275).lp(1500).gain(0.2)});
         }},
        {"new_level",
         [] {
             // A 0.3 s sweep, then a four-note chord that starts as the sweep ends. make_sounds
             // also writes this effect a second time as start.caf.
             Layers l{tone(Wave::Sine, 0, 0.3, 300, 1200).gain(0.4)};
             for (double n : {72.0, 76.0, 79.0, 84.0})
                 l.push_back(tone(Wave::Triangle, 0.3, 0.6, midiToHz(n)).dec(4).gain(0.3));
             return render(l);
         }},
        // Volume 1: water and wooden boxes.
        {"pl_drown",
         [] {
             Layers l{tone(Wave::Triangle, 0, 1.0, 400, 150).vib(6, 0.03).gain(0.3)};
             // Ten bubbles 0.09 s apart over the falling tone, with seed 11. water_splash and
             // box_drown pass seeds 12 and 13.
             bubbles(l, 11, 10, 0, 0.09, 300, 700, 0.5);
             return render(l);
         }},
        {"pl_fall",
         [] {
             return render({tone(Wave::Sine, 0, 0.9, 1400, 250).vib(7, 0.01),
                            tone(Wave::Triangle, 0, 0.9, 1400, 250).gain(0.15)});
         }},
        {"water_splash",
         [] {
             Layers l{noise(0, 0.5).lp(6000, 500).dec(7).att(0.004).gain(0.7),
                      noise(0, 0.15).hp(2000).dec(25).gain(0.3).sd(3)};
             bubbles(l, 12, 5, 0.15, 0.06, 400, 900, 0.25);
             return render(l);
         }},
        {"box_grrr",
         [] {
             return render({tone(Wave::Saw, 0, 0.7, 85, 70).lp(700).trem(28, 0.8).att(0.05).gain(0.7),
                            tone(Wave::Square, 0, 0.7, 128).lp(500).trem(28, 0.8).att(0.05).gain(0.3),
                            noise(0, 0.7).lp(400).trem(28, 0.6).att(0.05).gain(0.2)});
         }},
        {"box_helmet",
         [] {
             return render({tone(Wave::Sine, 0, 0.8, 520).dec(6),
                            tone(Wave::Sine, 0, 0.6, 1247).dec(9).gain(0.6),
                            tone(Wave::Sine, 0, 0.5, 1873).dec(12).gain(0.4),
                            tone(Wave::Sine, 0, 0.4, 2711).dec(15).gain(0.3),
                            noise(0, 0.03).hp(3000).dec(100).gain(0.5)});
         }},
        {"box_drown",
         [] {
             Layers l{tone(Wave::Saw, 0, 0.8, 120, 70).lp(400).trem(20, 0.5).gain(0.3)};
             bubbles(l, 13, 9, 0, 0.09, 150, 350, 0.5);
             return render(l);
         }},
        {"box_fall",
         [] {
             return render({tone(Wave::Sine, 0, 0.7, 900, 120).vib(6, 0.01).gain(0.6),
                            tone(Wave::Sine, 0.7, 0.25, 90, 40).dec(14),
                            noise(0.7, 0.2).lp(600).dec(20).gain(0.6)});
         }},
        // Volume 2: the woods, ninjas, saws and doors.
        {"ninja_kill",
         [] {
             return render({noise(0, 0.18).lp(800, 5000).hp(400).att(0.05).dec(3).gain(0.6),
                            tone(Wave::Sine, 0.16, 0.25, 160, 50).dec(15),
                            noise(0.16, 0.1).lp(2500).dec(30).gain(0.5).sd(2)});
         }},
        {"ninja_punch",
         [] {
             return render(
                 {noise(0, 0.06).lp(4000).dec(50).gain(0.6), tone(Wave::Sine, 0, 0.18, 180, 60).dec(18)});
         }},
        {"circiular_wood_action",
         [] {
             return render({tone(Wave::Saw, 0, 0.9, 1100, 900).lp(4000).trem(30, 0.3).gain(0.4),
                            noise(0, 0.9).lp(3000).hp(800).trem(12, 0.7).gain(0.6),
                            tone(Wave::Square, 0, 0.9, 180).lp(600).trem(12, 0.6).gain(0.3)});
         }},
        {"circular_saw_loop",
         [] {
             // Every voice starts at 0, spans exactly 1.0 s and calls loop(), so none of them
             // fades at either end.
             return render({tone(Wave::Saw, 0, 1.0, 1000).lp(5000).trem(20, 0.25).gain(0.5).loop(),
                            tone(Wave::Saw, 0, 1.0, 2000).lp(5000).trem(20, 0.25).gain(0.2).loop(),
                            noise(0, 1.0).hp(3000).gain(0.15).loop()});
         }},
        {"door_end",
         [] {
             return render({tone(Wave::Sine, 0, 0.4, 95, 45).dec(9), noise(0, 0.3).lp(500).dec(15).gain(0.6),
                            tone(Wave::Sine, 0.02, 0.3, 700).dec(15).gain(0.15)});
         }},
        {"door_slide",
         [] {
             return render({noise(0, 0.9).lp(500).trem(14, 0.5).att(0.05).rel(0.1).gain(0.6),
                            tone(Wave::Saw, 0, 0.9, 55).lp(300).trem(9, 0.4).att(0.05).rel(0.1).gain(0.4)});
         }},
        {"flashlight_blink",
         [] {
             return render({tone(Wave::Square, 0, 0.05, 120).lp(2000).gain(0.5),
                            noise(0, 0.02).hp(3000).dec(100),
                            tone(Wave::Square, 0.09, 0.04, 120).lp(2000).gain(0.3),
                            tone(Wave::Sine, 0, 0.12, 3000).dec(40).gain(0.2)});
         }},
        {"stick_slide",
         [] {
             return render({noise(0, 0.5).lp(1500, 4000).hp(600).att(0.03).trem(40, 0.4).gain(0.6),
                            tone(Wave::Saw, 0, 0.5, 300, 500).lp(1500).gain(0.15)});
         }},
        // Volume 3: the factory.
        {"pl_laser",
         [] {
             return render({tone(Wave::Saw, 0, 0.35, 2400, 300).lp(5000).dec(4).gain(0.5),
                            tone(Wave::Square, 0, 0.35, 1800, 200).pw(0.3).vib(30, 0.05).gain(0.3),
                            noise(0, 0.1).hp(2000).dec(30).gain(0.3)});
         }},
        {"chain",
         [] {
             Layers l;
             rattle(l, 21, 10, 0, 0.05, 0.6, 0.5);
             return render(l);
         }},
        {"chain_broke",
         [] {
             // A ring of three sines at non-integer ratios plus a click, then, from 0.15 s, a
             // rattle of eight hits that fade toward the 0.2 floor.
             Layers l{tone(Wave::Sine, 0, 0.8, 640).dec(5), tone(Wave::Sine, 0, 0.6, 1570).dec(7).gain(0.6),
                      tone(Wave::Sine, 0, 0.5, 2290).dec(9).gain(0.4),
                      noise(0, 0.05).hp(2000).dec(60).gain(0.6)};
             rattle(l, 22, 8, 0.15, 0.07, 0.4, 0.9);
             return render(l);
         }},
        {"boom",
         [] {
             Layers l;
             explosion(l, 0, 1.0, 31);
             return render(l);
         }},
        {"conveer",
         [] {
             // Two looping drones under four clicks at 0, 0.25, 0.5 and 0.75 s. Each click is a
             // noise burst with its own seed 40 + k plus a short 900 Hz tick. The clicks do not
             // call loop(), so they keep Layer's own attack and release.
             Layers l{tone(Wave::Square, 0, 1.0, 50).lp(250).gain(0.4).loop(),
                      tone(Wave::Saw, 0, 1.0, 100).lp(400).trem(4, 0.5).gain(0.2).loop()};
             for (int k = 0; k < 4; ++k) {
                 l.push_back(noise(k * 0.25, 0.03).hp(1500).dec(80).gain(0.5).sd(40 + k));
                 l.push_back(tone(Wave::Sine, k * 0.25, 0.04, 900).dec(60).gain(0.2));
             }
             return render(l);
         }},
        {"laser",
         [] {
             return render({tone(Wave::Saw, 0, 1.0, 220).lp(2000).vib(8, 0.02).gain(0.4).loop(),
                            tone(Wave::Square, 0, 1.0, 440).pw(0.2).lp(3000).trem(16, 0.3).gain(0.2).loop(),
                            tone(Wave::Sine, 0, 1.0, 1760).vib(8, 0.01).gain(0.15).loop()});
         }},
        {"lift_loop",
         [] {
             return render({tone(Wave::Saw, 0, 1.0, 110).lp(600).trem(2, 0.2).gain(0.5).loop(),
                            tone(Wave::Saw, 0, 1.0, 165).lp(600).trem(2, 0.2).gain(0.25).loop(),
                            tone(Wave::Square, 0, 1.0, 55).lp(200).gain(0.3).loop(),
                            noise(0, 1.0).lp(300).gain(0.1).loop()});
         }},
        {"press",
         [] {
             return render({noise(0, 0.35).hp(3000).lp(8000).att(0.05).gain(0.3),
                            tone(Wave::Sine, 0.3, 0.4, 80, 35).dec(10),
                            noise(0.3, 0.15).lp(800).dec(20).gain(0.6).sd(2),
                            tone(Wave::Sine, 0.3, 0.4, 420).dec(10).gain(0.2)});
         }},
        {"red_button_light",
         [] {
             return render({tone(Wave::Square, 0, 0.07, 1320).pw(0.25).lp(4000),
                            tone(Wave::Square, 0.1, 0.07, 1320).pw(0.25).lp(4000)});
         }},
        // Volume 4: the moon base.
        {"alien_ray",
         [] {
             return render({tone(Wave::Sine, 0, 0.8, 500, 1400).vib(14, 0.25).trem(30, 0.4),
                            tone(Wave::Triangle, 0, 0.8, 1000, 2800).vib(14, 0.2).trem(30, 0.4).gain(0.2)});
         }},
        {"gravity",
         [] {
             return render({tone(Wave::Sine, 0, 0.6, 800, 150).vib(5, 0.05),
                            tone(Wave::Sine, 0.55, 0.5, 150, 600).vib(5, 0.05),
                            noise(0, 1.05).lp(1000, 300).gain(0.2)});
         }},
        {"laser_off",
         [] {
             return render({tone(Wave::Saw, 0, 0.45, 900, 80).lp(3000, 300).dec(3),
                            tone(Wave::Square, 0, 0.45, 450, 40).pw(0.3).dec(3).gain(0.2)});
         }},
        {"laser_on",
         [] {
             // The reverse of laser_off: the same pitches and filter cutoffs are passed in rising
             // order, with a 0.05 s attack instead of a decay.
             return render({tone(Wave::Saw, 0, 0.45, 80, 900).lp(300, 3000).att(0.05),
                            tone(Wave::Square, 0, 0.45, 40, 450).pw(0.3).att(0.05).gain(0.2)});
         }},
        {"speed_up",
         [] {
             return render({tone(Wave::Square, 0, 0.4, 200, 1600).pw(0.25).lp(5000).gain(0.4),
                            tone(Wave::Sine, 0, 0.4, 400, 3200).gain(0.3),
                            noise(0, 0.4).hp(1500).lp(2000, 8000).att(0.1).gain(0.3)});
         }},
        {"teleport_in",
         [] {
             // Eight notes 0.05 s apart. The saw sweep is rendered separately and mixed in from
             // sample 0 at gain 1.0, and the sum is then passed to normalise with 0.85, so the
             // level is set on the mixture rather than on each part.
             Samples s = arpeggio({72, 75, 79, 82, 84, 87, 91, 96}, 0.05, 0.35, Wave::Sine, 8, 0.01);
             mixInto(s, render({tone(Wave::Saw, 0, 0.5, 200, 1600).lp(1500).trem(25, 0.6)}, 0.3), 0, 1.0);
             normalise(s, 0.85);
             return s;
         }},
        {"teleport_out",
         [] {
             // Built the same way as teleport_in, with the note run and the sweep both reversed.
             Samples s = arpeggio({96, 91, 87, 84, 82, 79, 75, 72}, 0.05, 0.35, Wave::Sine, 8, 0.01);
             mixInto(s, render({tone(Wave::Saw, 0, 0.5, 1600, 200).lp(1500).trem(25, 0.6)}, 0.3), 0, 1.0);
             normalise(s, 0.85);
             return s;
         }},
        // Volume 5: the dark caves.
        {"boom_angry",
         [] {
             return render({tone(Wave::Saw, 0, 0.7, 150, 110).lp(900).trem(24, 0.7).gain(0.5),
                            noise(0, 0.7).hp(4000).trem(50, 0.5).gain(0.25)});
         }},
        {"key_taken",
         [] {
             return render({tone(Wave::Triangle, 0, 0.12, 1568).dec(10),
                            tone(Wave::Triangle, 0.08, 0.4, 2093).dec(6),
                            tone(Wave::Sine, 0.08, 0.4, 3136).dec(8).gain(0.3),
                            tone(Wave::Sine, 0.2, 0.1, 4186).dec(20).gain(0.2),
                            tone(Wave::Sine, 0.26, 0.1, 5274).dec(20).gain(0.15)});
         }},
        {"bullet_fire_1",
         [] {
             return render({noise(0, 0.25).lp(5000, 600).dec(18).att(0.001).gain(0.9),
                            tone(Wave::Sine, 0, 0.15, 300, 60).dec(20).gain(0.6)});
         }},
        {"bullet_fire_2",
         [] {
             return render({noise(0, 0.28).lp(4000, 400).dec(15).att(0.001).gain(0.9).sd(2),
                            tone(Wave::Sine, 0, 0.18, 250, 50).dec(18).gain(0.6),
                            tone(Wave::Square, 0, 0.02, 900).lp(3000).gain(0.3)});
         }},
        {"bullet_fire_3",
         [] {
             return render({noise(0, 0.22).lp(6000, 800).dec(20).att(0.001).gain(0.8).sd(3),
                            tone(Wave::Square, 0, 0.15, 1200, 300).pw(0.3).dec(12).gain(0.3),
                            tone(Wave::Sine, 0, 0.12, 280, 70).dec(22).gain(0.5)});
         }},
        {"boom_boom",
         [] {
             // Two blasts, the second 0.35 s later and larger. Their seeds, 51 and 61, keep the
             // noise seeds used (51 to 53 and 61 to 63) apart.
             Layers l;
             explosion(l, 0, 0.7, 51);
             explosion(l, 0.35, 0.9, 61);
             return render(l);
         }},
        {"door_open",
         [] {
             return render(
                 {noise(0, 0.04).lp(2000).dec(60).gain(0.6),
                  tone(Wave::Saw, 0.03, 0.65, 180, 320).lp(1200).vib(9, 0.06).trem(35, 0.5).gain(0.4),
                  tone(Wave::Sine, 0.65, 0.25, 110, 60).dec(12)});
         }},
        // Bosses.
        {"boss_damage",
         [] {
             return render(
                 {noise(0, 0.12).lp(5000).dec(25).gain(0.7), tone(Wave::Sine, 0, 0.3, 200, 70).dec(10),
                  tone(Wave::Saw, 0.08, 0.6, 260, 120).lp(1500).vib(8, 0.05).trem(18, 0.4).gain(0.5)});
         }},
        {"boss_grrr",
         [] {
             return render({tone(Wave::Saw, 0, 1.1, 70, 60).lp(600).trem(22, 0.8).att(0.1).gain(0.7),
                            tone(Wave::Square, 0, 1.1, 105).lp(400).trem(22, 0.8).att(0.1).gain(0.35),
                            noise(0, 1.1).lp(500).trem(22, 0.6).att(0.1).gain(0.25)});
         }},
        {"boss_jump",
         [] {
             return render({noise(0, 0.45).lp(400, 3000).hp(200).att(0.15).gain(0.5),
                            tone(Wave::Sine, 0, 0.45, 90, 260).att(0.05).gain(0.6)});
         }},
        {"boss_jump_boom",
         [] {
             return render({tone(Wave::Sine, 0, 0.7, 70, 28).dec(5),
                            noise(0, 0.9).lp(1500, 100).dec(4).gain(0.8),
                            noise(0, 0.5, 200).lp(800).dec(8).gain(0.3).sd(7)});
         }},
        {"boss_tired",
         [] {
             return render(
                 {tone(Wave::Saw, 0, 1.4, 220, 110).lp(900).vib(5, 0.04).att(0.1).rel(0.3).gain(0.5),
                  tone(Wave::Triangle, 0, 1.4, 440, 220).vib(5, 0.04).att(0.1).rel(0.3).gain(0.2),
                  noise(0, 1.4).lp(1500).hp(500).trem(2, 0.8).gain(0.1)});
         }},
        {"boss5_crash",
         [] {
             Layers l{noise(0, 1.3).lp(2000, 100).dec(3).gain(0.5)};
             Random random(71);
             // A fixed seed of 71 draws each debris hit's time, cutoff, decay and gain. Fifteen
             // hits land at k * 0.07 s plus up to 0.05 s.
             for (int k = 0; k < 15; ++k) {
                 const double at = k * 0.07 + random.range(0, 0.05);
                 l.push_back(noise(at, 0.2)
                                 .lp(random.range(800, 3000))
                                 .dec(random.range(15, 30))
                                 .gain(random.range(0.3, 0.8))
                                 .sd(80 + k));
                 // Every fourth hit, k = 0, 4, 8 and 12, also gets a falling thud, four in all.
                 if (k % 4 == 0) l.push_back(tone(Wave::Sine, at, 0.25, 110, 45).dec(12).gain(0.6));
             }
             return render(l);
         }},
        {"boss5_triangle",
         [] {
             // Four sines at non-integer ratios of the first, each shorter, quieter and
             // faster-decaying than the one below, over a 0.01 s click.
             return render({tone(Wave::Sine, 0, 1.5, 2637).dec(2.5).gain(0.5),
                            tone(Wave::Sine, 0, 1.2, 3870).dec(3.5).gain(0.3),
                            tone(Wave::Sine, 0, 1.0, 6050).dec(5).gain(0.2),
                            tone(Wave::Sine, 0, 0.8, 7910).dec(7).gain(0.1),
                            noise(0, 0.01).hp(5000).gain(0.3)});
         }},
    };
    return table;
}

}  // namespace

// Copies the map's keys once, on the first call, so the list follows std::map's sorted key order
// and matches what recipes() holds. make_sounds writes one file for each entry.
const std::vector<std::string>& effectNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const auto& entry : recipes()) out.push_back(entry.first);
        return out;
    }();
    return names;
}

// Looks the name up in the same map. An unknown name gives an empty Samples, which make_sounds'
// write reports as a failure rather than writing a file.
Samples renderEffect(const std::string& name) {
    auto found = recipes().find(name);
    return found == recipes().end() ? Samples() : found->second();
}

}  // namespace kxsynth
