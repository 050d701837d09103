/*
 * Reads a whole fixture file in binary mode; a file that cannot be opened gives an empty vector,
 * not an error.
 */
#include "render_headless/render_headless_support.h"

#include <fstream>
#include <iterator>

namespace render_test {

std::vector<uint8_t> Fixture(const std::string& name) {
    std::ifstream in(std::string(GLEAMIX_SOURCE_DIR) + "/tests/render_headless/data/" + name,
                     std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>());
}

}  // namespace render_test
