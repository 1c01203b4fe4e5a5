/*
 * Forwards stream-style calls to a TFile and answers for a null handle as for one with nothing
 * open. A handle from hm_open belongs to the caller until hm_close deletes it, which also closes
 * the file.
 */
#include "file/hmfile.h"

TFile* hm_open(const char* name, eFileMode mode) {
  auto* file = new TFile;
  if (file->Open(name, mode)) return file;
  delete file;
  return nullptr;
}

void hm_close(TFile* file) {
  delete file;
}

unsigned long hm_read(TFile* file, void* buffer, unsigned long count) {
  return file ? file->Read(buffer, count) : 0;
}

void hm_seek(TFile* file, long offset, eFileSeek origin) {
  if (file) file->Seek(offset, origin);
}

long hm_tell(TFile* file) {
  return file ? file->Tell() : -1;
}

bool hm_eof(TFile* file) {
  return file ? file->AtEOF() : true;
}

int hm_getc(TFile* file) {
  if (!file || file->AtEOF()) return -1;
  unsigned char byte = 0;
  // The read is checked as well, since an archive entry reports its end only after a read has
  // asked for too much.
  return file->Read(&byte, 1) == 1 ? byte : -1;
}

void hm_ungetc(TFile* file) {
  if (file) file->Unget();
}

char* hm_gets(TFile* file, char* buffer, int size) {
  if (!file || !file->IsOpen() || size <= 0) return nullptr;
  int stored = 0;
  // One byte is kept for the terminator; a size of 1 therefore stores nothing and yields null.
  while (stored < size - 1) {
    unsigned char byte = 0;
    if (file->Read(&byte, 1) != 1) break;
    buffer[stored++] = static_cast<char>(byte);
    if (byte == '\n' || byte == '\r') break;
  }
  buffer[stored] = '\0';
  return stored > 0 ? buffer : nullptr;
}

int hm_error(TFile* file) {
  return file && file->IsOpen() ? 0 : 1;
}
