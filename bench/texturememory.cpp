// The textures of level 1's screen as the game draws it, once its first course is under way: how many
// there are, the bytes they take beside their pictures' own pixels (the reference), and the resident
// memory of the process. The goal: the textures take no more bytes than their pictures (1.00x). Run with
// a display and the game's data built:
//   xvfb-run -a -s "-screen 0 1024x768x24 -noreset" build/bench/bench_texturememory [--list]
// --list prints every texture, largest first.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/asset.h"
#include "render/gl/gltexturedata.h"
#include "render/texture.h"
#include "support/gameplay.h"
#include "support/gamerun.h"
#include "support/gltestdisplay.h"
#include "support/goal.h"

namespace {

constexpr double kMiB = 1024.0 * 1024.0;
constexpr double kGoalRatio = 1.0;  // the textures' bytes over their pictures'

struct TextureFigures {
  std::string name;
  unsigned width = 0, height = 0;
  size_t pictureBytes = 0;
  TGLTextureData::TFootprint footprint;

  size_t Bytes() const { return footprint.textureBytes + footprint.memoryBytes; }
};

std::vector<TextureFigures> LiveTextures() {
  std::vector<TextureFigures> textures;
  TAssetManager::GetInstance()->ForEachLive([&](const str& name, const std::shared_ptr<TAsset>& asset) {
    if (!asset->IsKindOf(TTexture::ClassId())) return;
    const TGLTextureData* data = static_cast<const TGLTextureData*>(static_cast<TTexture&>(*asset).GetData());
    TextureFigures figures;
    figures.name = name.c_str();
    figures.width = data->mWidth;
    figures.height = data->mHeight;
    figures.pictureBytes = size_t(data->mWidth) * data->mHeight * sizeof(TColor32);
    figures.footprint = data->GetFootprint();
    if (figures.Bytes() > 0) textures.push_back(figures);
  });
  return textures;
}

}  // namespace

int main(int argc, char** argv) {
  const bool list = argc > 1 && std::strcmp(argv[1], "--list") == 0;
  GLTestDisplay display;
  if (!display.IsOpen()) {
    std::fprintf(stderr, "bench_texturememory: no OpenGL display\n");
    return 1;
  }
  GamePlay play;
  LevelScreen screen(play);
  screen.StagePictures();
  screen.StageSounds();
  play.Platform().SetUpMiniVecDraw();
  if (!screen.Open()) {
    std::fprintf(stderr, "bench_texturememory: the level screen did not open (is the game's data built?)\n");
    return 1;
  }
  // The first activities slide in and the chef's animations start.
  play.Run(5000);

  std::vector<TextureFigures> textures = LiveTextures();
  std::sort(textures.begin(), textures.end(),
            [](const TextureFigures& a, const TextureFigures& b) { return a.Bytes() > b.Bytes(); });
  size_t pictures = 0, inTextures = 0, inMemory = 0;
  for (const TextureFigures& t : textures) {
    pictures += t.pictureBytes;
    inTextures += t.footprint.textureBytes;
    inMemory += t.footprint.memoryBytes;
    if (list)
      std::printf("%-60s %5ux%-5u %8.2f MiB\n", t.name.c_str(), t.width, t.height, double(t.Bytes()) / kMiB);
  }
  std::printf("textures:          %zu\n", textures.size());
  std::printf("pictures' pixels:  %.1f MiB\n", double(pictures) / kMiB);
  std::printf("texture bytes:     %.1f MiB (OpenGL %.1f MiB, main memory %.1f MiB)\n",
              double(inTextures + inMemory) / kMiB, double(inTextures) / kMiB, double(inMemory) / kMiB);
  if (pictures == 0) {
    std::printf("no picture's texture was found (our goal %.2fx: %s)\n", kGoalRatio, GoalUnmeasured());
  } else {
    // Bytes as counted, and the ratio to the byte, so that no rounding hides a miss.
    const double ratio = double(inTextures + inMemory) / double(pictures);
    std::printf("textures over pictures: %zu / %zu bytes = %.6fx (our goal %.2fx: %s)\n",
                inTextures + inMemory, pictures, ratio, kGoalRatio, GoalVerdict(ratio, kGoalRatio));
  }
  std::printf("resident memory:   %.1f MB (peak %.1f MB)\n", StatusMegabytes("VmRSS:"),
              StatusMegabytes("VmHWM:"));
  return GoalsStatus();
}
