// Loose game files under assets/ in a fresh folder: the container, the profile (in memory)
// and the configuration start from nothing, and the sprite list is forgotten afterwards.
#pragma once

#include <gtest/gtest.h>

#include "data/app_config.h"
#include "data/profile.h"
#include "data/sprite_list.h"
#include "data/zpk_container.h"
#include "support/temp_dir.h"

class GameFiles : public testing::Test {
protected:
    void SetUp() override {
        ZPK_ResetForTests();
        SetResourceDirectory("assets/");
        ZSP_ResetForTests();
        ZSP_UseMemoryOnly();
        ResetAppConfigForTests();
    }
    void TearDown() override {
        SPR_FreeList();
        SPR_SetQuality(SPRQ_NORMAL);
        ZSP_ResetForTests();
        ZPK_ResetForTests();
        ResetAppConfigForTests();
    }
    ScopedWorkingDir dir_;
};
