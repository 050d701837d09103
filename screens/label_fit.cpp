#include "screens/label_fit.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "scene/CCLabelBMFont.h"

using namespace scenegraph;

namespace {

bool Fits(const CCSize& size, float scale, const CCSize& room) {
    return size.width * scale <= room.width + 0.5f && size.height * scale <= room.height + 0.5f;
}

// The text with its space nearest the middle (in bytes, which is close enough for choosing a
// break) turned into a line break; empty when the text has no space.
std::string BrokenInTwo(const std::string& text) {
    size_t best = std::string::npos;
    const size_t middle = text.size() / 2;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != ' ') continue;
        if (best == std::string::npos ||
            std::labs(long(i) - long(middle)) < std::labs(long(best) - long(middle)))
            best = i;
    }
    if (best == std::string::npos) return std::string();
    std::string broken = text;
    broken[best] = '\n';
    return broken;
}

}  // namespace

CCSize DrawnSize(CCLabelBMFont* label) {
    const CCSize size = label->getContentSize();
    return CCSize(size.width * label->getScaleX(), size.height * label->getScaleY());
}

void FitLabel(CCLabelBMFont* label, const CCSize& room, LabelLines lines) {
    if (!label) return;
    const float scale = label->getScale();
    if (Fits(label->getContentSize(), scale, room)) return;
    const std::string text = label->getString();
    if (lines == LabelLines::UpToTwo && text.find('\n') == std::string::npos) {
        const std::string broken = BrokenInTwo(text);
        if (!broken.empty()) {
            label->setString(broken.c_str());
            if (Fits(label->getContentSize(), scale, room)) return;
            // Two lines that still need shrinking read worse than one shrunk line, unless the
            // one line would have to shrink more.
            const CCSize two = label->getContentSize();
            label->setString(text.c_str());
            const CCSize one = label->getContentSize();
            const float oneScale = std::min(room.width / one.width, room.height / one.height);
            const float twoScale = std::min(room.width / two.width, room.height / two.height);
            if (twoScale > oneScale) label->setString(broken.c_str());
        }
    }
    const CCSize size = label->getContentSize();
    if (size.width <= 0 || size.height <= 0) return;
    label->setScale(std::min(scale, std::min(room.width / size.width, room.height / size.height)));
}
