#include "data/shader_source.h"

#include <cstring>
#include <memory>
#include <string>

#include "data/zpk_container.h"
#include "platform/log.h"

namespace {

constexpr char kIncludeDirective[] = "#include ";

const char* ExtensionOf(int kind) {
    switch (kind) {
        case SHD_INCLUDE:
            return ".inc";
        case SHD_VERTEX:
            return ".gsv";
        case SHD_PLAIN:
            return "";
        case SHD_FRAGMENT:
            return ".gsf";
        default:
            return nullptr;
    }
}

// The file's text up to its first zero byte; empty when it is missing.
std::string ReadShaderFile(const std::string& path) {
    uint32_t size = 0;
    std::unique_ptr<uint8_t[]> bytes(ZPK_ReadAsset(path.c_str(), &size, 1));
    if (!bytes) {
        LogPrint("zorvane: Error: shader file \"%s\" is missing.", path.c_str());
        return std::string();
    }
    const char* text = reinterpret_cast<const char*>(bytes.get());
    return std::string(text, strnlen(text, size));
}

// The include name of a line, or false when the line includes nothing. A "//" ends the
// search: whatever follows is a comment. A name without its closing quote runs to the end.
bool FindInclude(const std::string& line, std::string* name) {
    const size_t directiveLength = sizeof kIncludeDirective - 1;
    for (size_t at = 0; at < line.size(); ++at) {
        if (line.compare(at, 2, "//") == 0) return false;
        if (line.compare(at, directiveLength, kIncludeDirective) != 0) continue;
        size_t quote = line.find_first_not_of(' ', at + directiveLength);
        if (quote == std::string::npos || line[quote] != '"') continue;
        size_t close = line.find('"', quote + 1);
        if (close == std::string::npos) close = line.size();
        *name = line.substr(quote + 1, close - quote - 1);
        return true;
    }
    return false;
}

// Include names come from asset files, so they must stay inside the shader folder.
bool IsSafeIncludeName(const std::string& name) {
    if (!name.empty() && (name[0] == '/' || name[0] == '\\')) return false;
    return name.find("..") == std::string::npos;
}

class SourceBuilder {
public:
    explicit SourceBuilder(const char* name) : m_name(name) {}

    // False once the source would outgrow kShaderSourceMax (logged once).
    bool Append(const char* text, size_t length) {
        if (m_tooLong) return false;
        if (length > kShaderSourceMax - m_text.size()) {
            Refuse();
            return false;
        }
        m_text.append(text, length);
        return true;
    }
    bool AppendLine(const char* text, size_t length) {
        return Append(text, length) && Append("\n", 1);
    }

    void Refuse() {
        if (m_tooLong) return;
        LogPrint("zorvane: Error: shader \"%s\" is longer than %zu characters, not loaded.", m_name,
                 kShaderSourceMax);
        m_tooLong = true;
    }
    bool TooLong() const { return m_tooLong; }
    const std::string& Text() const { return m_text; }

private:
    const char* m_name;
    std::string m_text;
    bool m_tooLong = false;
};

// The include's text and a line feed; a refused name contributes the line feed alone, as a
// missing file does.
void AppendInclude(SourceBuilder* out, const std::string& name) {
    if (!IsSafeIncludeName(name)) {
        LogPrint("zorvane: Error: shader include \"%s\" lies outside the shader folder.",
                 name.c_str());
        out->AppendLine("", 0);
        return;
    }
    uint32_t length = 0;
    std::unique_ptr<char[]> included(SHD_LoadSource(name.c_str(), &length, SHD_INCLUDE));
    if (!included) {
        out->Refuse();  // the include alone is already too long
        return;
    }
    out->AppendLine(included.get(), length);
}

}  // namespace

char* SHD_LoadSource(const char* name, uint32_t* length, int kind) {
    if (length) *length = 0;
    const char* extension = ExtensionOf(kind);
    if (!name || !length || !extension) {
        LogPrint("zorvane: Error: can't load shader \"%s\" of kind %d.", name ? name : "", kind);
        return nullptr;
    }
    const std::string text = ReadShaderFile(std::string("shaders/") + name + extension);
    SourceBuilder out(name);
    size_t start = 0;
    while (start < text.size() && !out.TooLong()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.empty()) continue;  // runs of line feeds count as one break
        std::string include;
        if (kind != SHD_INCLUDE && FindInclude(line, &include)) {
            AppendInclude(&out, include);
        } else {
            out.AppendLine(line.data(), line.size());
        }
    }
    if (out.TooLong()) return nullptr;
    const std::string& source = out.Text();
    char* buffer = new char[source.size() + 1];
    std::memcpy(buffer, source.c_str(), source.size() + 1);
    *length = static_cast<uint32_t>(source.size());
    return buffer;
}
