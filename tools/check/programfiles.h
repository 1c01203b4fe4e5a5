#pragma once

#include <string>
#include <vector>

// A file the program opens by a fixed name, and what it must be.
struct TProgramFile {
  enum EKind {
    kFile,       // any file, named with its extension
    kPicture,    // a picture named without its extension: the game tries ".png", then ".jpg"
    kAnimation,  // an animation named without its extension: "<name>.xml" with a loadable sheet
  };
  EKind kind;
  std::string name;
};

// Every file the program reads by name: the engine's start-up files, the level screen, the chefs and
// their voices, the recipe book, the end of a level, the danger zone and the achievements.
const std::vector<TProgramFile>& ProgramFiles();

// The roots of the 21 achievements' icons and labels, in achievement order.
const std::vector<std::string>& AchievementRoots();

// "file", "picture" or "animation".
const char* KindName(TProgramFile::EKind kind);
