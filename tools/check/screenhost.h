#pragma once

#include <string>

class TModalWindow;
class TWindowManager;

// Builds the game's screen scripts as the game does, on the platform of a TGameHost (which must outlive
// it), so that the windows they make can be looked at, including those a script makes in loops: the
// window script with the standard widgets and the game's window types, the shared look that the main
// loop reads first, the game's settings with a player who has beaten the first three levels, whose saved
// values go to a folder of the run's own that goes with the host. Nothing runs after a build: no tick,
// no queued Lua, no message.
class TScreenHost {
 public:
  static constexpr int kLevelsBeaten = 3;

  TScreenHost();
  ~TScreenHost();
  TScreenHost(const TScreenHost&) = delete;
  TScreenHost& operator=(const TScreenHost&) = delete;

  // Runs the script in a new modal window named after the file, as DoModal does; the modal, or null
  // when the script stopped with an error (on stderr).
  TModalWindow* Open(const std::string& script);
  // Takes the modal off the stack and deletes its windows.
  void Close(TModalWindow* modal);

 private:
  TWindowManager* mWindows;
  TModalWindow* mScreen;  // the bottom of the modal stack, as the game's screen
  std::string mUserFolder;
};
