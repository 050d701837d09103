/*
 * Reads a score's text line by line into settings, voices, parts and notes. Each line loses its
 * comment and is dispatched on its first word; a note line goes to a VoiceReader, which expands
 * patterns and places notes in beats. A ParseState carries the growing score, the pattern texts
 * and each voice's place in each part from line to line. Names must be declared before the line
 * that uses them, and the meter before the first part. The caller's score is assigned only once
 * the whole text has been accepted.
 */
#include "score.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "refuse.h"

namespace composer {

namespace {

constexpr double kMaxNoteBeats = 32;
constexpr int kMaxBars = 64;
constexpr int kMaxPatternDepth = 8;
// In beats or bars. Lengths such as 1/3 have no exact binary form, so sums of them can miss a bar
// line by a rounding error.
constexpr double kGridTolerance = 1e-6;

struct InstrumentName {
    const char* name;
    Instrument instrument;
};
constexpr InstrumentName kInstruments[] = {
    {"mallet", Instrument::Mallet},
    {"bell", Instrument::Bell},
    {"epiano", Instrument::ElectricPiano},
    {"pad", Instrument::Pad},
    {"bass", Instrument::Bass},
    {"kick", Instrument::Kick},
    {"shaker", Instrument::Shaker},
    {"swish", Instrument::Swish},
    {"sine", Instrument::Sine},
    {"pluck", Instrument::Pluck},
    {"hat", Instrument::Hat},
};

// A number that must be consumed whole: "0.5", ".5", "-1", "1/3".
bool ParseNumber(const std::string& text, double* out) {
    if (text.empty()) return false;
    // Splits at the first slash and reads both sides by the same rules, so "1/3/2" is 1 / (3/2),
    // about 0.667. An empty side or a zero divisor fails.
    const size_t slash = text.find('/');
    if (slash != std::string::npos) {
        double top = 0, bottom = 0;
        if (!ParseNumber(text.substr(0, slash), &top) ||
            !ParseNumber(text.substr(slash + 1), &bottom) || bottom == 0)
            return false;
        *out = top / bottom;
        return true;
    }
    char* end = nullptr;
    const double value = std::strtod(text.c_str(), &end);
    // strtod stops at the first character it cannot use, so an end short of the text means
    // trailing characters. It also accepts "inf" and "nan", which the finite test turns down.
    if (end != text.c_str() + text.size() || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

std::vector<std::string> SplitWords(const std::string& line) {
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

// Reads the notes of one voice in one part, line after line, keeping its place.
class VoiceReader {
public:
    // The score, patterns and part are held by reference and must outlive the reader. The position
    // is where this voice's previous line in the part ended, in beats from the part's start.
    VoiceReader(const Score& score, const std::map<std::string, std::string>& patterns,
                const Part& part, std::vector<Note>* notes, double position)
        : score_(score), patterns_(patterns), part_(part), notes_(notes), position_(position) {}

    bool Read(const std::string& tokens, int depth, std::string* error) {
        // A note line is read at depth 0 and each insertion adds one, so eight nested levels pass.
        // This limit is also what ends a pattern that inserts itself.
        if (depth > kMaxPatternDepth) return Refuse(error, "patterns nest too deep");
        for (const std::string& token : SplitWords(tokens))
            if (!ReadToken(token, depth, error)) return false;
        return true;
    }
    double position() const { return position_; }

private:
    bool ReadToken(const std::string& token, int depth, std::string* error) {
        if (token == "|") return CheckBar(error);
        if (token[0] == '@') return Insert(token.substr(1), depth, error);
        return ReadNote(token, error);
    }

    // A bar line moves nothing; it only asserts that the notes so far fill whole bars. With 4
    // beats to a bar, beat 8 gives 2 and passes, while beat 7.5 gives 1.875 and is refused.
    bool CheckBar(std::string* error) {
        const double bars = position_ / score_.beatsPerBar;
        if (std::fabs(bars - std::round(bars)) > kGridTolerance) {
            std::ostringstream reason;
            reason << "bar line at beat " << position_ << " is not at the end of a bar";
            return Refuse(error, reason.str());
        }
        return true;
    }

    // Reads "NAME" or "NAME*COUNT", the "@" already removed; the count is a whole number from 1 to
    // 64.
    bool Insert(const std::string& reference, int depth, std::string* error) {
        std::string name = reference;
        int times = 1;
        const size_t star = reference.find('*');
        if (star != std::string::npos) {
            name = reference.substr(0, star);
            double count = 0;
            if (!ParseNumber(reference.substr(star + 1), &count) || count < 1 || count > 64 ||
                count != std::floor(count))
                return Refuse(error, "bad repeat count in \"@" + reference + "\"");
            times = int(count);
        }
        const auto found = patterns_.find(name);
        if (found == patterns_.end()) return Refuse(error, "unknown pattern \"" + name + "\"");
        // The pattern's text is read afresh each time by this same reader, so position and current
        // length carry through. Starting from length 1, "c4 d4:2" inserted twice gives lengths 1,
        // 2, 2, 2, because the second c4 inherits the 2. The last length also stays in force for
        // notes after the insertion.
        for (int i = 0; i < times; ++i)
            if (!Read(found->second, depth + 1, error)) return false;
        return true;
    }

    // Peels the suffixes off from the right, velocity first and then length, so they must be
    // written in that order: "c4:2!0.5" is read, but in "c4!0.5:2" the velocity text would be
    // "0.5:2" and is refused.
    bool ReadNote(const std::string& token, std::string* error) {
        std::string body = token;
        Note note;
        // Velocity starts at this default for each note, unlike length, which carries over from
        // the note before.
        note.velocity = 0.8;
        const size_t bang = body.find('!');
        if (bang != std::string::npos) {
            if (!ParseNumber(body.substr(bang + 1), &note.velocity) || note.velocity < 0 ||
                note.velocity > 1)
                return Refuse(error, "bad velocity in \"" + token + "\"");
            body.resize(bang);
        }
        const size_t colon = body.find(':');
        if (colon != std::string::npos) {
            double length = 0;
            if (!ParseNumber(body.substr(colon + 1), &length) || length <= 0 ||
                length > kMaxNoteBeats)
                return Refuse(error, "bad length in \"" + token + "\"");
            // Kept in the reader so that later notes without a length repeat it; a rest's length
            // is kept too.
            length_ = length;
            body.resize(colon);
        }
        note.beat = position_;
        note.length = length_;
        if (!ReadPitches(body, &note)) return Refuse(error, "bad note \"" + token + "\"");
        position_ += length_;
        // Tested after advancing, so the note's end counts and not just its start. In 2 bars of 4
        // beats, a note at beat 7 may last 1 beat, while 1.5 would end at 8.5 and is refused.
        // Rests are held to the same limit.
        if (position_ > part_.bars * score_.beatsPerBar + kGridTolerance) {
            std::ostringstream reason;
            reason << "\"" << token << "\" runs past the end of part \"" << part_.name << "\" ("
                   << part_.bars << " bars)";
            return Refuse(error, reason.str());
        }
        // A rest has moved the position by now and leaves no note behind.
        if (body != "r") notes_->push_back(note);
        return true;
    }

    // Accepts a rest, an unpitched hit, a glide between two pitches, or a chord joined by "+". An
    // empty body, as in ":2", leaves no pitches and fails.
    static bool ReadPitches(const std::string& body, Note* note) {
        if (body == "r") return true;
        if (body == "x") {
            // The same number "c4" gives, so the note still has one pitch and is rendered once.
            note->pitches.push_back(60);
            return true;
        }
        // Looked for before "+", so both ends of a glide must be single pitches: "c4+e4~g4" fails
        // on its left side.
        const size_t tilde = body.find('~');
        if (tilde != std::string::npos) {
            double from = 0, to = 0;
            if (!ParsePitch(body.substr(0, tilde), &from) ||
                !ParsePitch(body.substr(tilde + 1), &to))
                return false;
            note->pitches.push_back(from);
            // The lowest pitch ParsePitch can give is 11, for "cb0", so a glide's target is above
            // 0, the value the mixer tests to see whether a note glides.
            note->glideTo = to;
            return true;
        }
        std::istringstream chord(body);
        for (std::string one; std::getline(chord, one, '+');) {
            double midi = 0;
            if (!ParsePitch(one, &midi)) return false;
            note->pitches.push_back(midi);
        }
        return !note->pitches.empty();
    }

    const Score& score_;
    const std::map<std::string, std::string>& patterns_;
    const Part& part_;
    std::vector<Note>* notes_;
    double position_;
    // Starts at one beat for each note line, since every line gets its own reader; only the
    // position is carried between lines.
    double length_ = 1;
};

// Patterns are kept as raw text because what they expand to depends on the position and length
// where they are inserted.
struct ParseState {
    Score score;
    std::map<std::string, std::string> patterns;
    // where the next notes of a voice in a part begin, by "part/voice"
    std::map<std::string, double> positions;
};

// Both limits are allowed values. The number is stored before the range test, so on failure out
// may hold a value that was refused; the parse then ends.
bool ReadSetting(const std::vector<std::string>& words, double low, double high, double* out,
                 std::string* error) {
    if (words.size() != 2 || !ParseNumber(words[1], out) || *out < low || *out > high) {
        std::ostringstream reason;
        reason << "\"" << words[0] << "\" takes one number from " << low << " to " << high;
        *error = reason.str();
        return false;
    }
    return true;
}

bool ReadVoice(const std::vector<std::string>& words, ParseState* state, std::string* error) {
    // The keyword, name and instrument make three words and each setting adds two, so a complete
    // line has an odd count: 7 words mean two settings.
    if (words.size() < 3 || words.size() % 2 == 0) {
        return Refuse(error,
                      "voice NAME INSTRUMENT [gain G] [pan P] [send S] [legato L] [width W]");
    }
    Voice voice;
    voice.name = words[1];
    for (const Voice& v : state->score.voices)
        if (v.name == voice.name) return Refuse(error, "voice \"" + voice.name + "\" twice");
    if (!InstrumentByName(words[2], &voice.instrument))
        return Refuse(error, "unknown instrument \"" + words[2] + "\"");
    struct Field {
        const char* name;
        double* value;
        double low, high;
    };
    // The entries point into the local voice, so a parsed value lands there directly and settings
    // not named keep the defaults of Voice. A setting given twice keeps the later value.
    const Field fields[] = {{"gain", &voice.gain, 0, 2},
                            {"pan", &voice.pan, -1, 1},
                            {"send", &voice.send, 0, 1},
                            {"legato", &voice.legato, 0.05, 1},
                            {"width", &voice.width, 0, 1}};
    for (size_t i = 3; i + 1 < words.size(); i += 2) {
        bool known = false;
        for (const Field& f : fields) {
            if (words[i] != f.name) continue;
            known = true;
            if (!ParseNumber(words[i + 1], f.value) || *f.value < f.low || *f.value > f.high) {
                std::ostringstream reason;
                reason << "voice " << f.name << " must be from " << f.low << " to " << f.high;
                *error = reason.str();
                return false;
            }
        }
        if (!known) return Refuse(error, "unknown voice setting \"" + words[i] + "\"");
    }
    // Added only after each setting has passed, so the score holds no half-read voice.
    state->score.voices.push_back(voice);
    return true;
}

bool ReadPart(const std::vector<std::string>& words, ParseState* state, std::string* error) {
    double bars = 0;
    if (words.size() != 3 || !ParseNumber(words[2], &bars) || bars < 1 || bars > kMaxBars ||
        bars != std::floor(bars))
        return Refuse(error, "part NAME BARS (1 to 64 bars)");
    if (state->score.FindPart(words[1])) return Refuse(error, "part \"" + words[1] + "\" twice");
    Part part;
    part.name = words[1];
    part.bars = int(bars);
    state->score.parts.push_back(part);
    return true;
}

// Takes the whole line, since everything after the first "=" is the pattern's text. The notes are
// not checked here: a mistake in them is reported at the line that inserts the pattern, and a
// pattern that is never inserted goes unchecked.
bool ReadPattern(const std::string& line, ParseState* state, std::string* error) {
    const size_t equals = line.find('=');
    const std::vector<std::string> head =
        SplitWords(line.substr(0, equals == std::string::npos ? line.size() : equals));
    if (equals == std::string::npos || head.size() != 2)
        return Refuse(error, "pattern NAME = NOTES");
    if (state->patterns.count(head[1])) return Refuse(error, "pattern \"" + head[1] + "\" twice");
    state->patterns[head[1]] = line.substr(equals + 1);
    return true;
}

// "PART VOICE: NOTES"
bool ReadNotes(const std::string& line, ParseState* state, std::string* error) {
    // ReadLine calls this only for lines with a colon. The first one ends the heading and later
    // ones belong to lengths, as in "loop lead: c4:2".
    const size_t colon = line.find(':');
    const std::vector<std::string> head = SplitWords(line.substr(0, colon));
    if (head.size() != 2) return Refuse(error, "expected \"PART VOICE: NOTES\"");
    Score& score = state->score;
    // Points into the score's vector of parts, which does not grow while this line is read, so the
    // pointer stays valid.
    Part* part = nullptr;
    for (Part& p : score.parts)
        if (p.name == head[0]) part = &p;
    if (!part) return Refuse(error, "unknown setting or part \"" + head[0] + "\"");
    bool voiceKnown = false;
    for (const Voice& v : score.voices) voiceKnown = voiceKnown || v.name == head[1];
    if (!voiceKnown) return Refuse(error, "unknown voice \"" + head[1] + "\"");
    const std::string key = head[0] + "/" + head[1];
    // A voice's first line in a part creates its empty note list and a position of 0. Later lines
    // append to that list from where the last one stopped, so long parts can be split over several
    // lines.
    VoiceReader reader(score, state->patterns, *part, &part->notes[head[1]], state->positions[key]);
    if (!reader.Read(line.substr(colon + 1), 0, error)) return false;
    state->positions[key] = reader.position();
    return true;
}

// Setting words are tried before note lines, so a part named like one, such as "tempo", could be
// declared but its notes would be read as a setting. A blank line succeeds and does nothing.
bool ReadLine(const std::string& line, ParseState* state, std::string* error) {
    const std::vector<std::string> words = SplitWords(line);
    if (words.empty()) return true;
    const std::string& word = words[0];
    Score& score = state->score;
    if (word == "tempo") return ReadSetting(words, 40, 240, &score.tempo, error);
    if (word == "reverb") return ReadSetting(words, 0, 1, &score.reverb, error);
    if (word == "length") return ReadSetting(words, 0.02, 4, &score.length, error);
    if (word == "handover") return ReadSetting(words, 0, 8, &score.handover, error);
    if (word == "keyed") {
        score.keyed = true;
        // Refuse returns false, so the expression both records the reason and becomes the failing
        // result.
        return words.size() == 1 || Refuse(error, "\"keyed\" takes nothing");
    }
    if (word == "meter") {
        double beats = 0;
        if (!ReadSetting(words, 1, 12, &beats, error)) return false;
        // Bar lines and part ends are worked out from the beats per bar as notes are read, so a
        // later change would contradict notes already placed.
        if (!score.parts.empty()) return Refuse(error, "meter must come before the parts");
        score.beatsPerBar = int(beats);
        return beats == std::floor(beats) || Refuse(error, "meter takes whole beats");
    }
    if (word == "voice") return ReadVoice(words, state, error);
    if (word == "part") return ReadPart(words, state, error);
    if (word == "pattern") return ReadPattern(line, state, error);
    if (line.find(':') != std::string::npos) return ReadNotes(line, state, error);
    return Refuse(error, "unknown setting \"" + word + "\"");
}

// A comment starts at a "#" that begins the line or follows a space ("f#5" is a sharp).
void StripComment(std::string* line) {
    // Goes on past each "#" that is part of a note: in "c#4 # rise" the one at index 1 follows a
    // letter and stays, while the one at index 4 follows a space and cuts the line to "c#4 ".
    for (size_t at = line->find('#'); at != std::string::npos; at = line->find('#', at + 1)) {
        if (at == 0 || (*line)[at - 1] == ' ' || (*line)[at - 1] == '\t') {
            line->resize(at);
            return;
        }
    }
}

}  // namespace

// Names must match exactly, including case; out is left as it was when none does.
bool InstrumentByName(const std::string& name, Instrument* out) {
    for (const InstrumentName& entry : kInstruments) {
        if (name == entry.name) {
            *out = entry.instrument;
            return true;
        }
    }
    return false;
}

// The pointer leads into the score's own vector, so it is valid only while the score lives and its
// parts are not added to or replaced.
const Part* Score::FindPart(const std::string& name) const {
    for (const Part& part : parts)
        if (part.name == name) return &part;
    return nullptr;
}

bool ParsePitch(const std::string& text, double* midi) {
    // Semitones above c of the same octave. Octave numbers change at c, which is why a and b,
    // first in this table, have the highest values.
    static const int kSemitones[] = {9, 11, 0, 2, 4, 5, 7};  // a b c d e f g
    if (text.size() < 2 || text[0] < 'a' || text[0] > 'g') return false;
    int semitone = kSemitones[text[0] - 'a'];
    size_t at = 1;
    // a sharp, or a flat ("bb3"; "b3" alone is the note b)
    const int accidental = text[at] == '#' ? 1 : text[at] == 'b' && at + 1 < text.size() ? -1 : 0;
    semitone += accidental;
    if (accidental != 0) ++at;
    // After the letter and accidental exactly one octave digit must remain. The result counts 12
    // per octave from c0 = 12: "f#5" is 12 * 6 + 6 = 78, "bb3" is 12 * 4 + 10 = 58 and "b3" is 59.
    if (at + 1 != text.size() || text[at] < '0' || text[at] > '9') return false;
    *midi = 12 * (text[at] - '0' + 1) + semitone;
    return true;
}

// Equal temperament around a4: 69 gives 440 Hz, and 12 more doubles it, so 81 gives 880.
// Fractional pitches work too.
double PitchFrequency(double midi) {
    return 440.0 * std::pow(2.0, (midi - 69.0) / 12.0);
}

// Stops at the first bad line and puts the origin and the line number, counted from 1, before the
// reason. On failure the caller's score is left untouched.
bool ParseScore(const std::string& text, const std::string& origin, Score* score,
                std::string* error) {
    ParseState state;
    std::istringstream in(text);
    int lineNumber = 0;
    for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        StripComment(&line);
        std::string reason;
        if (!ReadLine(line, &state, &reason)) {
            *error = origin + ":" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    // A text that is empty or holds only settings, voices and patterns gets this far without an
    // error, so it is refused here.
    if (state.score.parts.empty()) return Refuse(error, origin + ": no parts");
    *score = state.score;
    return true;
}

}  // namespace composer
