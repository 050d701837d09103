// Message boxes on the game window: an error box with Retry (Return) and Cancel (Escape);
// closing the box counts as Cancel. Where no box can be shown, the text goes to the log.
#include <SDL.h>

#include <string>

#include "platform/os.h"
#include "platform/sdl_internal.h"
#include "platform/log.h"

namespace platform {

namespace {

enum ButtonId { kRetry = 1, kCancel = 2, kOk = 3 };

BoxAnswer ShowSdlBox(const char* title, const char* text, bool retryCancel) {
    const SDL_MessageBoxButtonData retryCancelButtons[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, kRetry, "Retry"},
        {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kCancel, "Cancel"},
    };
    const SDL_MessageBoxButtonData okButton[] = {
        {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT | SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, kOk,
         "OK"},
    };
    // The box's font has no tab glyph: the game's texts use tabs as spacing.
    std::string message = text ? text : "";
    for (char& c : message)
        if (c == '\t') c = ' ';

    SDL_MessageBoxData data{};
    data.flags = retryCancel ? SDL_MESSAGEBOX_ERROR : SDL_MESSAGEBOX_INFORMATION;
    data.window = SdlWindow();
    data.title = title ? title : "";
    data.message = message.c_str();
    data.numbuttons = retryCancel ? 2 : 1;
    data.buttons = retryCancel ? retryCancelButtons : okButton;

    int pressed = -1;  // stays -1 when the box is closed
    if (SDL_ShowMessageBox(&data, &pressed) != 0) {
        LogPrint("[%s] %s", data.title, data.message);
        LogPrint("zorvane: Warning: cannot show a message box: %s", SDL_GetError());
        return BoxAnswer::Cancel;
    }
    return pressed == kRetry ? BoxAnswer::Retry : BoxAnswer::Cancel;
}

}  // namespace

void InstallWindowMessageBoxes() {
    // Unattended runs (the test suite, scripted checks) never wait on a box: the texts go to
    // the log and every question is answered with Cancel.
    const char* unattended = SDL_getenv("GLEAMIX_UNATTENDED");
    if (unattended && *unattended && std::string(unattended) != "0") return;
    SetMessageBoxHandler(ShowSdlBox);
}

}  // namespace platform
