// The music list's side of a rendered music: the entry naming the music's loop file must
// name its intro file too and wait exactly as long as the intro's bars before the loop part.
#pragma once

#include <string>

namespace composer {

// stem: the music's file name without "_intro"/"_loop"; introMs: milliseconds up to the
// intro's last bar line, 0 without an intro. False with the reason (the entry named) when
// the list does not load, has no entry for the music, or its entry disagrees.
bool CheckMusicList(const std::string& listPath, const std::string& stem, long introMs,
                    std::string* error);

}  // namespace composer
