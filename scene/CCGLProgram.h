// A GLSL program: the engine's header, then the vertex and fragment texts, attributes bound
// to their fixed indices, linked, with the standard uniforms looked up. Uniform setters
// remember each location's last value and skip a set that would change nothing.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "scene/CCObject.h"

namespace scenegraph {

// Standard attribute names.
#define kCCAttributeNamePosition "a_position"
#define kCCAttributeNameColor "a_color"
#define kCCAttributeNameTexCoord "a_texCoord"

// Standard uniform names.
#define kCCUniformPMatrix_s "CC_PMatrix"
#define kCCUniformMVMatrix_s "CC_MVMatrix"
#define kCCUniformMVPMatrix_s "CC_MVPMatrix"
#define kCCUniformTime_s "CC_Time"
#define kCCUniformSinTime_s "CC_SinTime"
#define kCCUniformCosTime_s "CC_CosTime"
#define kCCUniformRandom01_s "CC_Random01"
#define kCCUniformSampler_s "CC_Texture0"

enum {
    kCCUniformPMatrix,
    kCCUniformMVMatrix,
    kCCUniformMVPMatrix,
    kCCUniformTime,
    kCCUniformSinTime,
    kCCUniformCosTime,
    kCCUniformRandom01,
    kCCUniformSampler,
    kCCUniform_MAX,
};

class CCGLProgram : public CCObject {
public:
    CCGLProgram() = default;
    ~CCGLProgram() override;

    // The text put in front of every vertex and fragment text; it starts with "#version 120"
    // and ends with the line "//CC INCLUDES END".
    static const char* shaderHeader();

    // Compiles both texts (each after the header). False, with the info log in the log, when
    // either does not compile.
    bool initWithVertexShaderByteArray(const char* vertexSource, const char* fragmentSource);
    // Reads both texts through the file service first.
    bool initWithVertexShaderFilename(const char* vertexFile, const char* fragmentFile);

    void addAttribute(const char* name, unsigned int index);
    // Binds the three standard attributes to their indices (done by link() as well).
    void bindStandardAttributes();
    // Links; false, with the info log in the log, on failure. The program then stays unusable.
    bool link();
    // Looks up the standard uniforms and points "CC_Texture0" at texture unit 0.
    void updateUniforms();
    // Makes the program current.
    void use();
    // Loads the current projection and model-view matrices and the time uniforms.
    void setUniformsForBuiltins();

    bool isLinked() const { return m_linked; }
    // Reads the nominal running time (or the noise that changes with each frame): what it
    // draws changes as the time moves on.
    bool usesNominalTime() const { return m_usesTime; }
    unsigned int getProgram() const { return m_program; }
    int getUniformLocation(int standardUniform) const;

    // -1 when the program has no such active uniform (or is not linked).
    int getUniformLocationForName(const char* name) const;
    void setUniformLocationWith1i(int location, int i1);
    void setUniformLocationWith1f(int location, float f1);
    void setUniformLocationWith2f(int location, float f1, float f2);
    void setUniformLocationWith3f(int location, float f1, float f2, float f3);
    void setUniformLocationWith4f(int location, float f1, float f2, float f3, float f4);
    void setUniformLocationWith2fv(int location, const float* values, unsigned int count);
    void setUniformLocationWith3fv(int location, const float* values, unsigned int count);
    void setUniformLocationWith4fv(int location, const float* values, unsigned int count);
    void setUniformLocationWithMatrix4fv(int location, const float* matrices, unsigned int count);

    const std::string& vertexShaderLog() const { return m_vertexLog; }
    const std::string& fragmentShaderLog() const { return m_fragmentLog; }
    const std::string& programLog() const { return m_programLog; }

    // Drops the GL objects and cached values (after the context was lost).
    void reset();

    // How many uniform sets reached GL, all programs together (tests and benchmark).
    static unsigned long uniformUploads();
    // How many programs were linked so far (tests).
    static unsigned long linkedPrograms();

    // The time uniform values for a nominal running time t in seconds, four each.
    static void timeUniforms(double t, float time[4], float sinTime[4], float cosTime[4]);

private:
    bool compileShader(unsigned int* shader, unsigned int type, const char* source,
                       std::string* log);
    // True when the location's cached value differs from the given bytes (and stores them).
    bool updateUniformCache(int location, const void* data, size_t bytes);

    unsigned int m_program = 0;
    unsigned int m_vertShader = 0;
    unsigned int m_fragShader = 0;
    bool m_linked = false;
    int m_uniforms[kCCUniform_MAX] = {-1, -1, -1, -1, -1, -1, -1, -1};
    bool m_usesTime = false;
    unsigned int m_lastRandomFrame = ~0u;
    std::map<int, std::vector<unsigned char>> m_uniformCache;
    std::string m_vertexLog, m_fragmentLog, m_programLog;
};

// Logs how many uniform components the current context allows a fragment and a vertex
// shader ("zorvane: Max Uniform Fragment Components: %d", then the vertex line); the
// board's effects need room for their uniforms, so the figures help read a player's log.
void LogUniformLimits();
// The largest texture side the current context draws (GL_MAX_TEXTURE_SIZE); 0 when unknown.
int MaxTextureSize();

}  // namespace scenegraph
