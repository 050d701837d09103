#include "scene/CCApplication.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "platform/input.h"
#include "platform/window.h"
#include "scene/CCDirector.h"
#include "scene/CCEGLView.h"
#include "scene/ccMacros.h"

namespace scenegraph {

namespace {
CCApplication* g_sharedApplication = nullptr;
bool g_quitPosted = false;
int g_exitCode = 0;
}  // namespace

CCApplication::CCApplication() {
    if (g_sharedApplication)
        CCLOG("zorvane: Warning: a second application object replaces the first");
    g_sharedApplication = this;
}

CCApplication::~CCApplication() {
    // A newer application object may have taken over the pointer, and destroying the older one
    // must not clear it.
    if (g_sharedApplication == this) g_sharedApplication = nullptr;
}

CCApplication* CCApplication::sharedApplication() {
    return g_sharedApplication;
}

void CCApplication::setAnimationInterval(double interval) {
    m_animationInterval = interval;
}

void CCApplication::postQuit(int exitCode) {
    if (g_quitPosted) return;  // the first quit decides the code
    g_quitPosted = true;
    g_exitCode = exitCode;
}

bool CCApplication::quitPosted() {
    return g_quitPosted;
}
void CCApplication::clearQuit() {
    g_quitPosted = false;
    g_exitCode = 0;
}

std::chrono::steady_clock::time_point ccNextFrameTime(std::chrono::steady_clock::time_point due,
                                                      std::chrono::steady_clock::time_point now,
                                                      double interval) {
    // (a frame a day at the slowest: any slower rate would leave the clock's range)
    const auto step = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(std::clamp(interval, 0.0, 86400.0)));
    // The frame came late by now - due: the next one comes that much sooner, so the rate
    // asked for is kept on average. A frame more than a whole interval late (a stall, a
    // wait for events) starts the count again instead of hurrying to catch up.
    const auto next = due + step;
    return next > now ? next : now + step;
}

int CCApplication::run() {
    if (!applicationDidFinishLaunching()) return 0;
    platform::ShowGameWindow();

    using Clock = std::chrono::steady_clock;
    // a frame wakes at most this early rather than sleeping less than the wait can measure
    constexpr auto kEarlyWake = std::chrono::milliseconds(1);
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    CCDirector* director = CCDirector::sharedDirector();
    Clock::time_point due = Clock::now();  // the first frame at once
    bool waitedIdle = false;
    while (!g_quitPosted) {
        view->pollEvents();
        if (g_quitPosted) break;
        Clock::time_point now = Clock::now();
        // An ending director ends the loop at once, whatever the frame interval.
        const bool ending = director->isEndPending();
        if (ending || now + kEarlyWake >= due) {
            // The director's interval rules: the game sets it there.
            double interval = director->getAnimationInterval();
            if (interval <= 0) interval = m_animationInterval;
            if (waitedIdle) director->skipIdleTime();
            waitedIdle = false;
            director->mainLoop();
            // An ended director closes the window, which posts the quit.
            if (director->isEnded() && !g_quitPosted) view->end();
            due = ccNextFrameTime(due, now, interval);
            continue;
        }
        // Until the next frame is due, or longer while nothing would change in it: then
        // only an event or the next callback wakes the loop.
        Clock::time_point wake = due;
        if (director->isIdle()) {
            waitedIdle = true;
            // nothing due at all: a day, as good as for ever and within the clock's range
            const float untilWork = std::min(director->secondsUntilWork(), 86400.f);
            wake = std::max(due, now + std::chrono::duration_cast<Clock::duration>(
                                           std::chrono::duration<float>(untilWork)));
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(wake - now);
        const int timeoutMs = int(std::clamp<long long>(left.count(), 0, 86400000LL));
        if (timeoutMs != 0) platform::WaitForEvent(timeoutMs);
    }
    return g_exitCode;
}

ccLanguageType CCApplication::getCurrentLanguage() {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = std::getenv(name);
        // The first variable that is set and not empty wins. An empty LANG falls through to the
        // table, matches no prefix and still gives English.
        if (locale && *locale) break;
    }
    if (!locale) return kLanguageEnglish;
    struct Entry {
        const char* prefix;
        ccLanguageType language;
    } const table[] = {
        {"ru", kLanguageRussian},    {"zh", kLanguageChinese},  {"fr", kLanguageFrench},
        {"it", kLanguageItalian},    {"de", kLanguageGerman},   {"es", kLanguageSpanish},
        {"ko", kLanguageKorean},     {"ja", kLanguageJapanese}, {"hu", kLanguageHungarian},
        {"pt", kLanguagePortuguese}, {"ar", kLanguageArabic},
    };
    // Only the first two letters count, so de_AT and de_DE.UTF-8 both give German, while C and
    // en_US match nothing.
    for (const Entry& e : table)
        if (std::strncmp(locale, e.prefix, 2) == 0) return e.language;
    return kLanguageEnglish;
}

}  // namespace scenegraph
