/*
 * Defines the movie flag, which starts out false, for the whole program.
 */
#include "platform/flashhost.h"

bool gbFlashPlaying = false;
