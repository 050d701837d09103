// The game scene of the largest level of mission 1 (most cells; the last of a tie) in a real
// window, against a minimal SDL2 and OpenGL program (bench_frame_reference) that draws the
// same frame: the quads, atlases, shaders with their uniforms and blending that the game's
// frame handed to GL, recorded here once and replayed there with plain GL calls.
//
// Rounds alternate: the game draws a batch of frames, then the reference draws as many in its
// own process, so a busy machine slows both alike. A frame is timed from its start to the end
// of its glFinish after the swap: for the game the whole director frame (clock, actions,
// visit, GL), for the reference its GL calls alone. Prints the median and the 95th percentile
// of each and their ratio.
//
// Usage: bench_frame [rounds] [frames per round]   (from the build folder, needs a display)
#include <GL/glew.h>
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/profile.h"
#include "data/sprite_list.h"
#include "data/zcd_file.h"
#include "data/zpk_container.h"
#include "engine_frame.h"
#include "frame_capture.h"
#include "game/game_log.h"
#include "scene/CCDirector.h"
#include "scene/CCEGLView.h"
#include "scene/CCScene.h"
#include "platform/quiet_stdout.h"
#include "view/game_scene.h"
#include "view/game_scene_internal.h"
#include "view/presentation.h"

using namespace scenegraph;
using Clock = std::chrono::steady_clock;

// ---------------------------------------------------------------- recording GL draws
//
// The engine's draw calls reach GL through these two entry points; defined here, they take
// the place of the driver's for the whole program. While a recording is on, each call also
// writes down the state it draws with.

namespace {

bench::CapturedFrame* g_recording = nullptr;

template <typename Fn>
Fn Driver(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

void RecordTexture(GLuint name) {
    for (const bench::CapturedTexture& t : g_recording->textures)
        if (t.name == name) return;
    bench::CapturedTexture t;
    t.name = name;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &t.width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &t.height);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, &t.minFilter);
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &t.magFilter);
    t.rgba.resize(size_t(t.width) * size_t(t.height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, t.rgba.data());
    g_recording->textures.push_back(std::move(t));
}

void RecordProgram(GLuint name) {
    for (const bench::CapturedProgram& p : g_recording->programs)
        if (p.name == name) return;
    bench::CapturedProgram p;
    p.name = name;
    GLuint shaders[8];
    GLsizei count = 0;
    glGetAttachedShaders(name, 8, &count, shaders);
    for (GLsizei i = 0; i < count; ++i) {
        bench::CapturedShader s;
        GLint type = 0, length = 0;
        glGetShaderiv(shaders[i], GL_SHADER_TYPE, &type);
        glGetShaderiv(shaders[i], GL_SHADER_SOURCE_LENGTH, &length);
        std::vector<char> text(size_t(length) + 1);
        glGetShaderSource(shaders[i], GLsizei(text.size()), nullptr, text.data());
        s.type = GLuint(type);
        s.source = text.data();
        p.shaders.push_back(std::move(s));
    }
    GLint attributes = 0;
    glGetProgramiv(name, GL_ACTIVE_ATTRIBUTES, &attributes);
    for (GLint i = 0; i < attributes; ++i) {
        char text[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveAttrib(name, GLuint(i), sizeof text, nullptr, &size, &type, text);
        p.attributes.emplace_back(text, glGetAttribLocation(name, text));
    }
    g_recording->programs.push_back(std::move(p));
}

bool IsFloatKind(GLenum type) {
    switch (type) {
        case GL_FLOAT:
        case GL_FLOAT_VEC2:
        case GL_FLOAT_VEC3:
        case GL_FLOAT_VEC4:
        case GL_FLOAT_MAT2:
        case GL_FLOAT_MAT3:
        case GL_FLOAT_MAT4:
            return true;
        default:
            return false;
    }
}

std::vector<bench::CapturedUniform> RecordUniforms(GLuint program) {
    std::vector<bench::CapturedUniform> uniforms;
    GLint count = 0;
    glGetProgramiv(program, GL_ACTIVE_UNIFORMS, &count);
    for (GLint i = 0; i < count; ++i) {
        char text[256];
        GLint size = 0;
        GLenum type = 0;
        glGetActiveUniform(program, GLuint(i), sizeof text, nullptr, &size, &type, text);
        std::string base = text;
        if (base.size() > 3 && base.compare(base.size() - 3, 3, "[0]") == 0)
            base.resize(base.size() - 3);
        for (GLint k = 0; k < size; ++k) {
            bench::CapturedUniform u;
            u.name = size > 1 ? base + "[" + std::to_string(k) + "]" : base;
            u.type = type;
            const GLint location = glGetUniformLocation(program, u.name.c_str());
            if (location < 0) continue;
            if (IsFloatKind(type)) {
                u.floats.resize(16);
                glGetUniformfv(program, location, u.floats.data());
            } else {
                u.ints.resize(4);
                glGetUniformiv(program, location, u.ints.data());
            }
            uniforms.push_back(std::move(u));
        }
    }
    return uniforms;
}

size_t TypeBytes(GLenum type) {
    switch (type) {
        case GL_UNSIGNED_BYTE:
        case GL_BYTE:
            return 1;
        case GL_UNSIGNED_SHORT:
        case GL_SHORT:
            return 2;
        default:
            return 4;
    }
}

// The vertices 0 to count - 1 of every enabled attribute, from a buffer or client memory.
void RecordAttributes(bench::CapturedDraw* draw, GLint count) {
    draw->vertexCount = count;
    for (GLuint slot = 0; slot < 8; ++slot) {
        GLint enabled = 0, size = 0, type = 0, normalized = 0, stride = 0, buffer = 0;
        glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_ENABLED, &enabled);
        if (!enabled) continue;
        glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_SIZE, &size);
        glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_TYPE, &type);
        glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_NORMALIZED, &normalized);
        glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_STRIDE, &stride);
        glGetVertexAttribiv(slot, GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &buffer);
        void* pointer = nullptr;
        glGetVertexAttribPointerv(slot, GL_VERTEX_ATTRIB_ARRAY_POINTER, &pointer);
        bench::CapturedAttribute a;
        a.slot = GLint(slot);
        a.size = size;
        a.type = GLenum(type);
        a.normalized = uint8_t(normalized);
        const size_t element = size_t(size) * TypeBytes(GLenum(type));
        a.stride = stride ? stride : GLint(element);
        a.bytes.resize(count > 0 ? size_t(count - 1) * size_t(a.stride) + element : 0);
        if (a.bytes.empty()) continue;
        if (buffer) {
            GLint previous = 0;
            glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &previous);
            glBindBuffer(GL_ARRAY_BUFFER, GLuint(buffer));
            glGetBufferSubData(GL_ARRAY_BUFFER, GLintptr(reinterpret_cast<size_t>(pointer)),
                               GLsizeiptr(a.bytes.size()), a.bytes.data());
            glBindBuffer(GL_ARRAY_BUFFER, GLuint(previous));
        } else {
            std::memcpy(a.bytes.data(), pointer, a.bytes.size());
        }
        draw->attributes.push_back(std::move(a));
    }
}

bench::CapturedDraw RecordState(GLenum mode) {
    bench::CapturedDraw d;
    GLint program = 0, texture = 0, source = 0, destination = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    glGetIntegerv(GL_BLEND_SRC_RGB, &source);
    glGetIntegerv(GL_BLEND_DST_RGB, &destination);
    d.program = GLuint(program);
    d.texture = GLuint(texture);
    d.blend = glIsEnabled(GL_BLEND);
    d.blendSource = GLenum(source);
    d.blendDestination = GLenum(destination);
    d.mode = mode;
    if (program) {
        RecordProgram(GLuint(program));
        d.uniforms = RecordUniforms(GLuint(program));
    }
    if (texture) RecordTexture(GLuint(texture));
    return d;
}

}  // namespace

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    static const auto driver = Driver<void (*)(GLenum, GLint, GLsizei)>("glDrawArrays");
    if (g_recording && count > 0) {
        bench::CapturedDraw d = RecordState(mode);
        RecordAttributes(&d, first + count);
        for (GLsizei i = 0; i < count; ++i) d.indices.push_back(GLuint(first + i));
        g_recording->draws.push_back(std::move(d));
    }
    driver(mode, first, count);
}

extern "C" void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    static const auto driver =
        Driver<void (*)(GLenum, GLsizei, GLenum, const void*)>("glDrawElements");
    if (g_recording && count > 0) {
        bench::CapturedDraw d = RecordState(mode);
        const size_t bytes = size_t(count) * TypeBytes(type);
        std::vector<uint8_t> raw(bytes);
        GLint buffer = 0;
        glGetIntegerv(GL_ELEMENT_ARRAY_BUFFER_BINDING, &buffer);
        if (buffer)
            glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, GLintptr(reinterpret_cast<size_t>(indices)),
                               GLsizeiptr(bytes), raw.data());
        else
            std::memcpy(raw.data(), indices, bytes);
        GLuint highest = 0;
        for (GLsizei i = 0; i < count; ++i) {
            GLuint index = 0;
            std::memcpy(&index, raw.data() + size_t(i) * TypeBytes(type), TypeBytes(type));
            d.indices.push_back(index);
            highest = std::max(highest, index);
        }
        RecordAttributes(&d, GLint(highest) + 1);
        g_recording->draws.push_back(std::move(d));
    }
    driver(mode, count, type, indices);
}

std::vector<uint8_t> bench::ReadPresentedFrame(int width, int height) {
    std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// ---------------------------------------------------------------- the game's side

namespace {

struct LargestLevel {
    uint16_t level = 0;
    uint8_t variant = 0;
    int cells = 0;
};

// The level of mission 1 whose board has the most cells (of every variant): the "field" of
// each "levelNNNv" section counted in cells, one per word.
LargestLevel FindLargestLevel() {
    LargestLevel best;
    ZCD_FilePtr mission(ZCD_Load("mission1", nullptr, 1));
    if (!mission) return best;
    for (const ZCD_Section& section : mission->sections) {
        unsigned level = 0;
        char variant = 0;
        if (std::sscanf(section.name, "level%3u%c", &level, &variant) != 2 || variant < 'a' ||
            variant > 'c')
            continue;
        const ZCD_Key* field = ZCD_FindKey(mission.get(), "field", section.name);
        if (!field || !ZCD_IsString(field, 0)) continue;
        int cells = 0;
        bool inWord = false;
        for (const char* p = ZCD_GetString(field, 0); *p; ++p) {
            const bool space = *p == ' ' || *p == '\n' || *p == '\r' || *p == '\t';
            cells += !space && !inWord;
            inWord = !space;
        }
        if (cells >= best.cells) best = {uint16_t(level), uint8_t(variant - 'a'), cells};
    }
    return best;
}

double FrameMs(float dt) {
    const Clock::time_point start = Clock::now();
    CCDirector::sharedDirector()->runFrame(dt);
    glFinish();
    return bench::Milliseconds(Clock::now() - start);
}

// The game scene of the level, played: entered, intro over, a few seconds on the clock.
bool StartGame(const LargestLevel& largest) {
    CCDirector* director = CCDirector::sharedDirector();
    director->runWithScene(CCScene::create());
    director->runFrame(0);
    CreateGameScene(largest.level, 1, largest.variant);
    for (int i = 0; i < 100 && !GameSceneEntered(); ++i) director->runFrame(0.05f);
    if (!GameSceneEntered()) return false;
    GameIntroFinished();
    for (int i = 0; i < 180; ++i) director->runFrame(1.f / 60);
    return CurrentGameScene() != nullptr;
}

// The reference's frame times, one per line on its standard output.
std::vector<double> RunReference(const std::string& program, const std::string& capture, int frames,
                                 const std::string& picture = "") {
    std::vector<double> times;
    std::string command = program + " '" + capture + "' " + std::to_string(frames);
    if (!picture.empty()) command += " '" + picture + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return times;
    double ms = 0;
    while (std::fscanf(pipe, "%lf", &ms) == 1) times.push_back(ms);
    pclose(pipe);
    return times;
}

// The pixels a recorded frame's draws cover, in screens of the viewport: all of them and
// those drawn with blending (each of which the rasteriser must also read back). Positions go
// through each draw's "CC_MVPMatrix"; triangles are not clipped (the board's lie inside).
struct Overdraw {
    double screens = 0, blendedScreens = 0;
};

Overdraw CountOverdraw(const bench::CapturedFrame& frame) {
    Overdraw total;
    const double screen = double(frame.width) * frame.height;
    for (const bench::CapturedDraw& d : frame.draws) {
        const bench::CapturedUniform* mvp = nullptr;
        for (const bench::CapturedUniform& u : d.uniforms)
            if (u.name == "CC_MVPMatrix" && u.floats.size() >= 16) mvp = &u;
        const bench::CapturedAttribute* position = nullptr;
        for (const bench::CapturedAttribute& a : d.attributes)
            if (a.slot == 0 && a.type == GL_FLOAT && a.size >= 2) position = &a;
        if (!mvp || !position || screen <= 0) continue;
        auto at = [&](uint32_t i, double* x, double* y) {
            float v[3] = {0, 0, 0};
            const size_t offset = size_t(i) * size_t(position->stride);
            if (offset + sizeof(float) * size_t(position->size) > position->bytes.size()) return false;
            std::memcpy(v, position->bytes.data() + offset, sizeof(float) * size_t(std::min(position->size, 3)));
            const std::vector<float>& m = mvp->floats;
            const double cx = m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + m[12];
            const double cy = m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + m[13];
            const double cw = m[3] * v[0] + m[7] * v[1] + m[11] * v[2] + m[15];
            if (cw == 0) return false;
            *x = (cx / cw + 1) / 2 * frame.width;
            *y = (cy / cw + 1) / 2 * frame.height;
            return true;
        };
        std::vector<uint32_t> corners;
        if (!d.indices.empty() && d.mode == GL_TRIANGLES) {
            corners = d.indices;
        } else if (d.mode == GL_TRIANGLES) {
            for (int32_t i = 0; i < d.vertexCount; ++i) corners.push_back(uint32_t(i));
        } else if (d.mode == GL_TRIANGLE_STRIP) {
            for (int32_t i = 2; i < d.vertexCount; ++i)
                for (int32_t k : {i - 2, i - 1, i}) corners.push_back(uint32_t(k));
        }
        double pixels = 0;
        for (size_t t = 0; t + 2 < corners.size(); t += 3) {
            double x[3], y[3];
            bool ok = true;
            for (int k = 0; k < 3; ++k) ok = ok && at(corners[t + size_t(k)], &x[k], &y[k]);
            if (ok) pixels += std::abs((x[1] - x[0]) * (y[2] - y[0]) - (x[2] - x[0]) * (y[1] - y[0])) / 2;
        }
        total.screens += pixels / screen;

        if (d.blend) total.blendedScreens += pixels / screen;
    }
    return total;
}

std::string ProgramFolder(const char* argv0) {
    std::string path = argv0;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

}  // namespace

int main(int argc, char** argv) {
    int rounds = argc > 1 ? std::atoi(argv[1]) : 6;
    int frames = argc > 2 ? std::atoi(argv[2]) : 100;
    if (rounds < 1 || rounds > 1000) rounds = 6;
    if (frames < 1 || frames > 100000) frames = 100;
    const std::string reference = ProgramFolder(argv[0]) + "/bench_frame_reference";
    const std::string capturePath = "bench_frame.capture";

    char folder[] = "/tmp/gleamix-frame-XXXXXX";
    if (!mkdtemp(folder)) return 1;
    const std::string profileFile = std::string(folder) + "/profile.zsp";

    CCEGLView* view = CCEGLView::sharedOpenGLView();
    if (!view->isOpenGLReady()) {
        std::fprintf(stderr, "bench_frame: no OpenGL window (is DISPLAY set?)\n");
        return 1;
    }
    LargestLevel largest;
    bench::CapturedFrame capture;
    std::vector<uint8_t> gamePicture;
    {
        platform::QuietStdout quiet;
        if (ZPK_Open() != 1) {
            std::fprintf(stderr, "bench_frame: run it from the build folder (assets.zpk)\n");
            return 1;
        }
        SetResourceDirectory("assets");
        view->setFrameSize(800, 480);
        view->setDesignResolutionSize(800, 480, kResolutionShowAll);
        CCDirector::sharedDirector()->setOpenGLView(view);
        ZSP_UseFile(profileFile);
        SPR_LoadList();
        SetGameLogEnabled(false);
        shaderEffects = true;
        largest = FindLargestLevel();
        if (!largest.level || !StartGame(largest)) {
            std::fprintf(stderr, "bench_frame: the level does not start\n");
            return 1;
        }
        g_recording = &capture;
        FrameMs(1.f / 60);
        g_recording = nullptr;
        gamePicture = bench::ReadPresentedFrame(800, 480);
        capture.width = 800;
        capture.height = 480;
    }
    if (capture.draws.empty() || !bench::SaveFrame(capture, capturePath)) {
        std::fprintf(stderr, "bench_frame: no frame recorded\n");
        return 1;
    }
    size_t quads = 0;
    for (const bench::CapturedDraw& d : capture.draws) quads += d.indices.size() / 6;

    // The reference must draw what the game drew: its first frame beside the recorded one.
    const std::string picturePath = "bench_frame_reference.rgb";
    bench::WriteFrameBytes(gamePicture, "bench_frame_game.rgb");
    RunReference(reference, capturePath, 1, picturePath);
    const double differing = bench::DifferingShare(gamePicture, bench::ReadFrameBytes(picturePath));

    std::vector<double> game, ref;
    for (int r = 0; r < rounds; ++r) {
        {
            platform::QuietStdout quiet;
            for (int i = 0; i < frames; ++i) game.push_back(FrameMs(1.f / 60));
        }
        const std::vector<double> times = RunReference(reference, capturePath, frames);
        if (times.empty()) {
            std::fprintf(stderr, "bench_frame: %s gave no frame times\n", reference.c_str());
            return 1;
        }
        ref.insert(ref.end(), times.begin(), times.end());
    }
    const bench::FrameFigures g = bench::Figures(game), f = bench::Figures(ref);
    double load[3] = {0, 0, 0};
    std::FILE* loadavg = std::fopen("/proc/loadavg", "r");
    if (loadavg) {
        if (std::fscanf(loadavg, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = 0;
        std::fclose(loadavg);
    }
    std::printf("renderer: %s\n", reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    std::printf("load average: %.2f %.2f %.2f\n", load[0], load[1], load[2]);
    std::printf("level %u%c of mission 1: %d cells; %zu draw calls, %zu quads, %zu textures\n",
                unsigned(largest.level), char('a' + largest.variant), largest.cells,
                capture.draws.size(), quads, capture.textures.size());
    std::printf("the reference's frame differs from the game's in %.2f%% of the pixels\n",
                differing * 100);
    const Overdraw overdraw = CountOverdraw(capture);
    std::printf("overdraw: %.2f screens of pixels per frame, %.2f of them blended\n",
                overdraw.screens, overdraw.blendedScreens);
    std::printf("%d rounds of %d frames, interleaved\n", rounds, frames);
    std::printf("%-10s %10s %10s\n", "", "median ms", "p95 ms");
    std::printf("%-10s %10.3f %10.3f\n", "game", g.median, g.p95);
    std::printf("%-10s %10.3f %10.3f\n", "reference", f.median, f.p95);
    std::printf("ratio: median %.2fx, p95 %.2fx (goal: within 1.2x)\n", g.median / f.median,
                g.p95 / f.p95);
    {
        platform::QuietStdout quiet;
        UnregisterGameInput();
        CloseGameScene();
        CCDirector::sharedDirector()->end();
        CCDirector::sharedDirector()->runFrame(0);
        CCEGLView::purgeSharedOpenGLView();
    }
    std::system(("rm -rf '" + std::string(folder) + "'").c_str());
    return 0;
}
