// The profile loader fed arbitrary files: never reads past the end, and whatever it accepts
// is written back as a file it accepts again with the same content.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "data/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ZSP_Profile profile;
    if (!ZSP_Parse(data, size, &profile)) return 0;
    const std::vector<uint8_t> bytes = ZSP_Serialize(&profile);
    ZSP_Profile again;
    if (!ZSP_Parse(bytes.data(), bytes.size(), &again)) std::abort();
    if (again.missionCount != profile.missionCount || again.settings != profile.settings)
        std::abort();
    for (size_t i = 0; i < profile.missions.size(); ++i)
        if (again.missions[i].levels != profile.missions[i].levels) std::abort();
    return 0;
}
