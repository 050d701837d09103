// The engine's shader programs by key. The built-in programs are made the first time the
// cache is used with an OpenGL context; the game adds its own under its own keys.
#pragma once

#include <map>
#include <string>

#include "scene/CCObject.h"

namespace scenegraph {

class CCGLProgram;

#define kCCShader_PositionTextureColor "ShaderPositionTextureColor"
#define kCCShader_PositionTextureColorAlphaTest "ShaderPositionTextureColorAlphaTest"
#define kCCShader_PositionColor "ShaderPositionColor"
#define kCCShader_PositionTexture "ShaderPositionTexture"
#define kCCShader_PositionTexture_uColor "ShaderPositionTexture_uColor"
#define kCCShader_PositionTextureA8Color "ShaderPositionTextureA8Color"
#define kCCShader_Position_uColor "ShaderPosition_uColor"

// Uniforms of the built-in programs beyond the standard ones.
#define kCCUniformColor_s "u_color"
#define kCCUniformPointSize_s "u_pointSize"
#define kCCUniformAlphaTestValue "CC_alpha_value"

class CCShaderCache : public CCObject {
public:
    static CCShaderCache* sharedShaderCache();
    static void purgeSharedShaderCache();

    // Null when the key is unknown, or when there is no OpenGL context to build programs in.
    CCGLProgram* programForKey(const char* key);
    // Retains the program; replaces an earlier one under the same key.
    void addProgram(CCGLProgram* program, const char* key);
    // Builds the built-in programs (done on first use); false without a context. A built-in
    // program that fails to build is logged and left out.
    bool loadDefaultShaders();
    // Drops every program (after the GL context went away).
    void removeAllPrograms();

    ~CCShaderCache() override;

private:
    CCShaderCache() = default;
    std::map<std::string, CCGLProgram*> m_programs;
    bool m_defaultsLoaded = false;
};

}  // namespace scenegraph
