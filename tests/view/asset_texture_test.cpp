/*
 * Asks for the same unusable picture over and over and counts the error lines this leaves on
 * standard output. Three pictures are tried, one cut short after its PNG signature, one that is
 * plain text and one never written, all under a temporary working directory.
 */
#include "view/asset_texture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "data/zpk_container.h"
#include "scene/CCTextureCache.h"
#include "support/temp_dir.h"

using testing::HasSubstr;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

int Occurrences(const std::string& text, const std::string& part) {
    int n = 0;
    // The search resumes one character after the last match, so overlapping matches count too:
    // "aa" is found twice in "aaa". An empty part would match at each position, so callers must
    // skip it.
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

}  // namespace

// A picture that cannot be had is named once, however many sprites ask for it: a sheet
// cut into many frames is neither read nor decoded again for each.
TEST(AssetTexture, APictureThatCannotBeHadIsNamedOnce) {
    ScopedWorkingDir dir;
    ZPK_ResetForTests();
    SetResourceDirectory("assets/");
    WriteFile("assets/sprites/board/cut_sheet.png", std::string("\x89PNG\r\n\x1a\n", 8) + "short");
    // The expected message quotes this text's length, 17 bytes, so the two change together.
    WriteFile("assets/sprites/board/noise.png", "no picture at all");
    struct Case {
        const char* name;
        const char* lines[2];  // the decoder's reason, then the line naming the picture
    };
    const Case cases[] = {
        {"sprites/board/cut_sheet.png",
         {"zorvane: Error: PNG decoding failed: data truncated or with a chunk past its end\n",
          "zorvane: Error: Picture \"sprites/board/cut_sheet.png\" could not be decoded; what "
          "shows it stays empty\n"}},
        {"sprites/board/noise.png",
         {"zorvane: Error: image data is neither PNG nor JPEG (17 bytes)\n",
          "zorvane: Error: Picture \"sprites/board/noise.png\" could not be decoded; what shows "
          "it stays empty\n"}},
        {"sprites/board/absent.png",
         {"",
          "zorvane: Error: Picture \"sprites/board/absent.png\" is missing; what shows it "
          "stays empty\n"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CaptureStdout();
        // All 30 requests share one capture, so a line repeated by a later request raises its
        // count above 1.
        for (int frame = 0; frame < 30; ++frame) EXPECT_EQ(LoadAssetTexture(c.name), nullptr);
        const std::string log = GetCapturedStdout();
        for (const char* line : c.lines) {
            if (*line) EXPECT_EQ(Occurrences(log, line), 1) << log;
        }
        // The total also catches errors worded differently: two lines where a decoder gives its
        // reason, one for the absent file.
        EXPECT_EQ(Occurrences(log, "zorvane: Error:"), *c.lines[0] ? 2 : 1) << log;
    }
    scenegraph::CCTextureCache::purgeSharedTextureCache();
    ZPK_ResetForTests();
}
