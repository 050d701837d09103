/*
 * Supplies the version numbers fixed at compile time, either separately through out-pointers or
 * joined with dots into one string.
 */
#include "platform/version.h"

#ifndef GLEAMIX_VERSION_MAJOR
// Only the major number is tested, so a build that defines it must define the other three too.
#define GLEAMIX_VERSION_MAJOR 1
#define GLEAMIX_VERSION_MINOR 0
#define GLEAMIX_VERSION_REVISION 384
#define GLEAMIX_VERSION_BUILD 14341
#endif

int ReadVersionInfo(uint16_t* major, uint16_t* minor, uint16_t* revision, uint16_t* build) {
    // A null pointer skips that part.
    if (major) *major = GLEAMIX_VERSION_MAJOR;
    if (minor) *minor = GLEAMIX_VERSION_MINOR;
    if (revision) *revision = GLEAMIX_VERSION_REVISION;
    if (build) *build = GLEAMIX_VERSION_BUILD;
    return 1;
}

std::string VersionString() {
    uint16_t major = 0, minor = 0, revision = 0, build = 0;
    ReadVersionInfo(&major, &minor, &revision, &build);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision) +
           "." + std::to_string(build);
}
