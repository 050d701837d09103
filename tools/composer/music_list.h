// The music list's side of a rendered music: the entry naming the music's loop file must
// name its intro file too and wait as long as the intro lasts, to within a millisecond.
#pragma once

#include <string>

namespace composer {

// stem: the music's file name without "_intro"/"_loop"; introMs: the intro's length in
// milliseconds (its bars), 0 without an intro. False with the reason (the entry named) when
// the list does not load, has no entry for the music, or its entry disagrees.
bool CheckMusicList(const std::string& listPath, const std::string& stem, double introMs,
                    std::string* error);

}  // namespace composer
