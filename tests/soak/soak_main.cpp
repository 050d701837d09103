// The soak: the level checker's bot plays the shipped mission through the real game scene in a
// real window, over the real main menu and level select, at an accelerated clock (every
// frame advances the director by a fixed 250 ms). On the way it pauses and resumes, opens
// and closes help pages, restarts with F5 and Retry, goes on with Next, leaves with F12, the
// pause layer and the result layers, and goes home to the main menu and back. Every move of
// the bot reaches the board as a player's tap or swipe through the view and the engine's
// touch dispatcher, so every guard on the way applies.
//
// It counts the levels played and how each ended, checks glGetError after every frame, and
// reads the resident memory after a warm-up and at the end:
//
//     gleamix_soak [--levels N] [--seed S] [--window WxH] [--each-level] [--log FILE]
//                  [--no-memory-verdict] [--xdesc FILE]... [GoogleTest flags]
//
// prints its figures and fails on a GL error, on a level that did not end as driven, on a
// screen that did not come when asked for, or on a growth of the resident memory after the
// warm-up of 5 MB or more. Run it from the build folder (assets.zpk, config.zcd).
// --log FILE copies every log line of the game into FILE (the figures stay on stdout);
// --no-memory-verdict prints the memory figures without judging them, for runs too short
// for a warm-up to mean anything; --xdesc FILE plays with FILE in place of the packed
// xdesc file of its name (a loose override file, as a level designer tries a mission).
#include <GL/glew.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "view/board_objects.h"
#include "game/game_level.h"
#include "game/game_log.h"
#include "game/game_session.h"
#include "platform/input.h"
#include "platform/process.h"
#include "play_support.h"
#include "scene/CCDirector.h"
#include "scene/CCMenuItem.h"
#include "scene/CCTextureCache.h"
#include "screens/level_select.h"
#include "screens/main_menu.h"
#include "screens/result_panel.h"
#include "screens/screens.h"
#include "support/address_sanitizer.h"
#include "support/log_file.h"
#include "tools/levelcheck/level_bot.h"

using namespace scenegraph;

namespace {

constexpr uint8_t kMission = 1;
// Seconds per frame: exact in binary, and half of the mission's 500 ms turn, so turns come
// every second frame at their own time.
constexpr float kFrameStep = 0.25f;
constexpr uint32_t kGameTimeLimitMs = 240000;  // a game still going then is left
constexpr double kGrowthLimitBytes = 5.0 * 1024 * 1024;
constexpr double kMegabyte = 1024.0 * 1024.0;

// Frames to wait for something asked for before calling it a fault.
constexpr int kEnterFrames = 60;     // a scene change with its fade (2 s)
constexpr int kEndLayerFrames = 40;  // a result layer after the level's end
constexpr int kButtonsFrames = 6;    // a panel's buttons show after a second

// Buttons of the result panels, in the order of their actions.
enum PauseButton { kPauseResume, kPauseRetry, kPauseLeave, kPauseHelp };
enum WinButton { kWinNext, kWinRetry, kWinLeave };
enum LossButton { kLossHelp, kLossRetry, kLossLeave };

// What a game is put through on its way, in turn from one level to the next.
// Careless: from then on the bot takes its worst move, so that levels are lost too.
enum class Detour { None, Pause, PauseHelp, Restart, PauseRetry, Leave, Careless };
constexpr Detour kDetours[] = {Detour::None,    Detour::Pause,    Detour::PauseHelp,
                               Detour::Restart, Detour::Careless, Detour::PauseRetry,
                               Detour::Leave};
constexpr int kDetourMove = 6;  // the bot's move before which the detour comes
constexpr int kHomeEvery = 5;   // every fifth level ends with a visit to the main menu

struct SoakOptions {
    int levels = 30;
    uint32_t seed = 1;
    int width = 800, height = 480;  // the window (the design area is 800 x 480 on any)
    bool eachLevel = false;         // a line of figures after every level
    std::string logFile;            // where the game's log lines are copied, if anywhere
    bool judgeMemory = true;        // fail on a growth of the resident memory
    // Files played in place of the packed xdesc files of their names.
    std::vector<std::string> xdescFiles;
};
SoakOptions g_options;

struct SoakFigures {
    int levels = 0, won = 0, lost = 0, left = 0, outOfTime = 0;
    int restarts = 0, pauses = 0, helpPages = 0, menuReturns = 0, moves = 0, nextLevels = 0;
    long frames = 0;
    double gameSeconds = 0;
    int glErrors = 0;
    uint64_t warmRss = 0, endRss = 0;
    uint64_t warmHeap = 0;  // the C heap in use, beside the resident set
    int warmLevels = 0;
};

enum class Ending { Won, Lost, Left };

// Mutes the rules' log lines and sounds while the bot thinks on its copy of the board.
class QuietRules {
public:
    QuietRules() {
        SetGameLogEnabled(false);
        SetGameSoundHook(nullptr);
    }
    ~QuietRules() {
        SetGameLogEnabled(true);
        UseSoundEngineForGameSounds();
    }
};

class SoakTest : public playtest::PlayTest {
protected:
    void SetUp() override {
        shippedMissions = true;
        PlayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const std::string& file : g_options.xdescFiles) {
            namespace fs = std::filesystem;
            std::error_code error;
            fs::create_directories(folder + "/assets/xdesc", error);
            fs::copy_file(file, folder + "/assets/xdesc/" + fs::path(file).filename().string(),
                          fs::copy_options::overwrite_existing, error);
            ASSERT_FALSE(error) << "cannot copy " << file << ": " << error.message();
        }
        RegisterScreens();
        view->setFrameCapture(false);  // reading pixels back would cost more than drawing
        setFrame(float(g_options.width), float(g_options.height));
        m_botOptions.gameTimeLimitMs = kGameTimeLimitMs;
    }

    // --- frames and faults

    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            CCDirector::sharedDirector()->runFrame(kFrameStep);
            ++m_figures.frames;
            for (GLenum error = glGetError(); error != GL_NO_ERROR; error = glGetError()) {
                if (++m_figures.glErrors <= 10)
                    Fault("GL error 0x" + Hex(error) + " after frame " +
                          std::to_string(m_figures.frames));
            }
        }
    }

    // Steps frames until done() holds; false (and a fault naming what) after limit frames.
    bool StepUntil(const std::function<bool()>& done, int limit, const char* what) {
        for (int i = 0; i < limit; ++i) {
            if (done()) return true;
            Step();
        }
        if (done()) return true;
        Fault(std::string("no ") + what + " after " + std::to_string(limit) + " frames");
        return false;
    }

    void Fault(const std::string& text) {
        const std::string line = "level " + std::to_string(m_level) + m_variantLetter + ": " + text;
        std::fprintf(stderr, "soak: FAULT %s\n", line.c_str());
        m_faults.push_back(line);
    }

    static std::string Hex(unsigned value) {
        char text[16];
        std::snprintf(text, sizeof text, "%04X", value);
        return text;
    }

    // --- a player's hands

    // Taps a panel button at its centre, once it shows.
    bool TapPanelButton(unsigned index) {
        // the win panel shows a moment after the winning move
        auto shown = [this] {
            for (int tag : {kTagWin, kTagLoss, kTagPause})
                if (Layer(tag) && Layer(tag)->isVisible()) return true;
            return false;
        };
        if (!StepUntil(shown, kButtonsFrames, "panel")) return false;
        CCNode* layer = nullptr;
        for (int tag : {kTagWin, kTagLoss, kTagPause})
            if (!layer && Layer(tag) && Layer(tag)->isVisible()) layer = Layer(tag);
        auto* panel = dynamic_cast<CResultPanelLayer*>(layer);
        CCMenuItemSprite* item = panel ? panel->Button(index) : nullptr;
        if (!item) {
            Fault("no panel button " + std::to_string(index));
            return false;
        }
        if (!StepUntil([item] { return item->isVisible(); }, kButtonsFrames, "panel button"))
            return false;
        if (!item->isEnabled()) return false;
        const CCSize size = item->getContentSize();
        const CCPoint centre = item->convertToWorldSpace(CCPoint(size.width / 2, size.height / 2));
        Tap(centre.x, centre.y);
        return true;
    }

    // The bot's move as a finger: a tap in the cell, or a swipe from its centre one cell
    // along the direction (design y grows upwards, rows downwards).
    void Deliver(const BotAction& action) {
        if (action.column < 0) return;
        const BoardLayout& layout = *Scene()->Layout();
        const CCPoint from = CellCentre(layout, action.column, action.row);
        float dx = 0, dy = 0;
        if (action.direction & kDirLeft) dx = -2 * layout.halfCellWidth;
        if (action.direction & kDirRight) dx = 2 * layout.halfCellWidth;
        if (action.direction & kDirUp) dy = 2 * layout.halfCellHeight;
        if (action.direction & kDirDown) dy = -2 * layout.halfCellHeight;
        Swipe(from.x, from.y, from.x + dx, from.y + dy);
        ++m_figures.moves;
    }

    void BackKey() { Key(platform::kVkF1, true); }

    // --- screens

    static CCScene* Running() { return CCDirector::sharedDirector()->getRunningScene(); }
    static bool Settled(CCScene* scene) {
        return scene && Running() == scene && !CCDirector::sharedDirector()->getNextScene();
    }

    // The main menu over the root, then the level select over it by a tap in the menu's
    // play area.
    bool OpenMenus() {
        GameMenu* menu = GameMenu::create();
        if (!menu) {
            Fault("the main menu cannot be made");
            return false;
        }
        CCDirector::sharedDirector()->pushScene(menu);
        return StepUntil([menu] { return Settled(menu); }, kEnterFrames, "main menu") &&
               OpenLevelSelect();
    }

    bool OpenLevelSelect() {
        Tap(300, 240);  // the tap-to-play area covers the left part of the menu
        return StepUntil([] { return Settled(CLevelSelectScene::Open()); }, kEnterFrames,
                         "level select after a tap on the main menu");
    }

    // Home and back: the back key on the level select, then play again.
    bool VisitMainMenu() {
        BackKey();
        if (!StepUntil([] { return GameMenu::Current() && Settled(GameMenu::Current()); },
                       kEnterFrames, "main menu after the back key on the level select"))
            return false;
        ++m_figures.menuReturns;
        Step(4);
        return OpenLevelSelect();
    }

    bool BackAtLevelSelect() {
        return StepUntil([] { return !CurrentGameScene() && Settled(CLevelSelectScene::Open()); },
                         kEnterFrames, "level select after leaving the game");
    }

    // --- one game

    // Waits for the scene's fade, gets past the help page (a tap) and the intro (a tap, or
    // its own end on every other level), and makes the bot's copy of the board.
    bool BeginGame(CGameScene* previous) {
        if (!StepUntil(
                [previous] {
                    return CurrentGameScene() && CurrentGameScene() != previous &&
                           GameSceneEntered();
                },
                kEnterFrames, "game scene"))
            return false;
        if (Layer(kTagStartHelp)) {
            ++m_figures.helpPages;
            Tap(400, 240);
            Step(2);
        }
        const bool tapIntro = m_index % 2 == 0;
        if (!StepUntil(
                [&] {
                    if (tapIntro && State()->introShown && !Layer(kTagStartHelp)) Tap(400, 240);
                    return !State()->paused;
                },
                kEnterFrames, "play after the help page and the intro"))
            return false;
        QuietRules quiet;
        m_shadow = GameSession::Load(kMission, m_level, m_variant);
        if (!m_shadow) {
            Fault("the bot's copy of the level cannot be built");
            return false;
        }
        m_shadow->SetRecordsResults(false);
        m_botOptions.careless = false;
        m_bot = std::make_unique<LevelBot>(*m_shadow, m_botOptions,
                                           g_options.seed * 7919u + uint32_t(m_index));
        return true;
    }

    // The bot's next move, worked out on its copy of the real board.
    BotAction Think() {
        QuietRules quiet;
        GameSnapshot snapshot;
        if (!Scene()->Session()->Save(&snapshot) || !m_shadow->Restore(snapshot)) {
            Fault("the board's state does not fit the bot's copy");
            return BotAction();
        }
        return m_bot->Choose();
    }

    // Lets game time run for one of the bot's intervals (or until the level ends).
    void Wait() {
        const uint32_t until = Level()->elapsedTime + m_bot->IntervalMs();
        for (int i = 0; i < 100 && Level()->end == LevelEnd::None && Level()->elapsedTime < until;
             ++i)
            Step();
    }

    // Escape: the pause layer comes and the clock stands; a few frames later Escape again
    // takes it away and the clock runs.
    bool PauseAndResume() {
        Key(platform::kVkEscape);
        Step();
        if (!Layer(kTagPause) || !State()->paused) {
            Fault("Escape showed no pause layer");
            return false;
        }
        ++m_figures.pauses;
        const uint32_t stopped = Level()->elapsedTime;
        Step(8);
        if (Level()->elapsedTime != stopped) Fault("the clock ran on under the pause layer");
        Key(platform::kVkEscape);
        Step();
        if (Layer(kTagPause) || State()->paused) {
            Fault("Escape again did not resume");
            return false;
        }
        return true;
    }

    // The pause layer's help button shows the level's page over the hidden panel; a tap
    // closes it, and the resume button goes back to play.
    bool PauseHelpResume() {
        Key(platform::kVkEscape);
        Step();
        if (!Layer(kTagPause)) {
            Fault("Escape showed no pause layer");
            return false;
        }
        ++m_figures.pauses;
        if (!TapPanelButton(kPauseHelp)) return false;
        Step();
        if (!Layer(kTagHelp) || Layer(kTagPause)->isVisible()) {
            Fault("the help button showed no page");
            return false;
        }
        ++m_figures.helpPages;
        Step(4);
        Tap(400, 240);
        Step();
        if (Layer(kTagHelp) || !Layer(kTagPause) || !Layer(kTagPause)->isVisible()) {
            Fault("a tap on the help page did not bring the pause layer back");
            return false;
        }
        if (!TapPanelButton(kPauseResume)) return false;
        Step();
        if (Layer(kTagPause) || State()->paused) {
            Fault("the resume button did not resume");
            return false;
        }
        return true;
    }

    // F5, or Retry on the pause layer: a new scene of the same level.
    bool Restart(bool fromPauseLayer) {
        CGameScene* old = Scene();
        if (fromPauseLayer) {
            Key(platform::kVkEscape);
            Step();
            ++m_figures.pauses;
            if (!TapPanelButton(kPauseRetry)) return false;
        } else {
            Key(kVkF5);
        }
        ++m_figures.restarts;
        return BeginGame(old);
    }

    // F12, or Leave on the pause layer (on alternate levels): back to the level select.
    bool LeaveMidGame() {
        if (m_index % 12 < 6) {
            Key(platform::kVkF12);
        } else {
            Key(platform::kVkEscape);
            Step();
            ++m_figures.pauses;
            if (!TapPanelButton(kPauseLeave)) return false;
        }
        return BackAtLevelSelect();
    }

    // Plays the bot's moves to the end of the game, taking the detour on the way. Returns
    // false when the game was left.
    bool PlayToTheEnd(Detour detour, bool* ok) {
        for (int move = 0; Level()->end == LevelEnd::None; ++move) {
            if (Level()->elapsedTime >= kGameTimeLimitMs) {
                ++m_figures.outOfTime;
                *ok = LeaveMidGame();
                return false;
            }
            if (move == kDetourMove) {
                switch (detour) {
                    case Detour::None:
                        break;
                    case Detour::Pause:
                        *ok = PauseAndResume();
                        break;
                    case Detour::PauseHelp:
                        *ok = PauseHelpResume();
                        break;
                    case Detour::Restart:
                    case Detour::PauseRetry:
                        *ok = Restart(detour == Detour::PauseRetry);
                        break;
                    case Detour::Leave:
                        *ok = LeaveMidGame();
                        return false;
                    case Detour::Careless:
                        m_botOptions.careless = true;
                        break;
                }
                if (!*ok) return false;
            }
            Deliver(Think());
            Wait();
        }
        return true;
    }

    // Whether the win layer offers the next level (its buttons shown, Next enabled).
    bool NextLevelOffered() {
        if (!StepUntil([] { return GameLayer(kTagWin) != nullptr; }, kEndLayerFrames, "win layer"))
            return false;
        auto* win = dynamic_cast<CResultPanelLayer*>(Layer(kTagWin));
        CCMenuItemSprite* leave = win ? win->Button(kWinLeave) : nullptr;
        CCMenuItemSprite* next = win ? win->Button(kWinNext) : nullptr;
        if (!leave || !next) return false;
        StepUntil([leave] { return leave->isVisible(); }, kButtonsFrames, "win layer's buttons");
        return next->isVisible() && next->isEnabled();
    }

    // The win layer's Next button: a game of the following level.
    bool FollowNextLevel() {
        CGameScene* old = Scene();
        if (!TapPanelButton(kWinNext)) return false;
        ++m_figures.nextLevels;
        ++m_level;
        return BeginGame(old);
    }

    // The loss layer's Retry button: a new game of the level.
    bool RetryLostLevel() {
        CGameScene* old = Scene();
        if (!StepUntil([] { return GameLayer(kTagLoss) != nullptr; }, kEndLayerFrames,
                       "loss layer") ||
            !TapPanelButton(kLossRetry))
            return false;
        ++m_figures.restarts;
        return BeginGame(old);
    }

    // After the end: the result layer must match how the level ended; a lost level opens
    // its help page on alternate levels; then the leave button (or the back key) returns to
    // the level select.
    bool LeaveResult(Ending ending) {
        const int tag = ending == Ending::Won ? kTagWin : kTagLoss;
        if (!StepUntil([tag] { return GameLayer(tag) != nullptr; }, kEndLayerFrames,
                       ending == Ending::Won ? "win layer" : "loss layer"))
            return false;
        if (Layer(kTagHelp)) {  // the page after the mission's last level
            Tap(400, 240);
            Step(2);
        }
        if (ending == Ending::Lost && m_index % 2 == 1 && TapPanelButton(kLossHelp)) {
            Step();
            if (!Layer(kTagHelp)) {
                Fault("the loss layer's help button showed no page");
                return false;
            }
            ++m_figures.helpPages;
            Tap(400, 240);
            Step();
        }
        if (m_index % 3 == 0) {
            BackKey();
        } else {
            if (!TapPanelButton(ending == Ending::Won ? unsigned(kWinLeave) : unsigned(kLossLeave)))
                BackKey();
        }
        return BackAtLevelSelect();
    }

    // One level: started over the level select, played to its end (or left) as the detour
    // of its turn says, and left back to the level select.
    void PlayLevel(int index) {
        const int levelCount = CountMissionLevels(kMission);
        m_index = index;
        // Levels a page apart (pages of 15 levels have their own backgrounds) in turn, a
        // variant for three levels at a time: the first nine levels show every background
        // once, and every level comes in every variant within three passes.
        const int pass = index / levelCount, step = index % levelCount;
        const int stride = std::gcd(kLevelsPerPage + 1, levelCount) == 1 ? kLevelsPerPage + 1 : 1;
        m_level = uint16_t(step * stride % levelCount + 1);
        m_variant = uint8_t((step / 3 + pass) % 3);
        m_variantLetter = std::string(1, char('a' + m_variant));
        const size_t faultsBefore = m_faults.size();

        CreateGameScene(m_level, kMission, m_variant);
        bool ok = BeginGame(nullptr);
        Ending ending = Ending::Left;
        Detour detour = kDetours[size_t(index) % std::size(kDetours)];
        bool wentOn = false;
        while (ok && PlayToTheEnd(detour, &ok)) {
            ending = Level()->end == LevelEnd::Won ? Ending::Won : Ending::Lost;
            m_figures.gameSeconds += Level()->elapsedTime / 1000.0;
            // Every other lost level is tried once more from its loss layer.
            if (ending == Ending::Lost && detour == Detour::Careless && index % 2 == 0) {
                ok = RetryLostLevel();
                detour = Detour::None;
                continue;
            }
            // Now and then a won level goes on to the next one (once), where the win layer
            // offers it.
            if (ending == Ending::Won && index % 4 == 1 && !wentOn && m_level < levelCount &&
                NextLevelOffered()) {
                ok = FollowNextLevel();
                wentOn = true;
                detour = Detour::None;
                continue;
            }
            ok = LeaveResult(ending);
            break;
        }
        m_shadow.reset();
        m_bot.reset();
        if (!ok || m_faults.size() != faultsBefore) {
            // Back to a known place for the next level.
            if (CurrentGameScene()) {
                UnregisterGameInput();
                CloseGameScene();
            }
            Step(kEnterFrames / 2);
            return;
        }
        ++m_figures.levels;
        ++(ending == Ending::Won    ? m_figures.won
           : ending == Ending::Lost ? m_figures.lost
                                    : m_figures.left);
        if (g_options.eachLevel) {
            uint64_t rss = 0, heap = 0;
            platform::ReadResidentSetBytes(&rss);
            platform::ReadHeapInUseBytes(&heap);
            std::printf("soak: level %u%s %s, resident %.2f MB, heap %.2f MB\n", unsigned(m_level),
                        m_variantLetter.c_str(),
                        ending == Ending::Won    ? "won"
                        : ending == Ending::Lost ? "lost"
                                                 : "left",
                        rss / kMegabyte, heap / kMegabyte);
        }
        if ((index + 1) % kHomeEvery == 0) VisitMainMenu();
    }

    // The warm-up fills the caches (textures, sounds, fonts): a run long enough for it plays
    // every level in every variant once first (the order of PlayLevel brings each pair once
    // in the first three passes); a shorter one a third of its levels.
    static int WarmUpLevels(int levels) {
        const int everyPair = 3 * CountMissionLevels(kMission);
        if (levels >= 2 * everyPair) return everyPair;
        return std::max(1, levels / 3);
    }

    void Run() {
        const auto started = std::chrono::steady_clock::now();
        if (!OpenMenus()) return;
        m_figures.warmLevels = WarmUpLevels(g_options.levels);
        for (int i = 0; i < g_options.levels; ++i) {
            PlayLevel(i);
            if (i + 1 == m_figures.warmLevels) {
                platform::ReadResidentSetBytes(&m_figures.warmRss);
                platform::ReadHeapInUseBytes(&m_figures.warmHeap);
            }
            if ((i + 1) % 100 == 0) Report(started);
        }
        platform::ReadResidentSetBytes(&m_figures.endRss);
        Report(started);
    }

    void Report(std::chrono::steady_clock::time_point started) const {
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        uint64_t rss = 0, heap = 0;
        platform::ReadResidentSetBytes(&rss);
        platform::ReadHeapInUseBytes(&heap);
        const SoakFigures& f = m_figures;
        std::printf(
            "soak: levels %d (won %d, lost %d, left %d, of them out of time %d), moves %d, "
            "restarts %d, next levels %d, pauses %d, help pages %d, main menu visits %d\n",
            f.levels, f.won, f.lost, f.left, f.outOfTime, f.moves, f.restarts, f.nextLevels,
            f.pauses, f.helpPages, f.menuReturns);
        std::printf("soak: %ld frames of %.0f ms, %.0f s of game time played, %.1f s wall time\n",
                    f.frames, kFrameStep * 1000.0, f.gameSeconds, wall);
        if (f.warmRss == 0) {
            // a progress line during the warm-up: nothing to compare with yet
            std::printf("soak: resident memory %.1f MB, heap in use %.1f MB: warm-up (%d levels) "
                        "not over\n",
                        rss / kMegabyte, heap / kMegabyte, f.warmLevels);
        } else {
            std::printf(
                "soak: resident memory %.1f MB after %d levels of warm-up, %.1f MB now: growth "
                "%+.2f MB\n",
                f.warmRss / kMegabyte, f.warmLevels, rss / kMegabyte,
                (double(rss) - double(f.warmRss)) / kMegabyte);
            std::printf("soak: heap in use %.1f MB after the warm-up, %.1f MB now; %u textures\n",
                        f.warmHeap / kMegabyte, heap / kMegabyte,
                        CCTextureCache::sharedTextureCache()->count());
        }
        std::printf("soak: GL errors %d, faults %zu\n", f.glErrors, m_faults.size());
        std::fflush(stdout);
    }

    SoakFigures m_figures;
    std::vector<std::string> m_faults;
    BotOptions m_botOptions;
    std::unique_ptr<GameSession> m_shadow;
    std::unique_ptr<LevelBot> m_bot;
    int m_index = 0;
    uint16_t m_level = 0;
    uint8_t m_variant = 0;
    std::string m_variantLetter;
};

TEST_F(SoakTest, TheBotPlaysTheMissionThroughTheGameScreens) {
    Run();
    EXPECT_EQ(m_figures.glErrors, 0);
    EXPECT_TRUE(m_faults.empty()) << m_faults.size() << " faults, the first: " << m_faults[0];
    EXPECT_EQ(m_figures.levels, g_options.levels) << "every level ends won, lost or left";
    EXPECT_EQ(m_figures.won + m_figures.lost + m_figures.left, m_figures.levels);
    EXPECT_GT(m_figures.won, 0) << "the bot wins some of the levels";
    ASSERT_GT(m_figures.warmRss, 0u);
    ASSERT_GT(m_figures.endRss, 0u);
#ifdef GLEAMIX_ADDRESS_SANITIZER
    std::printf("soak: resident memory not judged: the address sanitizer holds freed memory\n");
#else
    if (g_options.judgeMemory)
        EXPECT_LT(double(m_figures.endRss) - double(m_figures.warmRss), kGrowthLimitBytes)
            << "resident memory grew after the warm-up";
#endif
}

// Reads the soak's own arguments (GoogleTest has taken its flags out); false on a bad one.
bool ReadOptions(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        char* end = nullptr;
        if (!std::strcmp(argv[i], "--levels") && hasValue) {
            const long value = std::strtol(argv[++i], &end, 10);
            if (*end || value < 1 || value > 1000000) return false;
            g_options.levels = int(value);
        } else if (!std::strcmp(argv[i], "--each-level")) {
            g_options.eachLevel = true;
        } else if (!std::strcmp(argv[i], "--window") && hasValue) {
            if (std::sscanf(argv[++i], "%dx%d", &g_options.width, &g_options.height) != 2 ||
                g_options.width < 80 || g_options.height < 48 || g_options.width > 4096 ||
                g_options.height > 4096)
                return false;
        } else if (!std::strcmp(argv[i], "--xdesc") && hasValue) {
            g_options.xdescFiles.push_back(argv[++i]);
        } else if (!std::strcmp(argv[i], "--no-memory-verdict")) {
            g_options.judgeMemory = false;
        } else if (!std::strcmp(argv[i], "--log") && hasValue) {
            g_options.logFile = argv[++i];
        } else if (!std::strcmp(argv[i], "--seed") && hasValue) {
            const unsigned long value = std::strtoul(argv[++i], &end, 10);
            if (*end) return false;
            g_options.seed = uint32_t(value);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    if (!ReadOptions(argc, argv)) {
        std::fprintf(stderr,
                     "usage: gleamix_soak [--levels N] [--seed S] [--window WxH] [--each-level] "
                     "[--log FILE] [--no-memory-verdict] [--xdesc FILE]... [GoogleTest flags]\n");
        return 2;
    }
    const LogFile log(g_options.logFile);
    if (!LogFile::ok(g_options.logFile)) {
        std::fprintf(stderr, "gleamix_soak: cannot write the log file \"%s\"\n",
                     g_options.logFile.c_str());
        return 2;
    }
    return RUN_ALL_TESTS();
}
