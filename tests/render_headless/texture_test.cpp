/*
 * Checks textures in a process without a GL context, and the shared cache that hands them out. A
 * texture takes its pixels from a decoded image or from raw bytes and holds them for a later
 * upload, along with its filter and wrap settings. The cache keeps one texture per key, resolving
 * file paths first, and can drop those nobody else holds. Because the cache is shared by the whole
 * process, its fixture purges it after each case.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "data/zpk_container.h"
#include "render_headless/render_headless_support.h"
#include "scene/CCImage.h"
#include "scene/CCTexture2D.h"
#include "scene/CCTextureCache.h"

using namespace scenegraph;
using render_test::Fixture;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

TEST(Texture, HeadlessKeepsPixelsAndSizeUntilUploaded) {
    std::vector<uint8_t> bytes = Fixture("blue_half5x3.png");
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(bytes.data(), int(bytes.size())));
    CCTexture2D* texture = new CCTexture2D();
    ASSERT_TRUE(texture->initWithImage(&image));
    // The size is the picture's own, not rounded up to a power of two. At four bytes per pixel
    // that makes 5 * 3 * 4 = 60 bytes waiting.
    EXPECT_EQ(texture->getPixelsWide(), 5u);
    EXPECT_EQ(texture->getPixelsHigh(), 3u);
    EXPECT_FLOAT_EQ(texture->getContentSize().width, 5.f);
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->pendingPixels().size(), 5u * 3u * 4u);
    // No GL context here: nothing to bind yet, the pixels stay.
    EXPECT_EQ(texture->getName(), 0u);
    EXPECT_FALSE(texture->isUploaded());
    // Measured again after getName(), to show that asking for the name does not drop the pixels.
    EXPECT_EQ(texture->pendingPixels().size(), 5u * 3u * 4u);
    texture->release();
}

TEST(Texture, EmptyImageGivesEmptyTexture) {
    CCImage image;
    CCTexture2D texture;
    CaptureStdout();
    // Both an image with nothing decoded and a null image are refused, and the texture stays empty
    // with name 0.
    EXPECT_FALSE(texture.initWithImage(&image));
    EXPECT_FALSE(texture.initWithImage(nullptr));
    EXPECT_NE(GetCapturedStdout().find("zorvane: Error: texture from an empty image"),
              std::string::npos);
    EXPECT_TRUE(texture.isEmpty());
    EXPECT_EQ(texture.getName(), 0u);
}

TEST(Texture, ParametersAreKeptAndMipmapFiltersFallBackToLinear) {
    CCTexture2D texture;
    const unsigned char pixel[4] = {1, 2, 3, 4};
    ASSERT_TRUE(texture.initWithData(pixel, 1, 1, false));
    // The fields are the minifying filter, the magnifying filter, then wrapping in s and t.
    ccTexParams params{0x2600 /*NEAREST*/, 0x2601 /*LINEAR*/, 0x2901 /*REPEAT*/, 0x812F};
    texture.setTexParameters(&params);
    EXPECT_EQ(texture.getTexParameters().minFilter, 0x2600u);
    EXPECT_EQ(texture.getTexParameters().wrapS, 0x2901u);
    // GL cannot sample properly through a mipmap filter when the mipmap levels are incomplete, so
    // the minifying filter is stored as plain LINEAR.
    ccTexParams mipmapped{0x2703 /*LINEAR_MIPMAP_LINEAR*/, 0x2601, 0x2901, 0x2901};
    texture.setTexParameters(&mipmapped);
    EXPECT_EQ(texture.getTexParameters().minFilter, 0x2601u);
    texture.setAliasTexParameters();
    // Both parameter sets above asked for LINEAR magnification, so NEAREST here can only come from
    // setAliasTexParameters().
    EXPECT_EQ(texture.getTexParameters().magFilter, 0x2600u);
}

class TextureCacheTest : public testing::Test {
protected:
    void SetUp() override {
        ZPK_ResetForTests();
        std::vector<uint8_t> bytes = Fixture("redblue64x32.png");
        FILE* f = std::fopen(kFile, "wb");
        ASSERT_NE(f, nullptr);
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    // Purging drops the cached textures, so the next case cannot be handed one from a file that is
    // gone.
    void TearDown() override {
        CCTextureCache::purgeSharedTextureCache();
        std::remove(kFile);
    }
    // One file per test process: CTest runs the cases of this suite side by side, and one
    // case's clean-up must not take another's fixture away.
    const std::string fileName_ = "render_cache_fixture_" + std::to_string(getpid()) + ".png";
    // Points into fileName_, so it must be declared after it: members are initialised in
    // declaration order. The string is const, so the pointer stays valid as long as the fixture
    // object.
    const char* const kFile = fileName_.c_str();
};

TEST_F(TextureCacheTest, OneTexturePerResolvedPath) {
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    CCTexture2D* a = cache->addImage(kFile);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->getPixelsWide(), 64u);
    // A different spelling of the same path resolves to the same key, so the file gives no second
    // texture.
    EXPECT_EQ(cache->addImage((std::string("./") + kFile).c_str()), a);
    EXPECT_EQ(cache->textureForKey(ResolvePath(kFile).c_str()), a);
    EXPECT_EQ(cache->count(), 1u);
    // Removal and lookup accept the unresolved name as well. The test holds no reference of its
    // own, so the texture pointer must not be used after this.
    cache->removeTextureForKey(kFile);
    EXPECT_EQ(cache->textureForKey(kFile), nullptr);
}

TEST_F(TextureCacheTest, UIImageUnderKeyAndUnusedRemoval) {
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    std::vector<uint8_t> bytes = Fixture("red6x4.jpg");
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(bytes.data(), int(bytes.size())));
    CCTexture2D* t = cache->addUIImage(&image, "images/red");
    ASSERT_NE(t, nullptr);
    // The key is looked up before the image is examined, which is why a null image still returns
    // the stored texture.
    EXPECT_EQ(cache->addUIImage(nullptr, "images/red"), t);  // the key already has one
    EXPECT_EQ(cache->textureForKey("images/red"), t);
    // This extra reference is what makes the texture count as used. Once it is released, the
    // second removal drops the texture and the pointer must not be used again.
    t->retain();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("images/red"), t);  // still held by us
    t->release();
    cache->removeUnusedTextures();
    EXPECT_EQ(cache->textureForKey("images/red"), nullptr);
}

TEST_F(TextureCacheTest, UnreadableOrUndecodableFileGivesNull) {
    CCTextureCache* cache = CCTextureCache::sharedTextureCache();
    FILE* f = std::fopen("render_cache_garbage.png", "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture at all", f);
    std::fclose(f);
    CaptureStdout();
    // One file exists but does not decode, the other does not exist; both give null.
    EXPECT_EQ(cache->addImage("render_cache_garbage.png"), nullptr);
    EXPECT_EQ(cache->addImage("render_cache_missing.png"), nullptr);
    std::string log = GetCapturedStdout();
    // TearDown() removes only the fixture's own file, so this one is cleaned up here.
    std::remove("render_cache_garbage.png");
    EXPECT_NE(log.find("cannot make a texture of \"render_cache_garbage.png\""), std::string::npos)
        << log;
    // A failed load leaves no entry behind, not even a null one under the key.
    EXPECT_EQ(cache->count(), 0u);
}
