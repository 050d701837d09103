#include "scene/CCApplication.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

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

int CCApplication::run() {
    if (!applicationDidFinishLaunching()) return 0;
    platform::ShowGameWindow();

    using Clock = std::chrono::steady_clock;
    Clock::time_point last = Clock::now();
    CCEGLView* view = CCEGLView::sharedOpenGLView();
    while (!g_quitPosted) {
        view->pollEvents();
        if (g_quitPosted) break;
        // The director's interval rules: the game sets it there.
        double interval = CCDirector::sharedDirector()->getAnimationInterval();
        if (interval <= 0) interval = m_animationInterval;
        Clock::time_point now = Clock::now();
        if (std::chrono::duration<double>(now - last).count() >= interval) {
            last = now;
            CCDirector::sharedDirector()->mainLoop();
            // An ended director closes the window, which posts the quit.
            if (CCDirector::sharedDirector()->isEnded() && !g_quitPosted) {
                applicationWillTerminate();
                view->end();
            }
        } else {
            platform::SleepMilliseconds(1);
        }
    }
    return g_exitCode;
}

ccLanguageType CCApplication::getCurrentLanguage() {
    const char* locale = nullptr;
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = std::getenv(name);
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
    for (const Entry& e : table)
        if (std::strncmp(locale, e.prefix, 2) == 0) return e.language;
    return kLanguageEnglish;
}

}  // namespace scenegraph
