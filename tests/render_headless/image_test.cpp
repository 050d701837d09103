/*
 * Decodes small PNG and JPEG fixtures, raw pixels and deliberately damaged data with CCImage, and
 * checks size, alpha flags, pixel bytes and logged errors. Table-driven cases cover the good
 * files; the remaining tests cover row order, format detection, refusal of bad input and a save
 * and reload through a temporary PNG. Standard output is captured around calls expected to fail,
 * because that is where CCImage writes its error lines.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "render_headless/render_headless_support.h"
#include "scene/CCImage.h"

using scenegraph::CCImage;
using render_test::Fixture;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

struct DecodeCase {
    const char* file;
    int width, height;
    bool hasAlpha;
    unsigned char r, g, b, a;  // first pixel, premultiplied when hasAlpha
};

// Test names may hold only letters, digits and underscores, so "red6x4.jpg" becomes "red6x4_jpg".
// The cast matters because isalnum is undefined for negative char values.
std::string Name(const testing::TestParamInfo<DecodeCase>& info) {
    std::string n = info.param.file;
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
}

// Its cases run under the prefix Formats/, which is why plain tests can also use the suite name
// ImageDecoding.
class ImageDecoding : public testing::TestWithParam<DecodeCase> {};

}  // namespace

TEST_P(ImageDecoding, GivesSizeAlphaAndPixels) {
    const DecodeCase& c = GetParam();
    std::vector<uint8_t> bytes = Fixture(c.file);
    ASSERT_FALSE(bytes.empty()) << c.file;
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(bytes.data(), int(bytes.size())));
    EXPECT_EQ(image.getWidth(), c.width);
    EXPECT_EQ(image.getHeight(), c.height);
    EXPECT_EQ(image.hasAlpha(), c.hasAlpha);
    // Pixels with alpha come out premultiplied, and opaque images do not carry the flag.
    EXPECT_EQ(image.isPremultipliedAlpha(), c.hasAlpha);
    // Four bytes per pixel whatever the source format, grey and palette images included: 6 x 4
    // gives 96 bytes.
    ASSERT_EQ(image.getDataLen(), c.width * c.height * 4);
    const unsigned char* p = image.getData();
    // A tolerance of 2 allows for JPEG loss and for rounding when colours are multiplied by alpha.
    EXPECT_NEAR(p[0], c.r, 2);
    EXPECT_NEAR(p[1], c.g, 2);
    EXPECT_NEAR(p[2], c.b, 2);
    EXPECT_NEAR(p[3], c.a, 2);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, ImageDecoding,
    testing::Values(DecodeCase{"red6x4.jpg", 6, 4, false, 254, 0, 0, 255},
                    DecodeCase{"gray4x4.jpg", 4, 4, false, 128, 128, 128, 255},
                    // 50% blue premultiplied: 255 * 128 / 255
                    DecodeCase{"blue_half5x3.png", 5, 3, true, 0, 0, 128, 128},
                    DecodeCase{"green_pal4x2.png", 4, 2, false, 0, 255, 0, 255},
                    DecodeCase{"gray3x3.png", 3, 3, false, 128, 128, 128, 255},
                    DecodeCase{"graya3x2.png", 3, 2, true, 128, 128, 128, 128},
                    DecodeCase{"redblue64x32.png", 64, 32, false, 255, 0, 0, 255}),
    Name);

TEST(ImageDecoding, RowsRunTopToBottomAndColumnsLeftToRight) {
    // redblue64x32: red square on the left half, blue on the right.
    std::vector<uint8_t> bytes = Fixture("redblue64x32.png");
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(bytes.data(), int(bytes.size())));
    // Pixel 2047 of 2048, at byte 8188. It must be blue, while the table above expects the first
    // pixel of the same file to be red.
    const unsigned char* last = image.getData() + (32 * 64 - 1) * 4;  // bottom-right pixel
    EXPECT_EQ(last[0], 0);
    EXPECT_EQ(last[2], 255);
}

TEST(ImageDetection, BySignature) {
    const unsigned char png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const unsigned char jpg[3] = {0xFF, 0xD8, 0xFF};
    const unsigned char other[8] = {'G', 'I', 'F', '8', '9', 'a', 0, 0};
    EXPECT_EQ(CCImage::detectFormat(png, 8), CCImage::kFmtPng);
    // The length argument decides, not the array behind it: a PNG needs its full 8-byte signature,
    // while two bytes are enough for a JPEG.
    EXPECT_EQ(CCImage::detectFormat(png, 7), CCImage::kFmtUnKnown);
    EXPECT_EQ(CCImage::detectFormat(jpg, 2), CCImage::kFmtJpg);
    EXPECT_EQ(CCImage::detectFormat(jpg, 1), CCImage::kFmtUnKnown);
    EXPECT_EQ(CCImage::detectFormat(other, 8), CCImage::kFmtUnKnown);
    EXPECT_EQ(CCImage::detectFormat(nullptr, 8), CCImage::kFmtUnKnown);
}

// Bad bytes never crash: each gives an empty image and one error line.
TEST(ImageDecoding, BadInputGivesEmptyImageAndLogLine) {
    std::vector<uint8_t> png = Fixture("redblue64x32.png");
    std::vector<uint8_t> jpg = Fixture("red6x4.jpg");
    // Guards the offsets used below: with a shorter file the iterator arithmetic would leave the
    // vector and size() - 12 could wrap around.
    ASSERT_GT(png.size(), 60u);
    ASSERT_GT(jpg.size(), 60u);
    std::vector<uint8_t> corruptPng = png;
    // Leaves the signature and the header chunk, which end at byte 33, and the closing 12-byte
    // chunk intact, so the failure comes from the data between them.
    for (size_t i = 40; i < corruptPng.size() - 12; ++i) corruptPng[i] ^= 0x5A;
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        const char* logged;
    } cases[] = {
        {"not an image",
         {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'},
         "zorvane: Error: image data is neither PNG nor JPEG"},
        {"png signature only", std::vector<uint8_t>(png.begin(), png.begin() + 8),
         "zorvane: Error: PNG decoding failed"},
        {"png cut in the header", std::vector<uint8_t>(png.begin(), png.begin() + 20),
         "zorvane: Error: PNG decoding failed"},
        {"png cut in the data", std::vector<uint8_t>(png.begin(), png.end() - 30),
         "zorvane: Error: PNG decoding failed"},
        {"png data scrambled", corruptPng, "zorvane: Error: PNG decoding failed"},
        {"jpeg marker only", {0xFF, 0xD8}, "zorvane: Error: JPEG decoding failed"},
        {"jpeg cut", std::vector<uint8_t>(jpg.begin(), jpg.begin() + jpg.size() / 2),
         "zorvane: Error: JPEG decoding failed"},
    };
    // The expected message shows which stage refused the input: unknown bytes fail at detection,
    // while a bare PNG or JPEG signature gets as far as its decoder.
    for (const Case& c : cases) {
        CCImage image;
        CaptureStdout();
        bool ok = image.initWithImageData(c.bytes.data(), int(c.bytes.size()));
        // Capture ends before the checks, so that their failure messages still reach the console.
        std::string log = GetCapturedStdout();
        EXPECT_FALSE(ok) << c.what;
        EXPECT_EQ(image.getData(), nullptr) << c.what;
        EXPECT_EQ(image.getWidth(), 0) << c.what;
        EXPECT_NE(log.find(c.logged), std::string::npos) << c.what << ": " << log;
    }
}

TEST(ImageDecoding, EmptyOrNullDataRefused) {
    CCImage image;
    CaptureStdout();
    EXPECT_FALSE(image.initWithImageData(nullptr, 10));
    EXPECT_FALSE(image.initWithImageData("x", 0));
    // A negative length must be refused before it can turn into a huge unsigned size.
    EXPECT_FALSE(image.initWithImageData("x", -5));
    // The text is dropped, but the call is needed to end the capture; only one may be active at a
    // time.
    GetCapturedStdout();
}

TEST(ImageRawData, ChecksSizeAgainstLength) {
    // 2 x 3 pixels of 4 bytes are 24 bytes, whereas the 3 x 3 claimed further down would need 36.
    std::vector<uint8_t> rgba(2 * 3 * 4, 7);
    CCImage image;
    EXPECT_TRUE(image.initWithImageData(rgba.data(), int(rgba.size()), CCImage::kFmtRawData, 2, 3));
    EXPECT_EQ(image.getWidth(), 2);
    CaptureStdout();
    EXPECT_FALSE(
        image.initWithImageData(rgba.data(), int(rgba.size()), CCImage::kFmtRawData, 3, 3));
    GetCapturedStdout();
    // A failed load also discards the picture that the same object held before.
    EXPECT_EQ(image.getData(), nullptr);
}

TEST(ImageSave, PngRoundTripKeepsPixels) {
    // Four opaque pixels, so multiplying by alpha changes nothing and the bytes can be compared
    // exactly.
    std::vector<uint8_t> rgba = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 10, 20, 30, 255};
    CCImage image;
    ASSERT_TRUE(image.initWithImageData(rgba.data(), int(rgba.size()), CCImage::kFmtRawData, 2, 2));
    std::string path = std::string(GLEAMIX_BUILD_DIR) + "/render_roundtrip.png";
    ASSERT_TRUE(image.saveToPNG(path.c_str()));
    FILE* f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    std::vector<uint8_t> bytes(4096);
    // Shrinks the buffer to the bytes really read; 4096 is ample for a 2 x 2 PNG.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    std::remove(path.c_str());
    CCImage back;
    ASSERT_TRUE(back.initWithImageData(bytes.data(), int(bytes.size())));
    // Must stop the test on failure, as the comparison below reads 16 bytes from the decoded data.
    ASSERT_EQ(back.getDataLen(), 16);
    EXPECT_TRUE(std::equal(rgba.begin(), rgba.end(), back.getData()));
}
