// The screens' part in playing a level: start-up (and tests) call RegisterScreens once, which
// hands the game scene the layers it lays over the board and the hook that refreshes the
// level select after a win, and gives the menus' focus its ring.
#pragma once

void RegisterScreens();
