// zsp: looks into a player profile "profile.zsp".
//
//   zsp dump FILE    header, missions and every level word with its stars and flags
//   zsp check FILE   exit 0 when the game would load it, 1 (with the reason) when not
//
// Only regular files of at most the game's profile size are read. Exit code 2 for a wrong
// command line or a file that cannot be read.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/profile.h"
#include "platform/os.h"
#include "tools/tool_version.h"

namespace {

uint32_t StoredChecksum(const std::vector<uint8_t>& b) {
    return uint32_t(b[4]) | uint32_t(b[5]) << 8 | uint32_t(b[6]) << 16 | uint32_t(b[7]) << 24;
}

const char* LanguageName(unsigned bits) {
    switch (bits) {
        case 1:
            return "Russian";
        case 2:
            return "English";
        default:
            return "none";
    }
}

// The level word in hex with its stars per variant and its flags decoded.
void PrintLevel(unsigned number, uint16_t word) {
    std::printf("    level %3u: 0x%04X  stars a=%u b=%u c=%u  completed=%s  won:", number, word,
                ZSP_Stars(word, 0), ZSP_Stars(word, 1), ZSP_Stars(word, 2),
                (word & kZspCompleted) ? "yes" : "no");
    for (uint8_t v = 0; v < 3; ++v)
        std::printf(" %c=%s", 'a' + v, (word & ZSP_NotWonFlag(v)) ? "no" : "yes");
    if (word & 0xF880) std::printf("  unused bits 0x%04X", word & 0xF880);
    std::printf("\n");
}

// The game loads a profile with bytes after its last level and never reads them.
void PrintTrailingData(size_t length, size_t dataEnd) {
    if (length > dataEnd)
        std::printf("note: %zu bytes past the end of the profile data (at %zu) are never read\n",
                    length - dataEnd, dataEnd);
}

int Dump(const std::vector<uint8_t>& bytes) {
    if (bytes.size() < kZspHeaderSize) {
        std::printf("file of %zu bytes\ninvalid: shorter than a header (%zu bytes)\n", bytes.size(),
                    kZspHeaderSize);
        return 1;
    }
    const uint8_t settings = bytes[8];
    std::printf("magic      \"%c%c%c\"\n", bytes[0] >= 32 && bytes[0] < 127 ? bytes[0] : '?',
                bytes[1] >= 32 && bytes[1] < 127 ? bytes[1] : '?',
                bytes[2] >= 32 && bytes[2] < 127 ? bytes[2] : '?');
    std::printf("version    %u\n", bytes[3]);
    std::printf("checksum   0x%08X\n", StoredChecksum(bytes));
    std::printf("settings   0x%02X  language=%s music=%s sound=%s\n", settings,
                LanguageName(settings & 3), (settings & 0x40) ? "on" : "off",
                (settings & 0x80) ? "on" : "off");
    std::printf("last       mission=%u variant=%u level=%u\n", bytes[9], bytes[10], bytes[11]);
    std::printf("missions   %u\n", bytes[12]);
    ZSP_Profile profile;
    std::string reason;
    size_t dataEnd = 0;
    if (!ZSP_ParseExplained(bytes.data(), bytes.size(), &profile, &reason, &dataEnd)) {
        // Show the table as far as the file holds it, then say why it is refused.
        for (unsigned i = 0; i < bytes[12] && kZspHeaderSize + 3 * i + 3 <= bytes.size(); ++i) {
            const uint8_t* r = bytes.data() + kZspHeaderSize + 3 * i;
            std::printf("  mission %u: offset %u, %u levels\n", i + 1, unsigned(r[0] | r[1] << 8),
                        r[2]);
        }
        std::printf("invalid: %s\n", reason.c_str());
        return 1;
    }
    const size_t recordSize = bytes[3] == kZspVersion ? 2 : 1;
    for (unsigned i = 0; i < profile.missionCount; ++i) {
        const uint8_t* r = bytes.data() + kZspHeaderSize + 3 * i;
        const ZSP_Mission& m = profile.missions[i];
        std::printf("  mission %u: offset %u, %u levels (%zu byte%s each)\n", i + 1,
                    unsigned(r[0] | r[1] << 8), m.levelCount, recordSize,
                    recordSize == 1 ? "" : "s");
        for (unsigned n = 0; n < m.levelCount; ++n) PrintLevel(n + 1, m.levels[n]);
    }
    std::printf("valid\n");
    PrintTrailingData(bytes.size(), dataEnd);
    return 0;
}

}  // namespace

const char kUsage[] =
    "usage: zsp dump FILE | zsp check FILE\n"
    "       zsp --help | --version\n"
    "\n"
    "  zsp dump FILE    prints the player profile FILE: the settings, the last level played\n"
    "                   and every level's stars and completion flags\n"
    "  zsp check FILE   says whether the game would read FILE, with the reason when not\n"
    "\n"
    "Exit status: 0 valid, 1 invalid, 2 bad command line or unreadable file.\n";

int main(int argc, char** argv) {
    if (AnswerVersion("zsp", argc, argv)) return 0;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
            std::fputs(kUsage, stdout);
            return 0;
        }
    }
    if (argc != 3 || (std::strcmp(argv[1], "dump") != 0 && std::strcmp(argv[1], "check") != 0)) {
        std::fprintf(stderr, "zsp: expected dump FILE or check FILE\n\n%s", kUsage);
        return 2;
    }
    std::vector<uint8_t> bytes;
    std::string reason;
    if (platform::ReadRegularFile(argv[2], kZspMaxFileSize, &bytes, &reason) !=
        platform::FileRead::Ok) {
        std::fprintf(stderr, "zsp: cannot read \"%s\": %s\n", argv[2], reason.c_str());
        return 2;
    }
    if (!std::strcmp(argv[1], "dump")) return Dump(bytes);
    ZSP_Profile profile;
    size_t dataEnd = 0;
    if (!ZSP_ParseExplained(bytes.data(), bytes.size(), &profile, &reason, &dataEnd)) {
        std::printf("%s: invalid: %s\n", argv[2], reason.c_str());
        return 1;
    }
    std::printf("%s: valid\n", argv[2]);
    PrintTrailingData(bytes.size(), dataEnd);
    return 0;
}
