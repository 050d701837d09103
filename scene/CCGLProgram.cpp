/*
 * Builds GLSL programs and sends them uniform values, leaving out values already sent. The order
 * matters: an init call compiles both shaders, extra attributes are bound, link() joins the
 * program, updateUniforms() looks up the standard locations, and setUniformsForBuiltins() fills
 * them from the current matrices and clock. The setters share updateUniformCache(), which decides
 * whether a GL call is needed and makes the program current. A handle of 0 or a location of -1
 * means there is none, and m_linked guards the steps after linking.
 */
#include "scene/CCGLProgram.h"

#include <GL/glew.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <random>

#include "scene/ccGLStateCache.h"
#include "scene/ccRenderFrame.h"
#include "platform/log.h"

namespace scenegraph {

namespace {

// GLSL 1.20 has no precision qualifiers; the game's shader texts may carry them.
const char kHeader[] =
    "#version 120\n"
    "#define lowp\n"
    "#define mediump\n"
    "#define highp\n"
    "uniform mat4 CC_PMatrix;\n"
    "uniform mat4 CC_MVMatrix;\n"
    "uniform mat4 CC_MVPMatrix;\n"
    "uniform vec4 CC_Time;\n"
    "uniform vec4 CC_SinTime;\n"
    "uniform vec4 CC_CosTime;\n"
    "uniform vec4 CC_Random01;\n"
    "//CC INCLUDES END\n\n";

// Counts values sent to GL, not setter calls; a repeat stopped by the cache does not add to it.
unsigned long g_uniformUploads = 0;
// Counts successful links; deleting a program does not lower it.
unsigned long g_linkedPrograms = 0;

// The shader noise has its own generator: drawing must not move the game's random sequence.
std::minstd_rand& NoiseGenerator() {
    // The fixed seed gives the same noise sequence in every run.
    static std::minstd_rand generator(20241215u);
    return generator;
}

std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // GL's length includes the closing zero, so 1 means an empty log.
    if (length <= 1) return std::string();
    std::string log(size_t(length), '\0');
    if (isProgram)
        glGetProgramInfoLog(object, length, nullptr, &log[0]);
    else
        glGetShaderInfoLog(object, length, nullptr, &log[0]);
    // Drops the closing zero, which would otherwise count as part of the string.
    log.resize(std::strlen(log.c_str()));
    return log;
}

// Matrices are column-major: row r of column c is at c * 4 + r. The result is a * b, so b acts on
// a vertex first. If a scales x by 2 and b moves x by 3, out[12] is 2 * 3 = 6. out must not
// overlap a or b, as they are read while it is written.
void MultiplyMatrices(const float a[16], const float b[16], float out[16]) {
    for (int col = 0; col < 4; ++col)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[col * 4 + k];
            out[col * 4 + row] = sum;
        }
}

}  // namespace

const char* CCGLProgram::shaderHeader() {
    return kHeader;
}

unsigned long CCGLProgram::uniformUploads() {
    return g_uniformUploads;
}

// For t = 8 the times are 0.8, 8, 16 and 32, and the sines and cosines are of 1, 2, 4 and 8
// radians. The work is done in double and narrowed last, which keeps precision when t is large.
void CCGLProgram::timeUniforms(double t, float time[4], float sinTime[4], float cosTime[4]) {
    time[0] = float(t / 10.0);
    time[1] = float(t);
    time[2] = float(t * 2.0);
    time[3] = float(t * 4.0);
    const double angles[4] = {t / 8.0, t / 4.0, t / 2.0, t};
    for (int i = 0; i < 4; ++i) {
        sinTime[i] = float(std::sin(angles[i]));
        cosTime[i] = float(std::cos(angles[i]));
    }
}

CCGLProgram::~CCGLProgram() {
    reset();
}

// Each init by source text starts here, so one object can be loaded again. Zeroed handles keep a
// second reset from deleting twice, and the cache goes because its locations belonged to the old
// program.
void CCGLProgram::reset() {
    if (m_vertShader) glDeleteShader(m_vertShader);
    if (m_fragShader) glDeleteShader(m_fragShader);
    if (m_program) ccGLDeleteProgram(m_program);
    m_vertShader = m_fragShader = m_program = 0;
    m_linked = false;
    for (int& u : m_uniforms) u = -1;
    m_uniformCache.clear();
}

bool CCGLProgram::compileShader(unsigned int* shader, unsigned int type, const char* source,
                                std::string* log) {
    const char* texts[2] = {kHeader, source};
    *shader = glCreateShader(type);
    // The null lengths mean that both texts end in a zero. The header goes first because #version
    // must precede other code, so a source should not bring its own.
    glShaderSource(*shader, 2, texts, nullptr);
    glCompileShader(*shader);
    GLint status = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    *log = InfoLog(*shader, false);
    if (status) return true;
    LogPrint("zorvane: Error: %s shader did not compile: %s",
             type == GL_VERTEX_SHADER ? "vertex" : "fragment", log->c_str());
    // link() tests for the zero handle, so a failed compile also stops the link.
    glDeleteShader(*shader);
    *shader = 0;
    return false;
}

bool CCGLProgram::initWithVertexShaderByteArray(const char* vertexSource,
                                                const char* fragmentSource) {
    // Comes before the checks, so a failed init drops the earlier program as well.
    reset();
    if (!vertexSource || !fragmentSource) {
        LogPrint("zorvane: Error: shader program without source text");
        return false;
    }
    // With GLEW this is a function pointer, null until GLEW has loaded it for a context.
    if (!glCreateProgram) {
        LogPrint("zorvane: Error: shader program needs an OpenGL context");
        return false;
    }
    m_program = glCreateProgram();
    bool ok = compileShader(&m_vertShader, GL_VERTEX_SHADER, vertexSource, &m_vertexLog);
    // The call stands left of && so that the fragment shader is compiled, and its log filled, even
    // after a vertex error.
    ok = compileShader(&m_fragShader, GL_FRAGMENT_SHADER, fragmentSource, &m_fragmentLog) && ok;
    if (!ok) return false;
    glAttachShader(m_program, m_vertShader);
    glAttachShader(m_program, m_fragShader);
    return true;
}

bool CCGLProgram::initWithVertexShaderFilename(const char* vertexFile, const char* fragmentFile) {
    // A null name, a failed read and an empty file all give an empty string. The copy also adds
    // the closing zero that the source text needs.
    auto readText = [](const char* name) {
        uint32_t length = 0;
        std::unique_ptr<uint8_t[]> bytes(name ? ReadRenderAsset(name, &length) : nullptr);
        return bytes ? std::string(reinterpret_cast<char*>(bytes.get()), length) : std::string();
    };
    std::string vertex = readText(vertexFile), fragment = readText(fragmentFile);
    // Returns before reset(), so an unreadable file leaves the present program as it was.
    if (vertex.empty() || fragment.empty()) {
        LogPrint("zorvane: Error: cannot read shader \"%s\" / \"%s\"", vertexFile ? vertexFile : "",
                 fragmentFile ? fragmentFile : "");
        return false;
    }
    return initWithVertexShaderByteArray(vertex.c_str(), fragment.c_str());
}

// GL applies a binding at the next link, so call this between init and link().
void CCGLProgram::addAttribute(const char* name, unsigned int index) {
    if (m_program && name) glBindAttribLocation(m_program, index, name);
}

void CCGLProgram::bindStandardAttributes() {
    addAttribute(kCCAttributeNamePosition, kCCVertexAttrib_Position);
    addAttribute(kCCAttributeNameColor, kCCVertexAttrib_Color);
    addAttribute(kCCAttributeNameTexCoord, kCCVertexAttrib_TexCoords);
}

bool CCGLProgram::link() {
    m_linked = false;
    if (!m_program || !m_vertShader || !m_fragShader) {
        LogPrint("zorvane: Error: shader program cannot be linked: its shaders did not compile");
        return false;
    }
    // Has to precede glLinkProgram(), and coming last it overrides earlier bindings of the same
    // three names.
    bindStandardAttributes();
    glLinkProgram(m_program);
    GLint status = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    m_programLog = InfoLog(m_program, true);
    // GL keeps attached shaders until the program itself is deleted, so this frees them along with
    // it. With both handles at 0, another link() is refused until a new init.
    glDeleteShader(m_vertShader);
    glDeleteShader(m_fragShader);
    m_vertShader = m_fragShader = 0;
    if (!status) {
        LogPrint("zorvane: Error: shader program did not link: %s", m_programLog.c_str());
        return false;
    }
    m_linked = true;
    ++g_linkedPrograms;
    return true;
}

unsigned long CCGLProgram::linkedPrograms() {
    return g_linkedPrograms;
}

void CCGLProgram::updateUniforms() {
    if (!m_linked) return;
    // The order must match the kCCUniform indices, since entry i fills m_uniforms[i]. A uniform
    // the program does not use gets -1.
    static const char* const names[kCCUniform_MAX] = {
        kCCUniformPMatrix_s, kCCUniformMVMatrix_s, kCCUniformMVPMatrix_s, kCCUniformTime_s,
        kCCUniformSinTime_s, kCCUniformCosTime_s,  kCCUniformRandom01_s,  kCCUniformSampler_s};
    for (int i = 0; i < kCCUniform_MAX; ++i)
        m_uniforms[i] = glGetUniformLocation(m_program, names[i]);
    // Lets setUniformsForBuiltins() skip the clock and the trigonometry for programs that use none
    // of it.
    m_usesTime = m_uniforms[kCCUniformTime] != -1 || m_uniforms[kCCUniformSinTime] != -1 ||
                 m_uniforms[kCCUniformCosTime] != -1 || m_uniforms[kCCUniformRandom01] != -1;
    use();
    // The sampler reads texture unit 0; a program without one has -1 here, which the cache check
    // turns away.
    setUniformLocationWith1i(m_uniforms[kCCUniformSampler], 0);
}

int CCGLProgram::getUniformLocation(int standardUniform) const {
    return standardUniform >= 0 && standardUniform < kCCUniform_MAX ? m_uniforms[standardUniform]
                                                                    : -1;
}

void CCGLProgram::use() {
    if (m_linked) ccGLUseProgram(m_program);
}

void CCGLProgram::setUniformsForBuiltins() {
    if (!m_linked) return;
    float projection[16], modelView[16], mvp[16];
    CurrentRenderMatrices(projection, modelView);
    // Projection on the left, so a vertex goes through the model view matrix first.
    MultiplyMatrices(projection, modelView, mvp);
    setUniformLocationWithMatrix4fv(m_uniforms[kCCUniformPMatrix], projection, 1);
    setUniformLocationWithMatrix4fv(m_uniforms[kCCUniformMVMatrix], modelView, 1);
    setUniformLocationWithMatrix4fv(m_uniforms[kCCUniformMVPMatrix], mvp, 1);
    if (!m_usesTime) return;

    RenderFrameClock clock = CurrentRenderFrameClock();
    float time[4], sinTime[4], cosTime[4];
    timeUniforms(clock.shown, time, sinTime, cosTime);
    setUniformLocationWith4fv(m_uniforms[kCCUniformTime], time, 1);
    setUniformLocationWith4fv(m_uniforms[kCCUniformSinTime], sinTime, 1);
    setUniformLocationWith4fv(m_uniforms[kCCUniformCosTime], cosTime, 1);
    // New noise is drawn once per frame number, so several draws in one frame share the same
    // values.
    if (m_uniforms[kCCUniformRandom01] != -1 && m_lastRandomFrame != clock.frame) {
        m_lastRandomFrame = clock.frame;
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::minstd_rand& g = NoiseGenerator();
        setUniformLocationWith4f(m_uniforms[kCCUniformRandom01], unit(g), unit(g), unit(g),
                                 unit(g));
    }
}

// Asks GL on each call. The location holds only for the current link, so look it up again after a
// reload.
int CCGLProgram::getUniformLocationForName(const char* name) const {
    if (!m_linked || !name) return -1;
    return glGetUniformLocation(m_program, name);
}

// Returns true when the caller must make its glUniform call. Values are compared byte by byte for
// each location, so a value set by calling glUniform directly would leave the cache out of date
// and could make a later set be skipped.
bool CCGLProgram::updateUniformCache(int location, const void* data, size_t bytes) {
    if (location < 0 || !m_linked) return false;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    auto it = m_uniformCache.find(location);
    if (it != m_uniformCache.end() && it->second.size() == bytes &&
        std::memcmp(it->second.data(), p, bytes) == 0)
        return false;
    // A dry run sends nothing, so nothing may be remembered as sent.
    if (ccGLIsDryRun()) return false;
    // Recorded before the GL call, so a caller that gets true has to send the value.
    m_uniformCache[location].assign(p, p + bytes);
    ++g_uniformUploads;
    // a new value changes what the program draws (drawing's own sets are cleared with it)
    ccMarkFrameDirty();
    // Uniform sets apply to the current program.
    use();
    return true;
}

void CCGLProgram::setUniformLocationWith1i(int location, int i1) {
    if (updateUniformCache(location, &i1, sizeof i1)) glUniform1i(location, i1);
}

void CCGLProgram::setUniformLocationWith1f(int location, float f1) {
    if (updateUniformCache(location, &f1, sizeof f1)) glUniform1f(location, f1);
}

void CCGLProgram::setUniformLocationWith2f(int location, float f1, float f2) {
    const float v[2] = {f1, f2};
    if (updateUniformCache(location, v, sizeof v)) glUniform2f(location, f1, f2);
}

void CCGLProgram::setUniformLocationWith3f(int location, float f1, float f2, float f3) {
    const float v[3] = {f1, f2, f3};
    if (updateUniformCache(location, v, sizeof v)) glUniform3f(location, f1, f2, f3);
}

void CCGLProgram::setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4) {
    const float v[4] = {f1, f2, f3, f4};
    if (updateUniformCache(location, v, sizeof v)) glUniform4f(location, f1, f2, f3, f4);
}

// count is in vectors, not floats: three vec2 values make 2 * 3 * 4 = 24 bytes to compare. A null
// pointer sends nothing.
void CCGLProgram::setUniformLocationWith2fv(int location, const float* values, unsigned int count) {
    if (values && updateUniformCache(location, values, sizeof(float) * 2 * count))
        glUniform2fv(location, GLsizei(count), values);
}

void CCGLProgram::setUniformLocationWith3fv(int location, const float* values, unsigned int count) {
    if (values && updateUniformCache(location, values, sizeof(float) * 3 * count))
        glUniform3fv(location, GLsizei(count), values);
}

void CCGLProgram::setUniformLocationWith4fv(int location, const float* values, unsigned int count) {
    if (values && updateUniformCache(location, values, sizeof(float) * 4 * count))
        glUniform4fv(location, GLsizei(count), values);
}

void CCGLProgram::setUniformLocationWithMatrix4fv(int location, const float* matrices,
                                                  unsigned int count) {
    // GL_FALSE means no transposing: the matrices are already in the column order that
    // MultiplyMatrices() writes.
    if (matrices && updateUniformCache(location, matrices, sizeof(float) * 16 * count))
        glUniformMatrix4fv(location, GLsizei(count), GL_FALSE, matrices);
}

// The limits count single floats, so a mat4 takes 16 of them. Needs a current context.
void LogUniformLimits() {
    GLint fragment = 0, vertex = 0;
    glGetIntegerv(GL_MAX_FRAGMENT_UNIFORM_COMPONENTS, &fragment);
    glGetIntegerv(GL_MAX_VERTEX_UNIFORM_COMPONENTS, &vertex);
    LogPrint("zorvane: Max Uniform Fragment Components: %d", fragment);
    LogPrint("zorvane: Max Uniform Vertex Components: %d", vertex);
}

// Gives 0 when GL reports no size, so callers should test for it before using it as a limit.
int MaxTextureSize() {
    GLint size = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &size);
    return size > 0 ? int(size) : 0;
}

}  // namespace scenegraph
