// Calibration: draws single-pixel test lines with 128 candidate line offsets into a texture and keeps
// the offsets that light exactly the intended pixels.
#include "text/hmminivecdraw.h"

#include "render/renderer.h"
#include "render/texture.h"

namespace {

constexpr int kCandidates = 128;
constexpr int kReducedBatch = 64;

struct TOffsets {
  float start, end, y;
};

TOffsets Candidate(int i) {
  return {((i % 32) >> 3) * 0.25f - 1.0f, (i % 8) * 0.25f - 1.0f, (i >> 5) * 0.25f};
}

}  // namespace

void THmMiniVecDraw::Calibrate() {
  // When most candidates draw nothing at all, the driver may choke on long batches: retry with short ones.
  if (!TryCalibrate() && mBatchCapacity != kReducedBatch) {
    mBatchCapacity = kReducedBatch;
    TryCalibrate();
  }
  TRenderer::GetInstance()->FillRect(TURect(0, 0, 800, 4), TColor(0, 0, 0, 0));
}

// False when more than 75 candidates were blank.
bool THmMiniVecDraw::TryCalibrate() {
  TRenderer* renderer = TRenderer::GetInstance();
  const uint32_t mask = 0x00FFFFFFu;
  int best = -1, blank = 0;
  uint64_t bestSum = 0;
  std::shared_ptr<TTexture> texture = TTexture::Create(800, 512, true);
  if (texture && renderer->BeginRenderTarget(texture, TRenderer::kRenderTargetOpaque)) {
    renderer->FillRect(TURect(0, 0, 800, 4), TColor(0, 0, 0, 1));
    renderer->Begin2d();
    SetColor(0, TColor(1, 1, 1, 1), 1);
    mCurrentColor = 0;
    Start(0, 0, nullptr);
    for (int i = 0; i < kCandidates; ++i) {
      const TOffsets o = Candidate(i);
      mStartOffset = o.start;
      mEndOffset = o.end;
      mYOffset = o.y;
      HLine(4 + 16 * i, 7 + 16 * i, 4);   // should light pixel (4i + 1, 1) only
      HLine(8 + 16 * i, 11 + 16 * i, 8);  // and pixel (4i + 2, 2)
    }
    Stop();
    renderer->End2d();
    renderer->EndRenderTarget();

    TColor32* pixels = nullptr;
    unsigned pitch = 0;
    if (texture->Lock(&pixels, &pitch)) {
      auto at = [&](int x, int y) -> uint32_t {
        if (x < 0 || y < 0 || x >= 800 || y >= 512) return 0;
        return pixels[size_t(y) * pitch + x].Word() & mask;
      };
      for (int i = 0; i < kCandidates; ++i) {
        const int x = 4 * i;
        const uint32_t lit[2] = {at(x + 1, 1), at(x + 2, 2)};
        const uint32_t dark[6] = {at(x, 1),     at(x + 2, 1), at(x + 1, 0),
                                  at(x + 1, 2), at(x + 3, 2), at(x + 2, 3)};
        bool anyDark = false;
        for (uint32_t d : dark) anyDark |= d != 0;
        if (!anyDark && lit[0] == 0 && lit[1] == 0) ++blank;
        if (!anyDark && lit[0] != 0 && lit[1] != 0 && uint64_t(lit[0]) + lit[1] >= bestSum) {
          bestSum = uint64_t(lit[0]) + lit[1];
          best = i;
        }
      }
      texture->Unlock();
    }
  }
  const TOffsets chosen = best >= 0 ? Candidate(best) : TOffsets{-0.75f, -0.75f, 0.25f};
  mStartOffset = chosen.start;
  mEndOffset = chosen.end;
  mYOffset = chosen.y;
  return best >= 0 || blank <= 75;
}
