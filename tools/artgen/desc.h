// The picture descriptions of assets/art/*.art: a line-based text a person edits.
//
//   # a comment line
//   palette NAME=#RRGGBB ...          named colours, usable as @NAME in any colour value
//   font NAME=PATH                    a font file for text and letters
//   mood N key=value ...              a named set of face parameters (sprites say mood=N)
//   atlas FILE sections=LIST [square=yes] [exact=yes] [format=png|jpg] [layer=NAME] [max=N]
//   sprite NAME RECIPE WxH [trim=full|none|symy] key=value ...
//
// Sizes are in design units of the 800 x 480 screen ("normal" quality); every quality
// renders the same recipe at its own scale. A sprite belongs to the atlas declared last
// above it. Values with spaces are written in double quotes.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "paint.h"

namespace artgen {

struct Params {
    std::map<std::string, std::string> values;
    const std::map<std::string, Color>* palette = nullptr;

    bool Has(const std::string& key) const { return values.count(key) != 0; }
    std::string Str(const std::string& key, const std::string& def = "") const;
    double Num(const std::string& key, double def = 0) const;
    bool Flag(const std::string& key, bool def = false) const;
    Color Col(const std::string& key, const Color& def = {}) const;
    // Fails loudly: records the problem for the caller to report.
    mutable std::vector<std::string> problems;
};

enum class Trim { Full, None, SymmetricY };

struct AtlasDesc {
    std::string file;  // may hold %q, replaced by the section name
    std::vector<std::string> sections;
    bool square = false;
    bool exact = false;  // one picture, stored at its own size without padding
    std::string format = "png";
    std::string layer;  // a sprite name that covers the whole atlas, or empty
    int maxSize = 2048;
    std::string where;
};

struct SpriteDesc {
    std::string name;
    std::string recipe;
    double width = 0, height = 0;
    Trim trim = Trim::Full;
    Params params;
    int atlas = -1;
    std::string where;  // "file:line" for messages
};

struct ArtDesc {
    std::map<std::string, Color> palette;
    std::map<std::string, std::string> fonts;
    std::map<std::string, std::map<std::string, std::string>> moods;
    std::vector<AtlasDesc> atlases;
    std::vector<SpriteDesc> sprites;
};

// Reads every *.art file of `dir` in name order. Returns false and prints each problem
// (with file and line) when the text is malformed or a name repeats.
bool LoadArtDesc(const std::string& dir, ArtDesc* out);

// Splits a line into words; double quotes group words and are removed.
std::vector<std::string> SplitWords(const std::string& line);

}  // namespace artgen
