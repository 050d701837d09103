#include "scene/ccGLStateCache.h"

#include <GL/glew.h>

namespace cocos2d {

namespace {

constexpr GLuint kUnknown = ~0u;

struct StateCache {
    GLuint program = kUnknown;
    GLuint texture = kUnknown;
    GLenum blendSrc = kUnknown, blendDst = kUnknown;
    unsigned int attribs = 0;
    bool attribsKnown = false;
    ccGLStateCalls calls;
};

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
    glUseProgram(program);
}

void ccGLDeleteProgram(unsigned int program) {
    if (Cache().program == program) Cache().program = kUnknown;
    glDeleteProgram(program);
}

void ccGLBlendFunc(unsigned int sfactor, unsigned int dfactor) {
    StateCache& c = Cache();
    if (c.blendSrc == sfactor && c.blendDst == dfactor) return;
    c.blendSrc = sfactor;
    c.blendDst = dfactor;
    ++c.calls.blendFunc;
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
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textureId);
}

void ccGLDeleteTexture(unsigned int textureId) {
    if (Cache().texture == textureId) Cache().texture = kUnknown;
    glDeleteTextures(1, &textureId);
}

void ccGLEnableVertexAttribs(unsigned int flags) {
    StateCache& c = Cache();
    for (unsigned int index = 0; index < kCCVertexAttrib_MAX; ++index) {
        unsigned int bit = 1u << index;
        bool wanted = (flags & bit) != 0;
        bool enabled = (c.attribs & bit) != 0;
        if (c.attribsKnown && wanted == enabled) continue;
        ++c.calls.vertexAttribs;
        if (wanted)
            glEnableVertexAttribArray(index);
        else
            glDisableVertexAttribArray(index);
    }
    c.attribs = flags;
    c.attribsKnown = true;
}

const ccGLStateCalls& ccGLGetStateCalls() { return Cache().calls; }
void ccGLResetStateCalls() { Cache().calls = ccGLStateCalls{}; }

}  // namespace cocos2d
