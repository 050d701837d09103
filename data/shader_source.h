// Shader sources of the board's effects, read from the asset container under "shaders/".
// A vertex or fragment source may pull in shared text with a line
//     #include "name"
// which is replaced by "shaders/name.inc"; included files are copied as they are (one level
// only). Blank lines are dropped and every line ends with a line feed. The expanded source
// holds at most kShaderSourceMax characters: a longer one is refused with a log line.
#pragma once

#include <cstddef>
#include <cstdint>

// The kinds of source file, each with its extension.
enum ShaderSourceKind : int {
    SHD_INCLUDE = 0,   // ".inc": pulled in by "#include", never expanded further
    SHD_VERTEX = 1,    // ".gsv"
    SHD_PLAIN = 2,     // the name carries its own extension
    SHD_FRAGMENT = 3,  // ".gsf"
};

constexpr size_t kShaderSourceMax = 524287;

// The expanded source of "shaders/" + name + the kind's extension in a new zero-terminated
// buffer (release with delete[]), its character count in *length. A missing file (or include)
// contributes no text, so a missing shader comes back as an empty buffer. Null, with a log
// line and *length 0, for an unknown kind or a source longer than kShaderSourceMax.
char* SHD_LoadSource(const char* name, uint32_t* length, int kind);
