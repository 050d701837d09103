/*
 * Runs the built zcd tool as a separate process on small files written into a temporary folder,
 * and checks its exit code, standard output and standard error. The dump tests compare whole
 * listings, so a missing, extra or reordered line fails them; the check tests do the same with
 * diagnostics and their positions. The exit codes form one scheme: 0 for success, even with
 * warnings, 1 for a file that cannot be loaded or that check finds an error in, and 2 for a wrong
 * command line.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/temp_dir.h"
#include "tool_run.h"

namespace {

// A relative path here would be looked up from the temporary folder, because the fixture has
// changed directory by the time RunTool starts the tool.
const char* const kZcd = GLEAMIX_ZCD_TOOL;

// The arguments reach the shell as they are: spaces separate them, and a file name with a space
// would need its own quotes.
ToolRun Zcd(const std::string& arguments) {
    return RunTool(kZcd, arguments);
}

// Every value form of the language, tagged strings, a repeated section name and a syntax
// error in one file.
const char kFixture[] =
    "~ value forms \"and\" their kinds\n"
    "$Volume:75.0 $half : 1.5 $neg:-.5\n"
    "$a:1. $b:.5 $c:1.2.3 $d:1e5 $maybe:maybe $empty:\n"
    "$hexUpper:#1A $hexLower:#1a $hex100:#100 $hexMax:#FFFFFFFF\n"
    "$small:300 $minus:-300 $big:70000 $over:99999999999 $under:-99999999999\n"
    "$yes:yes $on:On $true:TRUE $no:No $off:off $false:FALSE\n"
    "$t:en.\"Yes\" $t:ru.\"Da\" $pair:{ru.\"Da\",en.\"Yes\"}\n"
    "$quoted:{\"a,b\", \"xy\"}\n"
    "$escapes:\"line\\nquote\\'tab\tslash\\*\"\n"
    "$one:{5} $single:5\n"
    "[Repeat] $k:1\n"
    "[repeat] $k:2\n"
    "[Broken] $good:1 $bad:1,2 $after:3\n"
    "[Repeat] $k:3\n";

// The listing for a language: tagged lines are its own, or gone for no language.
std::string ExpectedListing(const std::string& taggedLines) {
    // Each line holds the key in lower case, the array length (0 for a plain value), then
    // kind:value pairs; so {5} lists as "one 1" but 5 as "single 0". The kind of an integer
    // follows its size and sign: 26 gives 12, 300 gives 28, 70000 gives 44 and -300 gives 4.
    // Section names keep their case, and a repeated one stays a section of its own, in file order.
    // In [Broken] the error ends that section, so "after" is missing, yet the next [Repeat] is
    // still read.
    return "[]\n"
           "volume 0 5:75\n"
           "half 0 5:1.5\n"
           "neg 0 5:-0.5\n"
           "a 0 0:invalid\n"
           "b 0 0:invalid\n"
           "c 0 0:invalid\n"
           "d 0 0:invalid\n"
           "maybe 0 0:invalid\n"
           "empty 0 0:invalid\n"
           "hexupper 0 12:26\n"
           "hexlower 0 12:26\n"
           "hex100 0 28:256\n"
           "hexmax 0 44:2147483647\n"
           "small 0 28:300\n"
           "minus 0 4:-300\n"
           "big 0 44:70000\n"
           "over 0 44:2147483647\n"
           "under 0 4:-2147483648\n"
           "yes 0 3:1\n"
           "on 0 3:1\n"
           "true 0 3:1\n"
           "no 0 3:0\n"
           "off 0 3:0\n"
           "false 0 3:0\n" +
           taggedLines +
           "quoted 2 2:\"a,b\" 2:\"xy\"\n"
           "escapes 0 2:\"line\\nquote\\\"tab\\x09slash\\\\\"\n"
           "one 1 12:5\n"
           "single 0 12:5\n"
           "[Repeat]\n"
           "k 0 12:1\n"
           "[repeat]\n"
           "k 0 12:2\n"
           "[Broken]\n"
           "good 0 12:1\n"
           "bad 0 12:1\n"
           "! error\n"
           "[Repeat]\n"
           "k 0 12:3\n";
}

class ZcdTool : public testing::Test {
protected:
    // dir_ changes the working folder in its constructor, before SetUp runs, so the relative name
    // lands in the temporary folder.
    void SetUp() override { WriteFile("fixture.zcd", kFixture); }
    ScopedWorkingDir dir_;
};

}  // namespace

// The option works before or after the file name, and leaving it out equals "en". "pair" stays an
// array of length 1 when only one of its two tagged strings matches.
TEST_F(ZcdTool, DumpsEveryKeyWithItsKindsForEachLanguage) {
    struct Case {
        const char* arguments;
        std::string taggedLines;
    } cases[] = {
        {"dump fixture.zcd", "t 0 2:\"Yes\"\npair 1 2:\"Yes\"\n"},
        {"dump fixture.zcd --lang en", "t 0 2:\"Yes\"\npair 1 2:\"Yes\"\n"},
        {"dump --lang ru fixture.zcd", "t 0 2:\"Da\"\npair 1 2:\"Da\"\n"},
        {"dump fixture.zcd --lang none", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        ToolRun run = Zcd(c.arguments);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_EQ(run.out, ExpectedListing(c.taggedLines));
    }
}

TEST_F(ZcdTool, LoaderLogLinesGoToStandardError) {
    ToolRun run = Zcd("dump fixture.zcd");
    EXPECT_NE(run.err.find("zorvane: ZCD loaded fixture.zcd ("), std::string::npos) << run.err;
    // The quoted text has lost its spaces: after "1," the loader expects a new key, but finds the
    // 2 of "$bad:1,2 $after:3".
    EXPECT_NE(run.err.find("zorvane: Error: ZCD syntax error (\"fixture.zcd\"): missed tag $ in: "
                           "\"2$after:3\" ..."),
              std::string::npos)
        << run.err;
    // Standard output must hold the listing alone, so that it can be compared or piped.
    EXPECT_EQ(run.out.find("zorvane"), std::string::npos);
}

// These failures refuse the whole file, with no partial listing, unlike the syntax error in the
// fixture, which costs only the rest of its section and leaves dump at exit code 0.
TEST_F(ZcdTool, FailsOnFilesThatDoNotLoad) {
    WriteFile("non-ascii.zcd", "$name:caf\xc3\xa9\n");
    WriteFile("open-section.zcd", "$a:1 [never closed\n");
    WriteFile("bad-section.zcd", "[two-words] $a:1\n");
    struct Case {
        const char* file;
        const char* logLine;
    } cases[] = {
        {"missing.zcd", "cannot read \"missing.zcd\""},
        {".", "cannot read \".\""},
        {"non-ascii.zcd", "non ascii symbols can be used only in comments and strings."},
        {"open-section.zcd", "skiped closing tag for section name"},
        {"bad-section.zcd", "in section name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ToolRun run = Zcd(std::string("dump ") + c.file);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.logLine), std::string::npos) << run.err;
    }
}

TEST_F(ZcdTool, UnclosedArrayEndsAtTheNextKey) {
    // The commas of later keys never count towards an array whose "}" is missing.
    WriteFile("unclosed.zcd", "$a:{1 $b:{2,3} $c:{4,$d:{5,6,7}");
    ToolRun run = Zcd("dump unclosed.zcd");
    EXPECT_EQ(run.exitCode, 0);
    // The commas before the next key set the length: "{1 $b" has none, so "a" has one value, while
    // "{4,$d" has one, so "c" has two, the second empty and listed as invalid. "d" ends with the
    // file.
    EXPECT_EQ(run.out,
              "[]\n"
              "a 1 12:1\n"
              "b 2 12:2 12:3\n"
              "c 2 12:4 0:invalid\n"
              "d 3 12:5 12:6 12:7\n");
}

TEST_F(ZcdTool, EmptyFileHasAnEmptyTopSection) {
    WriteFile("comments.zcd", "~ only a comment\n  \t\n");
    ToolRun run = Zcd("dump comments.zcd");
    EXPECT_EQ(run.exitCode, 0);
    // The unnamed top section is listed even when no key stands in it.
    EXPECT_EQ(run.out, "[]\n");
}

TEST_F(ZcdTool, HelpAndMisuse) {
    ToolRun help = Zcd("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("zcd dump FILE [--lang en|ru|none]"), std::string::npos);
    // fixture.zcd exists and loads, so the two calls below that name it can fail only for their
    // language or command; here there is no command at all.
    EXPECT_EQ(Zcd("").exitCode, 2);
    EXPECT_EQ(Zcd("dump fixture.zcd --lang de").exitCode, 2);
    EXPECT_EQ(Zcd("show fixture.zcd").exitCode, 2);
}

// zcd check: every error the loader reports with its place in the file, and warnings where
// the game reads something other than what was probably meant.
TEST_F(ZcdTool, CheckPointsAtTheLineAndColumn) {
    // 65536 values, one more than the 65535 the game keeps. The first goes in without a comma, so
    // no empty value adds to the count.
    std::string longArray = "$many:{";
    for (int i = 0; i < 65536; ++i) longArray += i ? ",7" : "7";
    longArray += "}\n";
    struct Case {
        const char* what;
        // A std::string because one case contains a NUL byte; that case passes its length, 15,
        // since building it from the literal alone would stop at the NUL.
        std::string text;
        // Warnings alone leave this at 0; one error makes it 1.
        int exitCode;
        std::string listing;  // standard output, with "f.zcd" as the file's name
    };
    // Lines and columns count from 1, and columns count bytes: in "  $caf\xC3\xA9" the first
    // non-ASCII byte is column 7. An unclosed section is reported at its opening bracket, but a
    // bad byte in a name at the byte itself, and values run together at the start of the second
    // one: in "$pos:{1 2}" the 2 is column 9.
    const Case cases[] = {
        {"a clean file", "~ settings\n$a:1\n[Level001]\n$b:{1,2}\n$s:\"x y\"\n", 0, ""},
        {"a byte order mark", "\xEF\xBB\xBF$a:1\n", 1,
         "f.zcd:1:1: error: a UTF-8 byte order mark, which the game refuses: ZCD content error "
         "(\"f.zcd\"): non ascii symbols can be used only in comments and strings.\n"},
        {"a non-ASCII byte in a key", "$a:1\n  $caf\xC3\xA9:2\n", 1,
         "f.zcd:2:7: error: ZCD content error (\"f.zcd\"): non ascii symbols can be used only "
         "in comments and strings.\n"},
        {"a section never closed", "$a:1\n\n  [level001\n$b:2\n", 1,
         "f.zcd:3:3: error: ZCD syntax error (\"f.zcd\"): skiped closing tag for section name: "
         "\"level001$b:2\" ...\n"},
        {"a bad byte in a section name", "[ok]$a:1\n[two_words]\n", 1,
         "f.zcd:2:5: error: ZCD syntax error (\"f.zcd\"): bad symbol \"_\" in section name: "
         "\"two_\" ...\n"},
        {"errors in two sections", "$a:1 b:2\n[s]\n$c:1\n$d{}:1\n", 1,
         "f.zcd:1:6: warning: \"1\" and \"b\" are read as one \"1b\": what stands between them "
         "is dropped\n"
         "f.zcd:4:3: error: ZCD syntax error (\"f.zcd\"): bad symbol in key name: $\"{}:1\" ...\n"},
        {"a key without its $", "$a:1,\n~ note\nb:2\n", 1,
         "f.zcd:3:1: error: ZCD syntax error (\"f.zcd\"): missed tag $ in: \"b:2\" ...\n"},
        {"an empty array", "$a:\n  {}\n", 1,
         "f.zcd:2:3: error: ZCD syntax error (\"f.zcd\"): it's impossible to initialize array "
         "with less than 2 values...\"\n"},
        {"a NUL byte", std::string("$a:1\n$b:2\0$c:3\n", 15), 0,
         "f.zcd:2:5: warning: a NUL byte ends the text here: the 5 bytes after it are never "
         "read\n"},
        {"values run together", "$pos:{1 2}\n$name:big ~ comment\n  box\n", 0,
         "f.zcd:1:9: warning: \"1\" and \"2\" are read as one \"12\": what stands between them "
         "is dropped\n"
         "f.zcd:3:3: warning: \"big\" and \"box\" are read as one \"bigbox\": what stands between "
         "them is dropped\n"},
        {"integers clamped",
         "$big:99999999999\n$a:{1,-3000000000}\n$hex:#FFFFFFFF\n$ok:2147483647\n", 0,
         "f.zcd:1:6: warning: integer \"99999999999\" is out of range: the game reads "
         "2147483647\n"
         "f.zcd:2:7: warning: integer \"-3000000000\" is out of range: the game reads "
         "-2147483648\n"
         "f.zcd:3:6: warning: integer \"#FFFFFFFF\" is out of range: the game reads 2147483647\n"},
        {"an array cut", "$a:1\n" + longArray, 0,
         "f.zcd:2:7: warning: an array of 65536 values: the game keeps the first 65535\n"},
        {"a string that never ends", "$a:\"one\"\n$b:\"two\n$c:3\n", 0,
         "f.zcd:2:4: warning: this string never ends: it swallows the rest of the file\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every case overwrites the same file, because the expected texts contain its name.
        WriteFile("f.zcd", c.text);
        const ToolRun run = Zcd("check f.zcd");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_EQ(run.out, c.listing);
    }
    // The game's own log lines are unchanged, on standard error.
    WriteFile("f.zcd", "$a:1,\nb:2\n");
    EXPECT_NE(Zcd("check f.zcd")
                  .err.find("zorvane: Error: ZCD syntax error (\"f.zcd\"): missed "
                            "tag $ in: \"b:2\" ..."),
              std::string::npos);
}

// A pipe without a writer would block the reader and /dev/zero never ends, so the tool has to look
// at the type of file before reading. If that check were lost, the test would hang or run on
// instead of failing quickly.
TEST_F(ZcdTool, CheckReadsOnlyRegularFiles) {
    // The pipe is created in the temporary folder and removed with it.
    std::system("mkfifo pipe");
    struct Case {
        const char* file;
        const char* message;
    } cases[] = {
        {"missing.zcd", "zcd: cannot read \"missing.zcd\": no such file"},
        {".", "zcd: cannot read \".\": is a folder"},
        {"pipe", "zcd: cannot read \"pipe\": not a regular file"},
        {"/dev/zero", "zcd: cannot read \"/dev/zero\": not a regular file"},
    };
    for (const Case& c : cases) {
        for (const char* command : {"check ", "dump "}) {
            SCOPED_TRACE(std::string(command) + c.file);
            // One operand has to be a std::string, as two C strings cannot be joined with +.
            const ToolRun run = Zcd(command + std::string(c.file));
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        }
    }
}
