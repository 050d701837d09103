/*
 * Checks checksums, lexical path joining and the asset container by writing real files and reading
 * them back through the ZPK calls. Container tests pack sources into assets.zpk, open it, then
 * compare the returned bytes and the exact text printed to stdout. The opened container outlives a
 * single call, so the fixture resets it around each test. Tests that damage a container edit its
 * bytes directly, relying on a 14-byte header followed by 16-byte entries.
 */
#include "data/zpk_container.h"

#include <gtest/gtest.h>

#include <memory>

#include "data/crc32.h"
#include "data/zpk_format.h"
#include "support/temp_dir.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Folds three outcomes into one comparable string: the bytes, a null with the length left alone,
// or a null with the length overwritten. The marker 0xDEADBEEF reveals whether a failed read wrote
// to the length. The caller owns the returned array, freed here with delete[].
std::string Read(const char* name, int fromAssets = 1) {
    uint32_t length = 0xDEADBEEF;
    std::unique_ptr<uint8_t[]> bytes(ZPK_ReadAsset(name, &length, fromAssets));
    if (!bytes) return length == 0xDEADBEEF ? "<null, length untouched>" : "<null>";
    return std::string(reinterpret_cast<char*>(bytes.get()), length);
}

ZpkSource Source(const std::string& name, const std::string& bytes, uint32_t inverted = 0) {
    return ZpkSource{name, std::vector<uint8_t>(bytes.begin(), bytes.end()), inverted};
}

// A failed ASSERT_TRUE returns from this helper only; the calling test is marked failed but
// carries on, so its later failures may be a consequence.
void Pack(const std::vector<ZpkSource>& assets, const char* path = "assets.zpk") {
    std::string reason;
    ASSERT_TRUE(ZpkWriteContainer(path, assets, &reason)) << reason;
}

// GoogleTest allows one stdout capture at a time, so a test must not call this while its own
// capture is active.
int OpenQuietly() {
    CaptureStdout();
    int ok = ZPK_Open();
    GetCapturedStdout();
    return ok;
}

class ContainerTest : public testing::Test {
protected:
    void SetUp() override { ZPK_ResetForTests(); }
    void TearDown() override { ZPK_ResetForTests(); }
    ScopedWorkingDir dir_;
};

}  // namespace

TEST(Crc32, PublishedCheckValue) {
    EXPECT_EQ(Crc32("123456789", 9), 0xCBF43926u);
    EXPECT_EQ(Crc32("", 0), 0u);
    // Feeding 4 and then 5 bytes has to match the one-shot result. The finishing step is applied
    // once, after the last piece.
    uint32_t running = Crc32Update(kCrc32Start, "1234", 4);
    EXPECT_EQ(Crc32Finish(Crc32Update(running, "56789", 5)), 0xCBF43926u);
}

// The rules work on the text alone, without looking at the disk. For "a/b" plus "../../../c", two
// ".." cancel b and a, and the third has nothing left to cancel, so the result is "../c". Under a
// root such as "/" or "C:" the surplus ".." is dropped instead.
TEST(JoinAssetPath, NormalisesLexically) {
    struct Case {
        const char* base;
        const char* name;
        const char* expected;
    } cases[] = {
        {"assets/", "a/./b/../c.png", "assets/a/c.png"},
        {".\\", "../x", "../x"},
        {"", "xdesc/../config.zcd", "config.zcd"},
        {"assets", "fonts\\\\osd.fnt", "assets/fonts/osd.fnt"},
        {"./", "../../x", "../../x"},  // a ".." never cancels another ".."
        {"a/b", "../../../c", "../c"},
        {"assets/", "/abs/./dir/../f", "assets/abs/f"},  // a name cannot escape its base
        {"", "/abs/./dir/../f", "/abs/f"},
        {"/", "../x", "/x"},
        {"C:", "..\\d", "C:/d"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        char out[kAssetPathMax];
        EXPECT_STREQ(JoinAssetPath(c.base, c.name, out), c.expected) << c.base << " + " << c.name;
    }
    char out[kAssetPathMax];
    EXPECT_STREQ(JoinAssetPath("assets/", std::string(300, 'x').c_str(), out), "");
}

TEST_F(ContainerTest, HeaderOnlyContainerOpensWithZeroEntries) {
    Pack({});
    EXPECT_EQ(ReadFileText("assets.zpk").size(), 14u);
    CaptureStdout();
    EXPECT_EQ(ZPK_Open(), 1);
    EXPECT_EQ(GetCapturedStdout(),
              "zorvane: Loaded container: \"assets.zpk\" (entries: 0) HDD support: allowed\n");
}

TEST_F(ContainerTest, ReadsAssetsAndUndoesInvertedBytes) {
    Pack({Source("a.txt", "hello"), Source("b.bin", "world", 5), Source("c.bin", "xyz", 2),
          Source("weird", "ab", 9), Source("empty", "")});
    ASSERT_EQ(OpenQuietly(), 1);
    EXPECT_EQ(Read("a.txt"), "hello");
    // On disk 'w' (0x77) is held as 0x88, so this holds only if reading flips the bytes back.
    EXPECT_EQ(Read("b.bin"), "world");
    EXPECT_EQ(Read("c.bin"), "xyz");
    EXPECT_EQ(Read("weird"), "ab");  // an inverted count past the length stops at the length
    // An empty asset is a non-null buffer of length 0, which keeps it distinct from a missing one.
    EXPECT_EQ(Read("empty"), "");
    EXPECT_EQ(Read("missing"), "<null, length untouched>");
    // Names are exact: case and separators matter.
    EXPECT_EQ(Read("A.txt"), "<null, length untouched>");
    EXPECT_EQ(ZPK_AssetExists("a.txt", 1), 1);
    EXPECT_EQ(ZPK_AssetExists("./a.txt", 1), 0);
    // Stored bytes really are complemented on disk.
    EXPECT_NE(ReadFileText("assets.zpk").find(std::string("\x88\x90\x8D\x93\x9B", 5)),
              std::string::npos);
}

TEST_F(ContainerTest, SameNameChecksumFirstEntryWins) {
    // Two entries with one name CRC can only come from another writer: patch one by hand.
    Pack({Source("first", "1"), Source("second", "2")});
    std::string bytes = ReadFileText("assets.zpk");
    const uint32_t crc = Crc32("first", 5);
    for (int i = 0; i < 4; ++i) bytes[14 + 16 + i] = char(crc >> (8 * i));
    // The table checksum at bytes 4-7 covers byte 8 to the end of the table: 6 header bytes plus
    // two 16-byte entries, 38 in all. Without this update the patched file would be refused at
    // opening.
    const uint32_t tableCrc = Crc32(bytes.data() + 8, 6 + 32);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = char(tableCrc >> (8 * i));
    WriteFile("assets.zpk", bytes);
    ASSERT_EQ(OpenQuietly(), 1);
    EXPECT_EQ(Read("first"), "1");
}

// The rows that still open show what opening does not verify: bytes 0-3 and the asset data. A
// changed count, size or table entry, or a file of another length, is refused.
TEST_F(ContainerTest, TamperingIsDetectedWhereItMatters) {
    Pack({Source("a.txt", "hello"), Source("b.txt", "there")});
    const std::string good = ReadFileText("assets.zpk");
    struct Case {
        const char* what;
        size_t offset;  // byte to flip; SIZE_MAX: see resize
        long resize;    // bytes to add or remove at the end
        bool opens;
    } cases[] = {
        {"header bytes 0-3", 1, 0, true},
        {"entry count", 8, 0, false},
        {"file size", 11, 0, false},
        {"entry table", 14 + 5, 0, false},
        {"second entry length", 14 + 16 + 8, 0, false},
        {"payload", good.size() - 1, 0, true},
        {"one byte longer", SIZE_MAX, 1, false},
        {"one byte shorter", SIZE_MAX, -1, false},
        {"cut inside the table", SIZE_MAX, -long(good.size() - 20), false},
        {"cut inside the header", SIZE_MAX, -long(good.size() - 10), false},
    };
    for (const Case& c : cases) {
        std::string bytes = good;
        if (c.offset != SIZE_MAX) bytes[c.offset] ^= 0x40;
        if (c.resize > 0) bytes += std::string(size_t(c.resize), '\0');
        // The two large cuts leave exactly 20 and 10 bytes: the header with 6 bytes of the first
        // entry, and a partial header.
        if (c.resize < 0) bytes.resize(bytes.size() - size_t(-c.resize));
        WriteFile("assets.zpk", bytes);
        CaptureStdout();
        EXPECT_EQ(ZPK_Open(), c.opens ? 1 : 0) << c.what;
        const std::string log = GetCapturedStdout();
        // Some refused rows follow one that opened, so these checks also show that a failed open
        // drops the container loaded before it.
        if (!c.opens) {
            EXPECT_EQ(log, "ERROR: Bad format assets.zpk file\n") << c.what;
            // Nothing reaches the closed container afterwards.
            EXPECT_EQ(Read("a.txt"), "<null, length untouched>") << c.what;
            EXPECT_EQ(ZPK_AssetExists("a.txt", 1), 0) << c.what;
        }
    }
}

TEST_F(ContainerTest, EntryPointingPastTheEndIsRefused) {
    Pack({Source("a.txt", "hello")});
    std::string bytes = ReadFileText("assets.zpk");
    bytes[14 + 4] = char(0xF0);  // offset far beyond the file...
    bytes[14 + 5] = char(0xFF);
    bytes[14 + 6] = char(0xFF);
    bytes[14 + 7] = char(0xFF);  // ...and offset + length overflows 32 bits
    // The patched offset reads as 0xFFFFFFF0. The checksum is made valid again over 6 + 16 bytes
    // so that the refusal has to come from checking the entry's range.
    const uint32_t tableCrc = Crc32(bytes.data() + 8, 6 + 16);
    for (int i = 0; i < 4; ++i) bytes[4 + i] = char(tableCrc >> (8 * i));
    WriteFile("assets.zpk", bytes);
    EXPECT_EQ(OpenQuietly(), 0);
}

TEST_F(ContainerTest, MissingContainerAndNoContainerAtAll) {
    CaptureStdout();
    EXPECT_EQ(ZPK_Open(), 0);
    EXPECT_EQ(GetCapturedStdout(), "ERROR: Can't read assets.zpk file\n");
    EXPECT_EQ(Read("a.txt"), "<null, length untouched>");
    // A folder of that name is not a container.
    WriteFile("assets.zpk/inside", "x");
    EXPECT_EQ(OpenQuietly(), 0);
}

TEST_F(ContainerTest, LooseFilesOverrideTheContainer) {
    Pack({Source("fonts/osd.fnt", "packed"), Source("only/packed", "p")});
    ASSERT_EQ(OpenQuietly(), 1);
    SetResourceDirectory("assets");
    EXPECT_EQ(GetResourceDirectory(), "assets/");
    WriteFile("assets/fonts/osd.fnt", "loose");
    CaptureStdout();
    EXPECT_EQ(Read("fonts/osd.fnt"), "loose");
    EXPECT_EQ(GetCapturedStdout(), "Get from HDD \"assets/fonts/osd.fnt\"\n");
    EXPECT_EQ(Read("only/packed"), "p");
    // A folder where the override would be does not count as a file.
    WriteFile("assets/only/packed/x", "");
    EXPECT_EQ(Read("only/packed"), "p");
    // An absolute name stays inside the resource folder.
    WriteFile("outside.txt", "secret");
    const std::string absolute = dir_.path() + "/outside.txt";
    // The file exists, but its full path is appended to "assets/" instead of being used as it is,
    // so nothing is found.
    EXPECT_EQ(ZPK_AssetExists(absolute.c_str(), 1), 0);
    EXPECT_EQ(Read(absolute.c_str()), "<null, length untouched>");
    // Overrides are noticed at the next read.
    WriteFile("assets/late.txt", "new");
    EXPECT_EQ(ZPK_AssetExists("late.txt", 1), 1);
}

// No container is opened here: with fromAssets 0 the files are found on disk, first under the
// resource folder and then in the working folder.
TEST_F(ContainerTest, LocalModeFindsTheConfigurationThroughDotDot) {
    SetResourceDirectory("assets");
    WriteFile("config.zcd", "$a:1");
    // There is no "xdesc" folder: the name still resolves, lexically.
    EXPECT_EQ(ZPK_AssetExists("xdesc/../config.zcd", 0), 1);
    CaptureStdout();
    EXPECT_EQ(Read("xdesc/../config.zcd", 0), "$a:1");
    EXPECT_EQ(GetCapturedStdout(), "Get from HDD \"" + dir_.path() + "/config.zcd\"\n");
    // A copy under the resource folder is preferred.
    WriteFile("assets/config.zcd", "$b:2");
    EXPECT_EQ(Read("xdesc/../config.zcd", 0), "$b:2");
    EXPECT_EQ(ZPK_AssetExists("xdesc/../nothing.zcd", 0), 0);
}

TEST_F(ContainerTest, ResolvePathOrder) {
    SetResourceDirectory("assets");
    WriteFile("assets/in-res.png", "");
    WriteFile("in-wd.png", "");
    const std::string wd = dir_.path() + "/";
    EXPECT_EQ(ResolvePath("in-res.png"), wd + "assets/in-res.png");
    EXPECT_EQ(ResolvePath("in-wd.png"), wd + "in-wd.png");
    // A name found in neither folder is still returned, so a result is no proof that the file
    // exists.
    EXPECT_EQ(ResolvePath("nowhere.png"), "nowhere.png");
    EXPECT_EQ(ResolvePath("/x/../abs.png"), "/abs.png");
    EXPECT_EQ(ResolvePath("assets"), wd + "assets");  // folders count here
    SetResourceDirectory((wd + "assets").c_str());      // an absolute resource folder
    EXPECT_EQ(ResolvePath("in-res.png"), wd + "assets/in-res.png");
}

TEST_F(ContainerTest, ReadWholeFileFailureIsANoticeNotACrash) {
    uint32_t length = 99;
    CaptureStdout();
    EXPECT_EQ(ReadWholeFile("does/not/exist", &length), nullptr);
    EXPECT_EQ(GetCapturedStdout(), "[Notification] Get data from file(does/not/exist) failed!\n");
    // Unlike ZPK_ReadAsset, which leaves the length alone for a missing asset, this sets it to 0.
    EXPECT_EQ(length, 0u);
    WriteFile("f.bin", std::string("a\0b", 3));
    std::unique_ptr<uint8_t[]> bytes(ReadWholeFile("f.bin", &length));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes.get()), length), std::string("a\0b", 3));
}

TEST_F(ContainerTest, OverlongNamesAreNotFound) {
    const std::string longName(300, 'n');
    Pack({Source(longName, "x")});
    // The writer accepts the 300-character name and the container opens, so the misses below come
    // from the lookup.
    ASSERT_EQ(OpenQuietly(), 1);
    EXPECT_EQ(ZPK_AssetExists(longName.c_str(), 1), 0);
    EXPECT_EQ(Read(longName.c_str()), "<null, length untouched>");
}
