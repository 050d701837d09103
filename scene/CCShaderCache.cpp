#include "scene/CCShaderCache.h"

#include "platform/window.h"
#include "scene/CCGLProgram.h"
#include "scene/ccMacros.h"

namespace cocos2d {

namespace {

CCShaderCache* g_sharedShaderCache = nullptr;

// Every text follows the engine header (matrices, time, no-op precision words).
const char kPositionTextureColorVert[] = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char kPositionTextureColorFrag[] = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
    gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);
}
)";

const char kPositionTextureColorAlphaTestFrag[] = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
uniform float CC_alpha_value;
void main() {
    vec4 texColor = texture2D(CC_Texture0, v_texCoord);
    if (texColor.a <= CC_alpha_value) discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char kPositionColorVert[] = R"(
attribute vec4 a_position;
attribute vec4 a_color;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char kPositionColorFrag[] = R"(
varying vec4 v_fragmentColor;
void main() {
    gl_FragColor = v_fragmentColor;
}
)";

const char kPositionTextureVert[] = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
varying vec2 v_texCoord;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char kPositionTextureFrag[] = R"(
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
    gl_FragColor = texture2D(CC_Texture0, v_texCoord);
}
)";

const char kPositionTextureUColorFrag[] = R"(
uniform vec4 u_color;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
    gl_FragColor = texture2D(CC_Texture0, v_texCoord) * u_color;
}
)";

const char kPositionTextureA8ColorFrag[] = R"(
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D CC_Texture0;
void main() {
    gl_FragColor = vec4(v_fragmentColor.rgb,
                        v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);
}
)";

const char kPositionUColorVert[] = R"(
attribute vec4 a_position;
uniform vec4 u_color;
uniform float u_pointSize;
varying vec4 v_fragmentColor;
void main() {
    gl_Position = CC_MVPMatrix * a_position;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

struct BuiltIn {
    const char* key;
    const char* vertex;
    const char* fragment;
};

const BuiltIn kBuiltIns[] = {
    {kCCShader_PositionTextureColor, kPositionTextureColorVert, kPositionTextureColorFrag},
    {kCCShader_PositionTextureColorAlphaTest, kPositionTextureColorVert,
     kPositionTextureColorAlphaTestFrag},
    {kCCShader_PositionColor, kPositionColorVert, kPositionColorFrag},
    {kCCShader_PositionTexture, kPositionTextureVert, kPositionTextureFrag},
    {kCCShader_PositionTexture_uColor, kPositionTextureVert, kPositionTextureUColorFrag},
    {kCCShader_PositionTextureA8Color, kPositionTextureColorVert, kPositionTextureA8ColorFrag},
    {kCCShader_Position_uColor, kPositionUColorVert, kPositionColorFrag},
};

}  // namespace

CCShaderCache* CCShaderCache::sharedShaderCache() {
    if (!g_sharedShaderCache) g_sharedShaderCache = new CCShaderCache();
    return g_sharedShaderCache;
}

void CCShaderCache::purgeSharedShaderCache() {
    CC_SAFE_RELEASE_NULL(g_sharedShaderCache);
}

CCShaderCache::~CCShaderCache() {
    removeAllPrograms();
}

void CCShaderCache::removeAllPrograms() {
    for (auto& entry : m_programs) entry.second->release();
    m_programs.clear();
    m_defaultsLoaded = false;
}

bool CCShaderCache::loadDefaultShaders() {
    if (m_defaultsLoaded) return true;
    if (!platform::IsOpenGLReady()) return false;
    m_defaultsLoaded = true;
    for (const BuiltIn& b : kBuiltIns) {
        CCGLProgram* program = new CCGLProgram();
        if (program->initWithVertexShaderByteArray(b.vertex, b.fragment) && program->link()) {
            program->updateUniforms();
            addProgram(program, b.key);
        } else {
            CCLOG("zorvane: Error: built-in shader \"%s\" unavailable", b.key);
        }
        program->release();
    }
    return true;
}

CCGLProgram* CCShaderCache::programForKey(const char* key) {
    if (!key) return nullptr;
    loadDefaultShaders();
    auto it = m_programs.find(key);
    return it == m_programs.end() ? nullptr : it->second;
}

void CCShaderCache::addProgram(CCGLProgram* program, const char* key) {
    if (!program || !key) return;
    program->retain();
    auto it = m_programs.find(key);
    if (it != m_programs.end()) {
        it->second->release();
        it->second = program;
    } else {
        m_programs[key] = program;
    }
}

}  // namespace cocos2d
