// The GL state the engine changes most often, remembered so that redundant calls never
// reach the driver: the current program, the texture on unit 0, the blend function and
// the enabled vertex attributes. GL types appear as plain unsigned ints so that including
// this header does not pull in GL.
#pragma once

namespace scenegraph {

// Fixed attribute indices, bound by name before every program is linked.
enum {
    kCCVertexAttrib_Position = 0,   // "a_position"
    kCCVertexAttrib_Color = 1,      // "a_color"
    kCCVertexAttrib_TexCoords = 2,  // "a_texCoord"
    kCCVertexAttrib_MAX
};

enum {
    kCCVertexAttribFlag_None = 0,
    kCCVertexAttribFlag_Position = 1 << 0,
    kCCVertexAttribFlag_Color = 1 << 1,
    kCCVertexAttribFlag_TexCoords = 1 << 2,
    kCCVertexAttribFlag_PosColorTex =
        kCCVertexAttribFlag_Position | kCCVertexAttribFlag_Color | kCCVertexAttribFlag_TexCoords,
};

// Forgets what is known about the GL state (after a new context, or after code that changed
// it behind the cache's back); the next call of each helper reaches GL again.
void ccGLInvalidateStateCache();

void ccGLUseProgram(unsigned int program);
void ccGLDeleteProgram(unsigned int program);
void ccGLBlendFunc(unsigned int sfactor, unsigned int dfactor);
// Binds on texture unit 0.
void ccGLBindTexture2D(unsigned int textureId);
void ccGLDeleteTexture(unsigned int textureId);
void ccGLEnableVertexAttribs(unsigned int flags);

// Dry run: the engine does all of its own drawing work (transforms, quads, uniform and state
// caching, draw-call counting) but nothing is handed to GL. Only the benchmark turns it on,
// to time the engine apart from the driver.
void ccGLSetDryRun(bool dryRun);
bool ccGLIsDryRun();

// How many calls reached GL since the last reset (for tests and the benchmark).
struct ccGLStateCalls {
    unsigned int useProgram = 0, blendFunc = 0, bindTexture = 0, vertexAttribs = 0;
};
const ccGLStateCalls& ccGLGetStateCalls();
void ccGLResetStateCalls();

}  // namespace scenegraph
