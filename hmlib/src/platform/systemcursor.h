#pragma once

// The built-in cursor: a PNG image whose hot spot is at (1, 1).
extern const unsigned char gCursor[];
extern const unsigned gCursorSize;
