#pragma once

#include <vorbis/vorbisfile.h>

#include <cstddef>
#include <cstdint>
#include <vector>

// vorbisfile reads through the engine's file layer: the data source is a TFile handle from hm_open.

// Reads whole items only: a partial item at the end is stepped back over. Returns the items read.
size_t hm_read_func(void* destination, size_t size, size_t count, void* file);
// origin: SEEK_SET, SEEK_CUR or SEEK_END. 0 on success, -1 when the position cannot be reached.
int hm_seek_func(void* file, ogg_int64_t offset, int origin);
// Closes and frees the handle.
int hm_close_func(void* file);
// The position, -1 when the handle has nothing open.
long hm_tell_func(void* file);

// The four callbacks in the order ov_open_callbacks takes them.
ov_callbacks HmOggCallbacks();

// A file read whole into memory, as the data source of OggMemoryCallbacks: the decoder's close callback
// deletes it.
struct TOggMemory {
  std::vector<char> bytes;
  size_t position = 0;
};

ov_callbacks OggMemoryCallbacks();
