// Shader include expansion over arbitrary sources: the input is split at its first zero byte
// into a vertex source and the one include file it may name. Whatever comes back is
// zero-terminated, as long as it says, and within the size bound.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "data/shader_source.h"
#include "data/zpk_container.h"
#include "fuzz/fuzz_folder.h"

namespace {
std::string g_folder;

void Write(const std::string& path, const uint8_t* data, size_t size) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), std::streamsize(size));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::freopen("/dev/null", "w", stdout);
    g_folder = fuzz_support::MakeFuzzFolder("/tmp", "shader");
    if (g_folder.empty()) std::abort();
    std::system(("mkdir -p '" + g_folder + "/assets/shaders'").c_str());
    SetResourceDirectory((g_folder + "/assets").c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* split = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    const size_t sourceSize = split ? size_t(split - data) : size;
    const std::string shaders = g_folder + "/assets/shaders/";
    Write(shaders + "fuzz.gsv", data, sourceSize);
    if (split)
        Write(shaders + "common.inc", split + 1, size - sourceSize - 1);
    else
        std::remove((shaders + "common.inc").c_str());

    uint32_t length = 0;
    std::unique_ptr<char[]> source(SHD_LoadSource("fuzz", &length, SHD_VERTEX));
    if (source && (length > kShaderSourceMax || std::strlen(source.get()) != length)) std::abort();
    return 0;
}
