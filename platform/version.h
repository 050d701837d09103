// The program's version, as the build stamps it.
#pragma once

#include <cstdint>
#include <string>

// 1.0.384.14341 unless the build says otherwise. Returns 1.
int ReadVersionInfo(uint16_t* major, uint16_t* minor, uint16_t* revision, uint16_t* build);
// The same as "major.minor.revision.build", for --version lines and package names.
std::string VersionString();
