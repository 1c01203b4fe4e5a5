#pragma once

class TAnimatedTextureData;

// Reads every frame of a parsed animation and makes its default script.
void ReadAnimation(const TAnimatedTextureData& animation);
