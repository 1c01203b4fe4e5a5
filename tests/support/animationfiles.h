#pragma once

#include <string>

#include "sprite/animatedtexturedata.h"

// Animation files made in the test.

// The record's file fields in the binary ".anm" form of the version (0, 1, or 2 and above); the script
// is left out when it is empty.
std::string EncodeAnm(const TAnimatedTextureData& animation, int version);

// An XML animation of `frames` frames, each `size` pixels square, side by side on the sheet image, with
// the registration point in the middle and the script (none when empty, so the default one plays).
std::string AnimationXml(const std::string& image, int frames, int size, const std::string& script);
