// The veil laid over the board under a panel (pause, win, loss): one colour and opacity over
// the whole visible area, optionally with a clear window left around one spot of the board
// (the smile a lost level is about), so the player still sees what the panel talks about.
//
// It is a colour layer like any other (tint, opacity and fades act on it); with a window it
// draws itself as the four bands around the window, which share its colour and opacity.
#pragma once

#include "scene/CCLayerColor.h"

class CDimLayer : public scenegraph::CCLayerColor {
public:
    // Covers the visible area in that colour and opacity.
    static CDimLayer* create(const scenegraph::ccColor3B& colour, unsigned char opacity);

    // Leaves the rectangle (design points) undimmed; a rectangle of no area dims everything
    // again. The window is clipped to the visible area.
    void SetClearWindow(const scenegraph::CCRect& window);
    bool HasClearWindow() const { return m_hasWindow; }
    const scenegraph::CCRect& ClearWindow() const { return m_window; }

    void setColor(const scenegraph::ccColor3B& colour) override;
    void setOpacity(unsigned char opacity) override;

private:
    void LayOutBands();

    scenegraph::CCRect m_area;    // the visible area this veil covers
    scenegraph::CCRect m_window;  // the undimmed spot, inside m_area
    bool m_hasWindow = false;
    scenegraph::CCLayerColor* m_bands[4] = {};  // below, above, left and right of the window
};
