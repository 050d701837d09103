/*
 * Writes small sprite lists into a temporary directory, loads them and checks what lookups by name
 * and quality return. The list, the chosen quality and the resource directory are global state, so
 * the fixture resets them around each test. Most tests go through Load, which also hands back the
 * printed log, and then compare descriptors or warnings. Image files exist only where a test
 * creates them, which is why many expected paths end in a bare dot.
 */
#include "data/sprite_list.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "data/zpk_container.h"
#include "support/temp_dir.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// dir_ is constructed before SetUp and destroyed after TearDown, so it outlives every use of the
// relative "assets/" paths.
class SpriteListTest : public testing::Test {
protected:
    void SetUp() override {
        ZPK_ResetForTests();
        SetResourceDirectory("assets/");
        SPR_FreeList();
    }
    // The quality has to be put back because one test leaves it at the unknown value 3, and a
    // lookup with quality 0 would then return null.
    void TearDown() override {
        SPR_FreeList();
        SPR_SetQuality(SPRQ_NORMAL);
        ZPK_ResetForTests();
    }
    // Writes the list and loads it, returning the load's log.
    std::string Load(const std::string& text) {
        // The check between starting and reading the capture is an EXPECT, which does not leave
        // the function, so the capture is ended even when the load fails.
        WriteFile("assets/xdesc/spritelist.zcd", text);
        CaptureStdout();
        EXPECT_EQ(SPR_LoadList(), 1);
        return GetCapturedStdout();
    }
    // The file name and rectangle x of a sprite at a quality.
    std::string At(const char* name, uint8_t quality) {
        // A null descriptor becomes "none" and shows as a plain mismatch. The x is cut to an
        // integer, so only whole values tell entries apart.
        const SpriteDescriptor* d = SPR_GetSprite(name, quality);
        if (!d) return "none";
        return std::string(d->path) + "@" + std::to_string(int(d->x));
    }
    ScopedWorkingDir dir_;
};

}  // namespace

TEST_F(SpriteListTest, QualityFallbacks) {
    // Each entry has its own x from 1 to 8, so the result shows which entry answered. Names differ
    // in case on purpose: N_L, n_l and the lookup N_l are one sprite.
    Load(
        "[normal]$n_only:{\"n\",1,0,1,1}$n_x:{\"n\",2,0,1,1}$N_L:{\"n\",3,0,1,1}"
        "[lowres]$n_l:{\"l\",4,0,1,1}$l_only:{\"l\",5,0,1,1}"
        "[shires]$s_only:{\"s\",6,0,1,1}"
        "[xhdres]$n_x:{\"x\",7,0,1,1}$x_only:{\"x\",8,0,1,1}");
    struct Case {
        const char* name;
        const char* lowres;
        const char* normal;
        const char* shires;
        const char* xhdres;
    } cases[] = {
        {"n_only", "sprites/n.@1", "sprites/n.@1", "sprites/n.@1", "sprites/n.@1"},
        {"n_x", "sprites/n.@2", "sprites/n.@2", "sprites/n.@2", "sprites/x.@7"},
        {"N_l", "sprites/l.@4", "sprites/n.@3", "sprites/n.@3", "sprites/n.@3"},
        {"l_only", "sprites/l.@5", "sprites/l.@5", "sprites/l.@5", "sprites/l.@5"},
        {"s_only", "sprites/s.@6", "sprites/s.@6", "sprites/s.@6", "sprites/s.@6"},
        {"X_ONLY", "sprites/x.@8", "sprites/x.@8", "sprites/x.@8", "sprites/x.@8"},
    };
    // A sprite missing at the asked quality comes from another one. For n_x, high resolution takes
    // the normal entry (2) and not the larger one (7), while x_only is found only in the largest
    // section and serves all four.
    for (const Case& c : cases) {
        EXPECT_EQ(At(c.name, SPRQ_LOWRES), c.lowres) << c.name;
        EXPECT_EQ(At(c.name, SPRQ_NORMAL), c.normal) << c.name;
        EXPECT_EQ(At(c.name, SPRQ_SHIRES), c.shires) << c.name;
        EXPECT_EQ(At(c.name, SPRQ_XHDRES), c.xhdres) << c.name;
    }
    // Eight entries make six names, since n_x and n_l each appear in two sections.
    EXPECT_EQ(SPR_Count(), 6u);
}

TEST_F(SpriteListTest, ValueFormsAndRefusals) {
    const std::string log = Load(
        "[normal]$whole:\"w\"$px:{\"p\",1,2,30,40}$rot:{\"r\",1,2,30,40,true,5,6,70,80}"
        "$frac:{\"f\",0.5,0.25,0.5,0.5,false}"
        "$mixed:{\"m\",1,2,0.5,0.5}$notbool:{\"b\",1,2,3,4,5}$count:{\"c\",1,2,3}"
        "$nofile:{1,2,3,4,5}$num:7");
    // Only the end of the log is compared, so lines printed earlier in the load do not matter. The
    // five refused forms mix pixels with fractions, give a number for the flag, give too few
    // values, start without a file name, or are a lone number.
    EXPECT_THAT(
        log,
        testing::EndsWith(
            "zorvane: Warning: Unknown value format of key: \"mixed\" in \"spritelist.zcd\"\n"
            "zorvane: Warning: Unknown value format of key: \"notbool\" in \"spritelist.zcd\"\n"
            "zorvane: Warning: Unknown value format of key: \"count\" in \"spritelist.zcd\"\n"
            "zorvane: Warning: Unknown value format of key: \"nofile\" in \"spritelist.zcd\"\n"
            "zorvane: Warning: Unknown value format of key: \"num\" in \"spritelist.zcd\"\n"));
    const SpriteDescriptor* d = SPR_GetSprite("whole", 0);
    EXPECT_EQ(d->pixelUnits, 0);
    EXPECT_FLOAT_EQ(d->width, 1.0f);
    // With no source size given, the rectangle's own 30 by 40 is used and the offsets are 0.
    d = SPR_GetSprite("px", 0);
    EXPECT_EQ(d->pixelUnits, 1);
    EXPECT_FLOAT_EQ(d->sourceWidth, 30);
    EXPECT_FLOAT_EQ(d->sourceHeight, 40);
    EXPECT_FLOAT_EQ(d->offsetX, 0);
    d = SPR_GetSprite("rot", 0);
    EXPECT_EQ(d->rotated, 1);
    EXPECT_FLOAT_EQ(d->offsetX, 6);  // exchanged for a rotated image
    EXPECT_FLOAT_EQ(d->offsetY, 5);
    // Only the offsets are exchanged; the source width stays the first of its pair, 70.
    EXPECT_FLOAT_EQ(d->sourceWidth, 70);
    d = SPR_GetSprite("frac", 0);
    EXPECT_EQ(d->pixelUnits, 0);
    EXPECT_FLOAT_EQ(d->x, 0.5f);
    EXPECT_EQ(SPR_Count(), 4u);
}

TEST_F(SpriteListTest, ImageExtensionProbing) {
    // The list is loaded before the images exist, yet they are found, so the extension is settled
    // at lookup. With both files present png wins over jpg; with neither the path keeps its dot.
    Load("[normal]$a:\"img_a\"$b:\"img_b\"$c:\"img_c\"");
    WriteFile("assets/sprites/img_a.jpg", "x");
    WriteFile("assets/sprites/img_b.jpg", "x");
    WriteFile("assets/sprites/img_b.png", "x");
    EXPECT_STREQ(SPR_GetSprite("a", 0)->path, "sprites/img_a.jpg");
    EXPECT_STREQ(SPR_GetSprite("b", 0)->path, "sprites/img_b.png");
    EXPECT_STREQ(SPR_GetSprite("c", 0)->path, "sprites/img_c.");
}

TEST_F(SpriteListTest, QualitiesAndUnknownNames) {
    Load("[normal]$a:\"a\"");
    CaptureStdout();
    SPR_SetQuality(0);
    SPR_SetQuality(SPRQ_XHDRES);
    SPR_SetQuality(3);
    // Quality 0 means the one set last, here the unknown 3, so the lookup gives null and prints
    // the error line expected below.
    EXPECT_EQ(SPR_GetSprite("a", 0), nullptr);
    EXPECT_EQ(GetCapturedStdout(),
              "zorvane: Set sprite quality to SPRQ_NORMAL\n"
              "zorvane: Set sprite quality to SPRQ_XHDRES\n"
              "zorvane: Set sprite quality to SPRQ_UNKNOWN\n"
              "zorvane: Error: Unknown sprite quality.\n");
    // An explicit quality works although the set one is still unknown. A name that is not listed
    // gets a descriptor with a path built from the lowercased name, not null.
    const SpriteDescriptor* d = SPR_GetSprite("Missing", SPRQ_NORMAL);
    ASSERT_NE(d, nullptr);
    EXPECT_STREQ(d->path, "sprites/missing.");
    EXPECT_EQ(SPR_QualityUp(SPRQ_LOWRES), SPRQ_NORMAL);
    EXPECT_EQ(SPR_QualityUp(SPRQ_XHDRES), SPRQ_XHDRES);
    EXPECT_EQ(SPR_QualityDown(SPRQ_NORMAL), SPRQ_LOWRES);
    EXPECT_EQ(SPR_QualityDown(SPRQ_LOWRES), SPRQ_LOWRES);
}

TEST_F(SpriteListTest, MissingListIsNotRetriedOnEveryLookup) {
    CaptureStdout();
    // No list has been loaded, so the first lookup tries to load it and reports the failure; the
    // second must stay silent.
    const SpriteDescriptor* d = SPR_GetSprite("x", SPRQ_NORMAL);
    const std::string first = GetCapturedStdout();
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(first.empty());  // the loader says why
    CaptureStdout();
    SPR_GetSprite("y", SPRQ_NORMAL);
    EXPECT_EQ(GetCapturedStdout(), "");
    WriteFile("assets/xdesc/spritelist.zcd", "[normal]$y:\"yy\"");
    EXPECT_EQ(SPR_LoadList(), 1);  // an explicit load reads it again
    EXPECT_STREQ(SPR_GetSprite("y", 0)->path, "sprites/yy.");
}
