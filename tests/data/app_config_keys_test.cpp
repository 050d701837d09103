/*
 * Checks how typed settings are read out of parsed configuration text. The tests build a config
 * from a short string, or from the project's own config.zcd, and pass the raw pointer to the Read
 * functions, which apply defaults, kind checks, range limits and unit conversion. The owning
 * ZCD_FilePtr has to outlive those reads. Between them the tests separate three outcomes: a key
 * that is absent, one that has the wrong kind or shape, and one that is well formed but has a
 * value the reader refuses or limits.
 */
#include "data/app_config_keys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/config_text.h"


TEST(AppConfig, DefaultsWithOnlyFullscreen) {
    ZCD_FilePtr c = ConfigFromText("$Fullscreen:yes");
    ASSERT_TRUE(c);
    EXPECT_TRUE(ReadFullscreen(c.get()));
    EXPECT_FALSE(ReadOpenALEnabled(c.get()));
    EXPECT_EQ(ReadScreenSize(c.get()).width, 800);
    EXPECT_EQ(ReadScreenSize(c.get()).height, 480);
    EXPECT_FALSE(ReadScaleFactor(c.get()));
    EXPECT_FALSE(ReadWindowPosition(c.get()));
    EXPECT_FALSE(ReadLocalSaves(c.get()));
    EXPECT_FLOAT_EQ(ReadMaxFrameRate(c.get()), 60.0f);
    EXPECT_FALSE(ReadUseShaderEffects(c.get()));
    EXPECT_FALSE(ReadShowDebugOsd(c.get()));
    EXPECT_FLOAT_EQ(ReadMusicVolume(c.get()), 0.5f);
    EXPECT_FLOAT_EQ(ReadSoundVolume(c.get()), 0.5f);
    // An optional that holds false still converts to true, so this passes only when no value is
    // set. That keeps "not configured" apart from an explicit "off".
    EXPECT_FALSE(ReadMusicEnable(c.get()));
    EXPECT_FALSE(ReadSoundEnable(c.get()));
    EXPECT_EQ(ReadSetLanguage(c.get()), LanguageSetting::Absent);
    EXPECT_EQ(ReadQualityObjs(c.get()), 0);
    // A missing file gives every default too.
    EXPECT_FLOAT_EQ(ReadMaxFrameRate(nullptr), 60.0f);
    EXPECT_FALSE(ReadFullscreen(nullptr));
    EXPECT_TRUE(ReadMoodMarks(nullptr));
    EXPECT_FALSE(ReadReducedMotion(nullptr));
}

// The config made inside each expectation is a temporary that lives until the end of the full
// expression, so the pointer from get() stays valid during the read. MoodMarks defaults to true
// and ReducedMotion to false, so each wrong-kind case shows the key's own default coming back.
TEST(AppConfig, MoodMarksAndReducedMotionAreBooleans) {
    EXPECT_FALSE(ReadMoodMarks(ConfigFromText("$MoodMarks:no").get()));
    EXPECT_TRUE(ReadMoodMarks(ConfigFromText("$MoodMarks:0").get()));  // an integer is not a boolean
    EXPECT_TRUE(ReadReducedMotion(ConfigFromText("$ReducedMotion:yes").get()));
    EXPECT_FALSE(ReadReducedMotion(ConfigFromText("$ReducedMotion:\"on\"").get()));
}

TEST(AppConfig, WrongShapesAndKindsFallBackSilently) {
    ZCD_FilePtr c = ConfigFromText(
        "$ScreenSize:{1024,768,1}$MaxFrameRate:30$MusicVolume:75$SoundVolume:75.0"
        "$scalefactor:{15.6,1,0,1.0}$WindowPosition:{10}$Local_Saves:1$Fullscreen:\"yes\"");
    // Capture starts after parsing, so only output from the readers counts. The checks up to the
    // end of the capture are EXPECTs, which carry on after a failure, so the capture is always
    // closed.
    testing::internal::CaptureStdout();
    EXPECT_EQ(ReadScreenSize(c.get()).width, 800);
    EXPECT_FLOAT_EQ(ReadMaxFrameRate(c.get()), 60.0f);
    EXPECT_FLOAT_EQ(ReadMusicVolume(c.get()), 0.5f);
    // Volumes are floats in percent: 75.0 becomes 0.75, while the integer 75 given for the music
    // is the wrong kind and leaves 0.5.
    EXPECT_FLOAT_EQ(ReadSoundVolume(c.get()), 0.75f);
    EXPECT_FALSE(ReadScaleFactor(c.get()));  // the third value must be a float
    EXPECT_FALSE(ReadWindowPosition(c.get()));
    EXPECT_FALSE(ReadLocalSaves(c.get()));
    EXPECT_FALSE(ReadFullscreen(c.get()));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");  // no reading errors logged
}

TEST(AppConfig, TypedValues) {
    // Key names match whatever their case: screensize and LOCAL_SAVES here reach the same settings
    // as ScreenSize and Local_Saves in the test above.
    ZCD_FilePtr c = ConfigFromText(
        "$screensize:{1280,#10000}$MaxFrameRate:30.0$scalefactor:{15.6,2,-1.0,1.25}"
        "$WindowPosition:{100,-1}$LOCAL_SAVES:on$UseShaderEf:true$ShowDebugOSD:no"
        "$MusicEnable:off$SoundEnable:yes$SetLanguage:\"ENU\"");
    EXPECT_EQ(ReadScreenSize(c.get()).width, 1280);
    EXPECT_EQ(ReadScreenSize(c.get()).height, 0);  // unsigned 16 bits of 65536
    EXPECT_FLOAT_EQ(ReadMaxFrameRate(c.get()), 30.0f);
    auto scale = ReadScaleFactor(c.get());
    // Stops the test before an empty optional is dereferenced below.
    ASSERT_TRUE(scale);
    EXPECT_FLOAT_EQ(scale->designDiagonal, 15.6f);
    EXPECT_EQ(scale->monitor, 2);
    EXPECT_FLOAT_EQ(scale->monitorDiagonal, -1.0f);
    EXPECT_FLOAT_EQ(scale->extraFactor, 1.25f);
    auto position = ReadWindowPosition(c.get());
    ASSERT_TRUE(position);
    EXPECT_EQ(position->left, 100);
    EXPECT_EQ(position->top, -1);  // signed: a screen above the primary one
    EXPECT_TRUE(ReadLocalSaves(c.get()));
    EXPECT_TRUE(ReadUseShaderEffects(c.get()));
    // The file's "no" wins over the true passed as second argument.
    EXPECT_FALSE(ReadShowDebugOsd(c.get(), true));
    EXPECT_EQ(ReadMusicEnable(c.get()), std::optional<bool>(false));
    EXPECT_EQ(ReadSoundEnable(c.get()), std::optional<bool>(true));
    EXPECT_EQ(ReadSetLanguage(c.get()), LanguageSetting::English);
}

// These values have the right kind, a float, but are not positive. They give the default 60 rather
// than being raised to some minimum.
TEST(AppConfig, FrameRateThatWouldStopTheLoopIsRefused) {
    for (const char* text : {"$MaxFrameRate:0.0", "$MaxFrameRate:-5.0"}) {
        ZCD_FilePtr c = ConfigFromText(text);
        EXPECT_FLOAT_EQ(ReadMaxFrameRate(c.get()), 60.0f) << text;
    }
}

// Short codes match in either case, but the whole string must match: "Russian" begins with "rus"
// and still gives Unchanged. An unknown string is thus told apart from a value that is no string,
// such as 2, which reads as Absent.
TEST(AppConfig, LanguageChoices) {
    struct Case {
        const char* text;
        LanguageSetting expected;
    } cases[] = {
        {"$SetLanguage:\"RU\"", LanguageSetting::Russian},
        {"$SetLanguage:\"rus\"", LanguageSetting::Russian},
        {"$SetLanguage:\"eng\"", LanguageSetting::English},
        {"$SetLanguage:\"En\"", LanguageSetting::English},
        {"$SetLanguage:\"Russian\"", LanguageSetting::Unchanged},
        {"$SetLanguage:2", LanguageSetting::Absent},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadSetLanguage(ConfigFromText(c.text).get()), c.expected) << c.text;
}

TEST(AppConfig, OpenALDeviceAndQuality) {
    // Enabling and the device index are read separately and can differ: #FFFF leaves OpenAL
    // disabled yet gives index 65535, while -1 is disabled with index 0. A boolean yes enables
    // device 0; a list or a float counts as disabled.
    struct Case {
        const char* text;
        bool enabled;
        int device;
    } oal[] = {
        {"$OAL_Device:-1", false, 0},
        {"$OAL_Device:0", true, 0},
        {"$OAL_Device:2", true, 2},
        {"$OAL_Device:yes", true, 0},
        {"$OAL_Device:no", false, 0},
        {"$OAL_Device:{1,2}", false, 0},
        {"$OAL_Device:1.0", false, 0},
        {"$OAL_Device:#FFFF", false, 65535},
        {"", false, 0},
    };
    for (const Case& c : oal) {
        ZCD_FilePtr f = ConfigFromText(c.text);
        EXPECT_EQ(ReadOpenALEnabled(f.get()), c.enabled) << c.text;
        EXPECT_EQ(ReadOpenALDeviceIndex(f.get()), c.device) << c.text;
    }
    // Results stay within -3 to 3, so 5 gives 3 and -4 gives -3. 200 lands on the low end, which
    // fits a signed byte: 200 - 256 = -56, then limited to -3.
    struct Quality {
        const char* text;
        int expected;
    } quality[] = {{"$QualityObjs:200", -3}, {"$QualityObjs:2", 2},   {"$QualityObjs:5", 3},
                   {"$QualityObjs:3", 3},    {"$QualityObjs:-3", -3}, {"$QualityObjs:-4", -3},
                   {"$QualityObjs:yes", 0}};
    for (const Quality& q : quality)
        EXPECT_EQ(ReadQualityObjs(ConfigFromText(q.text).get()), q.expected) << q.text;
}

TEST(AppConfig, ShippedConfigurationLoadsWithLinuxDefaults) {
    std::ifstream in(std::string(GLEAMIX_SOURCE_DIR) + "/assets/config.zcd", std::ios::binary);
    ASSERT_TRUE(in);
    std::stringstream text;
    text << in.rdbuf();
    ZCD_FilePtr c = ConfigFromText(text.str());
    ASSERT_TRUE(c);
    EXPECT_TRUE(ReadOpenALEnabled(c.get()));
    EXPECT_EQ(ReadOpenALDeviceIndex(c.get()), 0);
    EXPECT_EQ(ReadScreenSize(c.get()).width, 800);
    EXPECT_EQ(ReadScreenSize(c.get()).height, 480);
    EXPECT_FLOAT_EQ(ReadMaxFrameRate(c.get()), 60.0f);
    EXPECT_FLOAT_EQ(ReadMusicVolume(c.get()), 0.7f);
    EXPECT_FLOAT_EQ(ReadSoundVolume(c.get()), 0.8f);
    // Off by default, or left to the player's profile: present only as comments.
    EXPECT_FALSE(ReadFullscreen(c.get()));
    EXPECT_FALSE(ReadMusicEnable(c.get()));
    EXPECT_FALSE(ReadSoundEnable(c.get()));
    EXPECT_EQ(ReadSetLanguage(c.get()), LanguageSetting::Absent);
    // Searches the raw text, not the parsed keys, so a mention inside a comment is enough. The
    // search is case-sensitive, so the spelling in the file must match these names exactly.
    for (const char* key : {"ConsoleOutput", "ConsolePalette", "Fullscreen", "MusicEnable",
                            "SoundEnable", "SetLanguage", "scalefactor", "WindowPosition",
                            "Local_Saves", "UseShaderEf", "ShowDebugOSD", "QualityObjs"})
        EXPECT_NE(text.str().find(key), std::string::npos) << key << " is not documented";
}
