#include "data/app_config.h"

#include <memory>

#include "data/zpk_container.h"

namespace {

constexpr const char* kConfigAsset = "xdesc/../config.zcd";

struct AppConfigState {
    bool loaded = false;  // a load has been tried: an empty view stays empty
    ZCD_FilePtr shipped;  // the game's own file
    std::string shippedText;
    UserConfig user;
    ZCD_FilePtr layered;  // the player's keys over the game's; null when the player has none
};

AppConfigState& State() {
    static AppConfigState state;
    return state;
}

// Builds the view from the game's file and the player's text as they stand.
void LayerTheView(AppConfigState& state) {
    state.layered.reset();
    if (!state.shipped || state.user.text.empty()) return;
    const std::string text = LayerUserConfig(state.shipped.get(), state.shippedText, state.user);
    if (text == state.shippedText) return;
    state.layered.reset(ZCD_LoadFromMemory(
        kConfigAsset, reinterpret_cast<const uint8_t*>(text.data()), text.size(), nullptr));
}

}  // namespace

bool LoadAppConfig() {
    AppConfigState& state = State();
    state = AppConfigState();
    state.loaded = true;
    state.shipped.reset(ZCD_Load("../config", nullptr, 0));
    if (!state.shipped) return false;
    uint32_t length = 0;
    std::unique_ptr<uint8_t[]> bytes(ZPK_ReadAsset(kConfigAsset, &length, 0));
    if (bytes) state.shippedText.assign(reinterpret_cast<const char*>(bytes.get()), length);
    state.user = ReadUserConfig();
    LayerTheView(state);
    return true;
}

ZCD_File* AppConfig() {
    AppConfigState& state = State();
    if (!state.loaded) {
        // Without a file every key has its default; the loader's warning is start-up's to give.
        if (ZPK_AssetExists(kConfigAsset, 0))
            LoadAppConfig();
        else
            state.loaded = true;
    }
    return state.layered ? state.layered.get() : state.shipped.get();
}

const UserConfig& AppUserConfig() {
    AppConfig();
    return State().user;
}

bool SaveUserSetting(const char* name, const std::string& valueText) {
    AppConfig();
    AppConfigState& state = State();
    if (state.user.path.empty()) state.user = ReadUserConfig();
    const std::string text = SetConfigKeyInText(state.user.text, name, valueText);
    if (text == state.user.text) return true;
    if (!WriteUserConfig(state.user, text)) return false;
    state.user.text = text;
    LayerTheView(state);
    return true;
}

void ResetAppConfigForTests() {
    State() = AppConfigState();
}
