// Bitmap-font labels: every text on screen is drawn from a font named by a short name, whose
// description is the asset "fonts/NAME.fnt" and whose single page is "fonts/NAME_0.png".
// A font whose files are missing gives a label that shows nothing.
#pragma once

namespace scenegraph {
class CCLabelBMFont;
}

// Glyph room a text label reserves: its character count, at least this many...
constexpr unsigned kLabelGlyphRoomMin = 16;
// ...and at most this many (a longer text still shows whole; the room only grows then).
constexpr unsigned kLabelGlyphRoomMax = 64;

// A new autoreleased label in the named font, without text.
scenegraph::CCLabelBMFont* FNT_CreateLabel(const char* name);
// A new autoreleased label in the named font showing the UTF-8 text.
scenegraph::CCLabelBMFont* FNT_CreateTextLabel(const char* text, const char* name);
// The glyph room FNT_CreateTextLabel reserves for a text: its characters (not bytes) kept
// between kLabelGlyphRoomMin and kLabelGlyphRoomMax.
unsigned LabelGlyphRoom(const char* text);
