// The composer's failures: a reason for the caller to print, and false.
#pragma once

#include <string>
#include <utility>

namespace composer {

inline bool Refuse(std::string* error, std::string reason) {
    *error = std::move(reason);
    return false;
}

}  // namespace composer
