/*
 * Turns save, load and level problems into one line of text in the current language and lays it on
 * a timed band over a screen. The text builders only make strings; ShowNotice does the drawing and
 * can be given text from any of them. ShowProfileNotices asks the profile for both its kinds of
 * trouble and passes them on as one text. The band's tag is the only state kept between calls.
 */
#include "screens/notice.h"

#include <cstdio>

#include "data/language.h"
#include "platform/log.h"
#include "scene/CCActionInstant.h"
#include "scene/CCActionInterval.h"
#include "scene/CCLabelBMFont.h"
#include "scene/CCLayerColor.h"
#include "screens/screen_layout.h"
#include "view/fonts.h"

using namespace scenegraph;

namespace {

constexpr const char* kFont = "gui_h-body";
constexpr float kShownSeconds = 6.f;
constexpr int kZNotice = 30000;  // above every layer a screen lays over itself
constexpr float kBandHeight = 44.f;
const ccColor4B kBandColour = {40, 22, 52, 210};  // the game's dark plum, mostly opaque

bool Russian() {
    return LNG_GetLanguage() == LNG_RUSSIAN;
}

}  // namespace

std::string SaveNoticeText(ZSP_SaveProblem problem) {
    const bool ru = Russian();
    switch (problem) {
        case ZSP_SaveProblem::ReadOnly:
            return ru ? "Прогресс не сохранён: папка только для чтения"
                      : "Progress could not be saved: the folder is read-only";
        case ZSP_SaveProblem::DiskFull:
            return ru ? "Прогресс не сохранён: на диске нет места"
                      : "Progress could not be saved: the disk is full";
        // Any other value lands here, None included, so callers test for None first.
        default:
            return ru ? "Прогресс не сохранён: файл не удалось записать"
                      : "Progress could not be saved: the file could not be written";
    }
}

std::string RefusedProfileNoticeText(const std::string& keptAs) {
    if (keptAs.empty())
        return Russian() ? "Файл прогресса не прочитан; он оставлен как был"
                         : "Your progress file could not be read; it was left as it was";
    // The parentheses matter: + binds tighter than ?:, so without them keptAs would be added to
    // the English text only.
    return (Russian() ? "Файл прогресса не прочитан; он сохранён как "
                      : "Your progress file could not be read; it was kept as ") +
           keptAs;
}

std::string LevelNotBuiltNoticeText(unsigned level) {
    // In UTF-8 the Russian text with a ten-digit level takes 64 bytes, so it fits.
    char text[128];
    std::snprintf(text, sizeof text,
                  Russian() ? "Уровень %u не удалось загрузить" : "Level %u could not be loaded",
                  level);
    return text;
}

void ShowNotice(CCNode* parent, const std::string& text) {
    if (!parent) return;
    LogPrint("Showing notice: %s", text.c_str());
    // The tag finds the earlier band, so a parent never holds two notices from here.
    if (CCNode* old = parent->getChildByTag(kTagNotice)) parent->removeChild(old, true);
    const VisibleArea area = VisibleArea::Current();
    CCLayerColor* band = CCLayerColor::create(kBandColour, area.width, kBandHeight);
    band->setPosition(CCPoint(area.x, area.y + kBandHeight / 2));
    if (CCLabelBMFont* label = FNT_CreateTextLabel(text.c_str(), kFont)) {
        label->setAnchorPoint(CCPoint(0.5f, 0.5f));
        label->setPosition(CCPoint(area.width / 2, kBandHeight / 2));
        // A long text in a small window still fits the band.
        const float width = label->getContentSize().width;
        // Only shrinks: on an area 1000 wide, a label of 1200 gets scale 960 / 1200 = 0.8.
        if (width > area.width * 0.96f) label->setScale(area.width * 0.96f / width);
        band->addChild(label);
    }
    // Hiding does not remove the band; it stays a child of the parent until the next notice
    // replaces it.
    band->runAction(
        CCSequence::create(CCDelayTime::create(kShownSeconds), CCHide::create(), nullptr));
    parent->addChild(band, kZNotice, kTagNotice);
}

bool ShowProfileNotices(CCNode* parent) {
    if (!ZSP_Exists()) return false;
    std::string text, keptAs;
    if (ZSP_TakeRefusedNotice(&keptAs)) text = RefusedProfileNoticeText(keptAs);
    const ZSP_SaveProblem problem = ZSP_TakeSaveNotice();
    if (problem != ZSP_SaveProblem::None) {
        // Both problems share one notice, since a second ShowNotice call would remove the first.
        if (!text.empty()) text += "  ";
        text += SaveNoticeText(problem);
    }
    if (text.empty()) return false;
    ShowNotice(parent, text);
    return true;
}
