// The shipped mission and its help pages, read as the game reads them: every level has its
// titles, background, music and help list; every variant its costs and page music; every
// help page shows pictures from the sprite list and texts in both languages.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sstream>
#include <string>

#include "data/zcd_file.h"
#include "game/game_level.h"
#include "game/mission_desc.h"
#include "support/temp_dir.h"
#include "tools/levelcheck/level_check.h"

namespace {

const std::string kSource = GLEAMIX_SOURCE_DIR;

// Parses a file of the source tree from memory under its relative name. Callers test the pointer
// before they use it.
ZCD_FilePtr LoadSourceFile(const std::string& relative) {
    const std::string text = ReadFileText(kSource + "/" + relative);
    return ZCD_FilePtr(ZCD_LoadFromMemory(
        relative.c_str(), reinterpret_cast<const uint8_t*>(text.data()), text.size(), nullptr));
}

// Takes the first word of each line and ignores the rest; blank lines and lines that start with #
// add nothing. The extraction is tested first, so name[0] is read only from a word that exists.
std::set<std::string> SpriteNames() {
    std::istringstream in(ReadFileText(kSource + "/assets/art/required-names.txt"));
    std::set<std::string> names;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string name;
        if (words >> name && name[0] != '#') names.insert(name);
    }
    return names;
}

// The key names of the section are the track names; their values are not read. A missing file or
// section gives an empty set.
std::set<std::string> MusicNames() {
    ZCD_FilePtr file = LoadSourceFile("assets/xdesc/musiclist.zcd");
    std::set<std::string> names;
    if (!file || !ZCD_SeekForSection(file.get(), "HightQuality")) return names;
    while (ZCD_Key* key = ZCD_NextKey(file.get())) names.insert(key->name);
    return names;
}

// Returns the text of a key that holds one string. A missing key, a number or a list gives "",
// which the callers' checks then reject. A single value has count 0 and sits at index 0, while the
// values of a list start at index 1.
std::string StringKey(ZCD_File* file, const char* key, const char* section) {
    ZCD_Key* k = ZCD_FindKey(file, key, section);
    return k && k->count == 0 && ZCD_IsString(k, 0) ? ZCD_GetString(k, 0) : "";
}

// Switches the global language prefix for one scope and puts the old one back on every way out,
// including the early return of a failed ASSERT. Declare it before loading a file, so the prefix
// is in force for the load and for each lookup.
class LanguageScope {
public:
    explicit LanguageScope(const char* prefix) : saved_(ZCD_GetLanguagePrefix()) {
        ZCD_SetLanguagePrefix(prefix);
    }
    ~LanguageScope() { ZCD_SetLanguagePrefix(saved_.c_str()); }

private:
    // Filled in the initializer list, before the constructor body sets the new prefix; in the
    // other order the old one would be lost.
    std::string saved_;
};

const char* const kLanguages[] = {"en.", "ru."};

}  // namespace

TEST(MissionContentTest, LevelsHaveTitlesBackgroundsAndMusic) {
    const std::set<std::string> sprites = SpriteNames(), music = MusicNames();
    // Without this stop, an unreadable music list would show up as a failure of every level.
    ASSERT_FALSE(music.empty());
    const std::string text = ReadFileText(kSource + "/assets/xdesc/mission1.zcd");
    // Counted from the mission text, so new levels are checked without touching the test. The
    // lower bound keeps a count near zero from passing with its loops hardly run.
    const int levels = CountLevelsInText(text);
    EXPECT_GE(levels, 45);
    for (const char* language : kLanguages) {
        LanguageScope scope(language);
        ZCD_FilePtr file = LoadSourceFile("assets/xdesc/mission1.zcd");
        ASSERT_TRUE(file);
        for (int n = 1; n <= levels; ++n) {
            char section[16];
            // Pads to three digits: level 7 is "level007". Title and music are looked up there,
            // the background in the variant's section, such as "level007c" for v = 2.
            std::snprintf(section, sizeof section, "level%.3d", n);
            EXPECT_FALSE(StringKey(file.get(), "title", section).empty()) << section << language;
            EXPECT_TRUE(music.count(StringKey(file.get(), "music", section))) << section;
            for (int v = 0; v < 3; ++v) {
                const std::string variant = std::string(section) + char('a' + v);
                const std::string layer = StringKey(file.get(), "layer", variant.c_str());
                EXPECT_TRUE(sprites.count(layer)) << variant << " " << layer;
            }
        }
    }
}

TEST(MissionContentTest, VariantsHaveCostsPageMusicAndBottomText) {
    const std::set<std::string> music = MusicNames();
    const int levels = CountLevelsInText(ReadFileText(kSource + "/assets/xdesc/mission1.zcd"));
    for (const char* language : kLanguages) {
        LanguageScope scope(language);
        ZCD_FilePtr file = LoadSourceFile("assets/xdesc/mission1.zcd");
        ASSERT_TRUE(file);
        for (uint8_t v = 0; v < 3; ++v) {
            const MissionDesc desc = ReadMissionDesc(file.get(), v);
            // At least one cost per level; a longer list passes. The variant is streamed as an int
            // because a uint8_t would print as a character.
            EXPECT_GE(int(desc.starCosts.size()), levels) << int(v);
            // Compares each cost with the one before it: 0 0 3 passes, 0 3 2 fails.
            for (size_t k = 1; k < desc.starCosts.size(); ++k)
                EXPECT_LE(desc.starCosts[k - 1], desc.starCosts[k]) << "costs never fall";
            ASSERT_EQ(3u, desc.musicList.size()) << "one music per level-select page";
            for (const std::string& name : desc.musicList) EXPECT_TRUE(music.count(name)) << name;
            EXPECT_TRUE(desc.hasBottomText) << int(v) << language;
        }
    }
}

// Follows each level's list of page ids to the pages themselves and checks that they have content,
// then that enough different pages are introduced in time.
TEST(MissionContentTest, EveryLevelHasHelpPagesThatShowSomething) {
    const std::set<std::string> sprites = SpriteNames();
    const int levels = CountLevelsInText(ReadFileText(kSource + "/assets/xdesc/mission1.zcd"));
    for (const char* language : kLanguages) {
        LanguageScope scope(language);
        ZCD_FilePtr file = LoadSourceFile("assets/xdesc/interface.zcd");
        ASSERT_TRUE(file);
        // A page shows when it has a picture and a label of the right shape.
        auto pageShows = [&](int id) {
            char section[16];
            std::snprintf(section, sizeof section, "HelpScr%d", id);
            // Moves the file's read position to the page's section, which the loop below then
            // walks key by key. An id without a section counts as a page that shows nothing.
            if (!ZCD_SeekForSection(file.get(), section)) return false;
            int images = 0, labels = 0;
            while (ZCD_Key* key = ZCD_NextKey(file.get())) {
                if (!std::strcmp(key->name, "hlp_image_node")) {
                    // Only EXPECT works in this lambda: a failed ASSERT returns without a value,
                    // which a function returning bool does not allow.
                    EXPECT_EQ(3, key->count) << section;
                    // The type is tested first, so the string is fetched only from a value that is
                    // one.
                    EXPECT_TRUE(ZCD_IsString(key, 1) && sprites.count(ZCD_GetString(key, 1)))
                        << section;
                    ++images;
                } else if (!std::strcmp(key->name, "hlp_label_node")) {
                    EXPECT_EQ(5, key->count) << section << " " << language;
                    EXPECT_TRUE(ZCD_IsString(key, 5) && *ZCD_GetString(key, 5)) << section;
                    ++labels;
                }
            }
            return images > 0 && labels > 0;
        };
        // A set, so a page that several levels list counts once.
        std::set<int> taught;
        for (int n = 1; n <= levels; ++n) {
            char section[16];
            // Level 1 reads HelpScr1001, level 45 reads HelpScr1045.
            std::snprintf(section, sizeof section, "HelpScr%d", 1000 + n);
            ZCD_Key* key = ZCD_FindKey(file.get(), "hlp_random_idx", section);
            ASSERT_TRUE(key) << section;
            std::vector<int> ids;
            // A single id is stored at index 0 with count 0; a list runs from 1 to count
            // inclusive. The ids are copied out before pageShows walks the same file, so the key
            // is not needed afterwards.
            if (key->count == 0)
                ids.push_back(ZCD_GetInt32(key, 0));
            else
                for (unsigned i = 1; i <= key->count; ++i) ids.push_back(ZCD_GetInt32(key, i));
            for (int id : ids) {
                EXPECT_TRUE(id > 1000 && id <= 1999) << section;
                EXPECT_TRUE(pageShows(id)) << section << " points at " << id;
                // Counts a page only if its id is not beyond the level's own. For level 12 the
                // limit is 1012: page 1003 counts, page 1600 does not.
                if (id <= 1000 + n) taught.insert(id);
            }
        }
        EXPECT_GE(taught.size(), 7u) << "one page per idea: tap, looks, turning, chains, "
                                        "decay, tinted smiles, stars";
        // Checked by its id, so it is covered even if no level lists it.
        EXPECT_TRUE(pageShows(1600)) << "the mission-complete page";
    }
}
