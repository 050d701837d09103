// The level select: the levels of mission 1 in the current mission variant, fifteen to a
// page in a grid of five columns and three rows. An unlocked level shows its number (and,
// once won, a badge with its stars); a locked one a badge with the stars it costs. Arrows
// page through the mission, a star counter shows the variant's stars, three small buttons
// switch the variant (each has its own levels' stars, costs, music and background), and the
// back button or key returns to the main menu. Choosing a level starts the game over it.
//
// Positions and sizes come from section "LevelSelect" of "interface" as fractions of the
// visible area. Every button sits in one layer, which the menus' focus reaches with keys and
// controllers: the first unlocked level shown is its main action, and Page Up / Page Down
// (the shoulders) press the arrows. One level select is open at a time
// (CLevelSelectScene::Open); a won level refreshes it through LevelSelectResultRecorded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "game/mission_desc.h"
#include "scene/CCLayer.h"
#include "scene/CCScene.h"
#include "scene/ccTypes.h"
#include "view/debug_overlay.h"

namespace scenegraph {
class CCLabelBMFont;
class CCMenuItemSprite;
class CCSprite;
}  // namespace scenegraph

extern const char* const kLevelSelectShowLog;  // "Showing CLevelSelectScene..."
extern const char* const kLevelSelectDelegateFailedLog;

constexpr int kLevelsPerPage = 15;
constexpr int kVariantCount = 3;

// The layout keys of section "LevelSelect", with their defaults.
struct LevelSelectLayout {
    float backPos[2] = {0.554f, 0.138f}, backBox[2] = {0.358f, 0.194f};
    float prevPos[2] = {0.108f, 0.156f}, arrowBox[2] = {0.168f, 0.148f};
    float nextPos[2] = {0.892f, 0.156f};
    float starsPos[2] = {0.892f, 0.156f}, starsBox[2] = {0.892f, 0.156f};
    scenegraph::ccColor3B starsColour = {253, 17, 3}, starsShadow = {113, 113, 113};
    float starsTextPos[2] = {0.5f, 0.5f};
    int16_t starsShadowOffset[2] = {1, 1};
    float cell[2] = {0.2f, 0.246f};
    float margin[2] = {0, 1 - 3 * 0.246f};
    float levelBox[2] = {0.18f, 0.226f};
    float badgePos[2] = {0.5f, 0.5f};
    scenegraph::ccColor3B numberColour = {253, 17, 3}, numberShadow = {113, 113, 113};
    scenegraph::ccColor3B costColour = {253, 17, 3}, costShadow = {113, 113, 113};
    float numberPos[2] = {0.525f, 0.375f}, costPos[2] = {0.525f, 0.165f};
    int16_t numberShadowOffset[2] = {2, 2}, costShadowOffset[2] = {0, 0};
    // The variant switch (this game's addition): first button's position (top-left
    // fractions), the step to the next one, and the fit box of each.
    float variantPos[2] = {0.2f, 0.156f}, variantStep[2] = {0.07f, 0},
          variantBox[2] = {0.06f, 0.1f};

    // Reads the section of a loaded "interface" file; missing or mistyped keys keep defaults.
    void Read(struct ZCD_File* file);
};

// A level number as the grid shows it: "7", and from 10 the digits spaced ("1 2").
std::string LevelNumberText(int level);
// A star count right-aligned in three places: "  5", " 42", "120".
std::string StarCountText(int stars);
// The picture of a won level's star badge for its star count (0 to 3).
const char* StarBadgeSprite(int stars);

class CLevelSelectScene : public scenegraph::CCScene {
public:
    // Answers the back key for the open level select.
    class CLevelSelectInputDelegate : public scenegraph::CCLayer {
    public:
        CREATE_FUNC(CLevelSelectInputDelegate)
        bool init() override;
        void keyBackClicked() override;
    };

    CREATE_FUNC(CLevelSelectScene)
    // The open level select, or null.
    static CLevelSelectScene* Open();

    ~CLevelSelectScene() override;
    bool init() override;

    // Re-skins the background for the variant, recounts its stars and refreshes the page;
    // startMusic false keeps the music playing (a refresh under the win layer).
    void applyVariant(bool startMusic = true);
    void refreshPage(bool startMusic = true);
    // Pops the screen with a cross-fade and restores the music it found (once).
    void close();

    // Handlers.
    void back(scenegraph::CCObject* sender);
    void previousPage(scenegraph::CCObject* sender);
    void nextPage(scenegraph::CCObject* sender);
    void level(scenegraph::CCObject* sender);
    void variant(scenegraph::CCObject* sender);

    void update(float dt) override;
    // Leaving the stack for good: no longer the open level select, and its buttons (which
    // hold the screen as their target) let go of it.
    void cleanup() override;

    // --- state, for tests
    uint8_t Variant() const { return m_variant; }
    uint8_t Page() const { return m_page; }
    uint8_t LevelCount() const { return m_levelCount; }
    uint16_t StarTotal() const { return m_starTotal; }
    bool IsClosing() const { return m_closing; }
    scenegraph::CCMenuItemSprite* levelItem(int slot) const { return m_slots[slot].item; }
    scenegraph::CCSprite* levelFrame(int slot) const { return m_slots[slot].frame; }
    scenegraph::CCSprite* starBadge(int slot) const { return m_slots[slot].badge; }
    scenegraph::CCLabelBMFont* numberLabel(int slot) const { return m_slots[slot].number; }
    scenegraph::CCLabelBMFont* costLabel(int slot) const { return m_slots[slot].cost; }
    // The number a locked slot shows beside its lock.
    scenegraph::CCLabelBMFont* lockedNumberLabel(int slot) const {
        return m_slots[slot].lockedNumber;
    }
    // The level to play next (the first unlocked level of the variant not yet won), 0 when
    // every unlocked level is won.
    int NextLevel() const;
    // The line under the top band saying what a variant means: the chosen variant's, or the
    // one of the variant button holding the focus.
    scenegraph::CCLabelBMFont* variantCaption() const { return m_caption; }
    scenegraph::CCLabelBMFont* starLabel() const { return m_starLabel; }
    scenegraph::CCMenuItemSprite* backButton() const { return m_backButton; }
    scenegraph::CCMenuItemSprite* previousArrow() const { return m_prevArrow; }
    scenegraph::CCMenuItemSprite* nextArrow() const { return m_nextArrow; }
    scenegraph::CCMenuItemSprite* variantButton(int v) const { return m_variantItems[v]; }
    scenegraph::CCSprite* background() const { return m_background; }
    const MissionDesc& Description() const { return m_desc; }

private:
    struct Slot {
        scenegraph::CCMenuItemSprite* item = nullptr;
        scenegraph::CCSprite* frame = nullptr;
        scenegraph::CCSprite* badge = nullptr;
        scenegraph::CCSprite* costBadge = nullptr;
        scenegraph::CCLabelBMFont* number = nullptr;
        scenegraph::CCLabelBMFont* numberShadow = nullptr;
        scenegraph::CCLabelBMFont* cost = nullptr;
        scenegraph::CCLabelBMFont* costShadow = nullptr;
        scenegraph::CCLabelBMFont* lockedNumber = nullptr;
        scenegraph::CCLabelBMFont* lockedNumberShadow = nullptr;
    };
    void showCaption(int variant);
    void markNextLevel(int slot, bool next);

    scenegraph::CCMenuItemSprite* makeButton(const char* sprite, const float* pos, const float* box,
                                          scenegraph::SEL_MenuHandler handler);
    void buildGrid();
    void buildVariantSwitch();
    void loadVariant(uint8_t variant);
    // The level word of level n (from 1) of mission 1; a fresh word when the profile has none.
    static uint16_t LevelWord(int level);
    bool isUnlocked(int level) const;
    bool isUnlockedAndUnwon(int level) const;
    void hintArrow(scenegraph::CCMenuItemSprite* arrow, int firstLevel, int lastLevel);
    void startPageMusic();

    LevelSelectLayout m_layout;
    uint8_t m_variant = 0;
    uint8_t m_page = 1;
    uint8_t m_level = 0;
    uint8_t m_levelCount = 0;
    uint16_t m_starTotal = 0;
    MissionDesc m_desc;
    std::unique_ptr<std::string> m_savedMusic;
    bool m_closing = false;

    scenegraph::CCLayer* m_content = nullptr;
    scenegraph::CCSprite* m_background = nullptr;
    scenegraph::CCMenuItemSprite* m_backButton = nullptr;
    scenegraph::CCMenuItemSprite* m_prevArrow = nullptr;
    scenegraph::CCMenuItemSprite* m_nextArrow = nullptr;
    scenegraph::CCMenuItemSprite* m_variantItems[kVariantCount] = {};
    Slot m_slots[kLevelsPerPage];
    scenegraph::CCLabelBMFont* m_starLabel = nullptr;
    scenegraph::CCLabelBMFont* m_starShadow = nullptr;
    scenegraph::CCLabelBMFont* m_caption = nullptr;
    std::string m_variantTexts[kVariantCount];  // what each variant means ("uibot")
    int m_captionShown = -1;
    DebugOverlayPtr m_overlay;  // while ShowDebugOSD is set
};

// Creates the level select and shows it over the running scene with a 0.5 s cross-fade;
// false (and nothing pushed) when it cannot be created.
bool ShowLevelSelect();
// The hook a won level calls: the open level select shows the new stars and unlocks.
void LevelSelectResultRecorded();

// How a chosen level is started: CreateGameScene unless a test replaces it.
using LevelStarter = void (*)(uint16_t level, uint8_t mission, uint8_t variant);
void SetLevelStarterForTests(LevelStarter starter);
