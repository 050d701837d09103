// Shared between the sdl_*.cpp files only; never included outside platform/.
#pragma once

#include <cstdint>
#include <deque>

#include "platform/input.h"

struct SDL_Window;
union SDL_Event;

namespace platform {

SDL_Window* SdlWindow();
// Routes the Retry/Cancel and notice boxes of platform/os.h to SDL message boxes.
void InstallWindowMessageBoxes();

// Game controllers (sdl_gamepad.cpp). Starts SDL's controller support once the window's
// subsystems run; a failure is logged and the game goes on without controllers.
void StartGamepads();
// A controller's SDL event as the game's pad events, appended to out; false when the event
// is no controller's.
bool TranslatePadEvent(const SDL_Event& in, std::deque<Event>* out);
// Repeats of held directions that are due by nowMs (SDL's ticks), appended to out.
void QueuePadRepeats(uint32_t nowMs, std::deque<Event>* out);

}  // namespace platform
