// The asset tools refuse bad input loudly, naming the sprite: a missing source, a sprite
// that does not fit its atlas, a name given twice, a name the game needs that is absent.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The status stays -1 when the command could not be started. Otherwise it is the raw wait status
// from pclose, so 0 means a clean exit and other values are not plain exit codes.
struct Result {
    int status = -1;
    std::string output;
};

Result RunCommand(const std::string& command) {
    Result r;
    // Error output is merged into the pipe, because the tests search it for the tools' messages.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen((command + " 2>&1").c_str(), "r"), pclose);
    if (!pipe) return r;
    char buf[512];
    while (size_t n = fread(buf, 1, sizeof buf, pipe.get())) r.output.append(buf, n);
    // Releasing the pointer first keeps its deleter from closing the pipe a second time. The
    // output has been read to its end by now, so the command cannot block on a full pipe.
    r.status = pclose(pipe.release());
    return r;
}

// Each test gets its own folder with a small valid set of art, adds the lines that spoil it, then
// runs the real tools on it.
class AssetToolsTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id and test name keep tests that run in parallel out of each other's
        // folders.
        dir_ = fs::temp_directory_path() /
               ("gleamix_asset_tools_" + std::to_string(::getpid()) + "_" +
                testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_ / "art");
        Write("art/00-style.art",
              "palette plum=#3D2C4E\n"
              "mood 5 color=#D8CFAE\n"
              "atlas board/faces_%q sections=all layer=obj_layer03\n"
              "sprite spr_smile_5 face 88x88 mood=5\n"
              "atlas ui/icons sections=normal\n");
        Write("required.txt", "spr_smile_5 all\nobj_layer03 all\n");
    }
    void TearDown() override { fs::remove_all(dir_); }
    void Write(const std::string& name, const std::string& text) {
        // Appends, so a test's lines come after those from SetUp, behind the "ui/icons" atlas
        // line. The temporary stream closes at the end of the statement, before a tool reads the
        // file.
        std::ofstream(dir_ / name, std::ios::app) << text;
    }
    Result Draw() {
        return RunCommand(std::string(GLEAMIX_ARTGEN) + " " + (dir_ / "art").string() + " " +
                   (dir_ / "render").string());
    }
    // Reads the manifest from the folder Draw writes to, so Draw has to succeed first.
    Result Pack() {
        return RunCommand(std::string(GLEAMIX_ATLAS) + " pack " + (dir_ / "render/manifest.txt").string() +
                   " " + (dir_ / "stage").string() + " " + (dir_ / "required.txt").string());
    }
    fs::path dir_;
};

TEST_F(AssetToolsTest, SmallValidSetDrawsAndPacks) {
    ASSERT_EQ(Draw().status, 0);
    Result packed = Pack();
    ASSERT_EQ(packed.status, 0) << packed.output;
    std::ifstream list(dir_ / "stage/xdesc/spritelist.zcd");
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string text((std::istreambuf_iterator<char>(list)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[lowres]"), std::string::npos);
    // The %q in the atlas name is replaced by the section: "board/faces_%q" becomes
    // "board/faces_normal".
    EXPECT_NE(text.find("$spr_smile_5: {\"board/faces_normal\", "), std::string::npos);
    EXPECT_TRUE(fs::exists(dir_ / "stage/sprites/board/faces_xhdres.png"));
}

TEST_F(AssetToolsTest, MissingSourceNamesTheSprite) {
    // The source file is needed for drawing, so the failure is expected from Draw and Pack is not
    // run.
    Write("art/00-style.art", "sprite gui_g-mus01 icon 40x40 svg=icons/missing.svg\n");
    Result r = Draw();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("gui_g-mus01"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("missing source"), std::string::npos) << r.output;
}

TEST_F(AssetToolsTest, DuplicateNameIsRefused) {
    Write("art/00-style.art", "sprite spr_smile_5 face 88x88 mood=5\n");
    Result r = Draw();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("\"spr_smile_5\" is defined twice"), std::string::npos) << r.output;
}

TEST_F(AssetToolsTest, SpriteThatDoesNotFitItsAtlasIsNamed) {
    Write("art/00-style.art",
          "atlas ui/tiny sections=normal max=64\nsprite gui_u-backw panel 400x300\n");
    // Drawing has to succeed: the 400 by 300 panel is valid in itself and only fails against the
    // 64-pixel limit when packed.
    ASSERT_EQ(Draw().status, 0);
    Result r = Pack();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("\"gui_u-backw\""), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("does not fit"), std::string::npos) << r.output;
}

TEST_F(AssetToolsTest, AbsentRequiredNameFailsTheBuild) {
    // Two names are absent and both are expected in the output, so the packer may not stop at the
    // first.
    Write("required.txt", "gui_g-glogo\nspr_star_1x all\n");
    ASSERT_EQ(Draw().status, 0);
    Result r = Pack();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("\"gui_g-glogo\" is not in the sprite list"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("\"spr_star_1x\""), std::string::npos) << r.output;
}

TEST_F(AssetToolsTest, BoardNameMissingFromAQualityIsNamed) {
    // The sprite is drawn for "normal" only but required in all sections, so it is known and still
    // incomplete. That gives a different message from a name that is absent altogether.
    Write("art/00-style.art", "atlas board/extra sections=normal\nsprite spr_chain_m halo 116x116\n");
    Write("required.txt", "spr_chain_m all\n");
    ASSERT_EQ(Draw().status, 0);
    Result r = Pack();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("\"spr_chain_m\" is missing from section lowres"), std::string::npos)
        << r.output;
}

TEST_F(AssetToolsTest, UnknownRecipeAndBadValuesNameTheSprite) {
    Write("art/00-style.art",
          "sprite gui_x-one sparkles 10x10\nsprite gui_x-two panel 10x10 color=@nosuch\n");
    // Both bad sprites have to be named in one run, so drawing must go on past the first error.
    Result r = Draw();
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.output.find("\"gui_x-one\": unknown recipe"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("\"gui_x-two\": unknown palette colour @nosuch"), std::string::npos)
        << r.output;
}

}  // namespace
