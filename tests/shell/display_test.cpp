#include "shell/display.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;

// A 128-byte EDID 1.3 base block: header, vendor and product, screen size, one detailed
// timing descriptor whose image-size fields carry the millimetres, a monitor name
// descriptor, and the checksum that makes the bytes sum to 0.
std::vector<uint8_t> MakeEdid(const char vendor[3], uint16_t product, uint16_t widthMm,
                              uint16_t heightMm, const std::string& name) {
    std::vector<uint8_t> e(128, 0);
    const uint8_t header[8] = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    std::copy(header, header + 8, e.begin());
    const unsigned code = (unsigned(vendor[0] - '@') << 10) | (unsigned(vendor[1] - '@') << 5) |
                          unsigned(vendor[2] - '@');
    e[8] = uint8_t(code >> 8), e[9] = uint8_t(code);
    e[10] = uint8_t(product), e[11] = uint8_t(product >> 8);
    e[18] = 1, e[19] = 3;  // version 1.3
    e[21] = uint8_t(widthMm / 10), e[22] = uint8_t(heightMm / 10);
    // Detailed timing descriptor 1 (1920 x 1080 at 148.5 MHz).
    e[54] = 0x02, e[55] = 0x3A, e[56] = 0x80, e[57] = 0x18, e[58] = 0x71, e[59] = 0x38;
    e[60] = 0x2D, e[61] = 0x40;
    e[66] = uint8_t(widthMm), e[67] = uint8_t(heightMm);
    e[68] = uint8_t(((widthMm >> 8) << 4) | ((heightMm >> 8) & 0x0F));
    // Monitor name descriptor.
    e[75] = 0xFC;
    for (size_t i = 0; i < 13; ++i)
        e[77 + i] = i < name.size() ? name[i] : (i == name.size() ? 0x0A : 0x20);
    unsigned sum = 0;
    for (size_t i = 0; i < 127; ++i) sum += e[i];
    e[127] = uint8_t(256 - sum % 256);
    return e;
}

class DisplayFixture : public ::testing::Test {
protected:
    void SetUp() override {
        root_ =
            fs::temp_directory_path() /
            ("gleamix-sysfs-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root_);
        fs::create_directories(root_ / "class" / "drm" / "card0");
        SetDisplaySysfsRoot(root_.string());
    }
    void TearDown() override {
        SetDisplaySysfsRoot("/sys");
        fs::remove_all(root_);
    }
    void AddConnector(const std::string& name, const char* status,
                      const std::vector<uint8_t>& edid) {
        const fs::path folder = root_ / "class" / "drm" / name;
        fs::create_directories(folder);
        std::ofstream(folder / "status") << status << "\n";
        std::ofstream(folder / "edid", std::ios::binary)
            .write(reinterpret_cast<const char*>(edid.data()), std::streamsize(edid.size()));
    }
    fs::path root_;
};

TEST_F(DisplayFixture, ConnectedMonitorsGiveTheirIdsAndImageSizes) {
    AddConnector("card0-HDMI-A-1", "connected", MakeEdid("DEL", 0x40F5, 510, 290, "DELL P2419H"));
    AddConnector("card0-DP-1", "connected", MakeEdid("GSM", 0x5B09, 576, 300, "LG ULTRAWIDE"));
    AddConnector("card0-DP-2", "disconnected", MakeEdid("ACR", 1, 100, 100, "OFF"));

    const std::vector<ConnectedMonitor> monitors = ListConnectedMonitors();
    ASSERT_EQ(monitors.size(), 2u);
    EXPECT_EQ(monitors[0].connector, "card0-DP-1");
    EXPECT_EQ(monitors[0].hardwareId, "MONITOR\\GSM5B09");
    EXPECT_EQ(monitors[0].modelName, "LG ULTRAWIDE");
    EXPECT_EQ(monitors[1].hardwareId, "MONITOR\\DEL40F5");

    uint16_t width = 0, height = 0;
    ASSERT_EQ(ReadEdidImageSize("MONITOR\\DEL40F5", &width, &height), 1);
    EXPECT_EQ(width, 510);
    EXPECT_EQ(height, 290);
    // Byte 68 = 0x21 with bytes 66 and 67 = 0x40 and 0x2C: 576 x 300 millimetres.
    ASSERT_EQ(ReadEdidImageSize("MONITOR\\GSM5B09", &width, &height), 1);
    EXPECT_EQ(monitors[0].edid[68], 0x21);
    EXPECT_EQ(width, 576);
    EXPECT_EQ(height, 300);
    EXPECT_EQ(ReadEdidImageSize("MONITOR\\ACR0001", &width, &height), 0);  // disconnected
    EXPECT_EQ(ReadEdidImageSize("monitor\\del40f5", &width, &height), 0);  // case matters
}

TEST_F(DisplayFixture, ShortOrMissingEdidGivesNoSize) {
    AddConnector("card0-eDP-1", "connected", std::vector<uint8_t>(60, 0));
    const std::vector<ConnectedMonitor> monitors = ListConnectedMonitors();
    ASSERT_EQ(monitors.size(), 1u);
    EXPECT_TRUE(monitors[0].hardwareId.empty());
    uint16_t width = 7, height = 7;
    EXPECT_FALSE(EdidImageSize(monitors[0].edid, &width, &height));
    EXPECT_EQ(width, 7);
}

TEST(Display, MonitorsAreMatchedToDisplaysOnlyWhenCertain) {
    std::vector<ConnectedMonitor> one(1), two(2);
    one[0].modelName = "DELL P2419H";
    two[0].modelName = "DELL P2419H";
    two[1].modelName = "LG ULTRAWIDE";
    struct Case {
        const std::vector<ConnectedMonitor>* monitors;
        int n, displays;
        const char* displayName;
        int expected;  // index into monitors, -1 for none
    } cases[] = {
        {&one, 1, 1, "screen", 0},        // one of each: it must be that one
        {&one, 1, 2, "screen", -1},       // two displays, one EDID, names differ
        {&two, 2, 2, "LG ULTRAWIDE", 1},  // by name, whatever the connector order
        {&two, 1, 2, "DELL P2419H", 0},
        {&two, 1, 2, "HDMI-1", -1},       // names unknown: physical size unknown
        {&one, 0, 1, "DELL P2419H", -1},  // monitors count from 1
        {&one, 2, 1, "DELL P2419H", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.n) + " " + c.displayName);
        const ConnectedMonitor* match =
            MatchConnectedMonitor(*c.monitors, c.n, c.displays, c.displayName);
        if (c.expected < 0)
            EXPECT_EQ(match, nullptr);
        else
            EXPECT_EQ(match, &(*c.monitors)[size_t(c.expected)]);
    }
}

TEST(Display, ScaleFactorOfTheWorkedExamples) {
    const ScreenSize window;  // 800 x 480
    // The monitor's diagonal measured from a 510 x 290 mm EDID: about 23.1 inches, so a
    // 4-inch device is shown at about 0.41 of the window's own size on a 1920 x 1080 monitor.
    const float measured = float(std::sqrt(510.0f * 510.0f + 290.0f * 290.0f) / 25.4f);
    EXPECT_NEAR(measured, 23.1f, 0.01f);
    EXPECT_NEAR(ScaleFactorFor(window, 4.0f, 1920, 1080, measured, 1.0f), 0.409f, 0.001f);
    // A given diagonal is taken as it is, and the extra factor multiplies the result.
    EXPECT_NEAR(ScaleFactorFor(window, 4.0f, 1920, 1080, 23.0f, 2.0f), 2.0f * 0.4107f, 0.001f);
}

TEST(Display, WithoutScalingTheWindowKeepsItsSize) {
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(ComputeScaleFactor(std::nullopt, ScreenSize{}), 1.0f);
    ScaleFactorSetting noMonitor{4.0f, 0, 0.0f, 1.0f};  // monitor number 0
    EXPECT_EQ(ComputeScaleFactor(noMonitor, ScreenSize{}), 1.0f);
    ScaleFactorSetting noDesign{0.0f, 1, 23.0f, 1.0f};
    EXPECT_EQ(ComputeScaleFactor(noDesign, ScreenSize{1024, 600}), 1.0f);
    const std::string log = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(log.find("Creating common 800x480 screen."), std::string::npos);
    EXPECT_NE(log.find("Scaling impossible. Creating common 800x480 screen."), std::string::npos);
    EXPECT_NE(log.find("Scaling impossible. Creating common 1024x600 screen."), std::string::npos);
}

}  // namespace
