// The level intro: a framed banner greeting each level with its number, its title and the
// mission variant's name over an optional backdrop, which removes itself after a few seconds
// and then hands control back to the game. Keys "fnt_intro_*" of section "GamingScene" in
// "interface".
#pragma once

#include <cstdint>

#include "scene/CCLayer.h"

class CBegGameLayer : public scenegraph::CCLayer {
public:
    using EndedHandler = void (*)();

    // title: the level's title, null when it has none. ended: called after the intro has
    // removed itself when its wait is over (not when someone else removed it first). Null
    // when "interface" cannot be loaded.
    static CBegGameLayer* create(uint16_t level, uint8_t variant, const char* title,
                                 EndedHandler ended);
    ~CBegGameLayer() override;

private:
    bool init(uint16_t level, uint8_t variant, const char* title, EndedHandler ended);
    void AddBanner();
    void EndIntro(scenegraph::CCNode* sender);

    EndedHandler m_ended = nullptr;
};

// The width in design points a label has between the banner's ends on the visible area now.
float IntroBannerTextRoom();

// z-orders of the intro's parts.
constexpr int kIntroBackdropZ = -100;
constexpr int kIntroVariantZ = 101;
constexpr int kIntroTitleZ = 102;
constexpr int kIntroLevelZ = 103;
