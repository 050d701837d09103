/*
 * Turns the statistics of played levels into readable failure lines. JudgeDesign walks the results
 * once, passes each to the judges that need only that result, and files a pointer to it under its
 * level. A second pass then hands each level's variants to JudgeDecay, which compares them with
 * one another. The judges return nothing: they append to the one shared list, so a result that
 * breaks no rule leaves no trace.
 */
#include "tools/levelcheck/mission_verdicts.h"

#include <cstdarg>
#include <cstdio>
#include <map>

namespace {

// Variant 0 becomes the letter a, so level 7 with variant 1 reads "level 7b" after the file name.
std::string Name(const std::string& fileName, const LevelResult& r) {
    char name[32];
    std::snprintf(name, sizeof name, "level %d%c", r.level, char('a' + r.variant));
    return fileName + ": " + name;
}

// The attribute has the compiler check the arguments after the format as it does for printf. A
// line longer than 319 characters is cut, not overrun.
void Add(std::vector<std::string>* failures, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void Add(std::vector<std::string>* failures, const char* format, ...) {
    char line[320];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    failures->push_back(line);
}

bool DecayOn(const LevelResult& r) {
    return (r.ideasUsed & kIdeaDecay) && r.decayPeriod < kNoDecay;
}

void JudgeWeakPlayers(const LevelResult& r, const std::string& name,
                      std::vector<std::string>* failures) {
    if (r.variant == 0 || r.level < kWeakFromLevel) return;
    for (PlayerModel model : {PlayerModel::Newcomer, PlayerModel::Random}) {
        const ModelTally& m = r.models[int(model)];
        // The comparison is strict: of 50 games, 10 wins pass and 11 are reported. A model with no
        // games is not judged.
        if (m.games && m.wins > kWeakWinRate * m.games)
            Add(failures,
                "%s: the %s wins %d of %d games (at most %.0f %% from level %d in b and c)",
                name.c_str(), PlayerModelName(model), m.wins, m.games, kWeakWinRate * 100,
                kWeakFromLevel);
    }
    const ModelTally& still = r.models[int(PlayerModel::NeverTurns)];
    if ((r.teaches & (kIdeaTurning | kIdeaDiagonals)) && still.wins > 0)
        Add(failures, "%s: teaches %s but is won without turning (the %s wins %d of %d games)",
            name.c_str(), IdeaNames(r.teaches).c_str(), PlayerModelName(PlayerModel::NeverTurns),
            still.wins, still.games);
}

void JudgeStarsAndPace(const LevelResult& r, const std::string& name,
                       std::vector<std::string>* failures) {
    for (int i = 0; i < 3; ++i) {
        if (r.starTurns[i] < 0) continue;
        // A star must show strictly before the quickest win, so turn 12 against a fastest win at
        // turn 12 is reported. Negative star turns are skipped above, and without a positive
        // fastest win there is nothing to compare with.
        if (r.fastestWinTurns > 0 && r.starTurns[i] >= r.fastestWinTurns)
            Add(failures, "%s: star %d appears at turn %d, after the fastest win (turn %d)",
                name.c_str(), i + 1, r.starTurns[i], r.fastestWinTurns);
    }
    if (r.variant != 0 || r.calmGames == 0) return;
    // Doubling the wins keeps the half exact in integers: 3 of 7 fails (6 < 7), 4 of 8 passes. The
    // median is looked at only when at least half the games were won.
    if (r.calmWins * 2 < r.calmGames)
        Add(failures, "%s: at %.0f action a second the full bot wins only %d of %d games",
            name.c_str(), kCalmPace, r.calmWins, r.calmGames);
    else if (r.calmMedianSeconds > kCalmMedianSeconds)
        Add(failures,
            "%s: at %.0f action a second the full bot's median win takes %.0f s (at most %.0f)",
            name.c_str(), kCalmPace, r.calmMedianSeconds, kCalmMedianSeconds);
}

// Variants of one level side by side: decay bites harder from a to b to c.
void JudgeDecay(const std::vector<const LevelResult*>& variants, const std::string& fileName,
                std::vector<std::string>* failures) {
    // The last variant seen with decay on. Variants without it are passed over, so c is compared
    // with a when b has none. Periods 8, 8, 6 give one line, for b.
    const LevelResult* before = nullptr;
    for (const LevelResult* r : variants) {
        if (!r || !DecayOn(*r)) continue;
        if (before && r->decayPeriod >= before->decayPeriod)
            Add(failures, "%s: the decay period does not fall from %c to %c (%d then %d turns)",
                Name(fileName, *r).c_str(), char('a' + before->variant), char('a' + r->variant),
                before->decayPeriod, r->decayPeriod);
        before = r;
    }
}

// Each idea waits for the level that teaches it.
void JudgeLessons(const LevelResult& r, const std::string& name,
                  std::vector<std::string>* failures) {
    // The temporary string behind c_str() lives until the whole call to Add ends, so the pointer
    // stays valid while the line is formatted.
    if (r.ideasUsed && !r.teaches)
        Add(failures, "%s: its \"teach\" key %s", name.c_str(),
            r.teachText[0] ? ("names no idea: \"" + std::string(r.teachText) + "\"").c_str()
                           : "is missing");
    // Bit i of ideasUsed goes with taughtAt[i], where 0 means no level teaches the idea. Using an
    // idea on the very level that teaches it passes.
    for (int i = 0; i < kIdeaCount; ++i) {
        if (!(r.ideasUsed & (1u << i))) continue;
        const char* idea = IdeaName(uint16_t(1u << i));
        if (!r.taughtAt[i])
            Add(failures, "%s: uses %s, which no level teaches", name.c_str(), idea);
        else if (r.taughtAt[i] > r.level)
            Add(failures, "%s: uses %s before level %d teaches it", name.c_str(), idea,
                r.taughtAt[i]);
    }
}

}  // namespace

void JudgeDesign(const std::vector<LevelResult>& results, const std::string& fileName,
                 std::vector<std::string>* failures) {
    std::map<int, std::vector<const LevelResult*>> byLevel;
    for (const LevelResult& r : results) {
        const std::string name = Name(fileName, r);
        JudgeWeakPlayers(r, name, failures);
        JudgeStarsAndPace(r, name, failures);
        JudgeLessons(r, name, failures);
        std::vector<const LevelResult*>& variants = byLevel[r.level];
        // Slots for variants without a result stay null, and JudgeDecay skips them. For a level
        // already in the map this changes nothing.
        variants.resize(3, nullptr);
        if (r.variant >= 0 && r.variant < 3) variants[size_t(r.variant)] = &r;
    }
    for (const auto& level : byLevel) JudgeDecay(level.second, fileName, failures);
}
