#include "data/app_config.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "data/app_config_keys.h"
#include "data/zpk_container.h"
#include "support/temp_dir.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

constexpr const char kLoadedLine[] = "zorvane: ZCD loaded xdesc/../config.zcd (";

size_t Count(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
}

class AppConfigView : public testing::Test {
protected:
    void SetUp() override {
        ZPK_ResetForTests();
        SetResourceDirectory("assets/");
        ResetAppConfigForTests();
    }
    void TearDown() override {
        ResetAppConfigForTests();
        ZPK_ResetForTests();
    }
    ScopedWorkingDir dir_;
};

}  // namespace

TEST_F(AppConfigView, TheFileIsReadOnceAndAnEditDuringTheRunIsNotSeen) {
    WriteFile("config.zcd", "$QualityObjs:2$OAL_Device:1$Local_Saves:yes");
    CaptureStdout();
    ASSERT_NE(AppConfig(), nullptr);
    EXPECT_EQ(ReadQualityObjs(AppConfig()), 2);
    WriteFile("config.zcd", "$QualityObjs:-3$OAL_Device:0$Local_Saves:no");
    EXPECT_EQ(ReadQualityObjs(AppConfig()), 2);
    EXPECT_EQ(ReadOpenALDeviceIndex(AppConfig()), 1);
    EXPECT_TRUE(ReadLocalSaves(AppConfig()));
    EXPECT_EQ(Count(GetCapturedStdout(), kLoadedLine), 1u);

    // A new run (here: a new load) takes the edit.
    ResetAppConfigForTests();
    EXPECT_EQ(ReadQualityObjs(AppConfig()), -3);
}

TEST_F(AppConfigView, StartUpsLoadReplacesTheViewAndSaysWhenTheFileIsMissing) {
    // Without a file a reader that comes first gets every default, quietly.
    CaptureStdout();
    EXPECT_EQ(AppConfig(), nullptr);
    EXPECT_EQ(ReadQualityObjs(AppConfig()), 0);
    EXPECT_EQ(GetCapturedStdout(), "");

    // Start-up's own load names the missing file, for its error box.
    CaptureStdout();
    EXPECT_FALSE(LoadAppConfig());
    EXPECT_EQ(GetCapturedStdout(),
              "zorvane: Warning: ZCD can't find file \"xdesc/../config.zcd\".\n");
    EXPECT_EQ(AppConfig(), nullptr);

    // Retry after the player has put the file back: the view is the new file.
    WriteFile("config.zcd", "$QualityObjs:5");
    CaptureStdout();
    EXPECT_TRUE(LoadAppConfig());
    EXPECT_EQ(ReadQualityObjs(AppConfig()), 3);
    EXPECT_EQ(Count(GetCapturedStdout(), kLoadedLine), 1u);

    // A file that does not parse leaves an empty view: defaults, not the old values.
    WriteFile("config.zcd", "[broken$QualityObjs:2");
    CaptureStdout();
    EXPECT_FALSE(LoadAppConfig());
    GetCapturedStdout();
    EXPECT_EQ(AppConfig(), nullptr);
    EXPECT_EQ(ReadQualityObjs(AppConfig()), 0);
}
