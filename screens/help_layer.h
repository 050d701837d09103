// Help pages: pictures and texts laid over the game scene at fixed places of an 800 x 480
// layout, one section "HelpScr<m><lll>" of "interface" per page (mission m, level lll). A
// page asked for by a help button may instead name other pages to pick one from at random.
//
// Page keys, in file order (later nodes above earlier ones):
//   hlp_image_node  sprite-list name, x, y          picture with its top-left corner at (x, y)
//   hlp_label_node  font, 0xRRGGBB, x, y, text      label with its top-left corner at (x, y)
//   hlp_random_idx  page id or list of page ids      pages to pick from (mission * 1000 + level)
//   hlp_adbanerpos  advertisement banner placement, no effect
// (x, y) are points of the 800 x 480 layout, origin at the top-left, y growing downwards.
#pragma once

#include <cstdint>

#include "scene/CCGeometry.h"
#include "scene/CCLayer.h"

class CHelpInfLayer : public scenegraph::CCLayer {
public:
    // randomMode: pick one of the pages the section names and show that one. Null when the
    // page cannot be shown (arguments out of range, no "interface", no such page, nothing to
    // pick). The variant is carried along and changes nothing on the page.
    static CHelpInfLayer* create(uint8_t mission, uint16_t level, uint8_t variant, bool randomMode);
    ~CHelpInfLayer() override;

private:
    bool init(uint8_t mission, uint16_t level, uint8_t variant, bool randomMode);
};

// The section name of a page: "HelpScr%.1d%.3d".
void HelpSectionName(uint8_t mission, uint16_t level, char (&name)[16]);

// A point of the 800 x 480 help layout on the screen: the layout is scaled uniformly to fit
// the visible area and laid against its right and bottom edges.
scenegraph::CCPoint HelpLayoutPoint(const scenegraph::CCRect& visible, float x, float y);
float HelpLayoutScale(const scenegraph::CCRect& visible);

// The game scene's help step: the help layer of a mission's entry (a level, or 600 for the
// mission-complete page); fromMenu: asked for by a help button (random mode).
scenegraph::CCLayer* SCR_GetHelpEntryLayer(uint8_t mission, uint16_t entry, uint8_t variant,
                                        bool fromMenu);
