// How the rules talk to the outside: their log lines and their sounds. Both can be switched
// off for headless play at full speed (a level checker plays thousands of games per level).
#pragma once

// Formats one game log line and hands it to LogPrint, unless the game log is muted.
void GameLog(const char* format, ...) __attribute__((format(printf, 1, 2)));
// True when game log lines are printed (callers skip building loops of lines otherwise).
bool GameLogEnabled();
void SetGameLogEnabled(bool enabled);

// Plays a sound by name through the hook the game scene installs (the sound engine's
// SFX_PlaySound); without a hook sounds are silent.
using GameSoundHook = void (*)(const char* name);
void PlayGameSound(const char* name);
void SetGameSoundHook(GameSoundHook hook);
GameSoundHook CurrentGameSoundHook();

// Silences the rules while it lives (a look-ahead plays moves nobody should hear or read)
// and gives them their voice back as it was.
class QuietGame {
public:
    QuietGame() : m_logged(GameLogEnabled()), m_sound(CurrentGameSoundHook()) {
        SetGameLogEnabled(false);
        SetGameSoundHook(nullptr);
    }
    ~QuietGame() {
        SetGameLogEnabled(m_logged);
        SetGameSoundHook(m_sound);
    }
    QuietGame(const QuietGame&) = delete;
    QuietGame& operator=(const QuietGame&) = delete;

private:
    bool m_logged;
    GameSoundHook m_sound;
};

