// The board notation of the mission files and the other texts of a level written as lines of
// tokens: boards ("field"), allowed gazes ("swing") and star costs ("lcost").
#pragma once

#include <cstdint>
#include <string>
#include <vector>

using TokenLines = std::vector<std::vector<std::string>>;
// Cuts a text into lines of tokens: CR and/or LF end a line, spaces and tabs separate tokens,
// lines without a token are dropped. False when it holds more than maxTokens tokens.
bool SplitTokenLines(const char* text, size_t maxTokens, TokenLines* lines);

struct SmileToken {
    uint8_t gaze = 0;
    int8_t mood = 0;
    bool canTurn = false, canTap = false;
};
// Splits a board text into its tokens in reading order, with the number of lines that hold
// any. False when it has more than kMaxBoardTokens tokens.
bool SplitBoard(const char* text, std::vector<std::string>* tokens, int* rows);
// The gaze of two direction characters ("<", ">", "^", "_").
uint8_t ParseGaze(char first, char second);
// False for a token shorter than four characters.
bool ParseSmileToken(const std::string& token, SmileToken* out);
// The star mask of a star holder's token ("=" and up to four characters, "+" sets a bit).
uint8_t ParseStarToken(const std::string& token);
uint8_t ParseSwing(const char* text);
// Star costs of an "lcost" text, read column by column.
std::vector<uint16_t> ParseStarCosts(const char* text);
