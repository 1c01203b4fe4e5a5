#pragma once

#include <cstddef>
#include <string>

#include "core/color.h"

// The PNG and JPEG decoders. Both read through the file layer and deliver the same buffer: pitch × pitch
// pixels (pitch: the smallest power of two not below the larger side), blue, green, red, alpha in memory,
// the image in the top-left corner and transparent black around it. A buffer is released by the free
// function of the decoder that made it. The decoders of bytes in memory touch no shared state, so they
// run on any thread; the file loaders read the file through the file layer first.

// Images larger than this a side are refused before anything is allocated.
constexpr int kMaxImageSide = 4096;

// 1 for sides 0 and 1, else the smallest power of two not below the larger side.
int hmImagePitch(int width, int height);

// hasAlpha (may be null) is 1 when the file has an alpha channel or, for a palette, transparency. Width
// and height are the header's once it was read, also when decoding fails after it.
bool EzPngLoadImage(const char* fileName, TColor32** pixels, int* width, int* height, int* pitch,
                    int* hasAlpha);
void EzPngFreeImage(TColor32* pixels);
// The same from the file's bytes; name is for messages.
bool PngDecodeImage(const void* bytes, size_t size, const char* name, TColor32** pixels, int* width,
                    int* height, int* pitch, int* hasAlpha);

bool EzJpegLoadImage(const char* fileName, TColor32** pixels, int* width, int* height, int* pitch);
void EzJpegFreeImage(TColor32* pixels);
// scans (may be null): the scans read, also when decoding failed; each is a pass over the picture.
bool JpegDecodeImage(const void* bytes, size_t size, const char* name, TColor32** pixels, int* width,
                     int* height, int* pitch, int* scans);

// Reads a whole picture file through the file layer; false when it cannot be opened or read.
bool ReadPictureFile(const char* fileName, std::string* bytes);
