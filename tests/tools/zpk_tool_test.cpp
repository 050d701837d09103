/*
 * Runs the zpk command-line tool in a scratch working directory and checks its exit code, its
 * messages and the files it leaves. Most tests pack a shared set of source files, then compare the
 * tool's output with the bytes on disk. Damaged containers come from changing or cutting the bytes
 * of a good one; names that packing a folder could not produce are written straight through the
 * library. Exit code 0 stands for success, 1 for files or containers the tool refuses, 2 for a
 * command line it does not accept. Paths are mostly relative, so the scratch folder must exist
 * before the first write.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/crc32.h"
#include "data/zpk_format.h"
#include "support/temp_dir.h"
#include "tool_run.h"

namespace {

const char* const kZpk = GLEAMIX_ZPK_TOOL;

ToolRun Zpk(const std::string& arguments) {
    return RunTool(kZpk, arguments);
}

// Gives 3 * 256 = 768 bytes that include NUL, CR, LF and bytes above 127, so a text-mode read or
// write, or a copy that stops at NUL, changes the result.
std::string AllByteValues() {
    std::string bytes;
    for (int round = 0; round < 3; ++round)
        for (int b = 0; b < 256; ++b) bytes += char(b);
    return bytes;
}

// The folder packed in the round trip: nested folders, an empty file, a binary file.
const std::map<std::string, std::string>& SourceFiles() {
    // The map sorts by name, and the round trip relies on that when it walks this map in step with
    // the listed entries. Being static, it is the same object at each call, so iterators and
    // references into it stay good between calls.
    static const std::map<std::string, std::string> files = {
        {"readme.txt", "Gleamix assets\n"},
        {"fonts/main.fnt", "info face=main size=24\n"},
        {"sprites/hi/board.bin", AllByteValues()},
        {"xdesc/empty.zcd", ""},
        {"xdesc/deep/er/mission1.zcd", "$stars:{1,2,3}\n"},
    };
    return files;
}

// Makes no folders itself, so it counts on WriteFile to create missing parents such as
// xdesc/deep/er.
void WriteSourceFolder(const std::string& dir) {
    for (const auto& [name, bytes] : SourceFiles()) WriteFile(dir + "/" + name, bytes);
}

// One line of the list command's output. The checksum stays as text so that it can be compared
// with Hex, leading zeros included; the name is empty when the tool had none to print for the
// entry.
struct ListedEntry {
    std::string crc;
    uint32_t offset = 0, length = 0, inverted = 0;
    std::string name;
};

// Splits each line at white space for the first four fields and takes the rest of the line as the
// name. A line that does not fit still gives an entry, with defaults or zeros in it, so callers
// check the number of entries and their values.
std::vector<ListedEntry> ParseList(const std::string& text) {
    std::vector<ListedEntry> entries;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        ListedEntry e;
        fields >> e.crc >> e.offset >> e.length >> e.inverted;
        // The white space before the name is skipped first, then the rest is read whole, so a name
        // with spaces in it is not cut. On a line without a name the stream is already at its end
        // and the name stays empty.
        std::getline(fields >> std::ws, e.name);
        entries.push_back(e);
    }
    return entries;
}

// Writes eight lower-case digits with zeros in front, as the list command prints them: 0x1a2b
// becomes "00001a2b". The buffer has room for these eight and the ending NUL.
std::string Hex(uint32_t v) {
    char text[9];
    std::snprintf(text, sizeof text, "%08x", v);
    return text;
}

class ZpkTool : public testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so each one starts in its own working
    // folder and cannot see files from another. Its absolute path is needed where the tool takes
    // or prints full paths.
    ScopedWorkingDir dir_;
};

}  // namespace

TEST_F(ZpkTool, RoundTripsAFolder) {
    WriteSourceFolder("src");
    ToolRun pack = Zpk("pack src game.zpk --invert 4");
    ASSERT_EQ(pack.exitCode, 0) << pack.err;
    EXPECT_NE(pack.out.find("packed 5 files"), std::string::npos) << pack.out;

    ToolRun verify = Zpk("verify game.zpk");
    EXPECT_EQ(verify.exitCode, 0) << verify.err;
    EXPECT_NE(verify.out.find("5 entries"), std::string::npos) << verify.out;

    // Every entry listed, in name order, named through the packed folder, and its offset,
    // length and inverted count describe exactly the bytes stored in the file.
    ToolRun list = Zpk("list game.zpk --dir src");
    ASSERT_EQ(list.exitCode, 0) << list.err;
    const std::vector<ListedEntry> listed = ParseList(list.out);
    // Must stop the test on a mismatch: the loop below moves the expected iterator once per listed
    // entry, and a longer list would run it past the end of the map.
    ASSERT_EQ(listed.size(), SourceFiles().size()) << list.out;
    const std::string container = ReadFileText("game.zpk");
    auto expected = SourceFiles().begin();
    for (const ListedEntry& e : listed) {
        SCOPED_TRACE(e.name);
        EXPECT_EQ(e.name, expected->first);
        EXPECT_EQ(e.crc, Hex(Crc32(expected->first.data(), expected->first.size())));
        ASSERT_EQ(e.length, expected->second.size());
        // The request for 4 inverted bytes is capped by the file's length: the 15 bytes of
        // readme.txt list 4, the empty xdesc/empty.zcd lists 0.
        EXPECT_EQ(e.inverted, std::min<uint32_t>(4, e.length));
        // The sum is made in 64 bits, because offset and length are 32-bit values whose sum could
        // wrap and look small. It is an assertion because substr throws when the offset lies past
        // the end.
        ASSERT_LE(uint64_t(e.offset) + e.length, container.size());
        std::string stored = container.substr(e.offset, e.length);
        // Inverted bytes are stored with all their bits flipped, so flipping them again restores
        // the file: the "G" that starts readme.txt is 0x47 and is stored as 0xB8.
        for (uint32_t i = 0; i < e.inverted; ++i) stored[i] = char(~stored[i]);
        EXPECT_EQ(stored, expected->second);
        ++expected;
    }

    // Extraction by a names list rebuilds the folder byte for byte.
    std::string names;
    // The names end in CR LF here, so the tool has to drop the CR before it looks a name up. The
    // extra name is in no entry; extract reports it on standard error but still succeeds.
    for (const auto& file : SourceFiles()) names += file.first + "\r\n";
    WriteFile("names.txt", names + "music/not-packed.ogg\n");
    ToolRun extract = Zpk("extract game.zpk out --names names.txt");
    ASSERT_EQ(extract.exitCode, 0) << extract.err;
    EXPECT_NE(extract.err.find("\"music/not-packed.ogg\""), std::string::npos) << extract.err;
    for (const auto& [name, bytes] : SourceFiles()) {
        // Opening the file is checked apart from its contents, so that the empty file has to exist
        // and not just read as empty.
        std::ifstream in("out/" + name, std::ios::binary);
        EXPECT_TRUE(in.good()) << name;
        EXPECT_EQ(ReadFileText("out/" + name), bytes) << name;
    }

    // The same folder always packs to the same bytes.
    ASSERT_EQ(Zpk("pack src again.zpk --invert 4").exitCode, 0);
    EXPECT_EQ(ReadFileText("again.zpk"), container);
}

TEST_F(ZpkTool, PackingIntoThePackedFolderLeavesTheContainerOut) {
    WriteSourceFolder("src");
    ASSERT_EQ(Zpk("pack src src/game.zpk").exitCode, 0);
    const std::string first = ReadFileText("src/game.zpk");
    // The first run has left game.zpk inside the folder being packed. If the second run took it as
    // a source, it would count six files and the container would grow with each run.
    ToolRun again = Zpk("pack src src/game.zpk");
    ASSERT_EQ(again.exitCode, 0) << again.err;
    EXPECT_NE(again.out.find("packed 5 files"), std::string::npos) << again.out;
    EXPECT_EQ(ReadFileText("src/game.zpk"), first);
}

TEST_F(ZpkTool, ListNamesEntriesFromANamesList) {
    WriteSourceFolder("src");
    ASSERT_EQ(Zpk("pack src game.zpk").exitCode, 0);
    WriteFile("names.txt", "fonts/main.fnt\n");
    const std::vector<ListedEntry> listed = ParseList(Zpk("list game.zpk --names names.txt").out);
    ASSERT_EQ(listed.size(), 5u);
    int named = 0;
    for (const ListedEntry& e : listed) {
        // Four of the five entries have no match in the names list and come out nameless. The
        // counter makes sure that the one name was really printed, as this loop would also pass if
        // all names were empty.
        if (e.name.empty()) continue;
        EXPECT_EQ(e.name, "fonts/main.fnt");
        EXPECT_EQ(e.crc, Hex(Crc32("fonts/main.fnt", 14)));
        ++named;
    }
    EXPECT_EQ(named, 1);
}

TEST_F(ZpkTool, VerifyRefusesDamagedContainersWithTheReason) {
    WriteSourceFolder("src");
    ASSERT_EQ(Zpk("pack src game.zpk").exitCode, 0);
    const std::string good = ReadFileText("game.zpk");
    // The entries follow the header directly, so this is the offset just past the fifth one.
    // Cutting one byte before it damages the table; bytes after it belong to payloads.
    const size_t tableEnd = kZpkHeaderSize + kZpkEntrySize * SourceFiles().size();
    // Each case has to exit with 1 and say "bad container". The reason is looked up with find, so
    // a case whose reason is empty accepts any wording after that.
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;  // empty: still a valid container
    };
    // Works on a copy, so the good container stays as it was for the next case. XOR is sure to
    // change the byte, while writing a fixed value could happen to match the old one. The position
    // must lie inside the container.
    auto flipped = [&](size_t at) {
        std::string b = good;
        b[at] = char(b[at] ^ 0x40);
        return b;
    };
    // Byte 5 of an entry is the second byte of its little-endian offset, so flipping 0x40 there
    // moves the offset by 16384. The payloads add up to 821 bytes, so the entry lands far past the
    // end, and that has to be reported although the table's checksum no longer fits either.
    const Case cases[] = {
        {"entry name checksum byte", flipped(kZpkHeaderSize + 1), "checksum"},
        {"entry offset byte", flipped(kZpkHeaderSize + 5), "past the end"},
        {"entry count byte", flipped(8), ""},  // any message: count, size or checksum
        {"one byte short", good.substr(0, good.size() - 1), ""},
        {"one byte long", good + "x", "size"},
        {"shorter than a header", good.substr(0, 13), "header"},
        {"shorter than the table", good.substr(0, tableEnd - 1), "table"},
        {"empty file", "", "header"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("bad.zpk", c.bytes);
        ToolRun run = Zpk("verify bad.zpk");
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find("bad container"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
        EXPECT_EQ(Zpk("list bad.zpk").exitCode, 1);
    }

    // The game ignores header bytes 0 to 3 and never checksums payloads; neither does verify.
    const size_t payloadByte = tableEnd + 2;
    // Bytes 0 and 3 are the two ends of the ignored range; the third position lies behind the
    // table.
    for (size_t at : {size_t(0), size_t(3), payloadByte}) {
        WriteFile("fine.zpk", flipped(at));
        EXPECT_EQ(Zpk("verify fine.zpk").exitCode, 0) << "byte " << at;
    }
    EXPECT_EQ(Zpk("verify missing.zpk").exitCode, 1);
}

TEST_F(ZpkTool, VerifyRefusesAnEntryPointingPastTheEnd) {
    // A table that is internally consistent (size and checksum right) but whose entry
    // runs one byte past the file.
    std::string reason;
    ASSERT_TRUE(ZpkWriteContainer("game.zpk", {ZpkSource{"a", {1, 2, 3}, 0}}, &reason));
    std::string bytes = ReadFileText("game.zpk");
    // The length is stored low byte first, 8 bytes into the entry, so changing this one byte is
    // enough. The only payload ends the file, and one more byte reaches past it.
    bytes[kZpkHeaderSize + 8] = 4;  // length 3 -> 4
    // The checksum covers the header from byte 8 on and the whole table, here one entry. It sits
    // in bytes 4 to 7, outside its own range, so storing it does not change the result. With it
    // made right again, the range check alone is left to refuse the container.
    const uint32_t crc = Crc32(bytes.data() + 8, kZpkHeaderSize - 8 + kZpkEntrySize);
    // Stores the checksum low byte first: 0x11223344 becomes 44 33 22 11.
    for (int i = 0; i < 4; ++i) bytes[4 + i] = char(crc >> (8 * i));
    WriteFile("game.zpk", bytes);
    ToolRun run = Zpk("verify game.zpk");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("past the end"), std::string::npos) << run.err;
}

TEST_F(ZpkTool, PackRefusesWhatTheGameCouldNotFind) {
    // "plumless" and "buckeroo" share their CRC-32: the second could never be read back.
    ASSERT_EQ(Crc32("plumless", 8), Crc32("buckeroo", 8));
    WriteFile("clash/plumless", "1");
    WriteFile("clash/buckeroo", "2");
    ToolRun clash = Zpk("pack clash out.zpk");
    EXPECT_EQ(clash.exitCode, 1);
    // The message names the pair in name order, although "plumless" was written to the folder
    // first.
    EXPECT_NE(clash.err.find("\"buckeroo\" and \"plumless\""), std::string::npos) << clash.err;

    // 200 + 1 + 59 = 260 bytes. The slash splits the name because common file systems allow at
    // most 255 bytes in one path component. Dropping the first "d" below gives the 259 that still
    // fit.
    const std::string longName = std::string(200, 'd') + "/" + std::string(59, 'f');  // 260
    WriteFile("long/" + longName, "x");
    ToolRun tooLong = Zpk("pack long out.zpk");
    EXPECT_EQ(tooLong.exitCode, 1);
    EXPECT_NE(tooLong.err.find(longName), std::string::npos) << tooLong.err;
    WriteFile("fits/" + longName.substr(1), "x");  // 259 bytes is still found by the game
    // This run creates out.zpk, which the last check of the test needs: the failing run after it
    // must leave that file alone.
    EXPECT_EQ(Zpk("pack fits out.zpk").exitCode, 0);

    EXPECT_EQ(Zpk("pack no-such-folder out.zpk").exitCode, 1);
    EXPECT_FALSE(ReadFileText("out.zpk").empty());  // the earlier good container survives
}

TEST_F(ZpkTool, PackRefusesMoreFilesThanATableHolds) {
    std::system("mkdir -p many");
    // Counting from 0 to 65535 inclusive gives 65536 files, one more than the largest 16-bit
    // number. Each stream is a temporary that closes at once, so the loop does not run out of file
    // handles.
    for (int i = 0; i <= 65535; ++i) std::ofstream("many/" + std::to_string(i));
    ToolRun run = Zpk("pack many out.zpk");
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("65536 files"), std::string::npos) << run.err;
}

// Every name that must not be written where it points, with what stands in the output
// folder beforehand. Files outside "out" are checked by their contents, not only by the exit
// code: nothing may be written through a link.
TEST_F(ZpkTool, ExtractNeverWritesOutsideItsFolder) {
    // The absolute case points into the test folder, so if the tool did write there, the file
    // would land where the check looks for it and where the clean-up reaches it.
    const std::string here = dir_.path();
    struct Case {
        const char* what;
        std::string name;   // the asset's name, in the container and in the names list
        const char* setup;  // shell commands run in the test folder first
        int exitCode;
        std::string message;                                     // expected on standard error
        std::vector<std::pair<std::string, std::string>> files;  // path, contents ("-": none)
    };
    // A link's target is resolved from the folder that holds the link: "../victim" in out/sub is
    // the test folder's victim, and out/d/e has to climb two levels. The name with a NUL is built
    // with its length, 8, because a plain literal would end at "nul". The last two cases must
    // succeed, so that a tool refusing each existing file or each ".." fails too.
    const Case cases[] = {
        {"climbing out",
         "../escaped.txt",
         "",
         1,
         "refused \"../escaped.txt\": it leads outside the folder",
         {{"escaped.txt", "-"}}},
        {"absolute",
         here + "/absolute.txt",
         "",
         1,
         "it leads outside the folder",
         {{"absolute.txt", "-"}}},
        {"climbing out through a folder",
         "a/../../sneaky.txt",
         "",
         1,
         "refused \"a/../../sneaky.txt\": it leads outside the folder",
         {{"sneaky.txt", "-"}}},
        {"a NUL byte",
         std::string("nul\0tail", 8),
         "",
         1,
         "refused \"nul\\x00tail\": it holds a NUL byte",
         {{"out/nul", "-"}}},
        {"a linked folder",
         "sub/f.txt",
         "ln -s ../victim out/sub",
         1,
         "refused \"sub/f.txt\": \"out/sub\" is a symbolic link",
         {{"victim/f.txt", "secret"}, {"out/sub/f.txt", "secret"}}},
        {"a linked folder further down",
         "d/e/new.txt",
         "mkdir out/d && ln -s ../../elsewhere out/d/e",
         1,
         "\"out/d/e\" is a symbolic link",
         {{"elsewhere/new.txt", "-"}}},
        {"a link at the file's name",
         "f.txt",
         "ln -s ../victim/f.txt out/f.txt",
         1,
         "refused \"f.txt\": \"out/f.txt\" is a symbolic link",
         {{"victim/f.txt", "secret"}, {"out/f.txt", "secret"}}},  // the link is still there
        {"a dangling link at the file's name",
         "g.txt",
         "ln -s ../victim/g.txt out/g.txt",
         1,
         "\"out/g.txt\" is a symbolic link",
         {{"victim/g.txt", "-"}}},
        {"a folder at the file's name",
         "dir",
         "mkdir -p out/dir",
         1,
         "cannot extract \"dir\": \"out/dir\" is a folder",
         {}},
        {"a file where a folder must be",
         "plain/x.txt",
         "echo keep > out/plain",
         1,
         "cannot extract \"plain/x.txt\": \"out/plain\" is not a folder",
         {{"out/plain", "keep\n"}}},
        {"an existing file is replaced",
         "old.txt",
         "echo old > out/old.txt",
         0,
         "",
         {{"out/old.txt", "payload"}}},
        {"\"..\" that stays inside",
         "xdesc/../config.zcd",
         "",
         0,
         "",
         {{"out/config.zcd", "payload"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases share the test folder, so what an earlier one left has to go first, or its files
        // would hide or fake an escape. rm removes the links inside out without following them.
        std::system("rm -rf out victim elsewhere *.txt && mkdir -p out victim elsewhere");
        WriteFile("victim/f.txt", "secret");
        if (*c.setup) {
            ASSERT_EQ(std::system(c.setup), 0);
        }
        std::string reason;
        // Written through the library, because packing a folder cannot yield names that are
        // absolute, hold a NUL byte or climb out with "..".
        ASSERT_TRUE(ZpkWriteContainer(
            "game.zpk", {ZpkSource{c.name, {'p', 'a', 'y', 'l', 'o', 'a', 'd'}, 0}}, &reason))
            << reason;
        WriteFile("names.lst", c.name + "\n");
        const ToolRun run = Zpk("extract game.zpk out --names names.lst");
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        // Paths in out are opened through the links. So out/f.txt reads "secret" only while
        // neither the link has been replaced nor its target overwritten; reading "payload" there
        // would show one of the two.
        for (const auto& [path, contents] : c.files) {
            if (contents == "-")
                EXPECT_FALSE(std::ifstream(path).good()) << path;
            else
                EXPECT_EQ(ReadFileText(path), contents) << path;
        }
    }
    // Re-extracting into the same folder replaces what the first run wrote.
    std::system("rm -rf out");
    std::string reason;
    ASSERT_TRUE(ZpkWriteContainer("game.zpk", {ZpkSource{"a/b.txt", {'1'}, 0}}, &reason));
    WriteFile("names.lst", "a/b.txt\n");
    ASSERT_EQ(Zpk("extract game.zpk out --names names.lst").exitCode, 0);
    ASSERT_EQ(Zpk("extract game.zpk out --names names.lst").exitCode, 0);
    EXPECT_EQ(ReadFileText("out/a/b.txt"), "1");
    // ls -A also shows hidden files, so the output equals b.txt only if that is the sole file in
    // the folder. The second extraction had to replace an existing b.txt, which is the moment a
    // temporary file could stay behind.
    EXPECT_EQ(std::system("test \"$(ls -A out/a)\" = b.txt"), 0) << "a temporary file was left";
}

TEST_F(ZpkTool, PackNamesTheLinksItPacksOrSkips) {
    WriteFile("src/real.txt", "real");
    WriteFile("outside/far.txt", "far");
    // Sets up one link of each kind: to a file inside the folder, to a file outside it, to a
    // folder, to nothing, and to itself. Links to files are packed, so with real.txt that makes
    // three; the other three are skipped with a message and without failing the run.
    ASSERT_EQ(std::system("mkdir -p outside/folder && cd src && ln -s real.txt near && "
                          "ln -s ../outside/far.txt far && ln -s ../outside/folder folder && "
                          "ln -s missing dangling && ln -s loop loop"),
              0);
    const ToolRun run = Zpk("pack src game.zpk");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_NE(run.out.find("packed 3 files"), std::string::npos) << run.out;
    const std::string lines[] = {
        "zpk: packing the symbolic link \"src/near\" to \"" + dir_.path() + "/src/real.txt\"\n",
        "zpk: packing the symbolic link \"src/far\" to \"" + dir_.path() +
            "/outside/far.txt\" (outside the folder)\n",
        "zpk: skipping the symbolic link \"src/folder\": it leads to a folder\n",
        "zpk: skipping the symbolic link \"src/dangling\": its target does not exist\n",
        "zpk: skipping the symbolic link \"src/loop\": it loops\n",
    };
    // Each line is searched for on its own, so the order in which the tool visits the folder does
    // not matter.
    for (const std::string& line : lines)
        EXPECT_NE(run.err.find(line), std::string::npos) << line << run.err;
}

TEST_F(ZpkTool, ListWritesControlCharactersEscaped) {
    std::string reason;
    ASSERT_TRUE(ZpkWriteContainer(
        "game.zpk",
        {ZpkSource{std::string("nul\0tail", 8), {'1'}, 0}, ZpkSource{"tab\there\r", {'2'}, 0},
         ZpkSource{"back\\slash\x1b[2J", {'3'}, 0}},
        &reason));
    // The length is given because the text holds a NUL. Its 34 bytes end at the "J", so the last
    // name is read without a line end. The second name has two CRs before its LF: one belongs to
    // the line end and is dropped, the other is part of the name and has to survive.
    WriteFile("names.lst", std::string("nul\0tail\ntab\there\r\r\nback\\slash\x1b[2J\n", 34));
    const ToolRun run = Zpk("list game.zpk --names names.lst");
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::vector<std::string> names;
    for (const ListedEntry& e : ParseList(run.out)) names.push_back(e.name);
    // Sorted so that the comparison does not depend on the order of the entries in the container.
    std::sort(names.begin(), names.end());
    // Control characters become escapes, and a real backslash is doubled; otherwise a name holding
    // the four characters \x1b would print the same as one holding the escape byte.
    EXPECT_EQ(names, (std::vector<std::string>{"back\\\\slash\\x1b[2J", "nul\\x00tail",
                                               "tab\\there\\x0d"}))
        << run.out;
}

TEST_F(ZpkTool, MessagesNameTheFaultyArgument) {
    WriteSourceFolder("src");
    ASSERT_EQ(Zpk("pack src game.zpk").exitCode, 0);
    // Opening a pipe that nobody writes to blocks, and /dev/zero never ends. The tool has to look
    // at the kind of file before reading, or these cases hang instead of failing.
    std::system("mkfifo pipe");
    struct Case {
        const char* arguments;
        int exitCode;
        const char* message;
    };
    // A well-formed command whose file cannot be read exits with 1; a wrong, missing or extra
    // argument exits with 2. A misspelt option must be named in the message, not taken as a path.
    const Case cases[] = {
        {"verify missing.zpk", 1, "missing.zpk: cannot read: no such file"},
        {"verify src", 1, "src: cannot read: is a folder"},
        {"verify pipe", 1, "pipe: cannot read: not a regular file"},
        {"verify /dev/zero", 1, "/dev/zero: cannot read: not a regular file"},
        {"pack src out.zpk --inver 3", 2, "pack: unknown option \"--inver\""},
        {"pack src", 2, "pack needs DIR and OUT"},
        {"pack src a.zpk b.zpk", 2, "pack: unexpected argument \"b.zpk\""},
        {"pack src out.zpk --invert x", 2, "--invert needs a byte count, not \"x\""},
        {"pack src out.zpk --invert", 2, "--invert needs a byte count"},
        {"list game.zpk --nmes n", 2, "list: unknown option \"--nmes\""},
        {"extract game.zpk out --nams n", 2, "extract: unknown argument \"--nams\""},
        {"extract game.zpk out --names missing.lst", 1,
         "cannot read the names list \"missing.lst\": no such file"},
        {"extract game.zpk out --names pipe", 1, "\"pipe\": not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments);
        const ToolRun run = Zpk(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
}

// The start-up check of scripts/run-game: a damaged table fails loudly with zpk's reason.
TEST_F(ZpkTool, ContainerCheckScriptFailsOnADamagedTable) {
    WriteSourceFolder("src");
    ASSERT_EQ(Zpk("pack src game.zpk").exitCode, 0);
    const std::string script = std::string(GLEAMIX_SOURCE_DIR) + "/scripts/check-container";
    // The script is found through the source folder, because the working directory is the scratch
    // one. It gets the container first and then the tool to check it with, quoted as that path may
    // hold spaces.
    const ToolRun good = RunTool(script.c_str(), "game.zpk " + Quoted(kZpk));
    EXPECT_EQ(good.exitCode, 0) << good.err;
    std::string bytes = ReadFileText("game.zpk");
    bytes[kZpkHeaderSize + 2] ^= 0x01;  // a byte of the first entry's name checksum
    WriteFile("damaged.zpk", bytes);
    const ToolRun bad = RunTool(script.c_str(), "damaged.zpk " + Quoted(kZpk));
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_NE(bad.err.find("check-container: \"damaged.zpk\" does not open: zpk: damaged.zpk: "
                           "bad container"),
              std::string::npos)
        << bad.err;
    const ToolRun missing = RunTool(script.c_str(), "gone.zpk " + Quoted(kZpk));
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.err.find("no such file"), std::string::npos) << missing.err;
}

TEST(ZpkToolCommandLine, HelpAndMisuse) {
    // A plain TEST has no fixture, so it needs a working folder of its own.
    ScopedWorkingDir dir;
    ToolRun help = Zpk("--help");
    EXPECT_EQ(help.exitCode, 0);
    for (const char* command : {"zpk pack", "zpk list", "zpk verify", "zpk extract"})
        EXPECT_NE(help.out.find(command), std::string::npos) << command;
    EXPECT_EQ(Zpk("").exitCode, 2);
    EXPECT_EQ(Zpk("unpack x").exitCode, 2);
    // No game.zpk exists here. Exit code 2 rather than 1 shows that the missing names list is
    // noticed before the container is opened.
    EXPECT_EQ(Zpk("extract game.zpk out").exitCode, 2);
}
