/*
 * Holds the shared start and stop bookkeeping: stop() clears the current target but keeps the
 * original one.
 */
#include "scene/CCAction.h"

#include <cmath>

namespace scenegraph {

float ccSanitizeDuration(float duration) {
    return std::isfinite(duration) && duration > 0.f ? duration : 0.f;
}

void CCAction::startWithTarget(CCNode* target) {
    m_pOriginalTarget = m_pTarget = target;
}

void CCAction::stop() {
    m_pTarget = nullptr;
}

}  // namespace scenegraph
