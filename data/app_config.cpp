#include "data/app_config.h"

#include "data/zpk_container.h"

namespace {

struct AppConfigState {
    bool loaded = false;  // a load has been tried: an empty view stays empty
    ZCD_FilePtr file;
};

AppConfigState& State() {
    static AppConfigState state;
    return state;
}

}  // namespace

bool LoadAppConfig() {
    AppConfigState& state = State();
    state.file.reset(ZCD_Load("../config", nullptr, 0));
    state.loaded = true;
    return state.file != nullptr;
}

ZCD_File* AppConfig() {
    AppConfigState& state = State();
    if (!state.loaded) {
        // Without a file every key has its default; the loader's warning is start-up's to give.
        if (ZPK_AssetExists("xdesc/../config.zcd", 0))
            LoadAppConfig();
        else
            state.loaded = true;
    }
    return state.file.get();
}

void ResetAppConfigForTests() {
    State() = AppConfigState();
}
