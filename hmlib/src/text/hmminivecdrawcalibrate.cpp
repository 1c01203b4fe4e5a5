// Calibration: draws single-pixel test lines with candidate line offsets into a texture and keeps the
// offsets that light exactly the intended pixels.
#include "render/renderer.h"
#include "render/texture.h"
#include "text/hmminivecdraw.h"

namespace {

// Start and end offsets step by a quarter pixel from -1 to 0.75, the y offset from 0 to 0.75.
constexpr int kSteps = 8;
constexpr int kYSteps = 4;
constexpr int kCandidates = kSteps * kSteps * kYSteps;
constexpr int kReducedBatch = 64;
constexpr int kWidth = 800;
// Each candidate takes four pixel columns of a band four rows high; the bands stack downwards.
constexpr int kPerBand = kWidth / 4 - 1;
constexpr int kTestHeight = 4 * ((kCandidates + kPerBand - 1) / kPerBand);

struct TOffsets {
  float start, end, y;
};

int StartStep(int i) {
  return i / kSteps % kSteps;
}
int EndStep(int i) {
  return i % kSteps;
}
int YStep(int i) {
  return i / (kSteps * kSteps);
}
int Index(int start, int end, int y) {
  return (y * kSteps + start) * kSteps + end;
}

TOffsets Candidate(int i) {
  return {StartStep(i) * 0.25f - 1.0f, EndStep(i) * 0.25f - 1.0f, YStep(i) * 0.25f};
}

// Good candidates next to the candidate, a step away in any one offset. The render target is drawn
// upside down to the screen, so a candidate on the edge of the good ones may sit on a rasterisation
// tie that the screen breaks the other way: the best has good candidates all around it.
int GoodNeighbours(const bool* good, int i) {
  const int s = StartStep(i), e = EndStep(i), y = YStep(i);
  int count = 0;
  for (int ds = -1; ds <= 1; ++ds)
    for (int de = -1; de <= 1; ++de)
      if ((ds || de) && s + ds >= 0 && s + ds < kSteps && e + de >= 0 && e + de < kSteps)
        count += good[Index(s + ds, e + de, y)];
  for (int dy : {-1, 1})
    if (y + dy >= 0 && y + dy < kYSteps) count += good[Index(s, e, y + dy)];
  return count;
}

}  // namespace

void THmMiniVecDraw::Calibrate() {
  // When most candidates draw nothing at all, the driver may choke on long batches: retry with short ones.
  if (!TryCalibrate() && mBatchCapacity != kReducedBatch) {
    mBatchCapacity = kReducedBatch;
    TryCalibrate();
  }
  TRenderer::GetInstance()->FillRect(TURect(0, 0, kWidth, kTestHeight), TColor(0, 0, 0, 0));
}

// False when most candidates drew nothing.
bool THmMiniVecDraw::TryCalibrate() {
  TRenderer* renderer = TRenderer::GetInstance();
  bool good[kCandidates] = {};
  int blank = 0;
  std::shared_ptr<TTexture> texture = TTexture::Create(kWidth, 512, true);
  if (texture && renderer->BeginRenderTarget(texture, TRenderer::kRenderTargetOpaque)) {
    renderer->FillRect(TURect(0, 0, kWidth, kTestHeight), TColor(0, 0, 0, 1));
    renderer->Begin2d();
    SetColor(0, TColor(1, 1, 1, 1), 1);
    mCurrentColor = 0;
    Start(0, 0, nullptr);
    for (int i = 0; i < kCandidates; ++i) {
      const TOffsets o = Candidate(i);
      mStartOffset = o.start;
      mEndOffset = o.end;
      mYOffset = o.y;
      const int x = 4 * (i % kPerBand), y = 4 * (i / kPerBand);  // the candidate's pixels
      HLine(4 * x + 4, 4 * x + 7, 4 * y + 4);                    // should light pixel (x + 1, y + 1) only
      HLine(4 * x + 8, 4 * x + 11, 4 * y + 8);                   // and pixel (x + 2, y + 2)
    }
    Stop();
    renderer->End2d();
    renderer->EndRenderTarget();

    TColor32* pixels = nullptr;
    unsigned pitch = 0;
    if (texture->Lock(&pixels, &pitch)) {
      auto lit = [&](int x, int y) { return (pixels[size_t(y) * pitch + x].Word() & 0x00FFFFFFu) != 0; };
      for (int i = 0; i < kCandidates; ++i) {
        const int x = 4 * (i % kPerBand), y = 4 * (i / kPerBand);
        const bool on = lit(x + 1, y + 1) && lit(x + 2, y + 2);
        const bool stray = lit(x, y + 1) || lit(x + 2, y + 1) || lit(x + 1, y) || lit(x + 1, y + 2) ||
                           lit(x + 3, y + 2) || lit(x + 2, y + 3);
        good[i] = on && !stray;
        blank += !stray && !lit(x + 1, y + 1) && !lit(x + 2, y + 2);
      }
      texture->Unlock();
    }
  }
  int best = -1, bestScore = -1;
  for (int i = 0; i < kCandidates; ++i) {
    if (!good[i]) continue;
    const int score = GoodNeighbours(good, i);
    if (score >= bestScore) {
      best = i;
      bestScore = score;
    }
  }
  const TOffsets chosen = best >= 0 ? Candidate(best) : TOffsets{-0.75f, -0.75f, 0.25f};
  mStartOffset = chosen.start;
  mEndOffset = chosen.end;
  mYOffset = chosen.y;
  return best >= 0 || blank * 128 <= 75 * kCandidates;
}
