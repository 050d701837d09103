#include <cstdio>

#include "platform/os.h"

namespace platform {

namespace {
MessageBoxHandler g_boxHandler = nullptr;

// Without a window nobody could answer a box: the text goes to standard output (the log)
// and the answer is Cancel.
BoxAnswer LogInsteadOfBox(const char* title, const char* text) {
    std::printf("[%s] %s\n", title ? title : "", text ? text : "");
    std::fflush(stdout);
    return BoxAnswer::Cancel;
}
}  // namespace

void SetMessageBoxHandler(MessageBoxHandler handler) { g_boxHandler = handler; }

void ShowNotice(const char* title, const char* text) {
    if (g_boxHandler)
        g_boxHandler(title, text, false);
    else
        LogInsteadOfBox(title, text);
}

BoxAnswer ShowRetryCancel(const char* title, const char* text) {
    return g_boxHandler ? g_boxHandler(title, text, true) : LogInsteadOfBox(title, text);
}

}  // namespace platform
