/*
 * Builds the engine's built-in GLSL programs from a small table and keeps them, with programs
 * added by callers, under string keys. programForKey() loads the built-ins on first need: the
 * source functions assemble both stages from a row's input flags, the program is compiled and
 * linked, and addProgram() stores it. The map owns one reference per key; removeAllPrograms()
 * gives these back and lets the next lookup load again. Loading needs a ready OpenGL context, and
 * until then lookups find only what callers added.
 */
#include "scene/CCShaderCache.h"

#include <string>

#include "platform/window.h"
#include "scene/CCGLProgram.h"
#include "scene/ccMacros.h"

namespace scenegraph {

namespace {

CCShaderCache* g_sharedShaderCache = nullptr;

// What a built-in program's vertex stage passes on to its fragment stage.
enum VertexInputs : unsigned {
    // Bits to be combined, for example 1 | 2 = 3 for texture and vertex colour. The two colour
    // bits exclude each other: both assign v_fragmentColor, and the uniform, written later, would
    // win.
    kTexCoord = 1,       // a_texCoord as v_texCoord
    kVertexColour = 2,   // a_color as v_fragmentColor
    kUniformColour = 4,  // u_color as v_fragmentColor, with u_pointSize for points
};

// Every built-in program differs from the others only in its inputs and in how its
// fragment colour is made from them.
struct BuiltIn {
    const char* key;
    unsigned inputs;
    const char* fragmentUniforms;  // declarations beyond the passed inputs
    const char* fragmentBody;      // the statements of the fragment stage's main
};

// A body may read only what its flags declare: sampling needs kTexCoord and v_fragmentColor needs
// a colour flag, or the shader fails to compile. A uniform that the fragment stage reads itself
// goes in the third column instead.
const BuiltIn kBuiltIns[] = {
    {kCCShader_PositionTextureColor, kTexCoord | kVertexColour, "",
     "gl_FragColor = v_fragmentColor * texture2D(CC_Texture0, v_texCoord);"},
    {kCCShader_PositionTextureColorAlphaTest, kTexCoord | kVertexColour,
     "uniform float " kCCUniformAlphaTestValue ";",
     "vec4 texColor = texture2D(CC_Texture0, v_texCoord);\n"
     "if (texColor.a <= " kCCUniformAlphaTestValue ") discard;\n"
     "gl_FragColor = texColor * v_fragmentColor;"},
    {kCCShader_PositionColor, kVertexColour, "", "gl_FragColor = v_fragmentColor;"},
    {kCCShader_PositionTexture, kTexCoord, "",
     "gl_FragColor = texture2D(CC_Texture0, v_texCoord);"},
    {kCCShader_PositionTexture_uColor, kTexCoord, "uniform vec4 " kCCUniformColor_s ";",
     "gl_FragColor = texture2D(CC_Texture0, v_texCoord) * " kCCUniformColor_s ";"},
    {kCCShader_PositionTextureA8Color, kTexCoord | kVertexColour, "",
     "gl_FragColor = vec4(v_fragmentColor.rgb,\n"
     "                    v_fragmentColor.a * texture2D(CC_Texture0, v_texCoord).a);"},
    {kCCShader_Position_uColor, kUniformColour, "", "gl_FragColor = v_fragmentColor;"},
};

// The varyings (and the texture) both stages declare for the inputs.
std::string SharedDeclarations(unsigned inputs) {
    std::string text;
    // Varyings must match in name and type between the stages for linking, so both take them from
    // here. Either colour flag yields the same declaration.
    if (inputs & (kVertexColour | kUniformColour)) text += "varying vec4 v_fragmentColor;\n";
    if (inputs & kTexCoord) text += "varying vec2 v_texCoord;\n";
    return text;
}

// Each text follows the engine header (matrices, time, no-op precision words).
std::string VertexSource(unsigned inputs) {
    std::string text = "attribute vec4 a_position;\n";
    if (inputs & kTexCoord) text += "attribute vec2 a_texCoord;\n";
    if (inputs & kVertexColour) text += "attribute vec4 a_color;\n";
    if (inputs & kUniformColour)
        text += "uniform vec4 " kCCUniformColor_s ";\nuniform float " kCCUniformPointSize_s ";\n";
    text += SharedDeclarations(inputs);
    text += "void main() {\n    gl_Position = CC_MVPMatrix * a_position;\n";
    if (inputs & kTexCoord) text += "    v_texCoord = a_texCoord;\n";
    if (inputs & kVertexColour) text += "    v_fragmentColor = a_color;\n";
    if (inputs & kUniformColour) {
        text += "    gl_PointSize = " kCCUniformPointSize_s ";\n";
        text += "    v_fragmentColor = " kCCUniformColor_s ";\n";
    }
    return text + "}\n";
}

std::string FragmentSource(const BuiltIn& b) {
    std::string text = SharedDeclarations(b.inputs);
    if (b.inputs & kTexCoord) text += "uniform sampler2D CC_Texture0;\n";
    text += std::string(b.fragmentUniforms) + "\nvoid main() {\n" + b.fragmentBody + "\n}\n";
    return text;
}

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
    // Set before the loop and kept whatever the outcome: a program that fails is logged, and it is
    // not tried again until removeAllPrograms() clears the flag.
    m_defaultsLoaded = true;
    for (const BuiltIn& b : kBuiltIns) {
        CCGLProgram* program = new CCGLProgram();
        if (program->initWithVertexShaderByteArray(VertexSource(b.inputs).c_str(),
                                                   FragmentSource(b).c_str()) &&
            program->link()) {
            program->updateUniforms();
            addProgram(program, b.key);
        } else {
            CCLOG("zorvane: Error: built-in shader \"%s\" unavailable", b.key);
        }
        // Drops the creator's reference: a stored program lives on through the map's, a failed one
        // goes away here.
        program->release();
    }
    return true;
}

CCGLProgram* CCShaderCache::programForKey(const char* key) {
    if (!key) return nullptr;
    loadDefaultShaders();
    auto it = m_programs.find(key);
    // The caller gets a borrowed pointer and must retain it to keep it past a replacement or
    // removal.
    return it == m_programs.end() ? nullptr : it->second;
}

void CCShaderCache::addProgram(CCGLProgram* program, const char* key) {
    if (!program || !key) return;
    // Retained before the old one is released, so adding a program again under its own key goes
    // from 1 to 2 and back to 1, not through 0.
    program->retain();
    auto it = m_programs.find(key);
    if (it != m_programs.end()) {
        it->second->release();
        it->second = program;
    } else {
        m_programs[key] = program;
    }
}

}  // namespace scenegraph
