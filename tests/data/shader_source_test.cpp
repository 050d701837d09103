// Shader sources: the one-level "#include" expansion, the line rules, the kinds' extensions,
// missing files, names that would leave the shader folder and the bound on the length.
#include "data/shader_source.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "data/zpk_container.h"
#include "support/temp_dir.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// What one Load call gave. A refused source and an empty one both leave text empty and length 0,
// so only ok tells them apart.
struct Loaded {
    bool ok = false;  // a buffer came back
    std::string text;
    uint32_t length = 0;
    std::string log;
};

// The log without the lines that name each loose file read.
std::string WithoutFileReads(const std::string& log) {
    std::string kept;
    size_t start = 0;
    while (start < log.size()) {
        size_t end = log.find('\n', start);
        // A last line without a line feed runs to the end of the log; otherwise end steps past the
        // line feed, so a kept line retains it.
        end = end == std::string::npos ? log.size() : end + 1;
        // The 13 is the length of "Get from HDD " with its last space. Comparing at start matches
        // the beginning of a line only, not the same words further in.
        if (log.compare(start, 13, "Get from HDD ") != 0) kept += log.substr(start, end - start);
        start = end;
    }
    return kept;
}

class ShaderSourceTest : public testing::Test {
protected:
    void SetUp() override {
        ZPK_ResetForTests();
        SetResourceDirectory("assets");
    }
    void TearDown() override { ZPK_ResetForTests(); }

    static void Shader(const std::string& file, const std::string& text) {
        WriteFile("assets/shaders/" + file, text);
    }
    // Passes name and kind on unchecked, so the tests of a null name and of refused kinds can use
    // it too.
    static Loaded Load(const char* name, int kind) {
        Loaded out;
        out.length = 12345;  // overwritten on every path
        CaptureStdout();
        std::unique_ptr<char[]> buffer(SHD_LoadSource(name, &out.length, kind));
        out.log = WithoutFileReads(GetCapturedStdout());
        out.ok = buffer != nullptr;
        if (buffer) {
            // Copying from a char pointer stops at the first zero byte, so a zero inside the text
            // would make the two sizes below differ.
            out.text = buffer.get();
            EXPECT_EQ(out.text.size(), out.length) << "length and terminator agree";
        }
        return out;
    }

    // Built before SetUp and destroyed after TearDown, so the container is reset while this object
    // is still alive.
    ScopedWorkingDir dir;
};

TEST_F(ShaderSourceTest, IncludesExpandOneLevelAndBlankLinesVanish) {
    // Expanded, this gives c1, c2 and the deeper line with one line feed each; the include line
    // then adds its own, hence the blank line in the results below.
    Shader("common.inc", "c1\n\n\nc2\n#include \"deeper\"\n");
    // Exists so that a second level of expansion would show: its text appears in no expected
    // result.
    Shader("deeper.inc", "never pulled in\n");
    struct Case {
        const char* why;
        // A std::string, so that the last case can hold a zero byte: its five characters are a,
        // line feed, zero, b and line feed.
        std::string source;
        const char* expanded;
        const char* log = "";
    } cases[] = {
        {"lines without includes come back one per line feed", "a\nb", "a\nb\n"},
        {"runs of line feeds count as one break", "\n\na\n\n\n\nb\n\n", "a\nb\n"},
        {"a carriage return stays at the end of its line", "a\r\n\r\nb\r\n", "a\r\n\r\nb\r\n"},
        {"an include line becomes the file, its own includes untouched, and a line feed",
         "a\n#include \"common\"\nb\n", "a\nc1\nc2\n#include \"deeper\"\n\nb\n"},
        {"further spaces before the name are skipped", "#include    \"common\"",
         "c1\nc2\n#include \"deeper\"\n\n"},
        {"text around the directive goes with the line", "x = 1; #include \"common\" tail",
         "c1\nc2\n#include \"deeper\"\n\n"},
        {"a name without its closing quote runs to the end of the line", "#include \"common",
         "c1\nc2\n#include \"deeper\"\n\n"},
        {"a comment before the directive keeps the line as it is", "x; // #include \"common\"",
         "x; // #include \"common\"\n"},
        {"a comment after the directive does not matter", "#include \"common\" // shared",
         "c1\nc2\n#include \"deeper\"\n\n"},
        {"without a quoted name the line is plain", "#include <common>\n#include common",
         "#include <common>\n#include common\n"},
        {"the directive needs its space", "#include\"common\"", "#include\"common\"\n"},
        {"a missing include still adds its line feed", "a\n#include \"absent\"\nb", "a\n\nb\n",
         "zorvane: Error: shader file \"shaders/absent.inc\" is missing.\n"},
        {"text after a zero byte is not part of the source", std::string("a\n\0b\n", 5), "a\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Each case rewrites the same case.gsf, so text kept from an earlier load would fail the
        // comparison.
        Shader("case.gsf", c.source);
        Loaded out = Load("case", SHD_FRAGMENT);
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.text, c.expanded);
        EXPECT_EQ(out.log, c.log);
    }
}

TEST_F(ShaderSourceTest, EachKindHasItsExtension) {
    Shader("common.inc", "shared\n");
    // The files named fx differ in their first word, which shows the extension that was tried.
    // SHD_PLAIN adds none, so its case spells out fx.glsl.
    Shader("fx.inc", "include file\n#include \"common\"\n");
    Shader("fx.gsv", "vertex\n#include \"common\"\n");
    Shader("fx.gsf", "fragment\n");
    Shader("fx.glsl", "named\n#include \"common\"\n");
    struct Case {
        const char* name;
        int kind;
        const char* expanded;
    } cases[] = {
        {"fx", SHD_INCLUDE, "include file\n#include \"common\"\n"},  // never expanded
        {"fx", SHD_VERTEX, "vertex\nshared\n\n"},
        {"fx.glsl", SHD_PLAIN, "named\nshared\n\n"},
        {"fx", SHD_FRAGMENT, "fragment\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Loaded out = Load(c.name, c.kind);
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.text, c.expanded);
    }
}

// A missing shader file still gives a buffer, empty and with length 0, while a refused call gives
// null. A null check alone therefore does not notice a missing file.
TEST_F(ShaderSourceTest, MissingShaderIsEmptyAndBadCallsAreRefused) {
    Loaded missing = Load("absent", SHD_VERTEX);
    ASSERT_TRUE(missing.ok);
    EXPECT_EQ(missing.text, "");
    EXPECT_EQ(missing.length, 0u);
    EXPECT_NE(missing.log.find("zorvane: Error: shader file \"shaders/absent.gsv\" is missing.\n"),
              std::string::npos)
        << missing.log;
    // A missing include is named too; the shader goes on without it.
    Shader("uses.gsf", "a\n#include \"gone\"\nb\n");
    Loaded partial = Load("uses", SHD_FRAGMENT);
    ASSERT_TRUE(partial.ok);
    EXPECT_EQ(partial.text, "a\n\nb\n");
    EXPECT_NE(partial.log.find("zorvane: Error: shader file \"shaders/gone.inc\" is missing.\n"),
              std::string::npos)
        << partial.log;

    Shader("fx.gsv", "vertex\n");
    // fx.gsv exists, so the refusal comes from the kind and not from a missing file.
    for (int kind : {-1, 4}) {
        Loaded out = Load("fx", kind);
        EXPECT_FALSE(out.ok);
        EXPECT_EQ(out.length, 0u);
        EXPECT_NE(out.log.find("zorvane: Error: can't load shader \"fx\""), std::string::npos);
    }
    Loaded unnamed = Load(nullptr, SHD_VERTEX);
    EXPECT_FALSE(unnamed.ok);
}

TEST_F(ShaderSourceTest, IncludesStayInsideTheShaderFolder) {
    // Real files stand where the names lead: from assets/shaders, "../../secret" reaches the
    // working folder, and "../secret" reaches assets, as does "a/../../secret" once "a/.." cancels
    // out. An escape would bring "private" into the text.
    WriteFile("secret.inc", "private\n");
    WriteFile("assets/secret.inc", "private\n");
    for (const char* name : {"../../secret", "../secret", "/etc/hostname", "a/../../secret"}) {
        SCOPED_TRACE(name);
        Shader("fx.gsf", std::string("a\n#include \"") + name + "\"\nb\n");
        Loaded out = Load("fx", SHD_FRAGMENT);
        ASSERT_TRUE(out.ok);
        EXPECT_EQ(out.text, "a\n\nb\n");
        // The whole log is compared, so a refused include must not be reported as missing as well.
        EXPECT_EQ(out.log, std::string("zorvane: Error: shader include \"") + name +
                               "\" lies outside the shader folder.\n");
    }
}

TEST_F(ShaderSourceTest, SourcesLongerThanTheBoundAreRefused) {
    const std::string refused =
        "zorvane: Error: shader \"fx\" is longer than 524287 characters, not loaded.\n";
    // one line and its line feed exactly fill the bound
    Shader("fx.gsv", std::string(kShaderSourceMax - 1, 'x'));
    Loaded fits = Load("fx", SHD_VERTEX);
    ASSERT_TRUE(fits.ok);
    EXPECT_EQ(fits.length, kShaderSourceMax);
    EXPECT_EQ(fits.log, "");

    // The added line feed makes this kShaderSourceMax + 1 characters, one past the bound.
    Shader("fx.gsv", std::string(kShaderSourceMax, 'x'));
    Loaded over = Load("fx", SHD_VERTEX);
    EXPECT_FALSE(over.ok);
    EXPECT_EQ(over.length, 0u);
    EXPECT_EQ(over.log, refused);

    // the include's text and its line feed push the source past the bound
    Shader("big.inc", std::string(kShaderSourceMax - 10, 'y'));
    // The first line counts 9 with its line feed, the include kShaderSourceMax - 10, and two more
    // line feeds follow, one ending the include's line and one for the directive: kShaderSourceMax
    // + 1 in all.
    Shader("fx.gsv", "12345678\n#include \"big\"\n");
    Loaded grown = Load("fx", SHD_VERTEX);
    EXPECT_FALSE(grown.ok);
    EXPECT_EQ(grown.log, refused);

    // an include too long on its own refuses the shader that pulls it in
    Shader("big.inc", std::string(kShaderSourceMax + 1, 'y'));
    Shader("fx.gsv", "#include \"big\"\n");
    Loaded huge = Load("fx", SHD_VERTEX);
    EXPECT_FALSE(huge.ok);
    // Two messages are expected, one for the include and one for the shader that needs it. Unlike
    // a missing include, an overlong one is not just left out.
    EXPECT_NE(huge.log.find("shader \"big\" is longer"), std::string::npos);
    EXPECT_NE(huge.log.find(refused), std::string::npos);
}

}  // namespace
