#pragma once

#include <vector>

#include "score.h"

// Plays a score into interleaved float samples (score.channels of them a frame): every note through its
// instrument, then the reverb; a looping score has its tail folded back onto its start. The result is
// scaled so that its loudest sample sits at the score's peak level.
std::vector<float> RenderScore(const TScore& score);

// Scales samples so that the loudest one is at peakDb (dBFS); silence stays silent.
void NormalisePeak(std::vector<float>& samples, double peakDb);
