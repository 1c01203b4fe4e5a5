#pragma once

#include <cstddef>
#include <cstdint>
#include <list>

#include "core/classid.h"
#include "core/rect.h"
#include "core/str.h"
#include "platform/platform.h"

class TMessage;
class TModalWindow;
class TWindow;
class TWindowAnim;
class TWindowSpider;
class TWindowStyle;
struct TEvent;

// The factory behind TWindow's class id: scripts create plain windows by type name through it.
TWindow* TWindowDynamicCreate();

// A window class that scripts create by type name: its class id stands for its factory, the free
// function Class##DynamicCreate, through which TWindow::CreateFromId makes a new window of the class.
#define HM_CREATABLE_WINDOW(Class, Base) \
  HM_CLASS_WITH_ID(Class, Base, TWindow::RegisterFactory(&Class##DynamicCreate))

// The base of every on-screen element. A window owns its children, keeps its rectangle in its parent's
// client coordinates, draws itself and then its children clipped to its rectangle, and finds the child
// under a point. The window manager decides when windows are drawn, receive events and are deleted:
// a window is taken out of its parent and handed to TWindowManager::SafeDestroyWindow, never deleted
// while it is still in a child list.
class TWindow {
  HM_ROOT_CLASS_WITH_ID(TWindow, TWindow::RegisterFactory(&TWindowDynamicCreate))

 public:
  // Flag bits; SetFlags changes only bits 8 to 15.
  enum EFlags : uint32_t {
    kFlagModal = 0x1,          // a modal window: the top of every upward search; its parent never draws it
    kFlagClickFocus = 0x2,     // a mouse-down inside it makes it the focus window
    kFlagCachedDrawing = 0x4,  // has no effect on drawing
    kFlagBeginGroup = 0x8,     // the first button of a radio group
    kFlagVisible = 0x100,      // neither drawn nor hit without it, nor are its descendants
    kFlagClearedEachFrame = 0x400,  // cleared on the whole modal stack before each frame; no other use
    kFlagOpaque = 0x800,            // covers what lies behind it
  };

  // Moves within the parent's child list: the front is drawn last and hit first.
  enum EDepth : int {
    kDepthBack = 0,
    kDepthFront = 1,
    kDepthForward = 2,   // one step towards the front
    kDepthBackward = 3,  // one step towards the back
    kDepthAboveSibling = 4,
  };

  enum EDrawMode { kDrawNormal = 0 };

  using ChildList = std::list<TWindow*>;

  // No parent, no children, an empty rectangle at (0, 0), visible, with a fresh id. Charged to the
  // script run under way, if any (TRunCharge::kWindow).
  TWindow();
  // Deletes the children directly and makes the window manager forget the window. The parent must
  // have orphaned it first.
  virtual ~TWindow();
  TWindow(const TWindow&) = delete;
  TWindow& operator=(const TWindow&) = delete;

  // Called by AdoptChild with init set; false refuses the new parent.
  virtual bool OnNewParent() { return true; }
  // The window's own content, in its client coordinates, and what is drawn over its children.
  virtual void Draw() {}
  virtual void PostDraw() {}
  // Puts the child at the front unless it is a child already. With init the child's OnNewParent
  // decides: a refusal takes it out again and gives false. A child that has another parent is taken
  // from it first, so it never has two owners.
  virtual bool AdoptChild(TWindow* child, bool init);
  // Takes the child out without deleting it.
  virtual void OrphanChild(TWindow* child);
  // Told to every window inside a modal window that was popped, children before their parent.
  virtual void OnParentModalPopped() {}
  virtual void SetScroll(float x, float y) {}
  // Handlers answer true for "handled"; the points are in the window's client coordinates.
  virtual bool OnMessage(TMessage* message) { return false; }
  // One tick of the window's animation task; false ends the task.
  virtual bool OnTaskAnimate() { return false; }
  virtual bool OnMouseDown(const TPoint& point) { return false; }
  virtual bool OnExtendedMouseEvent(const TPoint& point, TPlatform::ExtendedMouseEvents kind) {
    return false;
  }
  virtual bool OnMouseUp(const TPoint& point) { return false; }
  virtual bool OnMouseMove(const TPoint& point) { return false; }
  virtual bool OnMouseLeave() { return false; }
  virtual bool CanAcceptFocus() { return false; }
  virtual bool OnChar(char c) { return false; }
  virtual bool OnKeyDown(char c, unsigned modifiers) { return false; }
  virtual bool OnKeyUp(char c) { return false; }
  // Whether the window takes the repeats of a held key (it types); for the others a held key is one press.
  virtual bool TakesKeyRepeats() const { return false; }
  virtual bool OnMouseHover(const TPoint& point) { return false; }
  // The window became the focus window.
  virtual void OnSetFocus(TWindow* previous) {}
  virtual void OnKillFocus(TWindow* next) {}
  virtual bool Init() { return false; }
  // The button that the Enter key of its modal window runs (a button marked default).
  virtual bool IsDefaultButton() const { return false; }
  // Runs the window's command as a click on it would; true when the window has left the screen's tree.
  virtual bool DoCommand() { return false; }
  // A window made from a script's description reads its style before its children exist (name and
  // geometry here) and after them (fits to them when "fit" is set, then places itself again).
  virtual void Init(TWindowStyle& style);
  virtual void PostChildrenInit(TWindowStyle& style);

  // Class identity. CreateFromId makes a new window from a creatable class's id, and gives null for
  // any other id. RegisterFactory hands out the id of a creatable class (HM_CREATABLE_WINDOW).
  static TWindow* CreateFromId(int classId);
  // How many windows exist.
  static size_t GetCount() { return sCount; }
  static int RegisterFactory(TWindow* (*factory)());
  template <class T>
  static T* GetCast(TWindow* window) {
    return ::GetCast<T>(window);
  }

  // Tree.
  TWindow* GetParent() const { return mParent; }
  const ChildList& GetChildren() const { return mChildren; }
  // Orphans every child and queues it for deletion with the window manager.
  void DestroyAllChildren();
  void SetWindowDepth(EDepth depth);
  void SetWindowDepth(TWindow* sibling);
  void _SetWindowDepth(EDepth depth, TWindow* sibling);
  // Visits the direct children, front to back (or back to front), until Process answers false. The
  // visitor may take out the child it was given.
  void ForEachChild(TWindowSpider* spider, bool backToFront);
  // This window or the first descendant of that name, front to back, at most depth levels down (-1:
  // no limit).
  TWindow* GetChildWindow(const str& name, int depth);
  // The nearest ancestor with the modal flag when it is a TModalWindow, else null.
  TModalWindow* FindParentModal() const;
  // The window is the given one or lies inside it.
  bool IsInside(const TWindow* ancestor) const;

  const str& GetName() const { return mName; }
  void SetName(const str& name) { mName = name; }
  int32_t GetWindowId() const { return mWindowId; }
  // The id as modal windows are named in messages: "%8x".
  str GetWindowIdText() const;
  uint32_t GetFlags() const { return mFlags; }
  // Takes bits 8 to 15 from flags and keeps bits 0 to 7; then re-registers the window's opacity with
  // its modal window. Does not redraw.
  void SetFlags(uint32_t flags);
  bool IsVisible() const { return (mFlags & kFlagVisible) != 0; }
  // The window and every ancestor up to and including the first modal one are visible.
  bool IsShownUpToModal() const;

  // Geometry: the rectangle in the parent's client coordinates, the client rectangle at (0, 0).
  const TRect& GetRect() const { return mRect; }
  void GetWindowRect(TRect* rect) const;
  void GetClientRect(TRect* rect) const;
  int32_t GetWindowWidth() const { return mRect.Width(); }
  int32_t GetWindowHeight() const { return mRect.Height(); }
  void ClientToScreen(TPoint* point) const;
  void ScreenToClient(TPoint* point) const;
  void ScreenToClient(TRect* rect) const;
  void ClientToParent(TPoint* point) const;
  void SetWindowPos(int32_t x, int32_t y);
  void SetWindowSize(uint32_t width, uint32_t height);
  // Grows the window to cover its children; never shrinks it.
  void FitToChildren();
  // Reads "x", "y", "w", "h" and "align" and places the window in its parent: see FixSize. A window
  // keeps a left (top) that is not 0 and a width (height) that is not 0.
  void SizeAndPositionFromStyle(TWindowStyle& style);
  // Resolves one axis of an encoded position and size in place, against the parent's dimension that
  // the getter reads: positions 40001 to 106666 are centred (offset from 80000), above that they count
  // from the far edge (160000 - P before it), negative ones count from the far edge unless an
  // alignment was given; sizes above 80000 are the parent's size less 160000 - S, negative ones end
  // the window at the position. Centre (or else far) alignment moves the position back by half (all)
  // of the size.
  void FixSize(int* position, int* size, int32_t (TWindow::*dimension)() const, bool centre, bool far,
               bool alignGiven) const;

  // Hit testing, with the point in this window's client coordinates: the deepest shown window under
  // it (depth -1), this window when no child is hit, null when a finite depth runs out.
  TWindow* ChildWindowFromPoint(const TPoint& point, int depth);
  // The first shown child under the point from position to the back; this window when none.
  TWindow* NextChildWindowFromPoint(const TPoint& point, ChildList::const_iterator position);

  // Draws the window and its children (except modal ones, which the window manager draws), clipped to
  // the window. False when the window is hidden.
  bool DoDraw(EDrawMode mode);

  // Input: calls the handler for the event; an unhandled event moves to the shown sibling behind the
  // window under the same point, else to the parent, and stops at the modal window. A held key's repeat
  // stops at the first window that does not take repeats.
  void HandleEvent(const TEvent* event, bool focusGiven);
  // Offers the message to this window and its ancestors up to the modal window, then to that modal
  // window's default-focus window, then to the window script. Takes ownership of the message.
  void SendWindowMessage(TMessage* message);

  // Animation: one task per window, on its modal window's clock, created on first use (null for a
  // window that is not inside a modal window).
  TWindowAnim* GetWindowAnim();
  void StartWindowAnimation(int delayMs, bool repeat, bool restart, bool catchUp);
  void StopWindowAnimation();

 protected:
  // Subclass constructors set their low flags (modal, click focus, ...) this way.
  void AddFlags(uint32_t bits) { mFlags |= bits; }
  // Whether what the window draws hides all that lies behind it: its opaque flag, unless a subclass knows
  // it draws less. A subclass whose answer changes calls UpdateOpacity.
  virtual bool CoversItsRect() const { return (mFlags & kFlagOpaque) != 0; }
  // Keeps the nearest modal window's set of opaque windows of its own size (against the screen's
  // size when sizeOfScreen is set) in step with this window.
  void UpdateOpacity(bool sizeOfScreen);

 private:
  friend class TWindowAnim;

  ChildList::iterator FindChild(const TWindow* child);

  static int32_t sWindowId;
  static inline size_t sCount = 0;

  TWindow* mParent = nullptr;
  ChildList mChildren;
  TRect mRect;
  str mName;
  uint32_t mFlags = kFlagVisible;
  int32_t mWindowId;
  TWindowAnim* mAnim = nullptr;
};
