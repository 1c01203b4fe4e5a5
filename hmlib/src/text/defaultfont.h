#pragma once

// The built-in vector font, an ".mvec" file image compiled into the program (made by tools/mkmvec from
// DejaVu Sans; defaultfont-LICENSE.txt beside it is the face's licence).
extern const unsigned char kDefaultFont[];
extern const unsigned kDefaultFontSize;
