/*
 * Feeds small ZCD texts to the loader, from memory or through files in a temporary folder, and
 * checks the values, sections and log lines that come back. Faults in sections and stray high
 * bytes are reported while loading, but keys are parsed only as ZCD_NextKey and ZCD_FindKey walk
 * over them, so a broken key shows up in the log of the search. The file object keeps a read
 * position: ZCD_NextKey goes on from it and ZCD_SeekForSection moves it. The language prefix is
 * shared by the whole process, so tests that change it use a scope object that puts "en." back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "data/zcd_file.h"
#include "data/zpk_container.h"
#include "support/temp_dir.h"

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The text is often a temporary that is gone after this call, while keys are read from the result
// later, so the tests rely on the loader holding its own copy. The size is passed explicitly,
// which lets a text contain zero bytes.
ZCD_FilePtr Parse(const std::string& text, const char* section = nullptr) {
    return ZCD_FilePtr(ZCD_LoadFromMemory(
        "xdesc/t.zcd", reinterpret_cast<const uint8_t*>(text.data()), text.size(), section));
}

// Parses quietly and returns the log it wrote.
std::string ParseLogged(const std::string& text, ZCD_FilePtr* out = nullptr) {
    CaptureStdout();
    ZCD_FilePtr file = Parse(text);
    std::string log = GetCapturedStdout();
    // Without out, the parsed file is freed on return and only its log is kept.
    if (out) *out = std::move(file);
    return log;
}

// The destructor sets "en." and not the prefix it found, so a scope inside another one would not
// bring back the outer prefix.
class LanguageScope {
public:
    explicit LanguageScope(const char* prefix) { ZCD_SetLanguagePrefix(prefix); }
    ~LanguageScope() { ZCD_SetLanguagePrefix("en."); }
};

}  // namespace

TEST(ZcdValues, KindsOfEveryValueForm) {
    struct Case {
        const char* value;
        // In the cases below whole numbers from 0 to 255 expect 12, 256 and 300 expect 28, 70000
        // expects 44 and negative ones expect 4. All of these have 4 in their low three bits, for
        // example 44 & 7 = 4, which the payload check uses to recognise an integer.
        int kind;
        // Whole numbers beyond the signed 32-bit range are held at its ends: "#FFFFFFFF" expects
        // 2147483647, not -1, and "-99999999999" expects -2147483648.
        double number;  // integer or float payload; booleans 1/0
    } cases[] = {
        {"1.5", 5, 1.5},
        {"1.", 0, 0},
        {".5", 0, 0},
        {"1.2.3", 0, 0},
        {"1e5", 0, 0},
        {"-.5", 5, -0.5},
        {"+2.25", 5, 2.25},
        {"#1A", 12, 26},
        {"#1a", 12, 26},
        {"#100", 28, 256},
        {"#FFFFFFFF", 44, 2147483647},
        {"300", 28, 300},
        {"-300", 4, -300},
        {"70000", 44, 70000},
        {"255", 12, 255},
        {"0", 12, 0},
        {"-0", 12, 0},
        {"+7", 12, 7},
        {"99999999999", 44, 2147483647},
        {"-99999999999", 4, -2147483648.0},
        {"yes", 3, 1},
        {"On", 3, 1},
        {"TRUE", 3, 1},
        {"No", 3, 0},
        {"off", 3, 0},
        {"FALSE", 3, 0},
        {"maybe", 0, 0},
        {"", 0, 0},
        {"#", 0, 0},
        {"-", 0, 0},
        {"#-5", 0, 0},
        {"#1.5", 0, 0},
        {"1.5f", 0, 0},
        {"yess", 0, 0},
    };
    for (const Case& c : cases) {
        ZCD_FilePtr file = Parse(std::string("$v:") + c.value);
        ASSERT_TRUE(file) << c.value;
        ZCD_Key* key = ZCD_NextKey(file.get());
        ASSERT_TRUE(key) << c.value;
        // A count of 0 marks a plain value, which still sits in values[0]; only a value in braces
        // counts from 1.
        EXPECT_EQ(key->count, 0) << c.value;
        EXPECT_EQ(int(key->values[0].kind), c.kind) << c.value;
        if (c.kind == 5) EXPECT_FLOAT_EQ(key->values[0].f, float(c.number)) << c.value;
        // Booleans and every integer kind keep their payload in i. For an invalid value only the
        // kind is checked, as its payload means nothing.
        if (c.kind == 3 || (c.kind & 7) == 4)
            EXPECT_EQ(key->values[0].i, int64_t(c.number)) << c.value;
    }
}

TEST(ZcdFile, LexicalPassStripsCommentsAndSpaceOutsideStrings) {
    ZCD_FilePtr file;
    const std::string log = ParseLogged("~ only a comment\r\n  \t\n~another\n", &file);
    ASSERT_TRUE(file);
    // The number in brackets is 0 although the input was not empty, so it counts the text left
    // after stripping and not the bytes given.
    EXPECT_EQ(log, "zorvane: ZCD loaded xdesc/t.zcd (0)\n");
    EXPECT_EQ(file->textLength, 0u);
    EXPECT_EQ(ZCD_NextKey(file.get()), nullptr);

    // In the string, "a b " stays up to the tilde, the line feed is dropped and " c" follows,
    // which gives the two spaces expected below. Finding z afterwards shows that the closing quote
    // was still recognised.
    file = Parse("$ Volume : 75.0 ~ percent\n$s: \"a b ~cut\n c\" $z:1");
    ZCD_Key* key = ZCD_FindKey(file.get(), "VOLUME", nullptr);
    ASSERT_TRUE(key);
    EXPECT_EQ(int(key->values[0].kind), ZCD_FLOAT);
    ASSERT_TRUE(ZCD_FindKey(file.get(), "volume", nullptr));
    ASSERT_TRUE(ZCD_FindKey(file.get(), "Volume", nullptr));
    // The comment inside the string cut its line; the string goes on with the next line.
    EXPECT_STREQ(ZCD_GetString(ZCD_FindKey(file.get(), "s", nullptr), 0), "a b  c");
    EXPECT_EQ(ZCD_GetInt32(ZCD_FindKey(file.get(), "z", nullptr), 0), 1);
}

TEST(ZcdFile, ZeroByteEndsTheTextAndHighBytesOnlyInStringsAndComments) {
    // The length 9 takes in the zero byte and the "$b:2" behind it. Without it the std::string
    // would end at the zero, and the loader would never see what it has to ignore.
    ZCD_FilePtr file = Parse(std::string("$a:1\0$b:2", 9));
    ASSERT_TRUE(file);
    EXPECT_TRUE(ZCD_FindKey(file.get(), "a", nullptr));
    EXPECT_FALSE(ZCD_FindKey(file.get(), "b", nullptr));

    file = Parse("$r:\"\xD0\x94\xD0\xB0\" ~ \xD0\x94\n");
    ASSERT_TRUE(file);
    EXPECT_STREQ(ZCD_GetString(ZCD_FindKey(file.get(), "r", nullptr), 0), "\xD0\x94\xD0\xB0");

    // Columns count from 1: "$a:" fills the first three, so the first high byte stands at 1:4.
    EXPECT_EQ(ParseLogged("$a:\xD0\x94"),
              "zorvane: Error: ZCD content error (\"xdesc/t.zcd\"): non ascii symbols can be used "
              "only in comments and strings.\n"
              "zorvane: Error: xdesc/t.zcd:1:4: error: ZCD content error (\"xdesc/t.zcd\"): non "
              "ascii symbols can be used only in comments and strings.\n");
}

TEST(ZcdFile, SectionsAndTheirErrors) {
    // SPRITES repeats the first section's name in another case. Names match without regard to
    // case, so its key c stays hidden behind the first section.
    ZCD_FilePtr file = Parse("[Sprites]$a:1[other]$b:2[SPRITES]$c:3");
    ASSERT_TRUE(file);
    EXPECT_EQ(ZCD_NextKey(file.get()), nullptr);  // the top section is empty
    EXPECT_TRUE(ZCD_FindKey(file.get(), "a", "sprites"));
    EXPECT_FALSE(ZCD_FindKey(file.get(), "b", "sprites"));
    EXPECT_FALSE(ZCD_FindKey(file.get(), "c", "sprites"));  // the first of a name wins
    EXPECT_TRUE(ZCD_FindKey(file.get(), "b", "OTHER"));
    EXPECT_FALSE(ZCD_FindKey(file.get(), "a", "missing"));
    EXPECT_EQ(ZCD_SeekForSection(file.get(), "missing"), 0);
    EXPECT_FALSE(Parse("$a:1", "missing"));  // no log line either
    EXPECT_TRUE(Parse("[s]$a:1", "S"));

    // The message quotes at most 20 characters of the name, here a to t, and the column is that of
    // the opening bracket: "$a:1" takes four, so 1:5.
    EXPECT_EQ(ParseLogged("$a:1[abcdefghijklmnopqrstuvwxyz"),
              "zorvane: Error: ZCD syntax error (\"xdesc/t.zcd\"): skiped closing tag for section "
              "name: \"abcdefghijklmnopqrst\" ...\n"
              "zorvane: Error: xdesc/t.zcd:1:5: error: ZCD syntax error (\"xdesc/t.zcd\"): "
              "skiped closing tag for section name: \"abcdefghijklmnopqrst\" ...\n");
    // Here the column is that of the bad symbol, the fourth character, and the quoted name ends
    // with that symbol.
    EXPECT_EQ(ParseLogged("[ab_c]$a:1"),
              "zorvane: Error: ZCD syntax error (\"xdesc/t.zcd\"): bad symbol \"_\" in section "
              "name: \"ab_\" ...\n"
              "zorvane: Error: xdesc/t.zcd:1:4: error: ZCD syntax error (\"xdesc/t.zcd\"): bad "
              "symbol \"_\" in section name: \"ab_\" ...\n");
}

TEST(ZcdFile, KeySyntaxErrorsStopTheSectionButKeepTheFile) {
    struct Case {
        const char* text;
        const char* log;
    } cases[] = {
        {"$a:1b:2", nullptr},  // one invalid value "1b:2", no error
        {"x$a:1",
         "zorvane: Error: ZCD syntax error (\"xdesc/t.zcd\"): missed tag $ in: \"x$a:1\" ...\n"},
        {"$a:1,2$b:3",
         "zorvane: Error: ZCD syntax error (\"xdesc/t.zcd\"): missed tag $ in: \"2$b:3\" ...\n"},
        {"$a.b:1",
         "zorvane: Error: ZCD syntax error (\"xdesc/t.zcd\"): bad symbol in key name: $\".b:1\" "
         "...\n"},
        {"$a:{}",
         "zorvane: Error: ZCD syntax error (\"xdesc/t.zcd\"): it's impossible to initialize array "
         "with less than 2 values...\"\n"},
    };
    for (const Case& c : cases) {
        ZCD_FilePtr file = Parse(c.text);
        ASSERT_TRUE(file) << c.text;
        CaptureStdout();
        ZCD_Key* key = ZCD_NextKey(file.get());
        // True for "$a:1,2$b:3" only. A comma outside braces ends the value, so a reads well and
        // the stray "2" is met by the second ZCD_NextKey. Both calls fall in one capture, so the
        // first must log nothing.
        if (c.log && std::string(c.text).rfind("$a:1,", 0) == 0) {
            ASSERT_TRUE(key);  // the first key is fine; the stray value breaks the next one
            key = ZCD_NextKey(file.get());
        }
        const std::string log = GetCapturedStdout();
        if (c.log) {
            EXPECT_EQ(key, nullptr) << c.text;
            EXPECT_EQ(log, c.log) << c.text;
            // A later search stops at the same place again.
            CaptureStdout();
            // No text holds a key zz, so the search walks on until it meets the broken key and
            // reports it again. Nothing behind a broken key in its section can be reached.
            EXPECT_EQ(ZCD_FindKey(file.get(), "zz", nullptr), nullptr);
            EXPECT_EQ(GetCapturedStdout(), c.log) << c.text;
        } else {
            ASSERT_TRUE(key) << c.text;
            EXPECT_EQ(int(key->values[0].kind), ZCD_INVALID);
        }
    }
}

TEST(ZcdFile, EmptyValueBeforeTheNextKey) {
    // The next "$" ends the value, so a is returned with an invalid value and b is read as a key
    // of its own. Callers have to check the kind, as a key that was found may hold nothing usable.
    ZCD_FilePtr file = Parse("$a:$b:1");
    ZCD_Key* key = ZCD_NextKey(file.get());
    ASSERT_TRUE(key);
    EXPECT_STREQ(key->name, "a");
    EXPECT_EQ(int(key->values[0].kind), ZCD_INVALID);
    key = ZCD_NextKey(file.get());
    ASSERT_TRUE(key);
    EXPECT_STREQ(key->name, "b");
    EXPECT_EQ(ZCD_NextKey(file.get()), nullptr);
}

TEST(ZcdFile, ArraysAndStrings) {
    ZCD_FilePtr file = Parse(
        "$n:{5}$m:5$q:{\"a,b\",\"xy\"}$e:\"x\\ny\\'q\\'\\<\\>\\-\\*\\p\\a\\z\"$w:{1,2,}"
        "$open:{1,2$after:3");
    // Braces make an array even around one value, and array arguments are numbered from 1, while a
    // plain value is argument 0. The values field itself starts at 0, so argument 3 is values[2].
    ZCD_Key* key = ZCD_FindKey(file.get(), "n", nullptr);
    EXPECT_EQ(key->count, 1);
    EXPECT_EQ(ZCD_GetInt32(key, 1), 5);
    EXPECT_EQ(ZCD_FindKey(file.get(), "m", nullptr)->count, 0);
    key = ZCD_FindKey(file.get(), "q", nullptr);
    // The comma inside the quotes does not split the string, so there are two values and not
    // three.
    ASSERT_EQ(key->count, 2);
    EXPECT_STREQ(ZCD_GetString(key, 1), "a,b");
    EXPECT_STREQ(ZCD_GetString(key, 2), "xy");
    // Escapes stand for characters with a meaning in the file: \' gives a double quote, \< and \>
    // the square brackets, \- a tilde, \* a backslash, \p a percent sign and \a an at sign. An
    // unknown one such as \z stays as written, backslash included.
    EXPECT_STREQ(ZCD_GetString(ZCD_FindKey(file.get(), "e", nullptr), 0), "x\ny\"q\"[]~\\%@\\z");
    key = ZCD_FindKey(file.get(), "w", nullptr);
    ASSERT_EQ(key->count, 3);
    EXPECT_EQ(int(key->values[2].kind), ZCD_INVALID);  // the empty value after the last comma
    key = ZCD_FindKey(file.get(), "open", nullptr);    // "}" missing: ends at the next key
    ASSERT_EQ(key->count, 2);
    EXPECT_EQ(ZCD_GetInt32(key, 2), 2);
    EXPECT_EQ(ZCD_GetInt32(ZCD_FindKey(file.get(), "after", nullptr), 0), 3);
}

TEST(ZcdFile, LanguagePrefixSetToItselfStays) {
    LanguageScope lang("ru.");
    // The argument may point into the storage the setter is about to change, so a setter that
    // cleared it before copying would lose the prefix.
    ZCD_SetLanguagePrefix(ZCD_GetLanguagePrefix());
    EXPECT_STREQ(ZCD_GetLanguagePrefix(), "ru.");
}

TEST(ZcdFile, LanguageTaggedStrings) {
    const std::string text = "$t:en.\"Yes\"$t:ru.\"Da\"$a:{ru.\"Da\",en.\"Yes\"}$o:{ru.\"Da\"}$z:1";
    {
        LanguageScope lang("en.");
        ZCD_FilePtr file = Parse(text);
        EXPECT_STREQ(ZCD_GetString(ZCD_FindKey(file.get(), "t", nullptr), 0), "Yes");
        // Strings tagged for another language are dropped from the array and the rest move up:
        // "Yes" is written second but becomes argument 1, and the count is 1.
        ZCD_Key* key = ZCD_FindKey(file.get(), "a", nullptr);
        ASSERT_EQ(key->count, 1);
        EXPECT_STREQ(ZCD_GetString(key, 1), "Yes");
        // Keys holding only other languages are never returned, not even when walking.
        ZCD_SeekForSection(file.get(), nullptr);
        std::string names;
        while (ZCD_Key* k = ZCD_NextKey(file.get())) names += k->name + std::string(" ");
        // The ru. copy of t is skipped, so t comes once, and o is absent because its only string
        // is tagged ru.
        EXPECT_EQ(names, "t a z ");
    }
    {
        LanguageScope lang("ru.");
        ZCD_FilePtr file = Parse(text);
        EXPECT_STREQ(ZCD_GetString(ZCD_FindKey(file.get(), "t", nullptr), 0), "Da");
        // The braces still count when one string is left, so it is read as argument 1, not 0.
        EXPECT_STREQ(ZCD_GetString(ZCD_FindKey(file.get(), "o", nullptr), 1), "Da");
    }
    {
        LanguageScope lang("");
        ZCD_FilePtr file = Parse(text);
        EXPECT_FALSE(ZCD_FindKey(file.get(), "t", nullptr));
    }
}

TEST(ZcdFile, RepeatedReadsGiveTheSameValues) {
    ZCD_FilePtr file =
        Parse("$s:\"plain\"$e:\"esc\\'aped\\n\"$arr:{\"x\",\"y\\p\"}$f:1.5$open:\"no close");
    for (int pass = 0; pass < 3; ++pass) {
        // The last key in the text is asked for first, so that search passes over all the others
        // before they are read. Later passes would show a string that had its escapes replaced
        // twice or its end cut off.
        for (const char* name : {"open", "arr", "f", "e", "s"}) {
            ZCD_Key* key = ZCD_FindKey(file.get(), name, nullptr);
            ASSERT_TRUE(key) << name << " pass " << pass;
            const std::string n = name;
            if (n == "s") EXPECT_STREQ(ZCD_GetString(key, 0), "plain");
            if (n == "e") EXPECT_STREQ(ZCD_GetString(key, 0), "esc\"aped\n");
            if (n == "arr") {
                EXPECT_STREQ(ZCD_GetString(key, 1), "x");
                EXPECT_STREQ(ZCD_GetString(key, 2), "y%");
            }
            // Without its closing quote a string runs to the end of the section.
            if (n == "open") EXPECT_STREQ(ZCD_GetString(key, 0), "no close");
            if (n == "f") EXPECT_FLOAT_EQ(ZCD_GetFloat(key, 0), 1.5f);
        }
    }
    // A caller's change to a string stays (the language setting lower-cases in place).
    char* text = ZCD_GetString(ZCD_FindKey(file.get(), "e", nullptr), 0);
    text[0] = 'E';
    // The capital E shows that a search hands back the stored string and does not build it again
    // from the file text.
    EXPECT_STREQ(ZCD_GetString(ZCD_FindKey(file.get(), "e", nullptr), 0), "Esc\"aped\n");
}

TEST(ZcdValueAccess, ArgumentsAndReadingErrors) {
    ZCD_FilePtr file = Parse("$n:5$a:{5,6}$neg:-1$big:300$f:60$g:60.0$b:yes");
    // The specified lines, then one naming the key, the argument and what was found.
    const char* kBoth =
        "zorvane: Error: ZCD reading error: can't get argument number %d.\n"
        "zorvane: Error: ZCD reading error: invalid argument type.\n"
        "zorvane: Error: ZCD reading error at key \"%s\", argument %d: no such argument where "
        "an integer was expected.\n";
    const std::string kType = "zorvane: Error: ZCD reading error: invalid argument type.\n";
    // Fills in the three lines expected when an argument does not exist; n goes in twice, in the
    // first line and again after the key name in the last.
    auto both = [&](int n, const char* keyName) {
        char buf[400];
        std::snprintf(buf, sizeof buf, kBoth, n, keyName, n);
        return std::string(buf);
    };

    ZCD_Key* key = ZCD_FindKey(file.get(), "n", nullptr);
    EXPECT_EQ(ZCD_GetInt32(key, 0), 5);
    CaptureStdout();
    // n is a plain value, so argument 0 is its only one and argument 1 is already out of range.
    ZCD_GetInt32(key, 1);
    EXPECT_EQ(GetCapturedStdout(), both(1, "n"));

    key = ZCD_FindKey(file.get(), "a", nullptr);
    EXPECT_EQ(ZCD_GetInt32(key, 1), 5);
    EXPECT_EQ(ZCD_GetInt32(key, 2), 6);
    CaptureStdout();
    // The ZCD_Is calls answer 0 for an argument that does not exist and log nothing, so callers
    // can probe with them first; the ZCD_Get calls below log the same mistake.
    EXPECT_EQ(ZCD_IsInt(key, 3), 0);
    EXPECT_EQ(ZCD_IsInt(key, 0), 0);  // argument 0 of an array is out of range
    EXPECT_EQ(GetCapturedStdout(), "");
    CaptureStdout();
    ZCD_GetInt32(key, 3);
    ZCD_GetInt32(key, 0);
    EXPECT_EQ(GetCapturedStdout(), both(3, "a") + both(0, "a"));

    key = ZCD_FindKey(file.get(), "neg", nullptr);
    // The result is the low 16 bits without a sign, so -1 arrives as 0xFFFF and the caller has to
    // cast to int16_t to get it back.
    EXPECT_EQ(ZCD_GetInt16(key, 0), 0xFFFF);
    EXPECT_EQ(int16_t(ZCD_GetInt16(key, 0)), -1);
    EXPECT_TRUE(ZCD_IsInt(key, 0));
    // Only the low 8 bits remain, without a message: 300 - 256 = 44.
    EXPECT_EQ(ZCD_GetInt8(ZCD_FindKey(file.get(), "big", nullptr), 0), 44);

    // Numbers are not converted between kinds: 60 is an integer and is refused as a float, while
    // 60.0 is accepted. Settings read as floats need their decimal point.
    key = ZCD_FindKey(file.get(), "f", nullptr);
    EXPECT_EQ(ZCD_IsFloat(key, 0), 0);
    CaptureStdout();
    ZCD_GetFloat(key, 0);
    EXPECT_EQ(GetCapturedStdout(),
              kType +
                  "zorvane: Error: ZCD reading error at key \"f\", argument 0: an integer "
                  "where a float was expected.\n");
    EXPECT_FLOAT_EQ(ZCD_GetFloat(ZCD_FindKey(file.get(), "g", nullptr), 0), 60.0f);

    key = ZCD_FindKey(file.get(), "b", nullptr);
    EXPECT_EQ(ZCD_GetBool(key, 0), 1);
    EXPECT_EQ(ZCD_IsInt(key, 0), 0);
    EXPECT_EQ(ZCD_IsBool(key, 0), 1);
    EXPECT_EQ(ZCD_IsString(key, 0), 0);
    CaptureStdout();
    // EXPECT_STREQ fails on a null pointer, so a wrong type still has to give a string that can be
    // read.
    EXPECT_STREQ(ZCD_GetString(key, 0), "");
    EXPECT_EQ(GetCapturedStdout(),
              kType +
                  "zorvane: Error: ZCD reading error at key \"b\", argument 0: a boolean "
                  "where a string was expected.\n");
}

TEST(ZcdLoad, ThroughTheAssetLookup) {
    ScopedWorkingDir dir;
    ZPK_ResetForTests();
    SetResourceDirectory("assets");
    WriteFile("assets/xdesc/list.zcd", "$a:1");
    WriteFile("config.zcd", "[s]$b:2");
    CaptureStdout();
    ZCD_FilePtr file(ZCD_Load("list", nullptr, 1));
    // Names are taken relative to xdesc and get the .zcd ending. This one is found in the working
    // folder, beside assets and not inside it, and the file name keeps the "..".
    ZCD_FilePtr config(ZCD_Load("../config", "s", 0));
    ZCD_FilePtr missing(ZCD_Load("nothing", nullptr, 1));
    const std::string log = GetCapturedStdout();
    ASSERT_TRUE(file);
    ASSERT_TRUE(config);
    EXPECT_FALSE(missing);
    EXPECT_EQ(config->fileName, "xdesc/../config.zcd");
    EXPECT_EQ(ZCD_GetInt32(ZCD_FindKey(config.get(), "b", "s"), 0), 2);
    EXPECT_NE(log.find("zorvane: ZCD loaded xdesc/list.zcd (4)\n"), std::string::npos);
    // The 7 counts all of "[s]$b:2", header included, although only section s was asked for.
    EXPECT_NE(log.find("zorvane: ZCD loaded xdesc/../config.zcd (7)\n"), std::string::npos);
    EXPECT_NE(log.find("zorvane: Warning: ZCD can't find file \"xdesc/nothing.zcd\".\n"),
              std::string::npos);
    ZPK_ResetForTests();
}

// A file refused for what it holds is named with the line and column of the fault, as
// "zcd check" names it, after the loader's own line.
TEST(ZcdLoad, RefusalsNameTheLineAndColumn) {
    struct Case {
        const char* text;
        const char* where;  // "LINE:COL: error: " and the start of the message
    };
    const Case cases[] = {
        {"$a:1\n$b:\xD0\xB4\n", "2:4: error: ZCD content error (\"t.zcd\"): non ascii"},
        {"$a:1\n\n  [sec\n", "3:3: error: ZCD syntax error (\"t.zcd\"): skiped closing tag"},
        {"~ note\n[ok]$a:1[b-d]$c:2", "2:11: error: ZCD syntax error (\"t.zcd\"): bad symbol"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        CaptureStdout();
        ZCD_FilePtr file(ZCD_LoadFromMemory("t.zcd", reinterpret_cast<const uint8_t*>(c.text),
                                            std::strlen(c.text), nullptr));
        const std::string log = GetCapturedStdout();
        EXPECT_FALSE(file);
        const std::string line = std::string("zorvane: Error: t.zcd:") + c.where;
        EXPECT_NE(log.find(line), std::string::npos) << log;
        // The stored error starts directly with the file name, without the "zorvane: Error: " that
        // the log line has in front.
        EXPECT_EQ(ZCD_LastLoadError().rfind(std::string("t.zcd:") + c.where, 0), 0u);
        // The loader's own line comes once, before the placed one.
        const size_t own = log.find("zorvane: Error: ZCD");
        EXPECT_LT(own, log.find(line));
        // The placed line has the file name where this pattern has "ZCD", so it does not match,
        // and a second hit would mean that the loader's own line was repeated.
        EXPECT_EQ(log.find("zorvane: Error: ZCD", own + 1), std::string::npos);
    }
}

// A syntax error met while keys are read is placed by line and column too, once per time
// the loader meets it.
TEST(ZcdLoad, KeyErrorsNameTheLineAndColumn) {
    ScopedWorkingDir dir;
    ZPK_ResetForTests();
    SetResourceDirectory("assets");
    WriteFile("assets/xdesc/keys.zcd", "$top:1\n[s]\n  oops$a:1\n[t]\n$ok:1\n$b!d:2\n");
    // Loaded through ZCD_Load because the placed line is expected here; for keys of a text parsed
    // from memory, the tests above expect the loader's own line alone.
    ZCD_FilePtr file(ZCD_Load("keys", nullptr, 1));
    ASSERT_TRUE(file);
    struct Case {
        const char* key;
        const char* section;
        const char* placed;
    };
    const Case cases[] = {
        {"a", "s",
         "zorvane: Error: xdesc/keys.zcd:3:3: error: ZCD syntax error "
         "(\"xdesc/keys.zcd\"): missed tag $ in: \"oops$a:1\" ...\n"},
        {"b!d", "t",
         "zorvane: Error: xdesc/keys.zcd:6:3: error: ZCD syntax error "
         "(\"xdesc/keys.zcd\"): bad symbol in key name: $\"!d:2\" ...\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        CaptureStdout();
        EXPECT_EQ(ZCD_FindKey(file.get(), c.key, c.section), nullptr);
        const std::string log = GetCapturedStdout();
        EXPECT_NE(log.find(c.placed), std::string::npos) << log;
    }
    // ok stands before the broken key of its section, so the search returns before reaching it,
    // and the fault in section s does not affect section t.
    EXPECT_TRUE(ZCD_FindKey(file.get(), "ok", "t"));
    ZPK_ResetForTests();
}
