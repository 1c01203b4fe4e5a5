#pragma once

#include <memory>
#include <string>
#include <vector>

#include "render/picturesahead.h"

// One run of the data check over a staged assets folder: the file layer maps the folder (archives and
// loose files) as the game does, the checks read through it, and every problem is printed as
// "name: what is wrong".
class TDataCheck {
 public:
  // Maps the folder's resources. Set up once per process: the file layer is class-wide.
  explicit TDataCheck(const std::string& assetsFolder);

  const std::string& Folder() const { return mFolder; }
  // Every resource name (lower case), sorted.
  const std::vector<std::string>& Names() const { return mNames; }
  // The names ending in the extension (".png").
  std::vector<std::string> NamesEnding(const std::string& extension) const;
  bool Exists(const std::string& name) const;
  // The picture a name without extension stands for, as the game finds it (".png", then ".jpg"); "" when
  // there is none. A name with an extension stands for itself.
  std::string FindPicture(const std::string& name) const;
  // Decodes a picture; false (with a problem reported) when it does not decode.
  bool LoadPicture(const std::string& name, TDecodedPicture& picture);
  // The whole file; false (with a problem reported) when it cannot be read.
  bool Read(const std::string& name, std::string& bytes);

  void Problem(const std::string& name, const std::string& message);
  int ProblemCount() const { return mProblems; }

 private:
  std::string mFolder;
  std::vector<std::string> mNames;
  int mProblems = 0;
};

// One rule about the data. The checks that run are listed in MakeChecks (checks.cpp): a new kind of file
// or a new game rule comes with its own check there.
class TCheck {
 public:
  virtual ~TCheck() = default;
  virtual void Run(TDataCheck& data) = 0;
};

std::vector<std::unique_ptr<TCheck>> MakeChecks();
