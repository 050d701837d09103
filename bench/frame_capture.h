// One frame of GL drawing written down so that another program can draw it again: the
// textures (pixels and filters), the shader programs (sources and attribute slots), and every
// draw call with its program, uniform values, texture, blending and vertex data. The frame
// benchmark records the game's frame; the reference program replays it with plain GL.
// Plain data and a binary file of our own; no GL here.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace bench {

struct CapturedTexture {
    uint32_t name = 0;  // the GL name in the recording process
    int32_t width = 0, height = 0;
    int32_t minFilter = 0, magFilter = 0;
    std::vector<uint8_t> rgba;
};

struct CapturedShader {
    uint32_t type = 0;  // GL_VERTEX_SHADER or GL_FRAGMENT_SHADER
    std::string source;
};

struct CapturedProgram {
    uint32_t name = 0;
    std::vector<CapturedShader> shaders;
    std::vector<std::pair<std::string, int32_t>> attributes;  // name and slot
};

struct CapturedUniform {
    std::string name;  // with "[k]" for an element of an array
    uint32_t type = 0;
    std::vector<float> floats;  // float kinds
    std::vector<int32_t> ints;  // integer kinds and samplers
};

struct CapturedAttribute {
    int32_t slot = 0, size = 0;
    uint32_t type = 0;
    uint8_t normalized = 0;
    int32_t stride = 0;          // the stride of bytes
    std::vector<uint8_t> bytes;  // vertices 0 to vertexCount - 1, at that stride
};

struct CapturedDraw {
    uint32_t program = 0, texture = 0;
    uint8_t blend = 0;
    uint32_t blendSource = 0, blendDestination = 0;
    uint32_t mode = 0;
    int32_t vertexCount = 0;        // vertices the attributes hold
    std::vector<uint32_t> indices;  // empty: glDrawArrays of vertexCount vertices
    std::vector<CapturedUniform> uniforms;
    std::vector<CapturedAttribute> attributes;
};

struct CapturedFrame {
    int32_t width = 0, height = 0;  // the viewport
    std::vector<CapturedTexture> textures;
    std::vector<CapturedProgram> programs;
    std::vector<CapturedDraw> draws;
};

namespace capture_io {

// Writer and Reader share one walk over the frame (Transfer): each moves a value, an array,
// a text or a count of records in its own direction.
class Writer {
public:
    explicit Writer(std::FILE* f) : f_(f) {}
    template <typename T>
    void Pod(T& v) {
        ok_ = ok_ && std::fwrite(&v, sizeof v, 1, f_) == 1;
    }
    template <typename T>
    void Array(std::vector<T>& v) {
        uint64_t n = v.size();
        Pod(n);
        if (!v.empty()) ok_ = ok_ && std::fwrite(v.data(), sizeof(T), v.size(), f_) == v.size();
    }
    void Text(std::string& s) {
        std::vector<char> chars(s.begin(), s.end());
        Array(chars);
    }
    size_t Count(size_t n) {
        uint64_t count = n;
        Pod(count);
        return n;
    }
    bool ok() const { return ok_; }

private:
    std::FILE* f_;
    bool ok_ = true;
};

class Reader {
public:
    explicit Reader(std::FILE* f) : f_(f) {}
    template <typename T>
    void Pod(T& v) {
        ok_ = ok_ && std::fread(&v, sizeof v, 1, f_) == 1;
    }
    template <typename T>
    void Array(std::vector<T>& v) {
        uint64_t n = 0;
        Pod(n);
        if (!ok_ || n > (uint64_t(1) << 30) / sizeof(T)) {
            ok_ = false;
            return;
        }
        v.resize(size_t(n));
        if (n) ok_ = ok_ && std::fread(v.data(), sizeof(T), size_t(n), f_) == n;
    }
    void Text(std::string& s) {
        std::vector<char> chars;
        Array(chars);
        s.assign(chars.begin(), chars.end());
    }
    // A count of records, bounded so that a damaged file cannot ask for the moon.
    size_t Count(size_t) {
        uint64_t n = 0;
        Pod(n);
        if (n > 1000000) ok_ = false;
        return ok_ ? size_t(n) : 0;
    }
    bool ok() const { return ok_; }

private:
    std::FILE* f_;
    bool ok_ = true;
};

template <typename IO>
bool Transfer(IO& io, CapturedFrame& frame) {
    io.Pod(frame.width);
    io.Pod(frame.height);
    frame.textures.resize(io.Count(frame.textures.size()));
    for (CapturedTexture& t : frame.textures) {
        io.Pod(t.name);
        io.Pod(t.width);
        io.Pod(t.height);
        io.Pod(t.minFilter);
        io.Pod(t.magFilter);
        io.Array(t.rgba);
    }
    frame.programs.resize(io.Count(frame.programs.size()));
    for (CapturedProgram& p : frame.programs) {
        io.Pod(p.name);
        p.shaders.resize(io.Count(p.shaders.size()));
        for (CapturedShader& s : p.shaders) {
            io.Pod(s.type);
            io.Text(s.source);
        }
        p.attributes.resize(io.Count(p.attributes.size()));
        for (auto& a : p.attributes) {
            io.Text(a.first);
            io.Pod(a.second);
        }
    }
    frame.draws.resize(io.Count(frame.draws.size()));
    for (CapturedDraw& d : frame.draws) {
        io.Pod(d.program);
        io.Pod(d.texture);
        io.Pod(d.blend);
        io.Pod(d.blendSource);
        io.Pod(d.blendDestination);
        io.Pod(d.mode);
        io.Pod(d.vertexCount);
        io.Array(d.indices);
        d.uniforms.resize(io.Count(d.uniforms.size()));
        for (CapturedUniform& u : d.uniforms) {
            io.Text(u.name);
            io.Pod(u.type);
            io.Array(u.floats);
            io.Array(u.ints);
        }
        d.attributes.resize(io.Count(d.attributes.size()));
        for (CapturedAttribute& a : d.attributes) {
            io.Pod(a.slot);
            io.Pod(a.size);
            io.Pod(a.type);
            io.Pod(a.normalized);
            io.Pod(a.stride);
            io.Array(a.bytes);
        }
    }
    return io.ok();
}

}  // namespace capture_io

inline bool SaveFrame(CapturedFrame& frame, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    capture_io::Writer w(f);
    const bool ok = capture_io::Transfer(w, frame);
    return std::fclose(f) == 0 && ok;
}

inline bool LoadFrame(const std::string& path, CapturedFrame* frame) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    capture_io::Reader r(f);
    const bool ok = capture_io::Transfer(r, *frame);
    std::fclose(f);
    return ok;
}

// The frame just presented as RGB rows from the bottom up (read from the back buffer, which
// the swap leaves as it was under Xvfb and Mesa). Declared here,
// defined by each program with its own GL header.
std::vector<uint8_t> ReadPresentedFrame(int width, int height);

// The share of pixels whose channels differ by more than 8 between two frames of equal size.
inline double DifferingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    if (a.size() != b.size() || a.empty()) return 1.0;
    size_t differing = 0;
    for (size_t i = 0; i + 2 < a.size(); i += 3)
        for (size_t c = 0; c < 3; ++c)
            if (std::abs(int(a[i + c]) - int(b[i + c])) > 8) {
                ++differing;
                break;
            }
    return double(differing) / double(a.size() / 3);
}

inline bool WriteFrameBytes(const std::vector<uint8_t>& pixels, const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(pixels.data(), 1, pixels.size(), f) == pixels.size();
    return std::fclose(f) == 0 && ok;
}

inline std::vector<uint8_t> ReadFrameBytes(const std::string& path) {
    std::vector<uint8_t> bytes;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return bytes;
    uint8_t chunk[65536];
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, f)) > 0;)
        bytes.insert(bytes.end(), chunk, chunk + n);
    std::fclose(f);
    return bytes;
}

// Frame times in milliseconds: the median and the 95th percentile.
struct FrameFigures {
    double median = 0, p95 = 0;
};
inline FrameFigures Figures(std::vector<double> ms) {
    FrameFigures f;
    if (ms.empty()) return f;
    std::vector<double>& v = ms;
    std::sort(v.begin(), v.end());
    f.median = v[v.size() / 2];
    f.p95 = v[std::min(v.size() - 1, size_t(double(v.size()) * 0.95))];
    return f;
}

}  // namespace bench
