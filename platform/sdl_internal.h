// Shared between the sdl_*.cpp files only; never included outside platform/.
#pragma once

struct SDL_Window;

namespace platform {

SDL_Window* SdlWindow();
// Routes the Retry/Cancel and notice boxes of platform/os.h to SDL message boxes.
void InstallWindowMessageBoxes();

}  // namespace platform
