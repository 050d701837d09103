// The log line printer at the bottom of the house: every folder logs through it. One line
// per call on standard output, flushed; the developer console (shell/log_console.h) only
// dresses the terminal it goes to.
#pragma once

// Formats one log line (at most 1023 bytes, longer text is cut) and prints it with a line
// feed on standard output, flushed. Returns what that print returned: the number of
// characters written, or a negative number on error. Adds no prefix, time or level.
int LogPrint(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Called with every log line once it is printed (a tool repeats the errors that explain a
// refusal on standard error). Null: none.
using LogObserver = void (*)(const char* line);
void SetLogObserver(LogObserver observer);
