/*
 * Renders stereo music loops from a fixed table of Styles. Each Style lists tempo, scale, chord
 * cycle, patterns and a seed. renderStyle builds a melody from seeded two-bar phrases arranged in
 * a repeating form into a mono lead track, with an optional echo. It then lays pads, bass,
 * arpeggio and drums bar by bar into left and right buffers, folds the ringing tail back onto the
 * loop's start, interleaves the channels and normalises the result. musicNames lists the table's
 * names in order, and renderMusic renders one style by name.
 */
#include "tools/assets/sound/music.h"

#include <algorithm>
#include <cmath>

namespace kxsynth {

namespace {

// Chooses which synth call voiceNote makes for each lead note.
enum class Voice { Pluck, Square, Saw, Flute, Bell, Triangle };

// One song's full description, read by renderStyle and its helpers; its patterns are strings with
// one character per time step.
struct Style {
    const char* name;
    // Quarter notes per minute; one sixteenth lasts 60 / bpm / 4 seconds.
    double bpm;
    // 12 picks the six-phrase form, and any other value picks the eight-phrase form, which covers
    // sixteen bars.
    int bars;
    int root;  // MIDI note of the tonic in the melody's octave
    std::vector<int> scale;
    std::vector<int> chords;  // scale degree of each bar's chord, repeated
    Voice lead;
    double leadGain;
    std::vector<const char*> rhythms;  // two-bar melody rhythms over eighths: x onset, - hold, . rest
    const char* bass;                  // sixteenths of one bar: x root, o octave, f fifth, - hold, . rest
    Wave bassWave;
    // Like bass, one character per sixteenth of a bar, read by hit: x plays at full gain, o at
    // half gain, and an empty string silences the part.
    const char* kick;
    const char* snare;
    const char* hat;
    const char* metal;  // a struck-metal accent, sixteenths
    bool arpeggio;
    bool pad;
    double echo;  // feedback of a dotted-eighth echo on the lead, 0 = none
    uint32_t seed;
};

// Builds the table once, on the first call. The local scales and rhythm pools are copied into each
// Style, so they do not need to outlive the call. Every non-empty pattern is read at indices 0 to
// 15.
const std::vector<Style>& styles() {
    const std::vector<int> major = {0, 2, 4, 5, 7, 9, 11};
    const std::vector<int> minor = {0, 2, 3, 5, 7, 8, 10};
    const std::vector<int> dorian = {0, 2, 3, 5, 7, 9, 10};
    const std::vector<int> phrygian = {0, 1, 3, 5, 7, 8, 10};
    const std::vector<int> harmonic = {0, 2, 3, 5, 7, 8, 11};
    const std::vector<const char*> calm = {"x---x-x-x-------", "x-x-x---x-x-x---", "x---x---x-x-x---",
                                           "x-xxx---x---x---"};
    const std::vector<const char*> busy = {"x-xxx-x-x-xxx---", "xxx-x-x-xxx-x-x-", "x-x-xxx-x-xxx---",
                                           "x-x-x-x-xxx-x---"};
    static const std::vector<Style> table = {
        {"menu",
         100,
         12,
         72,
         major,
         {0, 4, 5, 3},
         Voice::Pluck,
         0.5,
         calm,
         "x-------x---o---",
         Wave::Triangle,
         "x.......x.......",
         "....o.......o...",
         "..o...o...o...o.",
         "",
         false,
         true,
         0.25,
         1},
        {"game1",
         120,
         16,
         67,
         major,
         {0, 3, 4, 0},
         Voice::Square,
         0.28,
         busy,
         "x---o---x---o---",
         Wave::Triangle,
         "x...x...x...x...",
         "....x.......x...",
         "o.x.o.x.o.x.o.x.",
         "",
         true,
         false,
         0,
         2},
        {"game2",
         96,
         12,
         69,
         minor,
         {0, 5, 2, 6},
         Voice::Flute,
         0.4,
         calm,
         "x-------f-------",
         Wave::Sine,
         "x.........x.....",
         "",
         "..o...o...o...oo",
         "",
         true,
         true,
         0.3,
         3},
        {"game3",
         128,
         16,
         64,
         minor,
         {0, 0, 5, 6},
         Voice::Saw,
         0.3,
         busy,
         "xxoxxxoxxxoxxxox",
         Wave::Square,
         "x...x...x...x...",
         "....x.......x..o",
         "xoxoxoxoxoxoxoxo",
         "..x.....x.x.....",
         false,
         false,
         0,
         4},
        {"game4",
         110,
         16,
         62,
         dorian,
         {0, 3, 0, 6},
         Voice::Bell,
         0.45,
         calm,
         "x---------x-----",
         Wave::Sine,
         "x.......x.....x.",
         "........o.......",
         "",
         "",
         true,
         true,
         0.45,
         5},
        {"game5",
         90,
         12,
         62,
         phrygian,
         {0, 0, 5, 1},
         Voice::Bell,
         0.4,
         calm,
         "x---------------",
         Wave::Saw,
         "x.....x.........",
         "........x.......",
         "....o.......o...",
         "",
         false,
         true,
         0.35,
         6},
        {"boss",
         160,
         16,
         72,
         harmonic,
         {0, 5, 3, 4},
         Voice::Square,
         0.3,
         busy,
         "x.x.o.x.x.x.o.x.",
         Wave::Saw,
         "x..x..x.x..x..x.",
         "....x.......x...",
         "x.x.x.x.x.x.x.x.",
         "",
         true,
         false,
         0,
         7},
        {"boss3",
         172,
         16,
         66,
         harmonic,
         {0, 6, 5, 4},
         Voice::Saw,
         0.3,
         busy,
         "xoxoxoxoxoxoxoxo",
         Wave::Square,
         "x...x...x...x...",
         "....x.......x.xx",
         "xoxoxoxoxoxoxoxo",
         "x.......x.......",
         true,
         false,
         0,
         8},
    };
    return table;
}

// Converts a scale degree, which may be negative or beyond the octave, into a MIDI note. With root
// 72, major, degree 9 gives octave 1 and index 2, so 72 + 12 + 4 = 88. Degree -3 gives octave -1
// and index 4, so 72 - 12 + 7 = 67.
int noteOf(const Style& s, int degree) {
    const int octave = static_cast<int>(std::floor(degree / 7.0));
    return s.root + 12 * octave + s.scale[static_cast<size_t>(degree - 7 * octave)];
}

bool isChordTone(int degree, int chord) {
    // A positive modulo keeps negative degrees in range: degree -3 against chord 0 gives (-3 + 7)
    // % 7 = 4, the fifth, which counts as a chord tone.
    const int d = ((degree - chord) % 7 + 7) % 7;
    return d == 0 || d == 2 || d == 4;
}

struct Note {
    int step;    // sixteenth from the start of its phrase
    int length;  // in sixteenths
    int degree;
};

// One two-bar phrase: a rhythm from the style's pool and a walk over the scale that lands on
// chord tones on the beats and on the chord's root at the end.
std::vector<Note> makePhrase(const Style& s, Random& random, int firstChord, int secondChord) {
    const char* rhythm = s.rhythms[random.below(static_cast<uint32_t>(s.rhythms.size()))];
    std::vector<Note> notes;
    // Starts on the first chord's root or on its third, chord + 2, with equal odds.
    int degree = firstChord + (random.below(2) ? 0 : 2);
    // Moves for each onset: mostly a step of one, sometimes a leap of up to three either way.
    const int steps[] = {-2, -1, -1, 0, 1, 1, 2, 3, -3};
    for (int e = 0; e < 16; ++e) {
        if (rhythm[e] != 'x') continue;
        const int chord = e < 8 ? firstChord : secondChord;
        degree += steps[random.below(9)];
        degree = std::max(-3, std::min(9, degree));
        // e counts eighths, so e = 0, 4, 8 and 12 are the first and third beats of each bar. On
        // these, the degree moves one at a time in a random direction until it is a chord tone.
        // That takes at most two moves and can go up to two degrees past the -3 to 9 clamp.
        if (e % 4 == 0) {
            const int direction = random.below(2) ? 1 : -1;
            while (!isChordTone(degree, chord)) degree += direction;
        }
        // Holds after an onset lengthen the note, and both step and length are doubled into
        // sixteenths. In "x---x-x-...", the first note is step 0, length 8.
        int length = 1;
        while (e + length < 16 && rhythm[e + length] == '-') ++length;
        notes.push_back({e * 2, length * 2, degree});
    }
    // Lowers the last note one degree at a time until it is the second chord's root, at most six
    // moves, so every phrase ends on that root.
    if (!notes.empty()) {
        Note& last = notes.back();
        while (!isChordTone(last.degree, secondChord) || ((last.degree - secondChord) % 7 + 7) % 7 != 0)
            --last.degree;
    }
    return notes;
}

// Returns the samples of one lead note. seconds is the written length; pluck and bell add 0.4 and
// 0.8 s to it but cap the result at 1.6 and 2.0 s, while the other voices use it as given. Only
// pluck receives the seed, and Flute adds a triangle an octave up at 0.12 gain over its sine.
Samples voiceNote(const Style& s, Voice voice, double hz, double seconds, uint32_t seed) {
    switch (voice) {
        case Voice::Pluck:
            return pluck(hz, std::min(seconds + 0.4, 1.6), 0.55, seed);
        case Voice::Square:
            return lead(Wave::Square, hz, seconds, 0.006, 3200);
        case Voice::Saw:
            return lead(Wave::Saw, hz, seconds, 0.004, 1800);
        case Voice::Flute: {
            Samples out = lead(Wave::Sine, hz, seconds, 0.012, 6000);
            mixInto(out, lead(Wave::Triangle, hz * 2, seconds, 0.012, 2000), 0, 0.12);
            return out;
        }
        case Voice::Bell:
            return bell(hz, std::min(seconds + 0.8, 2.0), s.root < 64 ? 3.5 : 1.4, 2.0);
        case Voice::Triangle:
            return lead(Wave::Triangle, hz, seconds, 0.006, 5000);
    }
    // Reached only for a Voice value outside the six cases above.
    return Samples();
}

// Mixes a mono part into the stereo track; pan -1 is left, +1 right.
void place(Samples& left, Samples& right, const Samples& part, size_t at, double gain, double pan) {
    // Panning only lowers one side: at pan -0.35 the left keeps full gain and the right gets 0.65
    // of it, and at pan 0 both sides get full gain.
    mixInto(left, part, at, gain * std::min(1.0, 1.0 - pan));
    mixInto(right, part, at, gain * std::min(1.0, 1.0 + pan));
}

// Renders one style as interleaved stereo samples, left first, exactly loopLength frames long.
Samples renderStyle(const Style& s) {
    // At 120 bpm, one sixteenth is 60 / 120 / 4 = 0.125 s.
    const double stepSeconds = 60.0 / s.bpm / 4.0;
    const int barSteps = 16;
    const int totalSteps = s.bars * barSteps;
    const auto sampleAt = [&](int step) {
        return static_cast<size_t>(std::lround(step * stepSeconds * kRate));
    };
    const size_t loopLength = sampleAt(totalSteps);
    // Three spare seconds past the loop hold notes that ring past its end; they are folded back at
    // the bottom.
    Samples left(loopLength + 3 * kRate, 0.0f);
    Samples right(left.size(), 0.0f);
    Samples leadTrack;
    Random random(s.seed);
    // Cycles through the chord list: with four chords, bar 5 uses chords[1].
    const auto chordOfBar = [&](int bar) { return s.chords[static_cast<size_t>(bar) % s.chords.size()]; };

    // Melody: phrases in the form A B A C D E A C (twelve bars: A B A C D C).
    const std::vector<int> form =
        s.bars == 12 ? std::vector<int>{0, 1, 0, 2, 3, 2} : std::vector<int>{0, 1, 0, 2, 3, 4, 0, 2};
    // Five slots for phrase ids 0 to 4. A phrase is made the first time its id appears, from the
    // chords of that bar, and each repeat reuses the same notes. Every style has four chords and
    // phrases start on even bars, so a repeat gets the same chords as the phrase's first use; for
    // example, phrase 2 at bars 6 and 14 gets chords[2] and chords[3] both times.
    std::vector<std::vector<Note>> phrases(5);
    std::vector<bool> made(5, false);
    for (size_t p = 0; p < form.size(); ++p) {
        const int id = form[p];
        const int bar = static_cast<int>(p) * 2;
        if (!made[static_cast<size_t>(id)]) {
            phrases[static_cast<size_t>(id)] = makePhrase(s, random, chordOfBar(bar), chordOfBar(bar + 1));
            made[static_cast<size_t>(id)] = true;
        }
        for (const Note& n : phrases[static_cast<size_t>(id)]) {
            const int step = bar * barSteps + n.step;
            // Each note sounds for 92% of its written length, leaving a short gap before the next.
            // Its seed is unique per sixteenth, since a song has at most 256 steps.
            const Samples note =
                voiceNote(s, s.lead, midiToHz(noteOf(s, n.degree)), n.length * stepSeconds * 0.92,
                          s.seed * 1000 + static_cast<uint32_t>(step));
            mixInto(leadTrack, note, sampleAt(step), s.leadGain);
        }
    }
    // The delay is three sixteenths, a dotted eighth: 0.45 s at 100 bpm. The track is padded by
    // four delays so the repeats have room. Each sample takes feedback from the already echoed
    // sample one delay earlier, so every repeat is echo times the one before; for menu, that is
    // 0.25, 0.0625 and so on.
    if (s.echo > 0) {
        const size_t delay = sampleAt(3);
        leadTrack.resize(leadTrack.size() + delay * 4, 0.0f);
        Samples echoed = leadTrack;
        for (size_t i = delay; i < echoed.size(); ++i)
            echoed[i] += static_cast<float>(s.echo * echoed[i - delay]);
        // The echoed copy, dry signal included, goes left of centre and the dry track right.
        // Styles without echo get the dry track alone at a higher gain.
        place(left, right, echoed, 0, 0.6, -0.35);
        place(left, right, leadTrack, 0, 0.8, 0.2);
    } else {
        place(left, right, leadTrack, 0, 1.3, 0.1);
    }

    // Drum sounds are rendered once per song. Four seeded variants each of snare and hat are
    // rotated by step % 4, so neighbouring hits differ.
    const Samples kickSound = kick(1.0);
    const Samples metalSound = bell(1180, 0.25, 1.41, 4.0);
    std::vector<Samples> snares;
    std::vector<Samples> hats;
    for (uint32_t k = 0; k < 4; ++k) {
        snares.push_back(snare(s.seed * 31 + k));
        hats.push_back(hat(s.seed * 37 + k, 0.06));
    }
    for (int bar = 0; bar < s.bars; ++bar) {
        const int chord = chordOfBar(bar);
        const int barStart = bar * barSteps;
        // Root, third and fifth of the bar's chord, an octave down. Each is held 18 sixteenths,
        // two past the bar's end, so chords overlap. The third is panned left and the other two
        // right.
        if (s.pad) {
            for (int k = 0; k < 3; ++k) {
                const Samples tone =
                    pad(midiToHz(noteOf(s, chord + 2 * k) - 12), (barSteps + 2) * stepSeconds, 1400);
                place(left, right, tone, sampleAt(barStart), 0.07, k == 1 ? -0.5 : 0.5);
            }
        }
        for (int i = 0; i < barSteps; ++i) {
            const int step = barStart + i;
            const uint32_t seed = s.seed * 7919 + static_cast<uint32_t>(step);
            const char b = s.bass[i];
            if (b == 'x' || b == 'o' || b == 'f') {
                int length = 1;
                while (i + length < barSteps && s.bass[i + length] == '-') ++length;
                // f adds four degrees for the fifth and o adds seven for the octave. The note sits
                // two octaves below noteOf and lasts its length, counted with holds, times 0.95.
                const int degree = chord + (b == 'f' ? 4 : 0) + (b == 'o' ? 7 : 0);
                const Samples note =
                    bass(s.bassWave, midiToHz(noteOf(s, degree) - 24), length * stepSeconds * 0.95, 500);
                place(left, right, note, sampleAt(step), 0.25, 0.0);
            }
            // On every eighth, i = 0, 2, ..., 14, the arpeggio takes pattern[i / 2]: root, third,
            // fifth, octave, then back down.
            if (s.arpeggio && i % 2 == 0) {
                const int pattern[] = {0, 2, 4, 7, 4, 2, 0, 4};
                const Samples note =
                    pluck(midiToHz(noteOf(s, chord + pattern[(i / 2) % 8])), 0.35, 0.4, seed);
                place(left, right, note, sampleAt(step), 0.13, -0.45);
            }
            // Skips an empty pattern before indexing it. x plays at the given gain, o at half, and
            // any other character does nothing.
            const auto hit = [&](const char* pattern, const Samples& sound, double gain, double pan) {
                if (pattern[0] == '\0') return;
                if (pattern[i] == 'x') place(left, right, sound, sampleAt(step), gain, pan);
                if (pattern[i] == 'o') place(left, right, sound, sampleAt(step), gain * 0.5, pan);
            };
            hit(s.kick, kickSound, 0.6, 0.0);
            hit(s.snare, snares[static_cast<size_t>(step) % 4], 0.4, -0.1);
            hit(s.hat, hats[static_cast<size_t>(step) % 4], 0.14, 0.35);
            hit(s.metal, metalSound, 0.12, 0.3);
        }
    }

    // What rings past the loop's end sounds again at its start, so the loop has no seam.
    for (size_t i = loopLength; i < left.size(); ++i) {
        // The sample at loopLength + n is added onto sample n. Every style's loop is over twenty
        // seconds, so each tail sample wraps exactly once.
        left[i % loopLength] += left[i];
        right[i % loopLength] += right[i];
    }
    // Interleaves as left, right for each frame, dropping the tail that was just folded back.
    Samples stereo(loopLength * 2);
    for (size_t i = 0; i < loopLength; ++i) {
        stereo[2 * i] = left[i];
        stereo[2 * i + 1] = right[i];
    }
    normalise(stereo, 0.8);
    return stereo;
}

}  // namespace

// Copies the style names once, in table order, from menu to boss3.
const std::vector<std::string>& musicNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Style& s : styles()) out.push_back(s.name);
        return out;
    }();
    return names;
}

// Searches the table in order. An unknown name gives an empty Samples, which make_sounds then
// reports as a failed write.
Samples renderMusic(const std::string& name) {
    for (const Style& s : styles())
        if (name == s.name) return renderStyle(s);
    return Samples();
}

}  // namespace kxsynth
