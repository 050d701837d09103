// The game scene: building the board's layers and objects, the level clock, showing the
// level's help and intro before play, pausing, closing and disposing.
#include <cstdio>
#include <cstring>

#include "data/app_config.h"
#include "data/app_config_keys.h"
#include "data/profile.h"
#include "data/sprite_list.h"
#include "game/board_rules.h"
#include "game/game_log.h"
#include "game/level_clock.h"
#include "platform/os.h"
#include "scene/CCDirector.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCTransition.h"
#include "platform/log.h"
#include "sound/sound_engine.h"
#include "view/asset_texture.h"
#include "view/board_layout.h"
#include "view/board_objects.h"
#include "view/fonts.h"
#include "view/game_scene_internal.h"
#include "view/presentation.h"
#include "view/timer_wipe.h"

using namespace scenegraph;

namespace {

// Until this fade ends, onEnterTransitionDidFinish has not run, so GameSceneEntered answers false
// and GameKeyHook takes no key.
constexpr float kSceneFadeSeconds = 2.0f;

// The debug counters in the bottom-right corner: initial text, position, colour, glyph room.
struct CounterLabel {
    const char* text;
    float x, y;
    ccColor3B colour;
    unsigned room;
};
// The row order must agree with the kCounter indexes, because RefreshCounters picks a label by
// index alone. A row moved without its index would show its text in another counter's place and
// colour.
const CounterLabel kCounterLabels[kDebugCounterCount] = {
    {"osd_time", 798, 2, {119, 218, 255}, 17},
    {"osd_move", 798, 44, {255, 132, 175}, 18},
    {"osd_turn", 798, 16, {132, 255, 150}, 18},
    {"osd_taps", 798, 30, {132, 255, 150}, 17},
};

// A false answer fails the whole Build. On a built scene a filled slot 0 therefore means that the
// other slots are filled too, which is all RefreshCounters tests.
bool MakeCounters(GameSceneState* state) {
    for (int i = 0; i < kDebugCounterCount; ++i) {
        const CounterLabel& counter = kCounterLabels[i];
        CCLabelBMFont* label = FNT_CreateTextLabel(counter.text, "osd_debug");
        if (!label) return false;
        // Anchored at the bottom right, so a longer text grows to the left from x = 798 and does
        // not run off the edge of the 800-wide design area.
        label->setAnchorPoint(CCPoint(1, 0));
        label->setAlignment(kCCTextAlignmentRight);
        label->setPosition(CCPoint(counter.x, counter.y));
        label->setColor(counter.colour);
        label->reserveGlyphs(counter.room);
        state->overlay->addChild(label);
        state->counters[i] = label;
    }
    return true;
}

// The sound engine plays the rules' sounds from the first game on; tests that install their
// own recorder afterwards keep it.
void UseSoundEngineOnce() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    UseSoundEngineForGameSounds();
}

// A level beyond the profile's counts is taken as not completed, so CreateGameScene still offers
// its help page first.
bool LevelCompleted(uint8_t mission, uint16_t level) {
    const uint16_t* word = ZSP_LevelWord(mission, level);  // null beyond the profile's counts
    return word && (*word & kZspCompleted);
}

int CountSmiles(const GameLevel& level) {
    int smiles = 0;
    for (int i = 0; i < level.CellCount(); ++i) smiles += level.cells[size_t(i)].IsSmile() ? 1 : 0;
    return smiles;
}

// A batch node draws from a single texture, taken here from frame 0 of the named sprite. An
// unknown sprite or a texture that does not load gives null, which makes BuildBoardLayers and then
// Build fail. A level without smiles asks for capacity 0 and gets 1.
CCSpriteBatchNode* MakeBatch(const char* spriteName, unsigned capacity) {
    const SpriteDescriptor* sprite = SPR_GetSprite(spriteName, 0);
    CCTexture2D* texture = sprite ? LoadAssetTexture(sprite->path) : nullptr;
    if (!texture) {
        LogPrint("zorvane: Error: no texture for the board layer \"%s\"", spriteName);
        return nullptr;
    }
    return CCSpriteBatchNode::createWithTexture(texture, capacity > 0 ? capacity : 1);
}

// Leaves the banner bytes as they were when the file, the key or an integer value is missing. The
// value packs two bytes, low byte first: 513 (0x0201) gives banner[0] = 1 and banner[1] = 2;
// higher bits are dropped.
void ReadBanner(uint8_t banner[2]) {
    ZCD_FilePtr file(ZCD_Load("interface", nullptr, 1));
    if (!file) return;
    const ZCD_Key* key = ZCD_FindKey(file.get(), "adm_baner_gpos", "GamingScene");
    if (!key || !ZCD_IsInt(key, 0)) return;
    const int32_t value = ZCD_GetInt32(key, 0);
    banner[0] = uint8_t(value & 0xFF);
    banner[1] = uint8_t((value >> 8) & 0xFF);
}

}  // namespace

void UseSoundEngineForGameSounds() {
    SetGameSoundHook([](const char* name) { SFX_PlaySound(name); });
}

// Built on first use, so a caller does not depend on the order in which static objects are set up.
// The registry does not own its scenes: the scene's destructor takes its own pointer out.
GameSceneRegistry& GameScenes() {
    static GameSceneRegistry registry;
    return registry;
}

// Only overwrites the registry; no scene is disposed or popped by it.
void ResetGameSceneState() {
    GameScenes() = GameSceneRegistry();
}

CGameScene* CurrentGameScene() {
    return GameScenes().current;
}

bool GameSceneEntered() {
    return GameScenes().entered;
}

const GameSceneLayerMakers& GameLayerMakers() {
    return GameScenes().makers;
}

void SetGameSceneLayerMakers(const GameSceneLayerMakers& makers) {
    GameScenes().makers = makers;
}

const GameLevel* CurrentGameLevel() {
    CGameScene* scene = GameScenes().current;
    return scene && !scene->IsDisposed() ? scene->Level() : nullptr;
}

const BoardLayout* CurrentBoardLayout() {
    CGameScene* scene = GameScenes().current;
    return scene && !scene->IsDisposed() ? scene->Layout() : nullptr;
}

// All arguments are evaluated before the call, so each one tests the scene pointer for itself.
// Without a scene the checks become false and the level null, instead of a call through a null
// pointer.
bool GameInputGuard() {
    CGameScene* scene = GameScenes().current;
    return GameInputValid(scene != nullptr, scene && scene->IsBuilt(), scene && scene->IsDisposed(),
                          scene && scene->State(), scene ? scene->Level() : nullptr);
}

CCNode* GameLayer(int tag) {
    CGameScene* scene = GameScenes().current;
    return scene && !scene->IsDisposed() ? scene->getChildByTag(tag) : nullptr;
}

// ---------------------------------------------------------------- building and disposing

CGameScene* CGameScene::Make(uint16_t level, uint8_t mission, uint8_t variant) {
    GameSceneRegistry& scenes = GameScenes();
    CGameScene* scene = new CGameScene();
    CGameScene* previous = scenes.current;
    // The new scene is current before Build runs, so code reached from Build that asks for the
    // current scene gets this one. A failed Build puts the previous scene back.
    scenes.current = scene;
    if (!scene->Build(level, mission, variant)) {
        LogPrint("WARNING: CGameScene create... Possible piece of shit!");
        scenes.current = previous;
        scene->release();  // the destructor disposes what was built and forgets the scene
        return nullptr;
    }
    // An earlier scene can outlive its closing while something still holds a reference. Its
    // session and board are dropped now, not when the last reference goes. The pointer cannot
    // dangle, because the destructor clears it.
    if (scenes.lastCreated && scenes.lastCreated != scene) scenes.lastCreated->Dispose();
    scenes.lastCreated = scene;
    // The reference from new goes to the autorelease pool, so the caller must hand the scene to an
    // owner at once, as CreateGameScene does through the fade or the director.
    scene->autorelease();
    return scene;
}

// Fills m_state and m_session step by step. A false return can leave them half filled with m_built
// still false; Make then releases the scene and Dispose clears what exists.
bool CGameScene::Build(uint16_t level, uint8_t mission, uint8_t variant) {
    if (m_built) return true;
    m_state = std::make_unique<GameSceneState>();
    GameSceneState& state = *m_state;
    // Remembered now because CreateGameScene may start the level's own music after Make. On a
    // restart the old scene is closed first, which has already asked for the earlier music, so the
    // level's music is not what gets recorded as previous.
    if (const char* music = SFX_CurrentMusic()) {
        state.previousMusic = music;
        state.hadMusic = true;
    }
    state.mission = mission;
    state.level = level;
    state.variant = variant;
    state.background.reset(CCLayer::create());
    state.overlay.reset(CCLayerColor::create(ccc4(0, 0, 0, 16)));
    if (!state.background || !state.overlay || !CCScene::init()) return false;
    if (showDebugOsd) {
        state.performance = CreateDebugOverlay(state.overlay.get());
        if (!MakeCounters(&state)) return false;
    }

    GameLevel* built = LoadGameLevel(mission, level, variant);
    if (!built) return false;
    // The level is used below through the plain pointer, which stays good as long as m_session
    // lives, that is until Dispose.
    m_session = std::make_unique<GameSession>(built, mission, level, variant, false);
    m_session->SetPresenter(this);
    const BoardLayout layout = LayOutBoardInView(*built);
    if (!BuildBoardLayers(CountSmiles(*built))) return false;
    UseFilledPolygonForTimerWipes();
    // The view works on the layers through the plain pointers in boardLayers, so BuildBoardLayers
    // must have succeeded first. The uniforms and the feedback are made from this view and so come
    // after it.
    state.board = std::make_unique<BoardView>(*built, layout, state.boardLayers, shaderEffects);
    state.board->Build();
    m_session->SetDrawn(true);
    if (shaderEffects) state.uniforms = BuildObjectUniforms(state.board.get());

    if (built->hasBackground) {
        CBaseObj* background = new CBaseObj(built->backgroundName.c_str());
        state.background->addChild(background);  // the layer holds the only reference
        background->release();
        background->setAnchorPoint(CCPoint(0.5f, 0.5f));
        background->setPosition(CCPoint(400, 240));
    }
    addChild(state.background.get(), kZBackground);
    addChild(state.chains.get(), kZChains);
    addChild(state.masks.get(), kZMasks);
    addChild(state.stars.get(), kZStars);
    addChild(state.faces.get(), kZFaces);
    addChild(state.eyes.get(), kZEyes);
    addChild(state.timers.get(), kZTimers);
    addChild(state.overlay.get(), kZOverlay);
    state.feedback = std::make_unique<BoardFeedback>(*state.board, this, kZFeedback,
                                                     ReadReducedMotion(AppConfig()));
    AddStatusBand(this);
    // Needs the session and the layout in place: it takes the cursor's columns, rows and stops
    // from the level and the ring's scale from the layout.
    SetUpBoardCursor(this);

    // Kept for the level's cut-scenes; no level plays one yet, so a broken file stops none.
    state.cutscene.reset(ZCD_Load("cutscene", nullptr, 1));
    if (!state.cutscene)
        LogPrint("zorvane: Warning: \"xdesc/cutscene.zcd\" can't be read; the level goes on without it");

    schedule(schedule_selector(CGameScene::UpdateFrame));
    m_session->StartClock();
    // The changes left by starting the clock are put on the sprites here, since no frame has run
    // yet to do it.
    state.board->Apply(m_session->Changes());
    ShowFirstLesson(state);
    ReadBanner(state.banner);
    // Set last, so GameInputGuard reports the scene as not built during all the steps above.
    m_built = true;
    return true;
}

// The first level of the game points at a smile to tap until the first touch.
void CGameScene::ShowFirstLesson(GameSceneState& state) {
    if (state.mission != 1 || state.level != 1 || !state.feedback) return;
    // the saddest smile that takes a tap: the move a first-time player should see
    const GameLevel& level = *m_session->Level();
    // Index into level.cells of the best smile so far, or -1 while none is found.
    int best = -1;
    for (const BotAction& move : LegalActions(&level)) {
        const SmileState* smile =
            move.direction == 0 ? level.SmileAt(move.column, move.row) : nullptr;
        if (!smile) continue;
        const int cell = level.IndexOf(move.column, move.row);
        // Strictly less, so among equal moods the first in LegalActions' order stays: moods 3, 1,
        // 1 choose the second move.
        if (best < 0 || smile->Mood() < level.cells[size_t(best)].smile.Mood()) best = cell;
    }
    if (best < 0) return;
    const BoardCell& cell = level.cells[size_t(best)];
    state.feedback->ShowLesson(cell.column, cell.row);
}

bool CGameScene::BuildBoardLayers(int smiles) {
    GameSceneState& state = *m_state;
    state.chains.reset(MakeBatch("obj_layer01", unsigned(smiles)));
    state.stars.reset(MakeBatch("obj_layer02", 9));
    state.masks.reset(MakeBatch("obj_layer0F", unsigned(smiles)));
    state.faces.reset(MakeBatch("obj_layer03", unsigned(smiles)));
    state.eyes.reset(MakeBatch("obj_layer04", unsigned(smiles)));
    state.timers.reset(CCLayer::create());
    if (!state.chains || !state.stars || !state.masks || !state.faces || !state.eyes ||
        !state.timers)
        return false;
    // Plain copies for the BoardView; the references stay in the state, which must outlive the
    // view. Dispose drops the board before the state for this reason.
    state.boardLayers.chains = state.chains.get();
    state.boardLayers.stars = state.stars.get();
    state.boardLayers.masks = state.masks.get();
    state.boardLayers.faces = state.faces.get();
    state.boardLayers.eyes = state.eyes.get();
    state.boardLayers.timers = state.timers.get();
    return true;
}

// Takes the scene apart from its users down to its layers: what was made from the board goes
// before the board, and the layers are emptied while the state still holds them. It may be called
// again, as the destructor does after an earlier Dispose. Afterwards there is no session or state,
// so callers must test IsDisposed first.
void CGameScene::Dispose() {
    if (m_disposed) return;
    LogPrint("Disposing CGameScene... [START]");
    m_session.reset();  // the level's chains and cells go, with their lines
    if (m_state) {
        m_state->uniforms.reset();
        m_state->feedback.reset();
        m_state->hint.reset();
        m_state->board.reset();
        m_state->cutscene.reset();
        m_state->performance.reset();
        m_state->intro.reset();
        m_state->help.reset();
        for (CCNode* layer :
             {static_cast<CCNode*>(m_state->background.get()),
              static_cast<CCNode*>(m_state->chains.get()),
              static_cast<CCNode*>(m_state->stars.get()),
              static_cast<CCNode*>(m_state->masks.get()),
              static_cast<CCNode*>(m_state->faces.get()), static_cast<CCNode*>(m_state->eyes.get()),
              static_cast<CCNode*>(m_state->timers.get()),
              static_cast<CCNode*>(m_state->overlay.get())})
            if (layer) layer->removeAllChildrenWithCleanup(true);
        m_state.reset();
    }
    unscheduleAllSelectors();
    removeAllChildrenWithCleanup(true);
    removeFromParentAndCleanup(true);
    LogPrint("Disposing CGameScene... [DONE]");
    m_disposed = true;
}

CGameScene::~CGameScene() {
    LogPrint("Destroying CGameScene...");
    // The registry is cleared only where it names this very scene, since a newer scene may already
    // be current.
    GameSceneRegistry& scenes = GameScenes();
    if (scenes.lastCreated == this) scenes.lastCreated = nullptr;
    if (scenes.current == this) scenes.current = nullptr;
    Dispose();
}

// ---------------------------------------------------------------- running

void CGameScene::onEnterTransitionDidFinish() {
    if (m_disposed) return;
    CCScene::onEnterTransitionDidFinish();
    // A scene closed during its fade is no longer current, so a late end of that fade does not
    // open input for another scene.
    if (GameScenes().current == this) GameScenes().entered = true;
}

void CGameScene::UpdateFrame(float dt) {
    if (m_disposed || !m_state || !m_session) return;
    // Entering the stage resumes a node's selectors, and CreateGameScene pauses before the pushed
    // scene has entered. The first frame therefore finds the flag set and pauses the scheduler
    // again; without this the clock would run behind the intro or help page.
    if (m_state->paused) {
        pauseSchedulerAndActions();
        return;
    }
    CCRefPtr<CGameScene> hold(this);  // the end of the level may be shown from here
    m_session->Frame(FrameMilliseconds(dt));
    // Frame may end the level and dispose the scene. The hold keeps the object alive but not its
    // state, so ShowChanges and the next line test the pointers again.
    ShowChanges();
    if (m_state && m_state->board) m_state->board->RefreshTimerWipes();
}

// Direction 0 is a tap, other values are turns. The hint is cleared before the rules answer, so it
// goes even when the touch changes nothing.
void CGameScene::TouchCell(int column, int row, uint8_t direction) {
    if (m_disposed || !m_session) return;
    CCRefPtr<CGameScene> hold(this);
    if (m_state && m_state->feedback) m_state->feedback->ClearHint();
    m_session->Touch(column, row, direction);
    ShowChanges();
}

// What the last rule step changed reaches the board's sprites, its effects and the status
// band.
void CGameScene::ShowChanges() {
    if (!m_state || !m_session) return;
    if (m_state->board) m_state->board->Apply(m_session->Changes());
    if (m_state->feedback) m_state->feedback->Show(m_session->Changes());
    RefreshStatusBand(this, m_session->Changes());
}

void CGameScene::visit() {
    if (m_disposed) return;
    // Done before the children are drawn, so this frame already shows the new texts.
    if (showDebugOsd) RefreshCounters();
    CCScene::visit();
}

void CGameScene::RefreshCounters() {
    const uint32_t now = platform::TickCount();
    if (!m_state || !m_session || !m_state->counters[0]) return;
    // At most one refresh a second, since building the texts each frame is not needed to read
    // them. The unsigned difference also holds when the tick count wraps: from 4294967000 to 500
    // is 796 ms, so it still waits.
    if (now - m_state->lastCounterRefresh < 1000) return;
    m_state->lastCounterRefresh = now;
    const GameLevel& level = *m_session->Level();
    char text[64];
    std::snprintf(text, sizeof text, "Moves: %3u / %3u", unsigned(level.turnCounter),
                  unsigned(level.moveLimit));
    m_state->counters[kCounterMoves]->setString(text);
    std::snprintf(text, sizeof text, " Taps: %3u / %3u", unsigned(level.tapsUsed),
                  unsigned(level.tapLimit));
    m_state->counters[kCounterTaps]->setString(text);
    std::snprintf(text, sizeof text, "Turns: %3u / %3u", unsigned(level.turnsUsed),
                  unsigned(level.turnLimit));
    m_state->counters[kCounterTurns]->setString(text);
    // Times are kept in milliseconds and cut to whole seconds: 59999 shows as 59.
    std::snprintf(text, sizeof text, " Time: %3u / %3u", level.elapsedTime / 1000,
                  level.timeLimit / 1000);
    m_state->counters[kCounterTime]->setString(text);
    UpdateDebugOverlay(m_state->performance.get());
}

void SetPaused(bool paused) {
    CGameScene* scene = GameScenes().current;
    if (!scene || scene->IsDisposed() || !scene->State()) return;
    // Applied even when the flag already has this value, because the scheduler can have been
    // resumed on its own by entering the stage. The board and the feedback are told only of a real
    // change.
    if (paused)
        scene->pauseSchedulerAndActions();
    else
        scene->resumeSchedulerAndActions();
    GameSceneState* state = scene->State();
    if (state->paused == paused) return;
    state->paused = paused;
    if (BoardView* board = scene->Board()) board->SetPaused(paused);
    if (state->feedback) state->feedback->SetPaused(paused);
}

// ---------------------------------------------------------------- creating and closing

bool CreateGameScene(uint16_t level, uint8_t mission, uint8_t variant) {
    LogPrint(":: Creating game scene [START]");
    // The old scene is left before the new one is made, so if Make then fails, the game is already
    // back on the scene below. Input is unregistered while the old scene is still current.
    if (GameScenes().current) {
        UnregisterGameInput();
        CloseGameScene();
    }
    UseSoundEngineOnce();
    CGameScene* scene = CGameScene::Make(level, mission, variant);
    if (!scene) return false;

    LogPrint("Showing CGameScene... [START]");
    GameScenes().entered = false;
    // A level without music keeps what plays (the level select's music goes on).
    if (scene->Level()->hasMusic) SFX_PlayMusic(scene->Level()->musicName.c_str());
    CCDirector* director = CCDirector::sharedDirector();
    CCScene* fade = CCTransitionFade::create(kSceneFadeSeconds, scene);
    director->pushScene(fade ? fade : scene);
    LogPrint("Showing CGameScene... [DONE]");

    GameSceneState* state = scene->State();
    // The help entry has the level's own number. If a page is shown, the intro is not started here
    // and the function ends early; with no page, or for a completed level, the intro comes at
    // once. On both ways the clock stands still and input is registered last, when the layer that
    // a touch should meet is in place.
    if (!LevelCompleted(mission, level) &&
        ShowHelpLayer(scene, level, false, kTagStartHelp, kZStartHelp)) {
        SetPaused(true);
        RegisterGameInput();
        LogPrint(":: Creating game scene [DONE]");
        return true;
    }
    state->help.reset();
    SetPaused(true);
    ShowIntroLayer(scene);
    RegisterGameInput();
    LogPrint(":: Creating game scene [DONE]");
    return true;
}

void CloseGameScene() {
    LogPrint("Closing CGameScene... [START]");
    CGameScene* scene = GameScenes().current;
    if (!scene) {
        LogPrint("Closing CGameScene... [DONE]");
        return;
    }
    // popScene can drop the director's reference, yet the state is still read below for the music.
    scenegraph::CCRefPtr<CGameScene> hold(scene);
    // Cleared before the pop, so whatever runs during it finds no current scene and GameInputGuard
    // passes on none.
    GameScenes().current = nullptr;
    GameScenes().entered = false;
    scene->unschedule(schedule_selector(CGameScene::UpdateFrame));
    CCDirector::sharedDirector()->popScene();
    if (!scene->IsDisposed()) {
        GameSceneState* state = scene->State();
        // Brings back the music noted in Build; if none was playing then, the level's music is
        // paused instead.
        if (state && state->hadMusic)
            SFX_PlayMusic(state->previousMusic.c_str());
        else
            SFX_PauseMusic();
    }
    LogPrint("Closing CGameScene... [DONE]");
}

// ---------------------------------------------------------------- help and intro

CCLayer* ShowHelpLayer(CGameScene* scene, uint16_t entry, bool fromMenu, int tag, int z) {
    // Answers null when there is no maker, no page or an empty page, and then leaves state->help
    // untouched. The clock is not paused here; that is up to the caller.
    GameSceneState* state = scene->State();
    LogPrint("----- SCR_GetHelpEntryLayer: %d, %d, %d, %s", state->mission, entry, state->variant,
             fromMenu ? "TRUE" : "FALSE");
    const GameSceneLayerMakers& makers = GameLayerMakers();
    CCLayer* help =
        makers.help ? makers.help(state->mission, entry, state->variant, fromMenu) : nullptr;
    if (!help) return nullptr;
    if (help->getChildrenCount() == 0) {
        help->cleanup();  // an empty page is forgotten
        return nullptr;
    }
    scene->addChild(help, z, tag);
    help->setVisible(true);
    // Besides being a child found by its tag, the page is kept in the state: the keys and
    // TogglePause test state->help to know that a page covers the board.
    state->help.reset(help);
    return help;
}

// Only takes the page away. The paused flag stays as it is, so the caller must start the clock if
// play should go on.
void CloseHelpLayer(GameSceneState* state) {
    if (!state->help) return;
    state->help->removeFromParentAndCleanup(true);
    state->help.reset();
}

void ShowIntroLayer(CGameScene* scene) {
    GameSceneState* state = scene->State();
    PlayGameSound("sfx_evnload");
    const GameSceneLayerMakers& makers = GameLayerMakers();
    CCLayer* intro = makers.intro ? makers.intro(state->level, state->variant) : nullptr;
    // Set even when no intro layer could be made, so ToggleFreeze still refuses to thaw the clock
    // before play has started.
    state->introShown = true;
    state->intro.reset(intro);
    if (intro) scene->addChild(intro, kZIntro, kTagIntro);
}
