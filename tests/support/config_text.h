// A configuration file made from a text in memory, as config.zcd would be loaded, with the
// loader's lines kept off the test's output.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "data/zcd_file.h"

inline ZCD_FilePtr ConfigFromText(const std::string& text) {
    testing::internal::CaptureStdout();
    ZCD_FilePtr file(ZCD_LoadFromMemory("xdesc/../config.zcd",
                                        reinterpret_cast<const uint8_t*>(text.data()), text.size(),
                                        nullptr));
    testing::internal::GetCapturedStdout();
    return file;
}
