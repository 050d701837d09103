// Short notices laid over a screen: what the player must know but need not answer (progress
// that could not be saved or read, a level that could not be built). A notice sits on a dark
// band near the bottom of the visible area for a few seconds, then hides; it takes no input.
#pragma once

#include <string>

#include "data/profile.h"

namespace scenegraph {
class CCNode;
}

// The tag of a notice's band among its parent's children.
constexpr int kTagNotice = 0x4E07;

// Shows text over parent (replacing a notice already there) and logs it.
void ShowNotice(scenegraph::CCNode* parent, const std::string& text);

// Shows what the profile has to tell, if anything: a file refused at load, then the first
// failure of a run of failed saves. True when a notice was shown.
bool ShowProfileNotices(scenegraph::CCNode* parent);

// The texts, in the current language.
std::string SaveNoticeText(ZSP_SaveProblem problem);
std::string RefusedProfileNoticeText(const std::string& keptAs);
std::string LevelNotBuiltNoticeText(unsigned level);
