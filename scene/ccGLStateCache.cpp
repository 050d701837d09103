/*
 * Keeps a copy of a few pieces of GL state and passes a request on only when it differs from that
 * copy. A helper that finds a difference updates the copy, counts the call and then calls GL,
 * unless a dry run is on. There is one copy for the whole program, so code that changes these
 * states directly, or switches context, must invalidate it. The counters live beside the copy but
 * survive an invalidation.
 */
#include "scene/ccGLStateCache.h"

#include <GL/glew.h>

namespace scenegraph {

namespace {

// Stands for "not known" and must match no value a caller passes. Zero would not do: it is a valid
// program, texture and blend factor.
constexpr GLuint kUnknown = ~0u;

struct StateCache {
    GLuint program = kUnknown;
    GLuint texture = kUnknown;
    GLenum blendSrc = kUnknown, blendDst = kUnknown;
    unsigned int attribs = 0;
    bool attribsKnown = false;
    ccGLStateCalls calls;
};

bool g_dryRun = false;

StateCache& Cache() {
    static StateCache cache;
    return cache;
}

}  // namespace

void ccGLInvalidateStateCache() {
    ccGLStateCalls calls = Cache().calls;
    Cache() = StateCache{};
    Cache().calls = calls;
}

void ccGLUseProgram(unsigned int program) {
    StateCache& c = Cache();
    if (c.program == program) return;
    c.program = program;
    ++c.calls.useProgram;
    if (!g_dryRun) glUseProgram(program);
}

void ccGLDeleteProgram(unsigned int program) {
    // GL may give the freed number to a new program; if it were still remembered, the first use of
    // that program would be skipped.
    if (Cache().program == program) Cache().program = kUnknown;
    glDeleteProgram(program);
}

void ccGLBlendFunc(unsigned int sfactor, unsigned int dfactor) {
    StateCache& c = Cache();
    if (c.blendSrc == sfactor && c.blendDst == dfactor) return;
    c.blendSrc = sfactor;
    c.blendDst = dfactor;
    ++c.calls.blendFunc;
    if (g_dryRun) return;
    // ONE, ZERO is the same as no blending at all, and much cheaper for a software renderer.
    if (sfactor == GL_ONE && dfactor == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(sfactor, dfactor);
    }
}

void ccGLBindTexture2D(unsigned int textureId) {
    StateCache& c = Cache();
    if (c.texture == textureId) return;
    c.texture = textureId;
    ++c.calls.bindTexture;
    if (g_dryRun) return;
    // The copy describes unit 0 only, so that unit is selected before the bind.
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void ccGLDeleteTexture(unsigned int textureId) {
    // GL falls back to texture 0 when a bound texture is deleted, and the number can be reused.
    if (Cache().texture == textureId) Cache().texture = kUnknown;
    glDeleteTextures(1, &textureId);
}

void ccGLEnableVertexAttribs(unsigned int flags) {
    StateCache& c = Cache();
    for (unsigned int index = 0; index < kCCVertexAttrib_MAX; ++index) {
        unsigned int bit = 1u << index;
        bool wanted = (flags & bit) != 0;
        bool enabled = (c.attribs & bit) != 0;
        // Going from flags 7 to 3 touches only index 2. While the state is unknown, each index is
        // set explicitly, including those to be switched off.
        if (c.attribsKnown && wanted == enabled) continue;
        ++c.calls.vertexAttribs;
        if (g_dryRun)
            continue;
        else if (wanted)
            glEnableVertexAttribArray(index);
        else
            glDisableVertexAttribArray(index);
    }
    c.attribs = flags;
    c.attribsKnown = true;
}

void ccGLSetDryRun(bool dryRun) {
    if (g_dryRun != dryRun) ccGLInvalidateStateCache();  // GL's state and the cache part ways
    g_dryRun = dryRun;
}
bool ccGLIsDryRun() {
    return g_dryRun;
}

const ccGLStateCalls& ccGLGetStateCalls() {
    return Cache().calls;
}
void ccGLResetStateCalls() {
    Cache().calls = ccGLStateCalls{};
}

}  // namespace scenegraph
