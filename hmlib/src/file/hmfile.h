#pragma once

#include "file/file.h"

// Stream-style access to the file layer, for code written against the standard library's stream calls.
// A handle is a TFile made by hm_open; every function accepts a handle with nothing open.
TFile* hm_open(const char* name, eFileMode mode);  // null when the file cannot be opened
void hm_close(TFile* file);                        // null is allowed
unsigned long hm_read(TFile* file, void* buffer, unsigned long count);
void hm_seek(TFile* file, long offset, eFileSeek origin);
long hm_tell(TFile* file);  // -1 with nothing open
bool hm_eof(TFile* file);   // true with nothing open
int hm_getc(TFile* file);   // the next byte 0 to 255, or -1 at the end
void hm_ungetc(TFile* file);
// Reads a line into buffer (at most size - 1 bytes, the line end included) and terminates it. Returns
// buffer, or null when nothing was left to read. A last line without a line end is returned too.
char* hm_gets(TFile* file, char* buffer, int size);
int hm_error(TFile* file);  // nonzero with nothing open
