// The built sprite list against every name the game asks for, its ten-value form, the
// textures that must be shared and the pictures that must stay untrimmed.
#include <gtest/gtest.h>

#include <set>

#include "asset_support.h"

using namespace assets_test;

namespace {

// Used wherever a picture has to exist at all four qualities; the names match the sections
// ReadSpriteList loads.
const char* const kSections[] = {"lowres", "normal", "shires", "xhdres"};

// Board objects: drawn at every quality.
std::vector<std::string> BoardNames() {
    // Builds 107 names: two single pictures, eleven for each of nine moods (a face, a mask, five
    // straight eyes and four diagonal ones) and six stars.
    std::vector<std::string> n = {"spr_maprect", "spr_chain_m"};
    for (int m = 1; m <= 9; ++m) {
        n.push_back("spr_smile_" + std::to_string(m));
        n.push_back("spr_smask_" + std::to_string(m));
        for (const char* g : {"x", "l", "u", "r", "d"})
            n.push_back("spr_eyes_" + std::to_string(m) + g);
        // The diagonal eyes are named without the underscore, as in "spr_eyes5ul".
        for (const char* g : {"ul", "ur", "dl", "dr"})
            n.push_back("spr_eyes" + std::to_string(m) + g);
    }
    for (int k = 1; k <= 6; ++k) n.push_back("spr_star_" + std::to_string(k) + "x");
    return n;
}

// These entries stand for whole atlas images. They are kept out of BoardNames so that its count
// covers single pictures alone.
const char* const kLayers[] = {"obj_layer01", "obj_layer02", "obj_layer0f", "obj_layer03",
                               "obj_layer04"};

// Interface pictures and the pictures named by the game data: "normal" only.
std::vector<std::string> InterfaceNames() {
    std::vector<std::string> n = {
        "gui_g-layer", "gui_g-glogo", "gui_g-btnlb", "gui_g-btnlf", "gui_g-inf01",
        "gui_g-mus01", "gui_g-snd01", "gui_g-eng01", "gui_g-rus01", "gui_g-cls01",
        "gui_g-playe", "gui_g-playr", "gui_s-btn0e", "gui_s-btn0r", "gui_s-btn1e",
        "gui_s-stnum", "gui_s-btn20", "gui_s-btn21", "gui_s-btn22", "gui_s-btn23",
        "gui_s-btn24", "gui_s-btn2f", "gui_s-btn2d", "gui_s-back1", "gui_s-back2",
        "gui_s-back3", "gui_u-panel", "gui_u-backp", "gui_u-waite", "gui_u-waitr",
        "gui_u-btn1p", "gui_u-btn2p", "gui_u-btn3p", "gui_u-btn4p", "gui_u-backw",
        "gui_u-backl", "gui_u-won-e", "gui_u-won-r", "gui_u-los-e", "gui_u-los-r",
        "gui_u-btn1w", "gui_u-btn2w", "gui_u-btn3w", "gui_u-btn1l", "gui_u-btn2l",
        "gui_u-btn3l", "gui_u-spr1w", "gui_u-spr2w", "gui_u-spr1l", "gui_u-spr2l",
        "gui_u-spr3l", "gui_icon",    "gui_c-back",  "gui_c-logo"};
    // The zero is part of the literal, so the numbering holds for one digit only: "gui_g-ch01e" to
    // "gui_g-ch09r".
    for (int k = 1; k <= 9; ++k) {
        n.push_back("gui_g-ch0" + std::to_string(k) + "e");
        n.push_back("gui_g-ch0" + std::to_string(k) + "r");
    }
    for (int k = 0; k <= 9; ++k) n.push_back("gui_u-star" + std::to_string(k));
    for (const char* v : {"a", "b", "c"})
        for (int k = 1; k <= 3; ++k) n.push_back(std::string("bkg_") + v + std::to_string(k));
    return n;
}

// The list is read once for the whole suite and shared by the tests through a static pointer.
// Tests only look things up in it, so their order does not matter.
class SpriteListTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        ASSERT_TRUE(OpenContainer()) << "assets.zpk must be built in " GLEAMIX_BUILD_DIR;
        list_ = new std::map<std::string, Section>(ReadSpriteList());
    }
    static void TearDownTestSuite() { delete list_; }
    // Null covers both a missing section and a missing name. The pointer leads into the shared map
    // and stays valid until the suite is torn down.
    static const SpriteEntry* Find(const std::string& section, const std::string& name) {
        auto s = list_->find(section);
        if (s == list_->end()) return nullptr;
        auto e = s->second.find(name);
        return e == s->second.end() ? nullptr : &e->second;
    }
    static std::map<std::string, Section>* list_;
};
std::map<std::string, Section>* SpriteListTest::list_ = nullptr;

TEST_F(SpriteListTest, EveryBoardNameIsDefinedAtEveryQuality) {
    auto names = BoardNames();
    // Guards the name builder itself: 2 + 99 + 6 = 107. A loop that lost a name would otherwise
    // just make the test check less.
    ASSERT_EQ(names.size(), 2u + 9 * 11 + 6);  // 81 eyes among them
    for (const char* layer : kLayers) names.push_back(layer);
    for (const char* section : kSections)
        for (const auto& name : names) EXPECT_TRUE(Find(section, name)) << name << " in " << section;
}

TEST_F(SpriteListTest, InterfacePicturesAreInNormalOnly) {
    for (const auto& name : InterfaceNames()) {
        EXPECT_TRUE(Find("normal", name)) << name;
        for (const char* section : {"lowres", "shires", "xhdres"})
            EXPECT_FALSE(Find(section, name)) << name << " would be drawn at a higher scale";
    }
}

TEST_F(SpriteListTest, EntriesUseTheTenValueFormWithPixelsInsideTheirImage) {
    // Many sprites share an atlas, so each image's size is read once and then found by file name.
    std::map<std::string, std::pair<int, int>> imageSizes;
    size_t count = 0;
    for (const auto& [section, entries] : *list_) {
        for (const auto& [name, e] : entries) {
            ++count;
            SCOPED_TRACE(section + " " + name);
            // Stops the test, because the rectangle fields are filled only for ten values and the
            // checks below would run on zeros.
            ASSERT_EQ(e.values, 10);
            EXPECT_TRUE(e.allIntegers);
            // The reader also reports a flag that is not a boolean as rotated, so this catches a
            // malformed value too.
            EXPECT_FALSE(e.rotated);
            // SpriteImagePath adds the extension itself; "faces.png" would be looked up as
            // "faces.png.png".
            EXPECT_EQ(e.file.find('.'), std::string::npos) << "file names carry no extension";
            auto size = imageSizes.find(e.file);
            if (size == imageSizes.end()) {
                std::string path = SpriteImagePath(e.file);
                ASSERT_FALSE(path.empty()) << "no image for " << e.file;
                int w = 0, h = 0;
                ASSERT_TRUE(ImageSize(ReadAsset(path), &w, &h)) << path;
                size = imageSizes.emplace(e.file, std::make_pair(w, h)).first;
            }
            EXPECT_GE(e.x, 0);
            EXPECT_GE(e.y, 0);
            EXPECT_GT(e.w, 0);
            EXPECT_GT(e.h, 0);
            // The rectangle is half-open, so touching the edge is allowed: x = 200 and w = 56 fit
            // an image 256 wide.
            EXPECT_LE(e.x + e.w, size->second.first);
            EXPECT_LE(e.y + e.h, size->second.second);
            EXPECT_GE(e.ox, 0);
            EXPECT_GE(e.oy, 0);
            // The trimmed picture has to lie within its canvas: offset 4 and width 80 reach 84,
            // which fits a canvas of 88.
            EXPECT_LE(e.ox + e.w, e.sw);
            EXPECT_LE(e.oy + e.h, e.sh);
        }
    }
    // Follows from the limit for one section, as at most four sections are loaded; the next line
    // names the section that is too large.
    EXPECT_LE(count, 4 * 1024u);
    for (const auto& [section, entries] : *list_) EXPECT_LE(entries.size(), 1024u) << section;
}

TEST_F(SpriteListTest, EachBoardLayerHoldsEveryPictureOfItsKind) {
    struct Kind {
        const char* layer;
        std::vector<std::string> members;
    };
    // The order matters: the loops below fill the entries by index, 1 for stars, 2 for masks, 3
    // for faces and 4 for eyes.
    std::vector<Kind> kinds = {{"obj_layer01", {"spr_chain_m"}},
                               {"obj_layer02", {}},
                               {"obj_layer0f", {}},
                               {"obj_layer03", {}},
                               {"obj_layer04", {}}};
    for (int k = 1; k <= 6; ++k) kinds[1].members.push_back("spr_star_" + std::to_string(k) + "x");
    for (const auto& name : BoardNames()) {
        if (name.rfind("spr_smask_", 0) == 0) kinds[2].members.push_back(name);
        if (name.rfind("spr_smile_", 0) == 0) kinds[3].members.push_back(name);
        // The prefix stops before the underscore so that it takes both "spr_eyes_5l" and
        // "spr_eyes5ul".
        if (name.rfind("spr_eyes", 0) == 0) kinds[4].members.push_back(name);
    }
    for (const char* section : kSections) {
        for (const auto& kind : kinds) {
            const SpriteEntry* layer = Find(section, kind.layer);
            ASSERT_TRUE(layer) << kind.layer;
            int w = 0, h = 0;
            ASSERT_TRUE(ImageSize(ReadAsset(SpriteImagePath(layer->file)), &w, &h));
            // A layer entry has to cover its complete image. Together with the shared file name
            // below, this means that the layer's texture holds each member's pixels.
            EXPECT_EQ(layer->w, w);
            EXPECT_EQ(layer->h, h);
            for (const auto& member : kind.members) {
                const SpriteEntry* e = Find(section, member);
                ASSERT_TRUE(e) << member;
                // Compared within one section, since each quality may have its own atlas file.
                EXPECT_EQ(e->file, layer->file) << member << " in " << section;
            }
        }
        // the timer's clock measures angles in texture space, so the ring atlas is square
        const SpriteEntry* masks = Find(section, "obj_layer0f");
        EXPECT_EQ(masks->w, masks->h) << section;
    }
}

// A cocos2d batch node draws with a single texture, so a picture from another file cannot be added
// to it. Only the file names are compared; where a picture lies in the atlas does not matter.
TEST_F(SpriteListTest, ScreensThatBatchPicturesFindThemOnOneTexture) {
    struct Group {
        std::string owner;
        std::vector<std::string> members;
    };
    // The loop below fills entries 1 and 2 by index with the "e" and "r" pictures, so new groups
    // belong at the end.
    std::vector<Group> groups = {{"gui_g-glogo", {"gui_g-btnlf"}},
                                 {"gui_g-playe", {}},
                                 {"gui_g-playr", {}},
                                 {"gui_u-backw", {"gui_u-spr1w", "gui_u-spr2w"}}};
    for (int k = 1; k <= 9; ++k) {
        groups[1].members.push_back("gui_g-ch0" + std::to_string(k) + "e");
        groups[2].members.push_back("gui_g-ch0" + std::to_string(k) + "r");
    }
    for (const auto& g : groups) {
        const SpriteEntry* owner = Find("normal", g.owner);
        ASSERT_TRUE(owner) << g.owner;
        for (const auto& m : g.members) {
            const SpriteEntry* e = Find("normal", m);
            ASSERT_TRUE(e) << m;
            EXPECT_EQ(e->file, owner->file) << m << " must share the texture of " << g.owner;
        }
    }
}

TEST_F(SpriteListTest, AnchoredPicturesKeepTheirCanvas) {
    // untrimmed: the cell template sets the board's geometry; the star pieces take the
    // holder's anchor; the empty star frame lines up the win stars
    for (const char* section : kSections)
        for (const char* name : {"spr_maprect", "spr_star_3x", "spr_star_4x", "spr_star_5x"}) {
            const SpriteEntry* e = Find(section, name);
            ASSERT_TRUE(e) << name;
            // Zero offsets and a rectangle as large as the canvas together mean that nothing was
            // trimmed. A trimmed picture would move its anchor, which is a fraction of the size.
            EXPECT_EQ(e->ox, 0) << name;
            EXPECT_EQ(e->oy, 0) << name;
            EXPECT_EQ(e->w, e->sw) << name;
            EXPECT_EQ(e->h, e->sh) << name;
        }
    const SpriteEntry* frame = Find("normal", "gui_u-star0");
    ASSERT_TRUE(frame);
    // Equal sizes are enough here: the ten-value test already keeps offset plus size within the
    // canvas, which leaves zero as the only offset.
    EXPECT_EQ(frame->w, frame->sw);
    EXPECT_EQ(frame->h, frame->sh);
    // the win layer reads the vertical offset from the other edge: equal margins make both
    // anchor rules agree
    std::vector<std::string> symmetric = {"gui_u-spr1w", "gui_u-spr2w"};
    // Starts at 1 because frame 0 was checked above and sets the canvas size for the others.
    for (int k = 1; k <= 9; ++k) symmetric.push_back("gui_u-star" + std::to_string(k));
    for (const auto& name : symmetric) {
        const SpriteEntry* e = Find("normal", name);
        ASSERT_TRUE(e) << name;
        // The right side is the margin at the opposite edge: canvas 100, height 60 and offset 20
        // leave 100 - 20 - 60 = 20, so both margins agree.
        EXPECT_EQ(e->oy, e->sh - e->oy - e->h) << name;
        // Only the star pictures have to share the empty frame's canvas. For the two other names
        // the value is compared with itself, which always holds.
        EXPECT_EQ(e->sw, name.rfind("gui_u-star", 0) == 0 ? frame->sw : e->sw);
        EXPECT_EQ(e->sh, name.rfind("gui_u-star", 0) == 0 ? frame->sh : e->sh);
    }
}

TEST_F(SpriteListTest, QualitiesScaleTheSameDesign) {
    // canvases grow with the quality: half, 1x, 2x, 4x of the design size
    const std::pair<const char*, double> scales[] = {
        {"lowres", 0.5}, {"normal", 1}, {"shires", 2}, {"xhdres", 4}};
    for (const char* name : {"spr_maprect", "spr_smile_5", "spr_smask_5", "spr_chain_m",
                             "spr_star_1x", "spr_eyes_5x"}) {
        const SpriteEntry* normal = Find("normal", name);
        ASSERT_TRUE(normal) << name;
        for (auto [section, k] : scales) {
            const SpriteEntry* e = Find(section, name);
            ASSERT_TRUE(e) << name;
            // Canvas sizes are compared, not trimmed ones, since trimming can differ by a pixel
            // between scales. Halves round up: a normal width of 77 expects 39 in lowres.
            EXPECT_EQ(e->sw, static_cast<int>(normal->sw * k + 0.5)) << name << " " << section;
            EXPECT_EQ(e->sh, static_cast<int>(normal->sh * k + 0.5)) << name << " " << section;
        }
    }
    // the cell template is larger than the face so the chosen quality draws faces shrunk
    EXPECT_GT(Find("normal", "spr_maprect")->sw, Find("normal", "spr_smile_5")->sw);
}

}  // namespace
