// Helpers shared by the headless engine tests: fixture files and captured log lines.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace render_test {

// The bytes of a file under tests/render_headless/data/.
std::vector<uint8_t> Fixture(const std::string& name);

}  // namespace render_test
