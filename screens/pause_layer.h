// The pause layer: a panel telling that the game waits, with four buttons (resume, replay,
// leave, help) whose actions the game scene supplies. Section "PausingGame" of "interface".
#pragma once

#include "screens/result_panel.h"

class CPausingLayer : public CResultPanelLayer {
public:
    // Null when "interface" cannot be loaded. A null action disables its button.
    static CPausingLayer* create(GameAction resume, GameAction retry, GameAction leave,
                                 GameAction help);
    ~CPausingLayer() override;

    // The button opening the settings panel over the pause panel.
    scenegraph::CCMenuItemSprite* settingsButton() const { return m_settingsItem; }

private:
    bool init(GameAction resume, GameAction retry, GameAction leave, GameAction help);
    void addSettingsButton(scenegraph::CCSprite* panel);

    scenegraph::CCMenuItemSprite* m_settingsItem = nullptr;
};
