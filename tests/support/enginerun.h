#pragma once

#include <cstdint>
#include <functional>

class TPlatform;
struct TPoint;

// Runs the whole engine through its entry, with main in place of the game's main function.
void RunEngine(std::function<void(TPlatform*)> main);
// Puts a left-button event of that SDL type (a press or a release) at the window point on the system's
// event queue.
void PushLeftButton(uint32_t type, const TPoint& point);
// Hands the platform's events to its window manager until the quit event arrives, at most 1,000 of them;
// true when it arrived.
bool HandleEventsUntilQuit(TPlatform* platform);
// The same until a frame has shown the top modal window, as it must before the player can press
// anything there, and the clocks have moved on from that moment; true when one did.
bool HandleEventsUntilShown(TPlatform* platform);
