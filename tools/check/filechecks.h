#pragma once

#include "datacheck.h"

// Every file of a kind loads with the reader the game uses for it.

// PNG and JPEG pictures decode, and no side is longer than kMaxPictureSide.
class TPictureCheck : public TCheck {
 public:
  static constexpr int kMaxPictureSide = 1024;
  void Run(TDataCheck& data) override;
};

// Ogg Vorbis sounds decode and hold some sound.
class TSoundCheck : public TCheck {
 public:
  void Run(TDataCheck& data) override;
};

// XML documents parse into at least one element.
class TXmlCheck : public TCheck {
 public:
  void Run(TDataCheck& data) override;
};

// Lua scripts compile.
class TScriptCheck : public TCheck {
 public:
  void Run(TDataCheck& data) override;
};
