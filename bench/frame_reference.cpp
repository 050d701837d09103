// The frame benchmark's reference: a minimal SDL2 and OpenGL program that draws a recorded
// frame (frame_capture.h) as plainly as it can be drawn: textures, programs and vertex
// buffers made once, then per frame the draw calls with their program, texture, blending and
// uniforms, state changed only where it differs from the draw before. No engine, no scene.
//
// Usage: bench_frame_reference <capture file> <frames> [picture file]; prints one frame time
// (ms) per line; with a picture file, also writes its first frame there (RGB rows, bottom up).
#include <GL/glew.h>
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <vector>

#include "frame_capture.h"

namespace {

// Uploads the recorded RGBA pixels as a single-level texture and returns its new GL name, which
// need not equal the recorded one. The texture stays bound on return.
GLuint MakeTexture(const bench::CapturedTexture& t) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    // GL's default minifying filter needs mipmaps, and only level 0 is uploaded here, so a filter
    // recorded as 0 becomes GL_LINEAR.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, t.minFilter ? t.minFilter : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, t.magFilter ? t.magFilter : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, t.width, t.height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t.rgba.data());
    return name;
}

// Rebuilds a program from its recorded sources and returns its new GL name. Compile results are
// not queried one by one: a shader that did not compile makes the link fail, which is reported on
// stderr, and the name is returned all the same.
GLuint MakeProgram(const bench::CapturedProgram& p) {
    const GLuint program = glCreateProgram();
    for (const bench::CapturedShader& s : p.shaders) {
        const GLuint shader = glCreateShader(s.type);
        const char* text = s.source.c_str();
        glShaderSource(shader, 1, &text, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    // Slots take effect only at the next link, so they are bound before glLinkProgram. They must
    // match the recording because the draws address their vertex data by slot number.
    for (const auto& a : p.attributes)
        glBindAttribLocation(program, GLuint(a.second), a.first.c_str());
    glLinkProgram(program);
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    if (!linked) std::fprintf(stderr, "bench_frame_reference: a program does not link\n");
    return program;
}

// Floats a uniform of a float kind carries; 0 for the integer kinds and samplers.
size_t FloatsOf(GLenum type) {
    // The sizes are those SetUniform reads for the same type, so the two switches have to change
    // together.
    switch (type) {
        case GL_FLOAT: return 1;
        case GL_FLOAT_VEC2: return 2;
        case GL_FLOAT_VEC3: return 3;
        case GL_FLOAT_VEC4:
        case GL_FLOAT_MAT2: return 4;
        case GL_FLOAT_MAT3: return 9;
        case GL_FLOAT_MAT4: return 16;
        default: return 0;
    }
}

// Bytes of one component of a vertex attribute; 0 for a type the replay does not know.
size_t ComponentBytes(GLenum type) {
    switch (type) {
        case GL_BYTE:
        case GL_UNSIGNED_BYTE: return 1;
        case GL_SHORT:
        case GL_UNSIGNED_SHORT: return 2;
        case GL_FLOAT: return 4;
        default: return 0;
    }
}

// Whether the recorded frame can be drawn without GL reading past what the file holds:
// pixels for every texture, values for every uniform, vertices for every index. A damaged
// or foreign file is refused instead of drawn.
bool FrameIsWhole(const bench::CapturedFrame& frame) {
    // Bounds the sides to be checked before they are multiplied: at the limit a texture needs 8192
    // * 8192 * 4 = 268,435,456 bytes, which cannot overflow size_t.
    constexpr int kMaxSide = 8192;
    if (frame.width < 1 || frame.height < 1 || frame.width > kMaxSide || frame.height > kMaxSide)
        return false;
    for (const bench::CapturedTexture& t : frame.textures)
        if (t.width < 1 || t.height < 1 || t.width > kMaxSide || t.height > kMaxSide ||
            t.rgba.size() != size_t(t.width) * size_t(t.height) * 4)
            return false;
    for (const bench::CapturedDraw& d : frame.draws) {
        for (const bench::CapturedUniform& u : d.uniforms) {
            const size_t floats = FloatsOf(u.type);
            // A float kind needs at least its full count, such as 16 for GL_FLOAT_MAT4. Other
            // types need one integer, the one SetUniform passes on.
            if (floats ? u.floats.size() < floats : u.ints.empty()) return false;
        }
        // Eight slots, 0 to 7, is also the range the draw loop in main disables before each draw.
        // Raising one limit means raising the other.
        if (d.attributes.size() > 8) return false;
        // Starts at the largest value and shrinks to the attribute with the fewest whole vertices.
        // A draw without attributes keeps the start value, so its indices are not limited.
        size_t vertices = size_t(-1);
        for (const bench::CapturedAttribute& a : d.attributes) {
            const size_t component = ComponentBytes(a.type);
            if (a.slot < 0 || a.slot >= 8 || a.size < 1 || a.size > 4 || a.stride < 1 ||
                !component)
                return false;
            // the last vertex's components end within the bytes
            const size_t element = component * size_t(a.size);
            // The last vertex needs only its own components, not a full stride. Three floats at
            // stride 20 in 92 bytes give (92 - 12) / 20 + 1 = 5 vertices, so index 4 passes and
            // index 5 is refused. Testing for fewer bytes than one element first keeps the
            // unsigned subtraction from wrapping.
            vertices = std::min(vertices, a.bytes.size() < element
                                              ? 0
                                              : (a.bytes.size() - element) / size_t(a.stride) + 1);
        }
        for (uint32_t index : d.indices)
            if (index >= vertices) return false;
    }
    return true;
}

// A draw ready to go: its buffers and its uniforms' locations.
struct Draw {
    // Points into the loaded frame, which must outlive this and keep its draws vector unresized.
    const bench::CapturedDraw* captured = nullptr;
    // Names made in this process, already translated from the recorded ones.
    GLuint program = 0, texture = 0;
    std::vector<GLuint> buffers;  // one per attribute
    GLuint indices = 0;
    std::vector<GLint> locations;  // one per uniform
};

// Sends one value to the program in use, so glUseProgram must come first. It reads the arrays
// without checking their length and relies on FrameIsWhole having accepted the frame.
void SetUniform(GLint location, const bench::CapturedUniform& u) {
    const float* f = u.floats.data();
    const GLint* i = u.ints.data();
    switch (u.type) {
        case GL_FLOAT:
            glUniform1f(location, f[0]);
            break;
        case GL_FLOAT_VEC2:
            glUniform2f(location, f[0], f[1]);
            break;
        case GL_FLOAT_VEC3:
            glUniform3f(location, f[0], f[1], f[2]);
            break;
        case GL_FLOAT_VEC4:
            glUniform4f(location, f[0], f[1], f[2], f[3]);
            break;
        case GL_FLOAT_MAT2:
            // GL_FALSE means no transpose: the floats go in as recorded, column by column.
            glUniformMatrix2fv(location, 1, GL_FALSE, f);
            break;
        case GL_FLOAT_MAT3:
            glUniformMatrix3fv(location, 1, GL_FALSE, f);
            break;
        case GL_FLOAT_MAT4:
            glUniformMatrix4fv(location, 1, GL_FALSE, f);
            break;
        default:
            glUniform1i(location, i[0]);
            break;
    }
}

}  // namespace

std::vector<uint8_t> bench::ReadPresentedFrame(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
    // GL pads rows to 4 bytes by default. At width 10 a row is 30 bytes and would take 32, so the
    // rows would no longer fit a buffer sized at width * height * 3.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_frame_reference <capture file> <frames>\n");
        return 2;
    }
    bench::CapturedFrame frame;
    // The frame is checked before any window or GL call, and the code below uses its sizes, slots
    // and indices without testing them again.
    if (!bench::LoadFrame(argv[1], &frame) || !FrameIsWhole(frame)) {
        std::fprintf(stderr, "bench_frame_reference: cannot read %s, or it is damaged\n", argv[1]);
        return 1;
    }
    // Text that is not a number gives 0 from atoi and so one frame.
    const int frames = std::max(1, std::atoi(argv[2]));
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    // Context attributes count only if set before the window and context are created.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("reference", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, frame.width,
                         frame.height, SDL_WINDOW_OPENGL);
    // Creating the context also makes it current, which glewInit needs to find the GL functions.
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context || glewInit() != GLEW_OK) {
        std::fprintf(stderr, "bench_frame_reference: no OpenGL window\n");
        return 1;
    }
    // Swaps do not wait for the display's refresh, which would otherwise hide the drawing cost in
    // the frame times.
    SDL_GL_SetSwapInterval(0);

    // Recorded GL names to the names made here.
    std::map<GLuint, GLuint> textures, programs;
    for (const bench::CapturedTexture& t : frame.textures) textures[t.name] = MakeTexture(t);
    for (const bench::CapturedProgram& p : frame.programs) programs[p.name] = MakeProgram(p);
    std::vector<Draw> draws;
    for (const bench::CapturedDraw& c : frame.draws) {
        Draw d;
        d.captured = &c;
        d.program = programs[c.program];
        // A name with no recorded texture gets a new map entry of 0, which binds no texture.
        d.texture = textures[c.texture];
        // Buffers are pushed in attribute order, and locations below in uniform order, because the
        // draw loop pairs them by index.
        for (const bench::CapturedAttribute& a : c.attributes) {
            GLuint buffer = 0;
            glGenBuffers(1, &buffer);
            glBindBuffer(GL_ARRAY_BUFFER, buffer);
            glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(a.bytes.size()), a.bytes.data(),
                         GL_STATIC_DRAW);
            d.buffers.push_back(buffer);
        }
        glGenBuffers(1, &d.indices);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.indices);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(c.indices.size() * sizeof(GLuint)),
                     c.indices.data(), GL_STATIC_DRAW);
        for (const bench::CapturedUniform& u : c.uniforms)
            d.locations.push_back(glGetUniformLocation(d.program, u.name.c_str()));
        draws.push_back(std::move(d));
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    glActiveTexture(GL_TEXTURE0);
    glDisable(GL_DEPTH_TEST);
    glViewport(0, 0, frame.width, frame.height);
    // Waits for the uploads to finish so that their cost does not fall into the first frame's
    // time.
    glFinish();

    // Uniform values last set, per program and location: a value is sent only when it changes.
    std::map<std::pair<GLuint, GLint>, const bench::CapturedUniform*> sent;
    auto same = [](const bench::CapturedUniform* a, const bench::CapturedUniform& b) {
        return a && a->floats == b.floats && a->ints == b.ints;
    };
    for (int n = 0; n < frames; ++n) {
        const auto start = std::chrono::steady_clock::now();
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
        }
        glClearColor(0.f, 0.f, 0.f, 1.f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // No draw is expected to carry these start values, so the first draw of each frame sets
        // its program and texture; -1 does the same for blending.
        GLuint program = ~0u, texture = ~0u;
        int blend = -1;
        GLenum source = 0, destination = 0;
        for (const Draw& d : draws) {
            const bench::CapturedDraw& c = *d.captured;
            if (d.program != program) glUseProgram(program = d.program);
            for (size_t i = 0; i < c.uniforms.size(); ++i) {
                // The location is -1 when the linked program has no such active uniform.
                if (d.locations[i] < 0) continue;
                // A reference to the map's pointer, so the assignment below updates the map. A new
                // entry is null, which same() treats as different, so the first value is sent.
                const bench::CapturedUniform*& last = sent[{d.program, d.locations[i]}];
                if (same(last, c.uniforms[i])) continue;
                SetUniform(d.locations[i], c.uniforms[i]);
                last = &c.uniforms[i];
            }
            if (d.texture != texture) glBindTexture(GL_TEXTURE_2D, texture = d.texture);
            if (int(c.blend) != blend) {
                blend = c.blend;
                if (blend)
                    glEnable(GL_BLEND);
                else
                    glDisable(GL_BLEND);
            }
            if (c.blendSource != source || c.blendDestination != destination)
                glBlendFunc(source = c.blendSource, destination = c.blendDestination);
            // An array left enabled by the draw before would still be read, perhaps past the end
            // of a shorter buffer.
            for (GLuint slot = 0; slot < 8; ++slot) glDisableVertexAttribArray(slot);
            for (size_t i = 0; i < c.attributes.size(); ++i) {
                const bench::CapturedAttribute& a = c.attributes[i];
                glBindBuffer(GL_ARRAY_BUFFER, d.buffers[i]);
                glEnableVertexAttribArray(GLuint(a.slot));
                // The attribute takes the buffer bound at this call, so the bind comes first. The
                // null pointer is then an offset of 0 into that buffer.
                glVertexAttribPointer(GLuint(a.slot), a.size, a.type, a.normalized, a.stride,
                                      nullptr);
            }
            glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.indices);
            glDrawElements(c.mode, GLsizei(c.indices.size()), GL_UNSIGNED_INT, nullptr);
        }
        SDL_GL_SwapWindow(window);
        // Waits until GL has carried out the frame, so the time covers the drawing and not just
        // the issuing of commands.
        glFinish();
        const std::chrono::duration<double, std::milli> ms =
            std::chrono::steady_clock::now() - start;
        std::printf("%.4f\n", ms.count());
        // The picture is read after the clock was stopped, so reading and writing it are in no
        // frame's time.
        if (n == 0 && argc > 3)
            bench::WriteFrameBytes(bench::ReadPresentedFrame(frame.width, frame.height), argv[3]);
    }
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
