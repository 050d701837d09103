// The settings panel: a card laid over the running screen (the main menu or the pause panel)
// with every setting a player may change. Music and sound volume (minus and plus beside a
// bar, heard at once; shown disabled with a note under the fallback audio, which has no
// volumes), music and sound on or off, frame-rate cap (30 or 60), full screen, language,
// shader effects and mood marks (both from the next level on) and reduced motion. Each change is applied at once
// and saved: volumes, frame rate, full screen, shader effects and reduced motion in the
// player's settings file, music, sound and the language in the profile's settings byte.
// "Back" (its button, the back key) closes the panel and keeps every change.
//
// While it is open, the menus and the back key of what lies under it are switched off, so
// the mouse, the menus' focus and a controller reach the panel alone. Texts come from the
// section "SettingsPanel" of "interface" in the current language.
#pragma once

#include <functional>
#include <vector>

#include "scene/CCLabelBMFont.h"
#include "scene/CCLayer.h"
#include "scene/CCMenu.h"
#include "scene/CCMenuItem.h"
#include "scene/CCSprite.h"

// The log line of every change: the setting's name and its new value.
constexpr const char* kSettingChangedLog = "zorvane: Setting %s changed to %s";

// Full screen belongs to the shell; it hands the panel the switch at start.
struct SettingsWindowHooks {
    bool (*isFullscreen)() = nullptr;
    void (*toggleFullscreen)() = nullptr;
};
void SetSettingsWindowHooks(const SettingsWindowHooks& hooks);

// The target of a settings button on another screen: a button's item retains its target, so
// the screen itself would never be let go.
class CSettingsPanelOpener : public scenegraph::CCObject {
public:
    static CSettingsPanelOpener* create();
    void open(scenegraph::CCObject* sender);
};

class CSettingsPanel : public scenegraph::CCLayer {
public:
    // Called after a change the screen under the panel shows (music, sound, language).
    using Changed = std::function<void()>;

    // Opens the panel over the running scene (null without one).
    static CSettingsPanel* open(Changed changed);
    ~CSettingsPanel() override;

    // The rows, in the order the focus walks them.
    enum Row {
        kMusicVolume,
        kSoundVolume,
        kMusic,
        kSound,
        kFrameRate,
        kFullscreen,
        kLanguage,
        kShaderEffects,
        kReducedMotion,
        kMoodMarks,
        kRows
    };

    bool ccTouchBegan(scenegraph::CCTouch* touch, scenegraph::CCEvent* event) override;
    // The buttons hold the panel as their target: letting them go lets the panel go.
    void cleanup() override;
    void keyBackClicked() override;

    // The buttons, for tests: a row's switch (or its plus), its minus (volumes only), back.
    scenegraph::CCMenuItem* rowItem(Row row) const { return m_items[row]; }
    scenegraph::CCMenuItem* minusItem(Row row) const { return m_minus[row]; }
    scenegraph::CCMenuItem* backItem() const { return m_back; }
    void close(scenegraph::CCObject* sender = nullptr);

private:
    bool init(Changed changed);
    void buildRows();
    void refresh();
    void silenceWhatLiesUnder(scenegraph::CCNode* node);
    void press(scenegraph::CCObject* sender);
    void pressMinus(scenegraph::CCObject* sender);
    void changeVolume(Row row, int steps);
    scenegraph::CCMenuItemSprite* addButton(const char* sprite, const scenegraph::CCPoint& at,
                                            scenegraph::SEL_MenuHandler handler, int tag);

    Changed m_changed;
    scenegraph::CCSprite* m_card = nullptr;
    scenegraph::CCSprite* m_caption = nullptr;
    scenegraph::CCMenu* m_menu = nullptr;
    scenegraph::CCMenuItem* m_back = nullptr;
    scenegraph::CCMenuItemSprite* m_items[kRows] = {};
    scenegraph::CCMenuItemSprite* m_minus[kRows] = {};
    scenegraph::CCLabelBMFont* m_labels[kRows] = {};
    scenegraph::CCLabelBMFont* m_values[kRows] = {};
    scenegraph::CCSprite* m_fills[kRows] = {};
    scenegraph::CCLabelBMFont* m_note = nullptr;
    bool m_shadersAtOpen = false;  // the note on shader effects shows once they changed
    // What the panel switched off under it, switched on again when it closes (retained).
    std::vector<scenegraph::CCMenu*> m_silencedMenus;
    std::vector<scenegraph::CCLayer*> m_silencedKeypads;
};
