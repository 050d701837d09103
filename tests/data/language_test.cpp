// The current language: its id, its prefix shared with the configuration reader, and the
// log line of a switch.
#include "data/language.h"

#include <gtest/gtest.h>

#include <string>

#include "data/zcd_file.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Switches the language with stdout captured and returns exactly what the switch logged. gtest
// allows one stdout capture at a time, so a caller must not have its own capture open.
std::string SetLogged(uint8_t id) {
    CaptureStdout();
    LNG_SetLanguage(id);
    return GetCapturedStdout();
}

class LanguageTest : public testing::Test {
protected:
    // The current language is process-wide, so each test of this fixture starts and ends in
    // English. The returned log is dropped here.
    void SetUp() override { SetLogged(LNG_ENGLISH); }
    void TearDown() override { SetLogged(LNG_ENGLISH); }
};

TEST_F(LanguageTest, SwitchingLogsBothNamesAndSetsTheSharedPrefix) {
    struct Step {
        uint8_t id;
        const char* log;  // "" when nothing is logged
        const char* prefix;
    } steps[] = {
        // English is current: setting it again says nothing
        {LNG_ENGLISH, "", "en."},
        {LNG_RUSSIAN, "zorvane: Setting language from \"ENG\" to \"RUS\"\n", "ru."},
        {LNG_RUSSIAN, "", "ru."},
        // no language: no prefix, and an empty display name
        {LNG_NONE, "zorvane: Setting language from \"RUS\" to \"\"\n", ""},
        {7, "zorvane: Setting language from \"\" to \"\"\n", ""},
        {LNG_ENGLISH, "zorvane: Setting language from \"\" to \"ENG\"\n", "en."},
    };
    // The rows depend on their order, because a log line names the language the previous row left.
    // Id 7 follows LNG_NONE and still logs, although both names are empty: ids are compared, not
    // names.
    for (const Step& s : steps) {
        SCOPED_TRACE(int(s.id));
        EXPECT_EQ(SetLogged(s.id), s.log);
        EXPECT_EQ(LNG_GetLanguage(), s.id);
        EXPECT_STREQ(LNG_GetPrefix(), s.prefix);
        EXPECT_STREQ(ZCD_GetLanguagePrefix(), s.prefix);
    }
}

TEST_F(LanguageTest, TaggedConfigurationStringsFollowTheLanguage) {
    const std::string text = "$title:en.\"Stars\"$title:ru.\"Звёзды\"";
    auto titleIn = [&](uint8_t id) {
        SetLogged(id);
        ZCD_FilePtr file(ZCD_LoadFromMemory(
            "xdesc/t.zcd", reinterpret_cast<const uint8_t*>(text.data()), text.size(), nullptr));
        ZCD_Key* key = file ? ZCD_FindKey(file.get(), "title", nullptr) : nullptr;
        return key ? std::string(ZCD_GetString(key, 0)) : std::string("<none>");
    };
    EXPECT_EQ(titleIn(LNG_ENGLISH), "Stars");
    EXPECT_EQ(titleIn(LNG_RUSSIAN), "Звёзды");
}

TEST(LanguageNames, DisplayNamesOfEveryId) {
    EXPECT_STREQ(LNG_DisplayName(LNG_ENGLISH), "ENG");
    EXPECT_STREQ(LNG_DisplayName(LNG_RUSSIAN), "RUS");
    EXPECT_STREQ(LNG_DisplayName(LNG_NONE), "");
    // EXPECT_STREQ tells null from an empty string, so an unknown id must give a real empty
    // string.
    EXPECT_STREQ(LNG_DisplayName(3), "");
}

}  // namespace
