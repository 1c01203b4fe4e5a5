#include "xml/getchar.h"

#include "file/hmfile.h"

TGetCharFile::TGetCharFile(TFile* file, const char* name) : mFile(file), mName(name) {}

TGetCharFile::~TGetCharFile() {
  hm_close(mFile);
}

int TGetCharFile::DoGetChar() {
  const int c = hm_getc(mFile);
  mCanUnget = c >= 0;
  if (mCanUnget) ++mRead;
  return c;
}

int TGetCharFile::UngetChar(int c) {
  if (mRead == 0) return -1;
  if (mCanUnget) {
    hm_ungetc(mFile);
  } else {
    hm_seek(mFile, -1, kSeekCurrent);
  }
  mCanUnget = false;
  --mRead;
  return c;
}

void TGetCharFile::Rewind() {
  hm_seek(mFile, 0, kSeekStart);
  mRead = 0;
  mCanUnget = false;
}

void TGetCharFile::ReOpenAsBinary() {
  hm_close(mFile);
  mFile = hm_open(mName.c_str(), kFileRead);
  mRead = 0;
  mCanUnget = false;
}

int TGetCharString::UngetChar(int c) {
  if (mPosition == 0) return -1;
  --mPosition;
  return c;
}
