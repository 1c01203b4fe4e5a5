#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Interleaved 16-bit frames of a sine tone, the same on every channel.
std::vector<int16_t> SineTone(int frames, int channels, int rate, double frequency, int amplitude = 10000);

// The bytes of an Ogg Vorbis file holding the interleaved 16-bit frames (libvorbisenc, variable bit rate).
std::string EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate,
                            float quality = 0.4f);
