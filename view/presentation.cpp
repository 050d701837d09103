/*
 * Holds the storage of the presentation switches, each off by default.
 */
#include "view/presentation.h"

bool shaderEffects = false;
bool showDebugOsd = false;
bool reducedMotion = false;
