// What a keypad receiver implements: the back key (Shift+F1) and the menu key (Shift+F2).
#pragma once

namespace scenegraph {

class CCKeypadDelegate {
public:
    virtual ~CCKeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

}  // namespace scenegraph
