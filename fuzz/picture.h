#pragma once

#include <cstddef>
#include <cstdint>

#include "core/color.h"

// An image decoder's entry points: load by resource name, and free what it loaded.
using TPictureLoad = bool (*)(const char* name, TColor32** pixels, int* width, int* height, int* pitch);
using TPictureFree = void (*)(TColor32* pixels);

// Decodes the input as a picture, then reads its whole buffer (pitch x pitch pixels) and aborts when the
// picture does not fit it or the pixels around the picture are not transparent black.
void DecodePicture(const char* name, const uint8_t* data, size_t size, TPictureLoad load, TPictureFree free);
