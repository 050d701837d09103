/*
 * Compares a music's intro length with the list entries whose third value is its loop file,
 * stopping at the first that disagrees. The list is read into memory and parsed from there, and
 * entries of another shape or for another music are passed over. A music that is found in no entry
 * is refused as well.
 */
#include "music_list.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <vector>

#include "data/zcd_file.h"
#include "refuse.h"

namespace composer {

bool CheckMusicList(const std::string& listPath, const std::string& stem, double introMs,
                    std::string* error) {
    std::ifstream in(listPath, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                     std::istreambuf_iterator<char>());
    ZCD_FilePtr list(
        ZCD_LoadFromMemory(listPath.c_str(), bytes.data(), bytes.size(), "HightQuality"));
    if (!list) return Refuse(error, listPath + ": does not load");
    const std::string intro = stem + "_intro", loop = stem + "_loop";
    bool listed = false;
    while (const ZCD_Key* key = ZCD_NextKey(list.get())) {
        if (key->count != 3 || !ZCD_IsString(key, 3) || loop != ZCD_GetString(key, 3)) continue;
        listed = true;
        const bool hasIntro = introMs > 0;
        const bool introMatches =
            !hasIntro || (ZCD_IsString(key, 1) && intro == ZCD_GetString(key, 1));
        // A delay that is not an integer becomes -1, which fails both tests below. For an intro of
        // 8000.4 ms, 8000 and 8001 pass and 7999 does not. Without an intro the delay must be
        // exactly 0.
        const long delay = ZCD_IsInt(key, 2) ? long(ZCD_GetInt32(key, 2)) : -1;
        const bool delayMatches =
            hasIntro ? delay >= 0 && std::fabs(double(delay) - introMs) <= 1.0 : delay == 0;
        if (!introMatches || !delayMatches) {
            std::ostringstream reason;
            reason << listPath << ": \"" << key->name << "\" should read {\""
                   << (hasIntro ? intro : loop) << "\", " << std::lround(introMs) << ", \""
                   << loop << "\"}";
            *error = reason.str();
            return false;
        }
    }
    if (!listed) return Refuse(error, listPath + ": no entry plays \"" + loop + "\"");
    return true;
}

}  // namespace composer
