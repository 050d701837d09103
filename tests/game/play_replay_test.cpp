#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz/play_driver.h"
#include "game_test_support.h"
#include "platform/os.h"

// The random-play fuzz target's saved inputs, replayed: among them boards where nested mood
// changes during a split leave a membership on a chain whose count has reached 0.
TEST(PlayReplay, SavedInputsKeepTheChainsConsistent) {
    QuietLog quiet;
    const std::filesystem::path folder =
        std::filesystem::path(GLEAMIX_SOURCE_DIR) / "tests/fuzz/seeds/play";
    int replayed = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                         std::istreambuf_iterator<char>());
        EXPECT_TRUE(play_driver::Play(bytes.data(), bytes.size())) << entry.path();
        ++replayed;
    }
    EXPECT_GE(replayed, 4);
}

// Random boards and moves from the game's own generator, as a level checker plays them.
TEST(PlayReplay, RandomGamesKeepTheChainsConsistent) {
    QuietLog quiet;
    platform::SeedRandom(2024);
    std::vector<uint8_t> bytes(400);
    for (int game = 0; game < 300; ++game) {
        for (uint8_t& b : bytes) b = uint8_t(platform::Random());
        ASSERT_TRUE(play_driver::Play(bytes.data(), bytes.size())) << "game " << game;
    }
}
