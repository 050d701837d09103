/*
 * Reads the .art files of a directory into one ArtDesc and gives typed access to the parameters of
 * its sprites. LoadArtDesc splits each line into words and key=value pairs and acts on the first
 * word. Order matters, across files too: a sprite joins the latest atlas and can use only moods
 * already read. Errors in lines are printed and reading goes on, so one run can show many of them.
 * Params keeps values as text; its getters convert them on request, and Num and Col note bad ones
 * in problems and return the default.
 */
#include "desc.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

namespace fs = std::filesystem;

namespace artgen {

std::string Params::Str(const std::string& key, const std::string& def) const {
    auto it = values.find(key);
    return it == values.end() ? def : it->second;
}

double Params::Num(const std::string& key, double def) const {
    auto it = values.find(key);
    if (it == values.end()) return def;
    char* end = nullptr;
    double v = std::strtod(it->second.c_str(), &end);
    // The number must take up the whole value: "12px" stops at the p and is reported. In an empty
    // value strtod does not move at all, which the first test catches.
    if (end == it->second.c_str() || *end != '\0') {
        problems.push_back("value of \"" + key + "\" is not a number: " + it->second);
        return def;
    }
    return v;
}

bool Params::Flag(const std::string& key, bool def) const {
    auto it = values.find(key);
    if (it == values.end()) return def;
    // Other values, such as "on" or an empty one, read as false without a report, even if def is
    // true.
    return it->second == "yes" || it->second == "true" || it->second == "1";
}

Color Params::Col(const std::string& key, const Color& def) const {
    auto it = values.find(key);
    if (it == values.end()) return def;
    std::string text = it->second;
    // A leading @ names a palette colour. LoadArtDesc sets the palette pointer as its last step;
    // until then such names are reported as unknown.
    if (!text.empty() && text[0] == '@') {
        if (palette) {
            auto p = palette->find(text.substr(1));
            if (p != palette->end()) return p->second;
        }
        problems.push_back("unknown palette colour " + text + " for \"" + key + "\"");
        return def;
    }
    Color c;
    if (!ParseColor(text, &c)) {
        problems.push_back("value of \"" + key + "\" is not a colour: " + text);
        return def;
    }
    return c;
}

// Quotes join text with spaces and are dropped, also in the middle of a word: title="a b" becomes
// the one word title=a b. The any flag lets "" count as an empty word, while repeated spaces give
// none. An open quote runs to the end of the line.
std::vector<std::string> SplitWords(const std::string& line) {
    std::vector<std::string> words;
    std::string cur;
    bool quoted = false, any = false;
    for (char ch : line) {
        if (ch == '"') {
            quoted = !quoted;
            any = true;
        } else if (!quoted && (ch == ' ' || ch == '\t' || ch == '\r')) {
            if (any) words.push_back(cur);
            cur.clear();
            any = false;
        } else {
            cur += ch;
            any = true;
        }
    }
    if (any) words.push_back(cur);
    return words;
}

namespace {

// Splits at the first equals sign, so a=b=c gives a and b=c. The value may be empty but the key
// may not.
bool SplitPair(const std::string& word, std::string* key, std::string* value) {
    size_t eq = word.find('=');
    if (eq == std::string::npos || eq == 0) return false;
    *key = word.substr(0, eq);
    *value = word.substr(eq + 1);
    return true;
}

bool ParseSize(const std::string& text, double* w, double* h) {
    size_t x = text.find('x');
    if (x == std::string::npos) return false;
    char* end = nullptr;
    *w = std::strtod(text.c_str(), &end);
    // The first number must end exactly at the x, so 88x40 passes and 88px40 fails. The outputs
    // may already be written when the result is false.
    if (end != text.c_str() + x) return false;
    *h = std::strtod(text.c_str() + x + 1, &end);
    return *end == '\0' && *w > 0 && *h > 0;
}

const std::set<std::string> kSections = {"lowres", "normal", "shires", "xhdres"};

}  // namespace

bool LoadArtDesc(const std::string& dir, ArtDesc* out) {
    std::vector<fs::path> files;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".art") files.push_back(e.path());
    // A directory that cannot be read sets ec and gives no entries, so both cases end here.
    if (ec || files.empty()) {
        std::fprintf(stderr, "artgen: error: no .art files in %s\n", dir.c_str());
        return false;
    }
    // Directories are listed in no fixed order; sorting makes the atlas and mood a sprite refers
    // to the same on every system.
    std::sort(files.begin(), files.end());
    bool ok = true;
    std::set<std::string> names;
    // Only records the failure. The caller decides whether to leave the line or go on checking it.
    auto fail = [&](const std::string& where, const std::string& what) {
        std::fprintf(stderr, "%s: error: %s\n", where.c_str(), what.c_str());
        ok = false;
    };
    for (const auto& path : files) {
        std::ifstream in(path);
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            std::string where = path.filename().string() + ":" + std::to_string(lineNo);
            size_t first = line.find_first_not_of(" \t\r");
            // A # starts a comment only at the beginning of a line, since colours use it too. Any
            // line that passes has at least one word, so words[0] exists.
            if (first == std::string::npos || line[first] == '#') continue;
            auto words = SplitWords(line);
            const std::string& kind = words[0];
            std::map<std::string, std::string> pairs;
            // Skips the words that stand by position: name, recipe and size for a sprite, one word
            // for an atlas or mood.
            size_t pairStart = kind == "sprite" ? 4 : (kind == "atlas" || kind == "mood") ? 2 : 1;
            for (size_t i = pairStart; i < words.size(); ++i) {
                std::string k, v;
                if (!SplitPair(words[i], &k, &v)) {
                    fail(where, "expected key=value, found \"" + words[i] + "\"");
                    continue;
                }
                // A repeated key keeps its last value.
                pairs[k] = v;
            }
            if (kind == "palette") {
                for (auto& [k, v] : pairs) {
                    Color c;
                    if (!ParseColor(v, &c))
                        fail(where, "palette colour " + k + " is not #RRGGBB");
                    else
                        out->palette[k] = c;
                }
            } else if (kind == "font") {
                for (auto& [k, v] : pairs) out->fonts[k] = v;
            } else if (kind == "mood") {
                if (words.size() < 2) {
                    fail(where, "mood needs a number");
                    continue;
                }
                out->moods[words[1]] = pairs;
            } else if (kind == "atlas") {
                if (words.size() < 2) {
                    fail(where, "atlas needs a file name");
                    continue;
                }
                AtlasDesc a;
                a.file = words[1];
                a.where = where;
                std::string sections = pairs.count("sections") ? pairs["sections"] : "normal";
                if (sections == "all") sections = "lowres,normal,shires,xhdres";
                size_t pos = 0;
                // Running up to and including the size handles the last name, and turns an empty
                // list or a trailing comma into an empty name, which is reported.
                while (pos <= sections.size()) {
                    size_t comma = sections.find(',', pos);
                    if (comma == std::string::npos) comma = sections.size();
                    std::string s = sections.substr(pos, comma - pos);
                    if (!kSections.count(s))
                        fail(where, "unknown section \"" + s + "\"");
                    else
                        a.sections.push_back(s);
                    pos = comma + 1;
                }
                if (a.sections.size() > 1 && a.file.find("%q") == std::string::npos)
                    fail(where, "an atlas in several sections needs %q in its file name");
                a.square = pairs["square"] == "yes";
                a.exact = pairs["exact"] == "yes";
                if (pairs.count("format")) a.format = pairs["format"];
                if (a.format != "png" && a.format != "jpg") fail(where, "format is png or jpg");
                a.layer = pairs["layer"];
                if (pairs.count("max")) a.maxSize = std::atoi(pairs["max"].c_str());
                if (!a.layer.empty() && !names.insert(a.layer).second)
                    fail(where, "sprite name \"" + a.layer + "\" is defined twice");
                out->atlases.push_back(a);
            } else if (kind == "sprite") {
                if (words.size() < 4) {
                    fail(where, "sprite needs NAME RECIPE WxH");
                    continue;
                }
                SpriteDesc s;
                s.name = words[1];
                s.recipe = words[2];
                s.where = where;
                if (!ParseSize(words[3], &s.width, &s.height))
                    fail(where, "sprite \"" + s.name + "\": bad size \"" + words[3] + "\"");
                if (out->atlases.empty()) fail(where, "sprite \"" + s.name + "\" before any atlas");
                // Is -1 when no atlas came before, so the sprites must not be used after a false
                // result.
                s.atlas = static_cast<int>(out->atlases.size()) - 1;
                std::string trim = pairs.count("trim") ? pairs["trim"] : "full";
                // Trim is handled here and should not remain among the drawing parameters.
                pairs.erase("trim");
                if (trim == "full")
                    s.trim = Trim::Full;
                else if (trim == "none")
                    s.trim = Trim::None;
                else if (trim == "symy")
                    s.trim = Trim::SymmetricY;
                else
                    fail(where, "sprite \"" + s.name + "\": trim is full, none or symy");
                // Lower case comes before the duplicate check, so Star and star clash.
                for (char& ch : s.name)
                    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
                if (!names.insert(s.name).second)
                    fail(where, "sprite name \"" + s.name + "\" is defined twice");
                // a mood reference brings its face parameters; the sprite's own win
                if (pairs.count("mood")) {
                    auto m = out->moods.find(pairs["mood"]);
                    if (m == out->moods.end())
                        fail(where, "sprite \"" + s.name + "\": unknown mood " + pairs["mood"]);
                    else
                        for (auto& [k, v] : m->second) pairs.emplace(k, v);
                }
                // The mood's values were added with emplace, which leaves existing keys alone: a
                // sprite with curve=0 keeps it under a mood with curve=1.
                s.params.values = pairs;
                out->sprites.push_back(std::move(s));
            } else {
                fail(where, "unknown line kind \"" + kind + "\"");
            }
        }
    }
    // Each sprite points into this ArtDesc, which must outlive them at the same address. A copy's
    // sprites would still point at the first palette.
    for (auto& s : out->sprites) s.params.palette = &out->palette;
    return ok;
}

}  // namespace artgen
