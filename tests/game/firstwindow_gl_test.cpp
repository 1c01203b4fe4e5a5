// The real game's first window, on display servers of the test's own of two sizes, with and without a
// window manager, full screen and in a window. The game shows one window, at the place and size it
// keeps; what the window shows from the moment it appears (before its first frame reaches it), and every
// frame until the first screen is up, is the loading picture, whole, fitted to the window as the game's
// screens are. Nothing here waits for a clock, so it holds on a slow machine (try it under
// /work/shared/tools/slowrun 5).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "gamewalkfixture.h"
#include "render/gl/gldisplayhandler.h"
#include "render/imageload.h"
#include "support/casename.h"
#include "support/privatedisplay.h"
#include "support/xdisplay.h"
#include "window/screen.h"

namespace {

using namespace gamewalk;

// The size of the game's display, which the window shows scaled to fit.
constexpr int kDisplayWidth = 800;
constexpr int kDisplayHeight = 600;

struct FirstWindowCase {
  const char* name;
  int screenWidth, screenHeight;
  bool windowManager;
  bool fullscreen;
};

const FirstWindowCase kCases[] = {
    {"full screen 1024x768", 1024, 768, false, true},
    {"full screen 1280x800", 1280, 800, false, true},
    {"full screen 1024x768 managed", 1024, 768, true, true},
    {"full screen 1280x800 managed", 1280, 800, true, true},
    {"window 1024x768", 1024, 768, false, false},
    {"window 1280x800", 1280, 800, false, false},
    {"window 1024x768 managed", 1024, 768, true, false},
    {"window 1280x800 managed", 1280, 800, true, false},
};

struct Image {
  std::vector<TColor32> pixels;  // rows from the top
  int width = 0, height = 0;
};

Image LoadPicture(const char* name) {
  Image picture;
  TColor32* pixels = nullptr;
  int pitch = 0;
  if (!EzPngLoadImage(name, &pixels, &picture.width, &picture.height, &pitch, nullptr)) return picture;
  for (int y = 0; y < picture.height; ++y)
    picture.pixels.insert(picture.pixels.end(), pixels + size_t(y) * pitch,
                          pixels + size_t(y) * pitch + picture.width);
  EzPngFreeImage(pixels);
  return picture;
}

// Where the display lies on a window of that size: as large as fits, centred, between black bars.
TRect Fitted(int width, int height) {
  const double scale = std::min(double(width) / kDisplayWidth, double(height) / kDisplayHeight);
  const int fittedWidth = int(kDisplayWidth * scale + 0.5), fittedHeight = int(kDisplayHeight * scale + 0.5);
  const int left = (width - fittedWidth) / 2, top = (height - fittedHeight) / 2;
  return TRect(left, top, left + fittedWidth, top + fittedHeight);
}

std::array<double, 3> MeanOf(const Image& image, const TRect& rect) {
  std::array<double, 3> sum{};
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) {
      const TColor32 pixel = image.pixels[size_t(y) * image.width + x];
      sum[0] += pixel.Red();
      sum[1] += pixel.Green();
      sum[2] += pixel.Blue();
    }
  }
  const double count = double(rect.Width()) * rect.Height();
  for (double& channel : sum) channel /= count;
  return sum;
}

// Why the shot is not the picture fitted into it between black bars, or nothing. The picture fills the
// display. It is compared a block at a time, the mean colour of each block of a grid, so that neither
// the scaling's filter nor the cursor over a block counts; a picture cut, shifted or scaled otherwise
// moves its border and its cloche into other blocks.
std::string Mismatch(const Image& shot, const Image& picture) {
  constexpr int kColumns = 8, kRows = 6;
  constexpr double kTolerance = 12;
  const TRect fitted = Fitted(shot.width, shot.height);
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const auto block = [&](const TRect& area) {
        return TRect(area.left + column * area.Width() / kColumns, area.top + row * area.Height() / kRows,
                     area.left + (column + 1) * area.Width() / kColumns,
                     area.top + (row + 1) * area.Height() / kRows);
      };
      const std::array<double, 3> shown = MeanOf(shot, block(fitted));
      const std::array<double, 3> wanted = MeanOf(picture, block(TRect(0, 0, picture.width, picture.height)));
      for (int channel = 0; channel < 3; ++channel) {
        if (std::abs(shown[channel] - wanted[channel]) > kTolerance)
          return "block " + std::to_string(column) + "," + std::to_string(row) + " of the picture, channel " +
                 std::to_string(channel) + ": " + std::to_string(shown[channel]) + " where the picture has " +
                 std::to_string(wanted[channel]);
      }
    }
  }
  for (int y = 0; y < shot.height; ++y) {
    for (int x = 0; x < shot.width; ++x) {
      if (fitted.Contains(TPoint(x, y))) continue;
      const TColor32 pixel = shot.pixels[size_t(y) * shot.width + x];
      if (std::max({pixel.Red(), pixel.Green(), pixel.Blue()}) > 8)
        return "the bars are not black at " + std::to_string(x) + "," + std::to_string(y);
    }
  }
  return std::string();
}

std::string Text(const TRect& rect) {
  return std::to_string(rect.Width()) + "x" + std::to_string(rect.Height()) + "+" +
         std::to_string(rect.left) + "+" + std::to_string(rect.top);
}

// A screen of the game's is over the bare screen.
bool FirstScreenIsUp() {
  const TModalWindow* top = Windows()->GetTopModalWindow();
  return top && top != Windows()->GetScreen();
}

// What the test saw of the game's windows at a frame about to be shown.
struct Seen {
  size_t shownWindows = 0;
  TRect window;
  std::string frame;     // why the frame is not the picture, or nothing
  std::string onScreen;  // the same of what the window showed, at the first frame only
};

class GLFirstWindowTest : public GameWalkTest, public testing::WithParamInterface<FirstWindowCase> {
 protected:
  void TearDown() override {
    gBeforeMain = nullptr;
    GameWalkTest::TearDown();
  }

  // At every frame shown until the first screen is up.
  void Look() {
    if (FirstScreenIsUp()) return;
    if (mPicture.pixels.empty())
      mPicture = LoadPicture(TPlatform::GetConfig(TPlatform::kFirstPicture, str()).c_str());
    Seen seen;
    const std::vector<unsigned long> windows = mX->ShownWindowsExceptOf(mOthers);
    seen.shownWindows = windows.size();
    if (windows.size() != 1) {
      mSeen.push_back(seen);
      return;
    }
    seen.window = mX->ScreenRect(windows[0]);
    Image frame;
    frame.width = seen.window.Width();
    frame.height = seen.window.Height();
    frame.pixels = TGLDisplayHandler::GetInstance()->ReadDrawable(frame.width, frame.height);
    seen.frame = Mismatch(frame, mPicture);
    if (mSeen.empty()) {
      const std::string shot = "firstwindow_" + CaseName(GetParam().name);
      Image onScreen;
      onScreen.pixels = mX->Pixels(windows[0], &onScreen.width);
      onScreen.height = onScreen.width ? int(onScreen.pixels.size()) / onScreen.width : 0;
      seen.onScreen = onScreen.width == frame.width && onScreen.height == frame.height
                          ? Mismatch(onScreen, mPicture)
                          : "the window could not be read";
      WriteScreenshotPixels(shot + "_appears", onScreen.width, onScreen.pixels);
      WriteScreenshotPixels(shot + "_firstframe", frame.width, frame.pixels);
    }
    mSeen.push_back(seen);
  }

  XDisplay* mX = nullptr;
  // The clients that had windows before the game started: the server and the window manager.
  std::vector<unsigned long> mOthers;
  Image mPicture;
  std::vector<Seen> mSeen;
};

TEST_P(GLFirstWindowTest, TheWindowAppearsAtItsSizeShowingTheLoadingPictureWhole) {
  const FirstWindowCase& test = GetParam();
  PrivateDisplay server(test.windowManager, test.screenWidth, test.screenHeight);
  ASSERT_TRUE(server.IsReady()) << server.GetProblem();
  XDisplay x;
  ASSERT_TRUE(x.IsOpen());
  mX = &x;
  mOthers = x.ClientsWithWindows();
  gBeforeMain = [this, &test](TPlatform* platform) {
    // Full screen is the game's own choice for a new player.
    if (test.fullscreen) TPlatform::SetConfig(TSettings::kWindowedKey, "0");
    platform->GetPlatformData()->SetFrameWatcher([this] { Look(); });
  };
  ASSERT_TRUE(Play({Until(FirstScreenIsUp), [] {
                      TPlatform::GetInstance()->Exit(0);
                      return true;
                    }}));

  ASSERT_FALSE(mPicture.pixels.empty()) << "the loading picture could not be read";
  ASSERT_FALSE(mSeen.empty()) << "no frame was shown before the first screen";
  const TRect window = mSeen.front().window;
  if (test.fullscreen)
    EXPECT_EQ(Text(window), Text(TRect(0, 0, test.screenWidth, test.screenHeight))) << "the whole screen";
  else
    EXPECT_EQ(Text(TRect(0, 0, window.Width(), window.Height())),
              Text(TRect(0, 0, kDisplayWidth, kDisplayHeight)));
  EXPECT_EQ(mSeen.front().onScreen, "") << "what the window showed as it appeared";
  for (size_t i = 0; i < mSeen.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i) + " of " + std::to_string(mSeen.size()));
    EXPECT_EQ(mSeen[i].shownWindows, 1u) << "the game's shown windows";
    EXPECT_EQ(Text(mSeen[i].window), Text(window)) << "the window moved or changed its size";
    EXPECT_EQ(mSeen[i].frame, "");
  }
}

INSTANTIATE_TEST_SUITE_P(GLScreens, GLFirstWindowTest, testing::ValuesIn(kCases), NameOfCase());

}  // namespace
