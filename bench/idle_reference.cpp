// The idle benchmark's references: bare SDL2 and OpenGL windows of 800 x 480, each as cheap
// as its job allows.
//   idle_reference wait   a window that only waits for events (nothing moves, nothing drawn)
//   idle_reference quad   a window that draws one full-screen textured quad 60 times a
//                         second, paced by the clock from each frame's due time
// Both run until they are asked to quit (SIGTERM or the window closed) and then print
// "reference: presented N frames in M ms".
#include <GL/glew.h>
#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 480;

// A picture with some detail, so the rasteriser samples a real texture.
GLuint MakeTexture() {
    std::vector<unsigned char> rgba(size_t(kWidth) * kHeight * 4);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            unsigned char* p = &rgba[(size_t(y) * kWidth + x) * 4];
            p[0] = static_cast<unsigned char>(x * 255 / kWidth);
            p[1] = static_cast<unsigned char>(y * 255 / kHeight);
            p[2] = static_cast<unsigned char>((x ^ y) & 0xFF);
            p[3] = 255;
        }
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, kWidth, kHeight, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 rgba.data());
    return texture;
}

GLuint MakeProgram() {
    const char* vertex =
        "#version 120\nattribute vec2 a_position;\nvarying vec2 v_uv;\n"
        "void main() { v_uv = a_position * 0.5 + 0.5; gl_Position = vec4(a_position, 0, 1); }\n";
    const char* fragment =
        "#version 120\nuniform sampler2D tex;\nvarying vec2 v_uv;\n"
        "void main() { gl_FragColor = texture2D(tex, v_uv); }\n";
    GLuint program = glCreateProgram();
    for (auto [type, source] : {std::pair<GLenum, const char*>{GL_VERTEX_SHADER, vertex},
                                {GL_FRAGMENT_SHADER, fragment}}) {
        GLuint shader = glCreateShader(type);
        glShaderSource(shader, 1, &source, nullptr);
        glCompileShader(shader);
        glAttachShader(program, shader);
    }
    glBindAttribLocation(program, 0, "a_position");
    glLinkProgram(program);
    return program;
}

bool QuitAsked(int timeoutMs) {
    SDL_Event e;
    if (!SDL_WaitEventTimeout(&e, timeoutMs)) return false;
    do {
        if (e.type == SDL_QUIT) return true;
    } while (SDL_PollEvent(&e));
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const bool quad = argc > 1 && std::strcmp(argv[1], "quad") == 0;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow(quad ? "reference quad" : "reference wait", SDL_WINDOWPOS_UNDEFINED,
                         SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight, SDL_WINDOW_OPENGL);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : nullptr;
    if (!context || glewInit() != GLEW_OK) return 1;
    SDL_GL_SetSwapInterval(0);

    unsigned int presented = 0;
    const Uint64 start = SDL_GetPerformanceCounter();
    const double frequency = double(SDL_GetPerformanceFrequency());
    auto now = [&] { return double(SDL_GetPerformanceCounter() - start) / frequency; };
    // one frame at the start shows the window's picture
    glClearColor(0.2f, 0.1f, 0.3f, 1.f);
    glClear(GL_COLOR_BUFFER_BIT);
    SDL_GL_SwapWindow(window);
    ++presented;
    if (!quad) {
        while (!QuitAsked(-1)) {
        }
    } else {
        const GLuint texture = MakeTexture();
        const GLuint program = MakeProgram();
        const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
        glUseProgram(program);
        glBindTexture(GL_TEXTURE_2D, texture);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, corners);
        constexpr double kInterval = 1.0 / 60;
        double due = now();
        for (;;) {
            const double left = due - now();
            if (left > 0.001 && QuitAsked(int(left * 1000))) break;
            if (due - now() > 0.001) continue;
            glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
            SDL_GL_SwapWindow(window);
            ++presented;
            due += kInterval;
            if (due < now()) due = now() + kInterval;
            SDL_Event e;
            bool quit = false;
            while (SDL_PollEvent(&e)) quit = quit || e.type == SDL_QUIT;
            if (quit) break;
        }
    }
    std::printf("reference: presented %u frames in %.0f ms\n", presented, now() * 1000);
    std::fflush(stdout);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
