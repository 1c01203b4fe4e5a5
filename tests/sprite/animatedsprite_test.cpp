/*
 * Plays the Lua scripts of animations on sprites and checks the frame, the alpha and whether a
 * script is running or done. Animations are an image and an XML or binary description kept in
 * memory files, fetched by name through TAnimatedTexture::Get. Play starts a script function as a
 * coroutine and runs it up to its first wait; the platform's task list carries it on from there.
 * Time is faked and moves a millisecond at a time, so waits end at exact moments. Script errors go
 * to stderr, where the tests read them.
 */
#include "sprite/animatedsprite.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "core/asset.h"
#include "platform/platform.h"
#include "render/renderer.h"
#include "sprite/animatedtexture.h"
#include "support/animationfiles.h"
#include "support/faketime.h"
#include "support/filesandbox.h"
#include "support/imagefiles.h"
#include "task/clock.h"
#include "task/tasklist.h"

namespace {

using testing::HasSubstr;
using testing::Not;

// Animated sprites on sheets kept in main memory ("?slow"), so no display is needed.
class AnimatedSpriteTest : public ::testing::Test {
 protected:
  // Runs before the members are destroyed, so the renderer shuts down while the platform and the
  // assets still exist.
  ~AnimatedSpriteTest() override { TRenderer::ShutDown(); }

  // The animation of `frames` 16-pixel frames with the script (the default one when empty).
  std::shared_ptr<TAnimatedTexture> Animation(const std::string& name, const std::string& script,
                                              int frames = 4) {
    // One row of frames, opaque white; the tests ask which frame is current and not what it looks
    // like.
    mFiles.Add(name + ".png", EncodeRgbaPng(16 * frames, 16, [](int, int) { return 0xFFFFFFFFu; }));
    // The description names its sheet without the directory: anims/test gives test.png?slow. For a
    // name without a slash, rfind returns npos, and adding 1 makes it 0, so the whole name is
    // taken.
    const std::string image = name.substr(name.rfind('/') + 1) + ".png?slow";
    mFiles.Add(name + ".xml", AnimationXml(image, frames, 16, script));
    return TAnimatedTexture::Get(name.c_str());
  }
  // Tests that need several animations pass a name for each, because animations are shared by name
  // and the default one would be found again with its old script.
  std::shared_ptr<TAnimatedSprite> Sprite(const std::string& script, int frames = 4,
                                          const std::string& name = "anims/test") {
    std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(0);
    sprite->SetTexture(Animation(name, script, frames));
    EXPECT_TRUE(sprite->GetAnimatedTexture()) << name;
    return sprite;
  }
  // Runs the platform's task list once every millisecond, as the idle loop does.
  void Advance(uint32_t milliseconds) {
    // Single steps let each wait end at its own millisecond. One jump of 120 ms would run the task
    // list once, however many frames were due.
    for (uint32_t i = 0; i < milliseconds; ++i) {
      mTime.Advance(1);
      mPlatform.GetTaskList()->DoAll(TTask::kIdleContext);
    }
  }
  std::string Logged(const std::function<void()>& action) {
    // Only one capture of stderr can be open at a time, so calls to this must not be nested.
    testing::internal::CaptureStderr();
    action();
    return testing::internal::GetCapturedStderr();
  }

  // Members are built from top to bottom, so the fake time is in place before the platform is
  // made, and it outlasts the platform when they go.
  FakeTime mTime;
  FileSandbox mSandbox;
  TAssetManager mAssets;
  MemoryFiles mFiles;
  TPlatform mPlatform;
};

TEST_F(AnimatedSpriteTest, DefaultScriptShowsEachFrameFor60Milliseconds) {
  std::shared_ptr<TAnimatedSprite> sprite = Sprite("", 3);
  // Before anything is played there is no script, and that counts as done.
  EXPECT_TRUE(sprite->IsDone(-1));
  sprite->Play("DoAnim");
  EXPECT_EQ(sprite->GetCurrentFrame(), 0);
  EXPECT_TRUE(sprite->IsPlaying(0));
  // The times add up: 59, 60, 119 and 120 ms. Each change is checked one millisecond before it is
  // due and again when it is.
  const std::pair<uint32_t, int> steps[] = {{59, 0}, {1, 1}, {59, 1}, {1, 2}};
  for (const auto& [milliseconds, frame] : steps) {
    Advance(milliseconds);
    EXPECT_EQ(sprite->GetCurrentFrame(), frame);
  }
  Advance(60);
  EXPECT_FALSE(sprite->IsPlaying(0));
  // Playing ends with the function, but the script stays loaded for the next Play. Done means that
  // the script itself is gone.
  EXPECT_FALSE(sprite->IsDone(0));
}

TEST_F(AnimatedSpriteTest, FrameScriptsAtZeroSixtyAndOneHundredTwentyMilliseconds) {
  // The scripts count frames from 1 in frames{} and loop, but from 0 in SetCurrentFrame, as the
  // sprite does. So frames{3,1,2} shows 2, 0, 1. With delay(30), frames{1,1,2,2,3} changes picture
  // every second step, and fadein(4) adds a quarter of alpha with each frame.
  const struct {
    const char* body;
    int frames[3];
    float alphas[3];
  } cases[] = {
      {"delay(60); frames{3,1,2}", {2, 0, 1}, {1, 1, 1}},
      {"delay(30); frames{1,1,2,2,3}", {0, 1, 2}, {1, 1, 1}},
      {"delay(60); loop(2, {2,3})", {1, 2, 1}, {1, 1, 1}},
      {"delay(60); fadeout(2); frames{1,2,3}", {0, 1, 2}, {0.5f, 0, 0}},
      {"setAlpha(0); delay(60); fadein(4); frames{1,2,3}", {0, 1, 2}, {0.25f, 0.5f, 0.75f}},
      {"SetCurrentFrame(3); pause(120); SetCurrentFrame(1)", {3, 3, 1}, {1, 1, 1}},
      {"delay(120); showFrame(); SetCurrentFrame(2); delay(60); showFrame(); SetCurrentFrame(1)",
       {0, 0, 2},
       {1, 1, 1}},
      {"frames{}; SetCurrentFrame(2); SetAlpha(0.5)", {2, 2, 2}, {0.5f, 0.5f, 0.5f}},
  };
  // Numbers the animations, so that each case gets its own script and not one found under a name
  // already used.
  int index = 0;
  for (const auto& c : cases) {
    const std::string name = "anims/case" + std::to_string(index++);
    std::shared_ptr<TAnimatedSprite> sprite =
        Sprite(std::string("function DoAnim() ") + c.body + " end", 4, name);
    sprite->Play("DoAnim");
    for (int step = 0; step < 3; ++step) {
      // Nothing to wait for at 0 ms: Play has already run the function up to its first wait.
      if (step > 0) Advance(60);
      EXPECT_EQ(sprite->GetCurrentFrame(), c.frames[step]) << c.body << " at " << step * 60 << " ms";
      EXPECT_FLOAT_EQ(sprite->mDrawSpec.mAlpha, c.alphas[step]) << c.body << " at " << step * 60 << " ms";
    }
  }
}

TEST_F(AnimatedSpriteTest, FadeOutReachesZeroOverItsFramesAndStays) {
  std::shared_ptr<TAnimatedSprite> sprite =
      Sprite("function DoAnim() delay(10); fadeout(4); frames{1,2,3,4,1,2} end");
  sprite->Play("DoAnim");
  // fadeout(4) takes a quarter off with each frame, the first included. The fifth and sixth frames
  // find the alpha at 0 and must not take it below.
  for (float alpha : {0.75f, 0.5f, 0.25f, 0.0f, 0.0f, 0.0f}) {
    EXPECT_FLOAT_EQ(sprite->mDrawSpec.mAlpha, alpha);
    Advance(10);
  }
  EXPECT_FALSE(sprite->IsPlaying(0));
}

TEST_F(AnimatedSpriteTest, TheSpritesClockTimesItsCoroutine) {
  // Declared before the sprite that is given its address, so it outlives the sprite.
  TClock clock;
  clock.Start();
  std::shared_ptr<TAnimatedSprite> sprite = Sprite("", 3);
  sprite->Play("DoAnim");
  Advance(30);
  sprite->SetClock(&clock);  // the running coroutine moves, keeping its 30 ms to go
  // 30 ms on the old clock and 30 on the new one complete the first frame's 60.
  Advance(30);
  EXPECT_EQ(sprite->GetCurrentFrame(), 1);
  clock.Pause();
  // Time on a paused clock does not count, however long it lasts. After the restart the second
  // frame still needs its full 60 ms.
  Advance(500);
  EXPECT_EQ(sprite->GetCurrentFrame(), 1);
  clock.Start();
  Advance(60);
  EXPECT_EQ(sprite->GetCurrentFrame(), 2);

  sprite->Play("DoAnim");  // new coroutines start on the sprite's clock
  clock.Pause();
  // Longer than the first frame's 60 ms; frame 1 here would mean that the new coroutine ran on the
  // platform's time.
  Advance(100);
  EXPECT_EQ(sprite->GetCurrentFrame(), 0);
}

TEST_F(AnimatedSpriteTest, DieEndsTheScriptAndTheRestRunsWithoutWaiting) {
  std::shared_ptr<TAnimatedSprite> sprite =
      Sprite("function DoAnim() delay(60); frames{1}; die(); frames{2,3} end");
  sprite->Play("DoAnim");
  EXPECT_FALSE(sprite->IsDone(0));
  // Ends the wait of the first frame. The script then calls die(), and frames{2,3} runs through in
  // the same step because waits no longer hold it, which leaves index 2.
  Advance(60);
  EXPECT_EQ(sprite->GetCurrentFrame(), 2);
  EXPECT_TRUE(sprite->IsDone(0));
  EXPECT_FALSE(sprite->IsPlaying(0));

  // Play makes a new script when the old one has ended, so the sprite is not lost for good after
  // die().
  sprite->Play("DoAnim");  // a new script
  EXPECT_FALSE(sprite->IsDone(0));
  EXPECT_TRUE(sprite->IsPlaying(0));
  EXPECT_EQ(sprite->GetCurrentFrame(), 0);
}

TEST_F(AnimatedSpriteTest, ScriptsEndingTheirOwnScriptAgainAndAgainKeepRunning) {
  std::shared_ptr<TAnimatedSprite> sprite =
      Sprite("function DoAnim() die(); die(); SetCurrentFrame(1); pause(10); SetCurrentFrame(2) end");
  sprite->Play("DoAnim");
  // Reached as soon as Play returns: after die() the pause(10) does not wait, and the second die()
  // does no harm.
  EXPECT_EQ(sprite->GetCurrentFrame(), 2);
  EXPECT_TRUE(sprite->IsDone(0));

  // The frame script's own top level ends the script while it is being made: nothing plays.
  std::shared_ptr<TAnimatedSprite> early =
      Sprite("die(); die(); function DoAnim() SetCurrentFrame(3) end", 4, "anims/early");
  early->Play("DoAnim");
  // Had DoAnim run, the frame would be 3.
  EXPECT_EQ(early->GetCurrentFrame(), 0);
  EXPECT_TRUE(early->IsDone(0));
  // Ending a script that has already ended is allowed.
  early->Die();
}

TEST_F(AnimatedSpriteTest, ASpriteRemovedByItsOwnScriptLivesUntilTheScriptGivesWay) {
  std::shared_ptr<TSprite> parent = TSprite::Create(0);
  std::shared_ptr<TAnimatedTexture> texture;
  std::weak_ptr<TAnimatedSprite> watched;
  {
    std::shared_ptr<TAnimatedSprite> sprite =
        Sprite("function DoAnim() delay(60); frames{1}; RemoveSprite(); SetCurrentFrame(2); pause(0) end");
    // Held separately so that its frame can still be read once the sprite is gone.
    texture = sprite->GetAnimatedTexture();
    parent->AddChild(sprite);
    sprite->Play("DoAnim");
    watched = sprite;
  }
  // Outside the block the parent alone keeps the sprite.
  EXPECT_FALSE(watched.expired());
  // The script takes the sprite from its parent and goes on to set frame 2, so something has to
  // hold the sprite while the script runs. That hold ends when pause(0) gives way, and the sprite
  // goes with it.
  Advance(60);
  EXPECT_TRUE(parent->GetChildren().empty());
  EXPECT_EQ(texture->GetCurrentFrame(), 2);
  EXPECT_TRUE(watched.expired());
}

TEST_F(AnimatedSpriteTest, RunPlaysAnotherAnimationsFunction) {
  // Held here, so that run finds this very object under its name and the test can compare the two.
  std::shared_ptr<TAnimatedTexture> other =
      Animation("anims/other", "function Wave() SetCurrentFrame(3) end");
  std::shared_ptr<TAnimatedSprite> sprite = Sprite(
      "function DoAnim() run{'anims/missing'}; SetCurrentFrame(1); pause(10); run{'anims/other', anim = "
      "'Wave'} end");
  const std::shared_ptr<TTexture> drawn = sprite->GetTexture();
  sprite->Play("DoAnim");
  // An animation that cannot be found does not stop the script: run returns and the next call sets
  // frame 1.
  EXPECT_EQ(sprite->GetCurrentFrame(), 1);
  Advance(10);
  EXPECT_EQ(sprite->GetAnimatedTexture(), other);
  EXPECT_EQ(sprite->GetTexture(), drawn);  // the drawn texture stays
  EXPECT_EQ(sprite->GetCurrentFrame(), 3);
  EXPECT_EQ(other->GetCurrentFrame(), 3);
}

TEST_F(AnimatedSpriteTest, RandomStaysWithinItsBounds) {
  EXPECT_EQ(TAnimatedSprite::Random(5, 5), 5u);
  // The upper bound is left out, so 0 to 3 gives 0, 1 or 2. Equal bounds, as above, give that
  // number.
  for (int i = 0; i < 100; ++i) EXPECT_LT(TAnimatedSprite::Random(0, 3), 3u);
  // Takes the highest of 300 draws, which is as good as certain to be 2. A draw outside 0 to 2
  // puts in 99 and spoils the sum.
  std::shared_ptr<TAnimatedSprite> sprite = Sprite(
      "function DoAnim() local high = 0 for i = 1, 300 do local r = random(0, 3) "
      "if r < 0 or r > 2 then high = 99 elseif r > high then high = r end end "
      "SetCurrentFrame(high + random(5, 5) + random(-4, -7)) end");
  sprite->Play("DoAnim");
  EXPECT_EQ(sprite->GetCurrentFrame(), 7);  // 2, then 5, then 0: both bounds below 0 read 0
}

TEST_F(AnimatedSpriteTest, PlayingNothingOrWithoutAnimation) {
  std::shared_ptr<TAnimatedSprite> plain = TAnimatedSprite::Create(0);
  plain->Play("DoAnim");
  EXPECT_TRUE(plain->IsDone(0));
  EXPECT_FALSE(plain->IsPlaying(0));
  // Without an animation the sprite counts as having a single frame.
  EXPECT_EQ(plain->GetNumFrames(), 1);

  std::shared_ptr<TAnimatedSprite> sprite = Sprite("function DoAnim() SetCurrentFrame(2) end");
  // An empty name sets up the script but starts no function, so the sprite is neither playing nor
  // done.
  sprite->Play("");
  EXPECT_FALSE(sprite->IsPlaying(0));
  EXPECT_FALSE(sprite->IsDone(0));
  EXPECT_EQ(sprite->GetCurrentFrame(), 0);

  // A sprite that shows a still picture in place of its animation has nothing to play, and says nothing.
  std::shared_ptr<TAnimatedSprite> stilled = Sprite("function Other() end", 4, "anims/other");
  // Loads the script first, so that there is one when the animation is taken away. It has no
  // DoAnim, so an attempt to play it would be logged as an error.
  stilled->NewScript();
  stilled->SetTexture(nullptr);
  EXPECT_EQ(Logged([&] { stilled->Play("DoAnim"); }), "");
  EXPECT_FALSE(stilled->IsPlaying(0));
}

TEST_F(AnimatedSpriteTest, ScriptErrorsAreLoggedAndEndTheCoroutine) {
  std::shared_ptr<TAnimatedSprite> sprite = Sprite(
      "function DoAnim() SetCurrentFrame(1) error('boom') end function Late() pause(5) error('late') end");
  EXPECT_THAT(Logged([&] { sprite->Play("DoAnim"); }), HasSubstr("boom"));
  // What the script did before its error stays done.
  EXPECT_EQ(sprite->GetCurrentFrame(), 1);
  EXPECT_FALSE(sprite->IsPlaying(0));
  // A function that does not exist is found out only when the coroutine starts, and is reported as
  // an error of the resume.
  EXPECT_THAT(Logged([&] { sprite->Play("Missing"); }), HasSubstr("lua_resume error:"));
  sprite->Play("Late");
  // This error comes after a wait, so it surfaces in the task list and not in Play.
  EXPECT_THAT(Logged([&] { Advance(5); }), HasSubstr("late"));
  EXPECT_FALSE(sprite->IsPlaying(0));

  // A syntax error: the script cannot be loaded, so none is left and the sprite counts as done.
  std::shared_ptr<TAnimatedSprite> broken = Sprite("function DoAnim(", 4, "anims/broken");
  EXPECT_THAT(Logged([&] { broken->NewScript(); }), HasSubstr("Lua Error"));
  EXPECT_TRUE(broken->IsDone(0));
}

// A set-up that fails halfway (an error, a stop) leaves no script whose frame scripts would call what it
// never defined, frame after frame: the sprite keeps its frame, and each Play sets it up anew.
TEST_F(AnimatedSpriteTest, ASpriteWhoseSetUpFailedKeepsItsFrameAndTriesAgainAtItsNextPlay) {
  // DoAnim is defined before the error strikes, so it could be called. It would move to frame 1
  // after 10 ms, and the 100 ms below would show that.
  std::shared_ptr<TAnimatedSprite> sprite =
      Sprite("function DoAnim() while true do delay(10) SetCurrentFrame(1) end end\nerror('half made')");
  const std::string log = Logged([&] {
    sprite->Play("DoAnim");
    Advance(100);
  });
  EXPECT_THAT(log, HasSubstr("half made"));
  EXPECT_THAT(log, HasSubstr("could not be set up: it keeps its frame"));
  EXPECT_THAT(log, Not(HasSubstr("attempt to call")));
  EXPECT_EQ(sprite->GetCurrentFrame(), 0);
  EXPECT_FALSE(sprite->IsPlaying(0));
  EXPECT_TRUE(sprite->IsDone(0));
  // The failure is not remembered as final: the second Play runs the set-up again and logs the
  // same error.
  EXPECT_THAT(Logged([&] { sprite->Play("DoAnim"); }), HasSubstr("half made"));
}

TEST_F(AnimatedSpriteTest, WaitsOutsideTheCoroutineReturnAtOnce) {
  std::shared_ptr<TAnimatedSprite> sprite =
      Sprite("SetCurrentFrame(1); pause(10); WaitLuaNextFrame(); SetCurrentFrame(2); function DoAnim() end");
  // The script's top level runs outside a coroutine, with nothing to suspend, so both waits return
  // at once and frame 2 is set by the time NewScript returns.
  EXPECT_EQ(Logged([&] { sprite->NewScript(); }), "");
  EXPECT_EQ(sprite->GetCurrentFrame(), 2);
}

TEST_F(AnimatedSpriteTest, WaitingWithoutADelayPausesUntilResumed) {
  std::shared_ptr<TAnimatedSprite> sprite =
      Sprite("function DoAnim() WaitLuaNextFrame(); SetCurrentFrame(3) end");
  sprite->Play("DoAnim");
  // With no delay set, no amount of time ends the wait.
  Advance(1000);
  EXPECT_EQ(sprite->GetCurrentFrame(), 0);
  EXPECT_TRUE(sprite->IsPlaying(0));
  sprite->Pause(false, 0);
  // Resuming only marks the coroutine as ready; the next run of the task list carries it on.
  Advance(1);
  EXPECT_EQ(sprite->GetCurrentFrame(), 3);
}

TEST_F(AnimatedSpriteTest, PauseAndPlayingReachTheAnimatedChildren) {
  std::shared_ptr<TAnimatedSprite> parent = Sprite("function DoAnim() delay(10); frames{1,2,3,4} end");
  std::shared_ptr<TAnimatedSprite> child =
      Sprite("function DoAnim() delay(10); frames{1,2,3,4} end", 4, "anims/child");
  parent->AddChild(child);
  // A plain sprite among the children, which has no script and must not get in the way of the
  // search.
  parent->AddChild(TSprite::Create(0));
  child->Play("DoAnim");
  // The number says how far down to look: 0 is the sprite itself, 1 reaches its children, and -1
  // sets no limit. The parent has no script yet, but the child's is running.
  EXPECT_TRUE(parent->IsDone(0));
  EXPECT_FALSE(parent->IsDone(-1));
  EXPECT_FALSE(parent->IsPlaying(0));
  EXPECT_TRUE(parent->IsPlaying(1));

  parent->Pause(true, -1);  // no coroutine of its own: the children are not reached
  Advance(10);
  EXPECT_EQ(child->GetCurrentFrame(), 1);

  parent->Play("DoAnim");
  // Now the parent has a coroutine, so the pause reaches the child as well.
  parent->Pause(true, -1);
  Advance(50);
  EXPECT_EQ(parent->GetCurrentFrame(), 0);
  EXPECT_EQ(child->GetCurrentFrame(), 1);
  parent->Pause(false, 0);
  // One millisecond is enough: after the pause the parent does not start its 10 ms wait again. A
  // depth of 0 left the child paused.
  Advance(1);
  EXPECT_EQ(parent->GetCurrentFrame(), 1);
  EXPECT_EQ(child->GetCurrentFrame(), 1);
  parent->Pause(false, 1);
  Advance(1);
  EXPECT_EQ(child->GetCurrentFrame(), 2);
}

TEST_F(AnimatedSpriteTest, FramesOutsideTheAnimationStayWithTheSprite) {
  std::shared_ptr<TAnimatedSprite> sprite = Sprite("", 4);
  // The texture keeps a current frame of its own, and the checks below compare it with the
  // sprite's.
  const std::shared_ptr<TAnimatedTexture>& texture = sprite->GetAnimatedTexture();
  sprite->SetCurrentFrame(2);
  // Numbers below -1 are ignored, so the sprite stays at 2.
  sprite->SetCurrentFrame(-2);
  EXPECT_EQ(sprite->GetCurrentFrame(), 2);
  // Past the last frame, the sprite remembers the number but the texture keeps its valid frame 2.
  sprite->SetCurrentFrame(10);
  EXPECT_EQ(sprite->GetCurrentFrame(), 10);
  EXPECT_EQ(texture->GetCurrentFrame(), 2);
  // -1 is passed on to the texture and means no frame, hence the width of 0.
  sprite->SetCurrentFrame(-1);
  EXPECT_EQ(texture->GetCurrentFrame(), -1);
  EXPECT_EQ(texture->GetWidth(), 0u);
  EXPECT_EQ(sprite->GetNumFrames(), 4);
}

TEST_F(AnimatedSpriteTest, RectsAreCentredOnTheRegistrationPoint) {
  mFiles.Add("anims/reg.png", EncodeRgbaPng(32, 16, [](int, int) { return 0xFFFFFFFFu; }));
  mFiles.Add("anims/reg.xml",
             "<sequence><img name=\"reg.png?slow\"/><framelist>"
             "<frame x=\"0\" w=\"16\" h=\"16\" regx=\"2\" regy=\"3\"/><frame x=\"16\" w=\"16\" h=\"16\" "
             "regx=\"5\" regy=\"6\"/>"
             "</framelist></sequence>");
  std::shared_ptr<TAnimatedSprite> sprite = TAnimatedSprite::Create(0);
  sprite->SetTexture(TAnimatedTexture::Get("anims/reg"));
  const TDrawSpec origin(TVec2(), 1, 1, 0);
  // The registration point lands on the origin: left 0 - 2, top 0 - 3, right 16 - 2 = 14, bottom
  // 16 - 3 = 13.
  EXPECT_EQ(sprite->GetRect(origin, 0), TRect(-2, -3, 14, 13));
  EXPECT_EQ(sprite->mDrawSpec.mFlags, 0u);
  sprite->mDrawSpec.mFlags = TDrawSpec::kMirrorHorizontal;
  sprite->SetCurrentFrame(1);
  // Frame 1 would reach from -5 to 11. Mirroring about the registration point turns that into -11
  // to 5, while top and bottom stay at -6 and 10. The flag comes from the sprite's own draw spec,
  // not from the one passed in.
  EXPECT_EQ(sprite->GetRect(origin, 0), TRect(-11, -6, 5, 10));
}

TEST_F(AnimatedSpriteTest, AnimationsAreSharedByNameImageAndMask) {
  mFiles.Add("sheet.png", EncodeRgbaPng(16, 16, [](int, int) { return 0xFFFFFFFFu; }));
  TAnimatedTextureData data;
  data.mImageName = "sheet.png?slow";
  data.mFrames.resize(1);
  data.mFrames[0].mW = data.mFrames[0].mH = 16;
  mFiles.Add("anims/chef.anm", EncodeAnm(data, 2));

  std::shared_ptr<TAnimatedTexture> chef = TAnimatedTexture::Get("anims/chef");
  ASSERT_TRUE(chef);
  // The handle joins name, image and mask with colons; parts left empty stay empty in it.
  EXPECT_EQ(TAnimatedTexture::GetHandle("anims/chef", "", ""), str("anims/chef::"));
  EXPECT_EQ(mAssets.GetAsset("anims/chef::"), chef);
  EXPECT_EQ(chef->GetAnimationData().mDirectory, str("anims/"));
  EXPECT_EQ(chef->GetName(), str("sheet.png?slow."));  // not in anims/: found by its name alone
  EXPECT_EQ(TAnimatedTexture::Get("anims/chef"), chef);

  // From here on there is a sheet beside the animation as well as the one outside its directory.
  mFiles.Add("anims/sheet.png", EncodeRgbaPng(16, 16, [](int, int) { return 0xFFFFFFFFu; }));
  // Naming the image gives another handle, so chef is not found again, although the image name is
  // the one its own file holds. The new lookup prefers the sheet in anims/.
  std::shared_ptr<TAnimatedTexture> other = TAnimatedTexture::Get("anims/chef", "sheet.png?slow", "");
  ASSERT_TRUE(other);
  EXPECT_NE(other, chef);
  EXPECT_EQ(other->GetName(), str("anims/sheet.png?slow."));

  // Can be read but describes neither image nor frames, so Get returns null, as it does for a name
  // without a file.
  mFiles.Add("anims/plain", "<sequence/>");
  for (const char* missing : {"anims/none", "anims/plain"})
    EXPECT_FALSE(TAnimatedTexture::Get(missing)) << missing;
  // The description is complete this time and only its sheet is missing, which is reason enough
  // for Get to fail.
  data.mImageName = "nowhere.png?slow";
  mFiles.Add("anims/sheetless.anm", EncodeAnm(data, 2));
  EXPECT_FALSE(TAnimatedTexture::Get("anims/sheetless"));
}

}  // namespace
