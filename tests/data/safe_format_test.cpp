/*
 * Checks a printf-like formatter that replaces a conversion only when its form is supported and
 * the next value is of the fitting kind; otherwise the conversion appears in the result as
 * written. Two tables cover a single number and a single text, then an array of values is consumed
 * in order. The last two tests cover the 255-byte limit on results and the helper that finds a cut
 * length on a UTF-8 character boundary. Table rows carry a reason that is printed on failure.
 */
#include "data/safe_format.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct NumberCase {
    const char* format;
    int64_t value;
    const char* expected;
    const char* why;
};

struct TextCase {
    const char* format;
    const char* value;
    const char* expected;
    const char* why;
};

}  // namespace

TEST(SafeFormat, OneNumberTakesOnlyANumberConversion) {
    const NumberCase cases[] = {
        {"#%d", 7, "#7", "the level label's default"},
        {"@%d", 1, "@1", "the variant label's default"},
        {"%i/%u", 12, "12/%u", "the one value is taken once; a second conversion prints"},
        {"%05d", 42, "00042", "zero padding"},
        {"%-4d|", 3, "3   |", "left adjusted"},
        {"%+d", 5, "+5", "sign shown"},
        {"% d", 5, " 5", "space for the sign"},
        {"%#x %d", 255, "0xff %d", "alternate hexadecimal form"},
        {"%#d", 9, "9", "no alternate form for decimals"},
        {"%X", 48879, "BEEF", "upper-case hexadecimal"},
        {"%o", 8, "10", "octal"},
        {"%d", -12, "-12", "negative numbers"},
        {"100%%", 1, "100%", "%% is a percent sign"},
        {"%%d", 1, "%d", "%% followed by a letter is no conversion"},
        {"%s", 7, "%s", "a text conversion does not take a number"},
        {"%n", 7, "%n", "%n never writes"},
        {"%p", 7, "%p", "pointers are never printed"},
        {"%ld", 7, "%ld", "length modifiers are not honoured"},
        {"%.3d", 7, "%.3d", "precision is not honoured"},
        {"%*d", 7, "%*d", "a width from the values is not honoured"},
        {"%64d|", 1, "", "(built below)"},
        {"%65d", 1, "%65d", "a width above the bound prints as written"},
        {"%99999999999999999999d", 1, "%99999999999999999999d", "a huge width cannot overflow"},
        {"%", 1, "%", "a lone % at the end"},
        {"abc%", 1, "abc%", "a trailing %"},
        {"", 1, "", "an empty format"},
        {"no conversion", 1, "no conversion", "plain text"},
    };
    for (const NumberCase& c : cases) {
        std::string expected = c.expected;
        // A width of 64 is the largest honoured: 63 spaces and the digit 1 make 64 columns, then
        // the bar follows. The row with 65 prints its conversion unchanged.
        if (std::string(c.format) == "%64d|") expected = std::string(63, ' ') + "1|";
        EXPECT_EQ(SafeFormat(c.format, c.value), expected) << c.format << ": " << c.why;
    }
}

TEST(SafeFormat, OneTextTakesOnlyATextConversion) {
    const TextCase cases[] = {
        {"%s", "Meadow", "Meadow", "the title format"},
        {"Level: %s!", "Meadow", "Level: Meadow!", "text around the title"},
        {"%8s|", "ab", "      ab|", "right adjusted in a width"},
        {"%-8s|", "ab", "ab      |", "left adjusted in a width"},
        {"%s %s", "a", "a %s", "the second conversion has no value left"},
        {"%d", "a", "%d", "a number conversion does not take a text"},
        {"%n%s", "x", "%nx", "%n prints, %s still takes the text"},
        {"%s", nullptr, "", "a missing text prints nothing"},
        {"%s", "%d%n%s", "%d%n%s", "the value is never read as a format"},
        {"%s", "Луг", "Луг", "UTF-8 passes unchanged"},
    };
    for (const TextCase& c : cases)
        EXPECT_EQ(SafeFormat(c.format, c.value), c.expected) << c.format << ": " << c.why;
    EXPECT_EQ(SafeFormat(nullptr, "x"), "");
}

TEST(SafeFormat, SeveralValuesAreTakenInOrderByFittingConversions) {
    // "%s %d %s %d" shows the matching: the first %s meets the number 1 and stays as text, %d then
    // takes 1, the second %s takes "Win32" and the last %d takes 384.
    const SafeFormatValue values[] = {SafeFormatValue::Of(int64_t(1)), SafeFormatValue::Of("Win32"),
                                      SafeFormatValue::Of(int64_t(384))};
    EXPECT_EQ(SafeFormat("%d.%s.%d", values, 3), "1.Win32.384");
    // A conversion that does not fit the next value prints and leaves that value for later.
    EXPECT_EQ(SafeFormat("%s %d %s %d", values, 3), "%s 1 Win32 384");
    // The count decides, not the array: with 0 no value is available and the conversion stays.
    EXPECT_EQ(SafeFormat("%d", values, 0), "%d");
}

TEST(SafeFormat, ResultIsCutAt255BytesOnACharacterBoundary) {
    struct Case {
        std::string format;
        size_t expectedLength;
        const char* why;
    };
    const std::string twoByte = "Ж";  // 2 bytes
    std::string russian;
    // 200 letters make 400 bytes. The odd limit of 255 falls inside the 128th letter, so 127 whole
    // letters, 254 bytes, are kept.
    for (int i = 0; i < 200; ++i) russian += twoByte;
    // "%64d" after 250 letters would give 314 bytes, so only five of the padding spaces remain.
    // "%s%s%s" takes no number, so its six characters stay and 249 of the 300 letters follow.
    const Case cases[] = {
        {std::string(300, 'a'), 255, "plain text"},
        {std::string(255, 'a'), 255, "exactly the limit"},
        {std::string(254, 'a') + twoByte, 254, "a two-byte letter across the limit is dropped"},
        {std::string(253, 'a') + twoByte, 255, "a two-byte letter ending at the limit stays"},
        {std::string(253, 'a') + "€", 253, "a three-byte letter across the limit is dropped"},
        {russian, 254, "all two-byte letters"},
        {std::string(250, 'a') + "%64d", 255, "a padded number across the limit"},
        {"%s%s%s" + std::string(300, 'c'), 255, "formats that do not fit stay cut too"},
    };
    for (const Case& c : cases) {
        const std::string out = SafeFormat(c.format.c_str(), int64_t(5));
        EXPECT_EQ(out.size(), c.expectedLength) << c.why;
        const bool plain = c.format.find('%') == std::string::npos;
        // Without a conversion the result must be a plain prefix of the format, which also shows
        // that the cut changes no bytes before it.
        if (plain) {
            EXPECT_EQ(out, c.format.substr(0, out.size())) << c.why;
        }
    }
    const std::string longTitle(1000, 'b');
    EXPECT_EQ(SafeFormat("%s", longTitle.c_str()).size(), 255u);
}

TEST(SafeFormat, Utf8CutLengthNeverSplitsACharacter) {
    const std::string text = "aЖ€";  // 1 + 2 + 3 bytes
    // Indexed by max. The character ends lie at 0, 1, 3 and 6, so 4 and 5 fall inside the
    // three-byte letter and go back to 3, while 7 exceeds the text and gives its full 6.
    const size_t expected[] = {0, 1, 1, 3, 3, 3, 6, 6};
    for (size_t max = 0; max < 8; ++max)
        EXPECT_EQ(Utf8CutLength(text.data(), text.size(), max), expected[max]) << max;
}
