// The screens' entry: hands the game scene the constructors of the layers laid over the board
// (view/ sits below screens/ and cannot name them itself).
#pragma once

void RegisterScreens();
