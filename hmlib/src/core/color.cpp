#include "core/color.h"

namespace {

// A channel above 1 saturates at 255 rather than spilling into its neighbour's bits; NaN gives 0.
uint32_t ChannelByte(float channel) {
  const float scaled = channel * 255;
  if (!(scaled > 0)) return 0;
  return scaled < 255 ? static_cast<uint32_t>(scaled) : 255;
}

}  // namespace

TColor32::TColor32(const TColor& color)
    : mWord(ChannelByte(color.alpha) << 24 | ChannelByte(color.red) << 16 | ChannelByte(color.green) << 8 |
            ChannelByte(color.blue)) {}
