// The sprite list fed arbitrary list files: every name asked for at every quality must give
// a descriptor with a zero-terminated path, whatever the file held.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "data/sprite_list.h"
#include "data/zpk_container.h"
#include "fuzz/fuzz_folder.h"

namespace {
// Set once at start-up and then read for every input, so all runs in a process rewrite the same
// list file.
std::string g_folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::freopen("/dev/null", "w", stdout);
    g_folder = fuzz_support::MakeFuzzFolder("/tmp", "sprites");
    // An empty name would turn the paths below into /assets at the root of the file system.
    if (g_folder.empty()) std::abort();
    std::system(("mkdir -p '" + g_folder + "/assets/xdesc'").c_str());
    SetResourceDirectory((g_folder + "/assets").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The stream is a temporary, destroyed at the end of this statement, so the bytes are flushed
    // and the file closed before the load below.
    std::ofstream(g_folder + "/assets/xdesc/spritelist.zcd", std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
    SPR_LoadList();
    static const char* const kNames[] = {"obj_smile", "gui_icon", "a", "", "OBJ_SMILE"};
    static const uint8_t kQualities[] = {0, SPRQ_NORMAL, SPRQ_LOWRES, SPRQ_SHIRES, SPRQ_XHDRES, 3};
    for (const char* name : kNames)
        for (uint8_t quality : kQualities) {
            const SpriteDescriptor* sprite = SPR_GetSprite(name, quality);
            // The search is bounded by the array's size, so an unterminated path is caught without
            // reading past it; a null descriptor passes.
            if (sprite && !std::memchr(sprite->path, 0, sizeof sprite->path)) std::abort();
        }
    SPR_FreeList();
    return 0;
}
