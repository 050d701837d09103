// Sends standard output (the game's log) to /dev/null for a scope, so a tool's report and
// benchmark figures do not drown in it. Output written before the scope is flushed first;
// the old output comes back when the scope ends.
#pragma once

namespace platform {

class QuietStdout {
public:
    QuietStdout();
    ~QuietStdout();
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

private:
    int saved_ = -1;  // the descriptor standard output had, restored at the end
};

}  // namespace platform
