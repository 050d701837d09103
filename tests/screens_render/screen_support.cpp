/*
 * Gives each screen test a throwaway world and drives it through the window. SetUp creates two
 * temporary folders, points the profile and the asset loader at them and opens the asset
 * container, and TearDown undoes the loader's setting and deletes the folders. In between, the
 * input helpers turn design points into window coordinates and hand events to the view, while the
 * frame helper moves the scene on, so a test usually alternates an input with a frame or more.
 */
#include "screens_render/screen_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "data/language.h"
#include "data/profile.h"
#include "data/zcd_file.h"
#include "data/zpk_container.h"
#include "platform/input.h"
#include "scene/CCDirector.h"
#include "scene/CCImage.h"
#include "scene/CCNode.h"
#include "scene/CCScene.h"
#include "scene/CCTransition.h"
#include "screens/main_menu.h"

using namespace scenegraph;

namespace screen_test {

namespace {

// mkdtemp overwrites the X's in place, so it needs a writable, null-terminated copy. Failure gives
// an empty string, which SetUp asserts against.
std::string MakeTempDir(const char* stem) {
    std::string pattern = std::string("/tmp/") + stem + "-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back(0);
    const char* made = mkdtemp(buffer.data());
    return made ? made : "";
}

void RemoveDir(const std::string& path) {
    // The prefix check keeps rm -rf off an empty path, left when SetUp stopped early, and off
    // "/tmp/" itself.
    if (path.size() > 5 && path.compare(0, 5, "/tmp/") == 0)
        std::system(("rm -rf '" + path + "'").c_str());
}

}  // namespace

// FreeCosts(3) gives "0 0 0".
std::string FreeCosts(int levels) {
    std::string costs;
    for (int i = 0; i < levels; ++i) costs += i ? " 0" : "0";
    return costs;
}

std::string MissionText(const FixtureMission& mission) {
    std::ostringstream text;
    text << "~ fixture mission\n";
    for (char variant : {'a', 'b', 'c'}) {
        text << "[missionx" << variant << "]\n$lcost: \"" << mission.costs << "\"\n";
        text << "$uibot: \"Variant " << variant << ": what it means\"\n";
        if (!mission.music.empty()) {
            text << "$uimus: {";
            for (size_t i = 0; i < mission.music.size(); ++i)
                text << (i ? ", " : "") << '"' << mission.music[i] << '"';
            text << "}\n";
        }
    }
    for (int n = 1; n <= mission.levels; ++n) {
        char section[32];
        // Numbers are padded to three digits: level 7 becomes [level007].
        std::snprintf(section, sizeof section, "[level%.3d]\n", n);
        // The doubled backslash writes a literal \n into the file, so the quoted board stays on
        // one line.
        text << section << "$field: \"<<5O <<6O >>5O\\n<<7O <<5O <<5O\"\n$ctime: 1000\n";
    }
    return text.str();
}

// Replaces only this variant's stars, held in two bits each: variant 1 with 3 stars sets 3 << 2 =
// 12. Stars must be 0 to 3, or they spill into the neighbouring bits.
uint16_t WonWord(uint16_t word, uint8_t variant, uint8_t stars) {
    word = uint16_t(word & ~ZSP_StarMask(variant) & ~ZSP_NotWonFlag(variant));
    return uint16_t(word | (stars << (2 * variant)) | kZspCompleted);
}

void ScreenTest::SetUp() {
    RenderTest::SetUp();
    // A skip or fatal failure in the base only returns from the base's SetUp, so it has to be
    // checked again here.
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_EQ(chdir(GLEAMIX_BUILD_DIR), 0);
    dataHome = MakeTempDir("gleamix-screens-home");
    resources = MakeTempDir("gleamix-screens-assets");
    ASSERT_FALSE(dataHome.empty());
    ASSERT_FALSE(resources.empty());
    // Set before the profile's default location is chosen below, so that it falls inside dataHome.
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    SetResourceDirectory((resources + "/").c_str());
    ASSERT_EQ(ZPK_Open(), 1) << "assets.zpk must be built";
    ZSP_ResetForTests();
    ZSP_UseDefaultLocation();
    LNG_SetLanguage(LNG_ENGLISH);
}

void ScreenTest::TearDown() {
    // A failed assertion can leave a capture running, and googletest aborts when a second one
    // starts.
    if (capturing) StopLog();
    RenderTest::TearDown();
    ZSP_ResetForTests();
    SetResourceDirectory("assets/");
    RemoveDir(dataHome);
    RemoveDir(resources);
}

void ScreenTest::WriteAsset(const std::string& name, const std::string& text) {
    const std::string path = resources + "/" + name;
    std::system(("mkdir -p '" + path.substr(0, path.rfind('/')) + "'").c_str());
    // The temporary stream closes at the end of the statement, so the file is complete on return.
    std::ofstream(path, std::ios::binary) << text;
}

void ScreenTest::ReloadProfile() {
    ZSP_ResetForTests();
    ZSP_UseDefaultLocation();
}

void ScreenTest::Frames(int count, float dt) {
    for (int i = 0; i < count; ++i) nextFrame(dt);
}

// Scales and offsets the point by the viewport, then flips y, which grows upwards in design space:
// at scale 1 without offset in a 480-high window, y 470 becomes 10.
void ScreenTest::Press(float x, float y) {
    CCRect vp = view->getViewPortRect();
    const float wx = vp.origin.x + x * view->getScaleX();
    const float wy = view->getFrameSize().height - (vp.origin.y + y * view->getScaleY());
    platform::PushMouseEvent(platform::EventType::MouseDown, wx, wy, 1);
    view->pollEvents();
}

void ScreenTest::Release(float x, float y) {
    CCRect vp = view->getViewPortRect();
    const float wx = vp.origin.x + x * view->getScaleX();
    const float wy = view->getFrameSize().height - (vp.origin.y + y * view->getScaleY());
    platform::PushMouseEvent(platform::EventType::MouseUp, wx, wy, 1);
    view->pollEvents();
}

void ScreenTest::Click(float x, float y) {
    Press(x, y);
    Release(x, y);
}

CCPoint ScreenTest::WorldCentre(CCNode* node) {
    const CCSize size = node->getContentSize();
    return node->convertToWorldSpace(CCPoint(size.width / 2, size.height / 2));
}

void ScreenTest::ClickNode(CCNode* node) {
    const CCPoint p = WorldCentre(node);
    Click(p.x, p.y);
}

// The two frames let callers click the menu's buttons straight away.
GameMenu* ScreenTest::StartMainMenu() {
    runScene(CCScene::create());
    GameMenu* menu = GameMenu::create();
    if (!menu) return nullptr;
    CCDirector::sharedDirector()->pushScene(menu);
    Frames(2);
    return menu;
}

void ScreenTest::BackKey() {
    platform::Event e;
    e.type = platform::EventType::KeyDown;
    e.key = platform::kVkF1;
    e.shift = true;
    view->handleEvent(e);
}

CCScene* ScreenTest::Running() {
    return CCDirector::sharedDirector()->getRunningScene();
}

// Draws nothing itself, so run a frame first to see the latest change.
void ScreenTest::Screenshot(const std::string& name) {
    CCImage* frame = view->getCapturedFrame();
    ASSERT_NE(frame, nullptr);
    frame->saveToPNG((std::string(GLEAMIX_BUILD_DIR) + "/" + name + ".png").c_str());
}

void ScreenTest::StartLog() {
    testing::internal::CaptureStdout();
    capturing = true;
}

std::vector<std::string> ScreenTest::StopLog() {
    // Cleared first, so TearDown won't stop the same capture twice.
    capturing = false;
    std::istringstream in(testing::internal::GetCapturedStdout());
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// Only whole-line matches count, not substrings.
int ScreenTest::Count(const std::vector<std::string>& lines, const std::string& line) {
    int n = 0;
    for (const auto& l : lines) n += l == line;
    return n;
}

}  // namespace screen_test
