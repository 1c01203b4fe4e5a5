#pragma once

#include <string>
#include <vector>

// Encodes interleaved float samples (-1..1) as an Ogg Vorbis file at the given variable bit rate
// quality (-0.1..1). False, with a message on stderr, when the encoder refuses or the file cannot be
// written.
bool WriteOggVorbis(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                    double quality);
