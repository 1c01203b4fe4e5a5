#include "platform/hollowmarexec.h"

#include <cstdio>
#include <cstring>
#include <exception>

#include "platform/sdl/platformdata.h"
#include "render/renderer.h"

str JoinArguments(int argc, char** argv) {
  str line;
  for (int i = 1; i < argc; ++i) line += str(argv[i]) + " ";
  return line;
}

bool FindCheatCode(int argc, char** argv, str* code) {
  // "--cheat" and one separator character of any kind.
  constexpr size_t kSkip = 8;
  bool found = false;
  for (int i = 1; i < argc; ++i) {
    const char* match = std::strstr(argv[i], "--cheat");
    if (!match) continue;
    *code = std::strlen(match) > kSkip ? match + kSkip : "";
    found = true;
  }
  return found;
}

void HollowmarExec(int argc, char** argv, TGameMain main, bool flag) {
  try {
    auto* data = new TPlatformData(argc, argv, flag);
    TPlatform* platform = new TPlatform(data);
    TRenderer::GetInstance();
    data->SetGameMain(main);
    data->SetCommandLine(JoinArguments(argc, argv));
    str cheatCode;
    // After the settings file, so the command line wins.
    if (FindCheatCode(argc, argv, &cheatCode)) TPlatform::SetConfig(TPlatform::kCheatCode, cheatCode);
    platform->CreateApplicationWindow();
    platform->InitSound();
    main(platform, data->GetCommandLine().c_str());
    delete platform;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "Unhandled exception: %s\n", error.what());
  } catch (...) {
    std::fputs("Unhandled exception\n", stderr);
  }
}
