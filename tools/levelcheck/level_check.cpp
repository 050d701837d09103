/*
 * Judges a mission by playing it: CheckMissionText loads the text, makes one job of each level and
 * variant asked for, and EvaluateLevel plays each job in seeded batches through PlayBatch. The
 * batches shrink to counts, medians and a slowest winning pace in a LevelResult. The results are
 * then walked variant by variant with levels rising, an order that both the running star total and
 * the comparison with the level before depend on. JudgeResults turns the numbers into failure
 * lines, and ResultRow into a table row. The log switch, the log observer and g_refusal are shared
 * state, so whoever changes them puts them back.
 */
#include "tools/levelcheck/level_check.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "data/zcd_file.h"
#include "game/game_level.h"
#include "game/game_log.h"
#include "game/level_result.h"
#include "game/mission_desc.h"
#include "platform/log.h"
#include "platform/os.h"
#include "tools/levelcheck/mission_verdicts.h"
#include "tools/levelcheck/parallel_jobs.h"

namespace {

char VariantLetter(int variant) {
    return char('a' + variant);
}

std::string LevelName(int level, int variant) {
    char name[32];
    std::snprintf(name, sizeof name, "level %d%c", level, VariantLetter(variant));
    return name;
}

bool HasSection(ZCD_File* file, const char* name) {
    return ZCD_SeekForSection(file, name) != 0;
}

// Counting stops at the first number with neither a plain nor an "a" section: level001, level002a
// and level004 give 2. A level that exists only as level003b ends the count as well.
int CountLevels(ZCD_File* file) {
    int count = 0;
    for (int n = 1; n <= 999; ++n) {
        char plain[16], lettered[16];
        std::snprintf(plain, sizeof plain, "level%.3d", n);
        std::snprintf(lettered, sizeof lettered, "level%.3da", n);
        if (!HasSection(file, plain) && !HasSection(file, lettered)) break;
        count = n;
    }
    return count;
}

// Bonus stars that have at least one holder on a level just built (null: none).
int OfferedStars(const GameLevel* built) {
    // Each nonzero slot adds one however many holders it has, so slots of 2, 0 and 1 holders offer
    // 2 stars.
    int offered = 0;
    if (built)
        for (uint8_t holders : built->starSlots) offered += holders != 0;
    return offered;
}

// Takes a copy because it sorts. An even count averages the middle pair, so 4, 1, 3, 2 gives 2.5;
// an empty list gives 0, which is what a level without wins reports.
double Median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// seconds, turns and stars get one entry per won game, so their size equals wins, not games. When
// a build is refused, loaded turns false and the counts cover only the games before it.
struct Batch {
    int games = 0, wins = 0, losses = 0, outOfBudget = 0, turnedWins = 0;
    std::vector<double> seconds, turns, stars;
    bool loaded = true;
};

// Plays games seeded seed, seed + 1, ... at one pace.
Batch PlayBatch(ZCD_File* file, int level, int variant, int games, uint32_t seed,
                const BotOptions& bot, int* starsOffered,
                PlayerModel model = PlayerModel::FullBot) {
    Batch batch;
    for (int g = 0; g < games; ++g) {
        platform::SeedRandom(seed + uint32_t(g));  // the draw of the star holders
        GameLevel* built = BuildGameLevel(nullptr, file, 1, uint16_t(level), uint8_t(variant));
        if (!built) {
            batch.loaded = false;
            return batch;
        }
        // Read before the session gets the level, so play cannot change the count. Each game
        // overwrites it, and the caller is left with the count of the last one.
        if (starsOffered) *starsOffered = OfferedStars(built);
        GameSession session(built, 1, uint16_t(level), uint8_t(variant));
        session.SetRecordsResults(false);
        // The player's seed is separate from the build's: with seed 1 the first three games are
        // built from 1, 2, 3 and played from 7919, 7920, 7921. The unsigned product may wrap,
        // which is well defined.
        const GameRecord record = PlayAs(model, session, bot, seed * 7919u + uint32_t(g));
        ++batch.games;
        batch.outOfBudget += record.outOfBudget;
        batch.losses += record.end == LevelEnd::Lost;
        // Lost and unfinished games stay in the counts above but add nothing to the lists, so
        // medians and stars describe wins only.
        if (record.end != LevelEnd::Won) continue;
        ++batch.wins;
        batch.turnedWins += record.turnsUsed > 0;
        batch.seconds.push_back(record.elapsedMs / 1000.0);
        batch.turns.push_back(record.turns);
        batch.stars.push_back(record.stars);
    }
    return batch;
}

// With 10 games at least 6 must be won. The test for games keeps an empty batch, such as one whose
// level did not build, from passing as 0 >= 0.
bool Wins(const Batch& batch) {
    return batch.games > 0 && batch.wins >= kPaceWinRate * batch.games;
}

// The lowest pace of the ladder at which the bot still wins often enough, searched by
// halving on the assumption that a faster player never does worse.
double SlowestWinningPace(ZCD_File* file, int level, int variant, const CheckOptions& options,
                          bool winsAtDefault) {
    // The search needs the ladder in ascending order, both to find the rungs below the default
    // pace and to halve them.
    const std::vector<double>& ladder = PaceLadder();
    // Each rung replays the same seeds, so two rungs differ in the pace alone and not in the luck
    // of the draw.
    auto winsAt = [&](size_t rung) {
        BotOptions bot = options.bot;
        bot.pace = ladder[rung];
        return Wins(
            PlayBatch(file, level, variant, options.paceGames, options.seed + 1000, bot, nullptr));
    };
    // With a default pace of 1.0 this ends at 5, the index of rung 1.0, leaving 0.3 to 0.75 as the
    // slower candidates.
    size_t below = 0;  // rungs slower than the default pace
    while (below < ladder.size() && ladder[below] < options.bot.pace) ++below;
    if (!winsAtDefault) {
        // Rungs are tried upwards one by one, so the first that wins is the slowest. A rung equal
        // to the default pace is skipped, since the caller has already played it. 0 means that no
        // faster rung won either.
        for (size_t rung = below; rung < ladder.size(); ++rung)
            if (ladder[rung] > options.bot.pace && winsAt(rung)) return ladder[rung];
        return 0;
    }
    // The answer is a rung below the default pace, or the default pace itself (index below).
    size_t low = 0, high = below;
    // Rungs under low have lost, and those from high up to the default count as winning. From low
    // 0 and high 5, a win at rung 2 (0.5) sets high to 2, a loss at rung 1 (0.4) sets low to 2,
    // and the answer is 0.5.
    while (low < high) {
        const size_t middle = (low + high) / 2;
        if (winsAt(middle))
            high = middle;
        else
            low = middle + 1;
    }
    // If no slower rung won, high never moved from below, which may be past the end of the ladder,
    // so it must not be used as an index then.
    return high < below ? ladder[high] : options.bot.pace;
}

// The loader's own words for a refused level: the level is built once more with the game
// log on, and its refusal line is kept.
std::string* g_refusal = nullptr;

// Keeps the text behind the marker, so "refused: too wide" leaves "too wide". Only the first
// refusal is stored, as later ones find the string filled. Outside RefusalReason the pointer is
// null and lines are ignored.
void KeepRefusal(const char* line) {
    const char* reason = std::strstr(line, "refused: ");
    if (g_refusal && reason && g_refusal->empty()) *g_refusal = reason + std::strlen("refused: ");
}

// g_refusal points at a local string, so it is set before the observer and cleared before the
// return. The log is switched on for this one build because CheckMissionText has it off; a build
// that logs no reason gets the general wording.
std::string RefusalReason(ZCD_File* file, int level, int variant) {
    std::string reason;
    g_refusal = &reason;
    SetLogObserver(KeepRefusal);
    const bool logWas = GameLogEnabled();
    SetGameLogEnabled(true);
    GameLevel* built = BuildGameLevel(nullptr, file, 1, uint16_t(level), uint8_t(variant));
    ReleaseGameLevel(built);
    SetGameLogEnabled(logWas);
    SetLogObserver(nullptr);
    g_refusal = nullptr;
    return reason.empty() ? "its board is not valid" : reason;
}

// What a level is made of, read from the level as built (before any game).
void ReadFacts(ZCD_File* file, int level, int variant, LevelResult* result) {
    GameLevel* built = BuildGameLevel(nullptr, file, 1, uint16_t(level), uint8_t(variant));
    if (!built) return;
    result->ideasUsed = IdeasUsed(built);
    result->decayPeriod = built->decayPeriod;
    // A slot without a holder is marked -1 because 0 would read as a star that appears on turn 0.
    for (int i = 0; i < 3; ++i)
        result->starTurns[i] = built->starSlots[i] ? int(built->starThresholds[i]) : -1;
    ReleaseGameLevel(built);
    const std::string teach = TeachText(file, level, variant);
    // The stored text is cut to 31 characters to fit, while the ideas are taken from the whole
    // string, so a long key loses letters in the table but no ideas.
    std::snprintf(result->teachText, sizeof result->teachText, "%s", teach.c_str());
    result->teaches = IdeasFromNames(teach);
}

// Every game of one level in one variant: the full bot, its slowest winning pace, its calm
// games in the gentle variant, and the other players.
LevelResult EvaluateLevel(ZCD_File* file, int level, int variant, const CheckOptions& options) {
    LevelResult result;
    result.level = level;
    result.variant = variant;
    // Each kind of batch starts 1000 seeds after the previous one: main games at seed, pace search
    // at +1000, calm games at +2000, other players at +3000. The ranges stay apart while no batch
    // has more than 1000 games.
    const Batch batch = PlayBatch(file, level, variant, options.games, options.seed, options.bot,
                                  &result.starsOffered);
    // A refused level returns here with its reason and zero counts; the steps below may take it
    // that the level builds.
    if (!batch.loaded) {
        result.loaded = false;
        std::snprintf(result.loadReason, sizeof result.loadReason, "%s",
                      RefusalReason(file, level, variant).c_str());
        return result;
    }
    ReadFacts(file, level, variant, &result);
    result.games = batch.games;
    result.wins = batch.wins;
    result.outOfBudget = batch.outOfBudget;
    result.fullBotLosses = batch.losses;
    result.turnedWins = batch.turnedWins;
    result.medianSeconds = Median(batch.seconds);
    result.medianTurns = Median(batch.turns);
    if (!batch.turns.empty())
        result.fastestWinTurns = int(*std::min_element(batch.turns.begin(), batch.turns.end()));
    // Each win adds its share, so wins with 1 and 3 stars give 0.5 + 1.5 = 2. Without wins the
    // loop does not run and nothing is divided by zero.
    for (double s : batch.stars) {
        result.meanStars += s / batch.stars.size();
        result.maxStars = std::max(result.maxStars, int(s));
    }
    ModelTally& full = result.models[int(PlayerModel::FullBot)];
    full.games = batch.games, full.wins = batch.wins, full.losses = batch.losses;
    // Winning at the default pace means kPaceWinRate here, not kWinRateNeeded: 13 of 20 wins
    // starts the search downwards although JudgeResults fails the level.
    if (options.findPace)
        result.slowestPace = SlowestWinningPace(file, level, variant, options, Wins(batch));
    if (!options.models) return result;
    // Variants b and c keep zero calm games, which ResultRow shows as "-".
    if (variant == 0) {
        BotOptions calm = options.bot;
        calm.pace = kCalmPace;
        const Batch slow =
            PlayBatch(file, level, variant, options.paceGames, options.seed + 2000, calm, nullptr);
        result.calmGames = slow.games;
        result.calmWins = slow.wins;
        result.calmMedianSeconds = Median(slow.seconds);
    }
    // The three players start from the same seed, so they are compared on the same series of
    // builds.
    for (PlayerModel model :
         {PlayerModel::NeverTurns, PlayerModel::Newcomer, PlayerModel::Random}) {
        const Batch other = PlayBatch(file, level, variant, options.games, options.seed + 3000,
                                      options.bot, nullptr, model);
        ModelTally& tally = result.models[int(model)];
        tally.games = other.games, tally.wins = other.wins, tally.losses = other.losses;
    }
    return result;
}

}  // namespace

const std::vector<double>& PaceLadder() {
    // Keep this ascending, with no step above kCurveFactor. The largest now is a third, as from
    // 0.3 to 0.4 or 0.75 to 1.0.
    static const std::vector<double> ladder = {0.3, 0.4, 0.5, 0.6, 0.75, 1.0, 1.25,
                                               1.5, 2.0, 2.5, 3.0, 4.0,  5.0};
    return ladder;
}

// 0 stands both for a text that does not load and for one without levels.
int CountLevelsInText(const std::string& missionText) {
    ZCD_FilePtr file(ZCD_LoadFromMemory("xdesc/mission.zcd",
                                        reinterpret_cast<const uint8_t*>(missionText.data()),
                                        missionText.size(), nullptr));
    return file ? CountLevels(file.get()) : 0;
}

MissionCheck CheckMissionText(const std::string& missionText, const std::string& fileName,
                              const CheckOptions& options,
                              const std::function<void(const LevelResult&)>& progress) {
    MissionCheck check;
    // The switch is saved here and restored on both ways out, the failed load included.
    const bool logWas = GameLogEnabled();
    SetGameLogEnabled(false);
    ZCD_FilePtr file(ZCD_LoadFromMemory(fileName.c_str(),
                                        reinterpret_cast<const uint8_t*>(missionText.data()),
                                        missionText.size(), nullptr));
    if (!file) {
        check.failures.push_back(fileName + ": the file does not load");
        SetGameLogEnabled(logWas);
        return check;
    }
    check.loaded = true;
    check.levelCount = CountLevels(file.get());
    if (check.levelCount == 0)
        check.failures.push_back(fileName + ": no level (no section level001)");
    for (int variant = 0; variant < 3; ++variant) {
        if (options.onlyVariant >= 0 && variant != options.onlyVariant) continue;
        const MissionDesc desc = ReadMissionDesc(file.get(), uint8_t(variant));
        if (int(desc.starCosts.size()) < check.levelCount) {
            char line[160];
            std::snprintf(line, sizeof line,
                          "%s: variant %c has %d star costs (\"lcost\" of missionx%c) for %d "
                          "levels",
                          fileName.c_str(), VariantLetter(variant), int(desc.starCosts.size()),
                          VariantLetter(variant), check.levelCount);
            check.failures.push_back(line);
        }
    }
    // Every level and variant is one job; the jobs run side by side when asked to.
    std::vector<std::pair<int, int>> jobs;  // level, variant
    for (int variant = 0; variant < 3; ++variant) {
        if (options.onlyVariant >= 0 && variant != options.onlyVariant) continue;
        for (int level = 1; level <= check.levelCount; ++level)
            if (!options.onlyLevel || level == options.onlyLevel) jobs.push_back({level, variant});
    }
    const std::vector<LevelResult> results =
        RunJobs<LevelResult>(int(jobs.size()), options.jobs, [&](int job) {
            return EvaluateLevel(file.get(), jobs[size_t(job)].first, jobs[size_t(job)].second,
                                 options);
        });
    // Where each idea is taught, read from the whole file (a check of one level still knows).
    uint16_t taughtAt[3][kIdeaCount] = {};
    for (int variant = 0; variant < 3; ++variant)
        for (int level = check.levelCount; level >= 1; --level) {
            const uint16_t teaches = IdeasFromNames(TeachText(file.get(), level, variant));
            for (int i = 0; i < kIdeaCount; ++i)
                if (teaches & (1u << i)) taughtAt[variant][i] = uint16_t(level);
        }
    int starsBefore = 0;  // stars the levels so far offer in the variant
    for (size_t j = 0; j < results.size(); ++j) {
        const int level = jobs[j].first, variant = jobs[j].second;
        // Level 1 opens each variant in the job list, so the total starts afresh there.
        if (level == 1) starsBefore = 0;
        const MissionDesc desc = ReadMissionDesc(file.get(), uint8_t(variant));
        // The cost of a level can only be paid with the stars of the levels before it
        // (judged when the whole variant is played).
        if (level - 1 < int(desc.starCosts.size()) &&
            !LevelUnlocked(desc.starCosts, level, uint32_t(starsBefore), false) &&
            !options.onlyLevel) {
            char line[200];
            std::snprintf(line, sizeof line,
                          "%s: %s costs %d stars, but the levels before it offer only %d",
                          fileName.c_str(), LevelName(level, variant).c_str(),
                          int(desc.starCosts[size_t(level - 1)]), starsBefore);
            check.failures.push_back(line);
        }
        const LevelResult& result = results[j];
        if (!result.loaded) {
            check.failures.push_back(fileName + ": " + LevelName(level, variant) +
                                     " does not load: " + result.loadReason);
            continue;
        }
        // Added only after the cost check, so a level cannot pay for itself. If levels 1 and 2
        // offer 2 and 3 stars, level 3 is judged against 5. A refused level has left the loop
        // already and adds none.
        starsBefore += result.starsOffered;
        check.results.push_back(result);
        // results is const, so the lessons go into the stored copy. JudgeResults sees them; the
        // result handed to progress has taughtAt still at zero.
        std::copy(taughtAt[variant], taughtAt[variant] + kIdeaCount, check.results.back().taughtAt);
        if (progress) progress(result);
    }
    std::vector<std::string> verdicts = JudgeResults(check.results, fileName);
    check.failures.insert(check.failures.end(), verdicts.begin(), verdicts.end());
    SetGameLogEnabled(logWas);
    return check;
}

std::vector<std::string> JudgeResults(const std::vector<LevelResult>& results,
                                      const std::string& fileName) {
    std::vector<std::string> failures;
    char line[256];
    for (size_t i = 0; i < results.size(); ++i) {
        const LevelResult& r = results[i];
        const std::string name = fileName + ": " + LevelName(r.level, r.variant);
        // 18 wins of 20 just pass and 17 fail.
        if (r.WinRate() < kWinRateNeeded) {
            std::snprintf(line, sizeof line,
                          "%s: the bot wins %d of %d games (%.0f %%, needs %.0f %%)%s",
                          name.c_str(), r.wins, r.games, r.WinRate() * 100, kWinRateNeeded * 100,
                          r.outOfBudget ? ", some stopped by the time budget" : "");
            failures.push_back(line);
        }
        // A level without holders offers no stars (the first levels teach other things).
        if (r.starsOffered > 0 && r.wins > 0 && r.maxStars < r.starsOffered) {
            std::snprintf(line, sizeof line,
                          "%s: stars cannot be reached (at best %d of %d in a won game)",
                          name.c_str(), r.maxStars, r.starsOffered);
            failures.push_back(line);
        }
        // The curve: compared with the level before in the same variant.
        if (i == 0) continue;
        const LevelResult& before = results[i - 1];
        // Only direct neighbours are compared. A refused level is absent from results, so the
        // level after it has no predecessor and is not judged on the curve.
        if (before.variant != r.variant || before.level + 1 != r.level) continue;
        // A pace of 0 means none was found, so it is no base for a ratio. The small margin lets a
        // step of exactly the factor pass: 0.5 to 0.75 is allowed, 0.5 to 1.0 is reported.
        if (before.slowestPace > 0 && r.slowestPace > kCurveFactor * before.slowestPace + 1e-9) {
            std::snprintf(line, sizeof line,
                          "%s: difficulty jumps: slowest winning pace %.2f actions/s after %.2f "
                          "(more than %.1fx)",
                          name.c_str(), r.slowestPace, before.slowestPace, kCurveFactor);
            failures.push_back(line);
        }
    }
    JudgeDesign(results, fileName, &failures);
    return failures;
}

// The column widths mirror the format string in ResultRow; change the two together.
std::string ResultHeading() {
    return "level  games  win %  median s  median turns  stars (mean/max/offered)  slowest pace"
           "  calm s  no-turn  newcomer  random  lost  decay  stars at / fastest  teaches > uses";
}

std::string ResultRow(const LevelResult& r) {
    char row[400];
    char pace[16], calm[16], decay[16], stars[40];
    if (r.slowestPace > 0)
        std::snprintf(pace, sizeof pace, "%.2f/s", r.slowestPace);
    else
        std::snprintf(pace, sizeof pace, "-");
    if (r.calmWins > 0)
        std::snprintf(calm, sizeof calm, "%.1f", r.calmMedianSeconds);
    else
        std::snprintf(calm, sizeof calm, "-");
    // A period alone is not enough: without a tappable smile IdeasUsed leaves the decay bit out
    // and the column shows "-".
    if (r.decayPeriod < kNoDecay && (r.ideasUsed & kIdeaDecay))
        std::snprintf(decay, sizeof decay, "%d", r.decayPeriod);
    else
        std::snprintf(decay, sizeof decay, "-");
    int used = 0;
    for (int i = 0; i < 3; ++i) {
        if (r.starTurns[i] < 0) continue;
        // used is both the write position and the sign that a comma is due, so turns 12, -1, 30
        // print as "12,30". Three non-negative 32-bit numbers and two commas take at most 32
        // characters, which keeps used inside the buffer.
        used += std::snprintf(stars + used, sizeof stars - size_t(used), "%s%d", used ? "," : "",
                              r.starTurns[i]);
    }
    if (!used) std::snprintf(stars, sizeof stars, "-");
    auto percent = [](const ModelTally& m) { return m.games ? m.WinRate() * 100 : 0.0; };
    std::snprintf(row, sizeof row,
                  "%3d%c   %5d  %5.0f  %8.1f  %12.0f  %10.1f / %d / %d  %16s  %6s  %6.0f%%  %7.0f%%"
                  "  %5.0f%%  %4s  %5s  %10s / %-6d  %s > %s",
                  r.level, char('a' + r.variant), r.games, r.WinRate() * 100, r.medianSeconds,
                  r.medianTurns, r.meanStars, r.maxStars, r.starsOffered, pace, calm,
                  percent(r.models[int(PlayerModel::NeverTurns)]),
                  percent(r.models[int(PlayerModel::Newcomer)]),
                  percent(r.models[int(PlayerModel::Random)]), r.CanBeLost() ? "yes" : "no", decay,
                  stars, r.fastestWinTurns, r.teachText[0] ? r.teachText : "-",
                  IdeaNames(r.ideasUsed).c_str());
    return row;
}
