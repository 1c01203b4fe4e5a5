/*
 * Steps the in-memory source back; c is returned but never stored.
 */
#include "xml/getchar.h"

int TGetCharString::UngetChar(int c) {
  if (mPosition == 0) return -1;
  --mPosition;
  return c;
}
