// A game played through the real screens in one look (a language and a window size): the
// screens registered, the language and the frame set, English again afterwards.
#pragma once

#include "data/language.h"
#include "play_support.h"
#include "screens/screens.h"
#include "support/screen_looks.h"

class LookedPlayTest : public playtest::PlayTest, public testing::WithParamInterface<Look> {
protected:
    void SetUp() override {
        PlayTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        RegisterScreens();
        LNG_SetLanguage(GetParam().language);
        setFrame(GetParam().width, GetParam().height);
    }
    void TearDown() override {
        PlayTest::TearDown();
        LNG_SetLanguage(LNG_ENGLISH);
    }
};
