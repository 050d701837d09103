// Plain value types shared by the engine and the drawing code: colours, vertices, quads and
// blend functions. No OpenGL header is needed here; the numbers match OpenGL's constants.
#pragma once

namespace scenegraph {

// OpenGL blend factors used by the engine's defaults (same values as GL_ONE and friends).
constexpr unsigned int kCCGLZero = 0;
constexpr unsigned int kCCGLOne = 1;
constexpr unsigned int kCCGLSrcAlpha = 0x0302;
constexpr unsigned int kCCGLOneMinusSrcAlpha = 0x0303;

// Premultiplied alpha is the default for textures, so the default blend is ONE, 1-SRC_ALPHA.
#define CC_BLEND_SRC ::scenegraph::kCCGLOne
#define CC_BLEND_DST ::scenegraph::kCCGLOneMinusSrcAlpha

struct ccColor3B {
    unsigned char r = 0, g = 0, b = 0;
};
struct ccColor4B {
    unsigned char r = 0, g = 0, b = 0, a = 0;
};
struct ccColor4F {
    float r = 0, g = 0, b = 0, a = 0;
};

inline ccColor3B ccc3(unsigned char r, unsigned char g, unsigned char b) {
    ccColor3B c;
    c.r = r;
    c.g = g;
    c.b = b;
    return c;
}
inline ccColor4B ccc4(unsigned char r, unsigned char g, unsigned char b, unsigned char a) {
    ccColor4B c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}
inline ccColor4F ccc4F(float r, float g, float b, float a) {
    ccColor4F c;
    c.r = r;
    c.g = g;
    c.b = b;
    c.a = a;
    return c;
}
inline ccColor4F ccc4FFromccc3B(ccColor3B c) {
    return ccc4F(c.r / 255.f, c.g / 255.f, c.b / 255.f, 1.f);
}
inline ccColor4F ccc4FFromccc4B(ccColor4B c) {
    return ccc4F(c.r / 255.f, c.g / 255.f, c.b / 255.f, c.a / 255.f);
}
inline ccColor4B ccc4BFromccc4F(ccColor4F c) {
    auto byte = [](float v) {
        return static_cast<unsigned char>(v <= 0.f ? 0 : v >= 1.f ? 255 : v * 255.f + 0.5f);
    };
    return ccc4(byte(c.r), byte(c.g), byte(c.b), byte(c.a));
}
inline bool ccc3BEqual(ccColor3B a, ccColor3B b) {
    return a.r == b.r && a.g == b.g && a.b == b.b;
}
inline bool ccc4FEqual(ccColor4F a, ccColor4F b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}

constexpr ccColor3B ccWHITE{255, 255, 255};
constexpr ccColor3B ccBLACK{0, 0, 0};
constexpr ccColor3B ccGRAY{166, 166, 166};
constexpr ccColor3B ccRED{255, 0, 0};
constexpr ccColor3B ccGREEN{0, 255, 0};
constexpr ccColor3B ccBLUE{0, 0, 255};
constexpr ccColor3B ccYELLOW{255, 255, 0};

struct ccVertex2F {
    float x = 0, y = 0;
};
struct ccVertex3F {
    float x = 0, y = 0, z = 0;
};
struct ccTex2F {
    float u = 0, v = 0;
};

inline ccVertex2F vertex2(float x, float y) {
    return ccVertex2F{x, y};
}
inline ccVertex3F vertex3(float x, float y, float z) {
    return ccVertex3F{x, y, z};
}
inline ccTex2F tex2(float u, float v) {
    return ccTex2F{u, v};
}

// One vertex of a textured, coloured quad as the sprite batches upload it.
struct ccV3F_C4B_T2F {
    ccVertex3F vertices;
    ccColor4B colors;
    ccTex2F texCoords;
};

// Top-left, bottom-left, top-right, bottom-right: the order the quad index buffers expect.
struct ccV3F_C4B_T2F_Quad {
    ccV3F_C4B_T2F tl;
    ccV3F_C4B_T2F bl;
    ccV3F_C4B_T2F tr;
    ccV3F_C4B_T2F br;
};

struct ccBlendFunc {
    unsigned int src = CC_BLEND_SRC;
    unsigned int dst = CC_BLEND_DST;
};

inline ccBlendFunc ccBlendFuncMake(unsigned int src, unsigned int dst) {
    ccBlendFunc f;
    f.src = src;
    f.dst = dst;
    return f;
}

// The usual "over" blending (premultiplied or straight alpha): an opaque source pixel simply
// replaces what lies under it.
inline bool ccBlendFuncIsOver(const ccBlendFunc& f) {
    return f.dst == kCCGLOneMinusSrcAlpha && (f.src == kCCGLOne || f.src == kCCGLSrcAlpha);
}

}  // namespace scenegraph
