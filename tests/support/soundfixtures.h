#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Interleaved 16-bit frames of a sine tone, the same on every channel.
std::vector<int16_t> SineTone(int frames, int channels, int rate, double frequency, int amplitude = 10000);

// The bytes of an Ogg Vorbis file holding the interleaved 16-bit frames (libvorbisenc, variable bit rate).
std::string EncodeOggVorbis(const std::vector<int16_t>& samples, int channels, int rate,
                            float quality = 0.4f);

// The Ogg file with the sample rate in its identification header replaced.
std::string WithSampleRate(const std::string& ogg, uint32_t rate);
// The Ogg file with the granule position (the sample count so far) of its last page replaced: the length
// the file claims.
std::string WithLastGranule(const std::string& ogg, int64_t granule);
