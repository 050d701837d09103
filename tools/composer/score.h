// Scores: the text sources of the game's music and sounds, read into notes on a beat grid.
//
// A score is a list of lines ("#" starts a comment):
//   tempo 92                      beats a minute
//   meter 4                       beats a bar
//   reverb 0.25                   level of the shared room (0 for none)
//   length 0.3                    sounds only: seconds at most, the end faded
//   keyed                         sounds only: rendered again in the key of every theme
//   handover 1                    music: beats over which the intro crosses into the loop's
//                                 end (0 cuts it at its bar line)
//   voice mel mallet gain 0.5 pan -0.2 send 0.3 legato 0.9 width 0.5
//                                 (width: the right side a few ms behind the left)
//   pattern hook = e5:1 g5:.5 a5 | g5:2 e5:2
//   part loop 12                  a part and its length in bars
//   loop mel: @hook*2 r:8 | ...   notes of a voice in a part (lines append)
// Tokens: a note is a pitch ("c4", "f#5", "bb3"), a chord "c4+e4+g4", a glide "c5~g4",
// "x" for a hit of an unpitched instrument or "r" for a rest, each optionally followed by
// ":length" in beats ("1", ".5", "1/3"; kept for the next notes of the line) and
// "!velocity" (0 to 1). "|" checks that a bar ends there; "@name" inserts a pattern and
// "@name*3" repeats it.
// Limits: a piece lasts at most 64 bars a part, a note at most 32 beats.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace composer {

// The instruments of the ensemble; each renders one note (instruments.h).
enum class Instrument {
    Mallet, Bell, ElectricPiano, Pad, Bass, Kick, Shaker, Swish, Sine, Pluck, Hat
};

// The instrument of a name ("mallet", "epiano"...); false for an unknown name.
bool InstrumentByName(const std::string& name, Instrument* out);

struct Voice {
    std::string name;
    Instrument instrument = Instrument::Mallet;
    double gain = 0.5;
    double pan = 0.0;     // -1 left .. 1 right
    double send = 0.25;   // share sent to the room
    double legato = 0.9;  // share of a note's length that it is held
    double width = 0;     // 0 to 1: the right side delayed by up to kWidestDelay
};

struct Note {
    double beat = 0;              // start, in beats from the part's start
    double length = 1;            // in beats
    std::vector<double> pitches;  // MIDI note numbers (69 = a4 = 440 Hz)
    double glideTo = 0;           // MIDI number the single pitch glides to, 0 for none
    double velocity = 0.8;
};

struct Part {
    std::string name;
    int bars = 0;
    std::map<std::string, std::vector<Note>> notes;  // by voice name
};

struct Score {
    double tempo = 96;
    int beatsPerBar = 4;
    double reverb = 0.2;
    double length = 0;  // sounds: longest length in seconds, 0 for as long as they ring
    double handover = 1;  // music: beats of the intro's crossing into the loop's end
    bool keyed = false;   // sounds: rendered once more per theme, in its key
    std::vector<Voice> voices;
    std::vector<Part> parts;

    const Part* FindPart(const std::string& name) const;
};

// MIDI number of a pitch name: letter, optional "#" or "b", octave ("a4" is 69); false when
// it is not one.
bool ParsePitch(const std::string& text, double* midi);
// Frequency in Hz of a MIDI number (equal temperament, a4 = 440 Hz).
double PitchFrequency(double midi);

// Reads a score; false with "origin:line: reason" in *error.
bool ParseScore(const std::string& text, const std::string& origin, Score* score,
                std::string* error);

}  // namespace composer
