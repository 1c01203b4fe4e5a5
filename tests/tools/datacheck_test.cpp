#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "support/imagefiles.h"
#include "support/soundfixtures.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

namespace {

const char* const kLanguages[] = {"en", "fr", "it", "de", "es"};

std::string StringTable(const std::map<std::string, std::string>& rows) {
  std::string text = "<Table>\n";
  for (const auto& [label, value] : rows)
    text += "<Row><Data>" + label + "</Data><Data>" + value + "</Data></Row>\n";
  return text + "</Table>\n";
}

// The smallest data set that passes: what the program reads by name, and a script that names a
// picture and a label.
struct DataSet {
  std::map<std::string, std::string> files;
  std::map<std::string, std::map<std::string, std::string>> labels;  // by language

  DataSet() {
    const std::map<std::string, std::string> rows = {
        {"app_title", "Tolvash"},
        {"mainmenu_welcome", "Hello %1%!"},
        {"options_title", "Options"},
        {"options_sfxlevel", "Effects"},
        {"options_musiclevel", "Music"},
        {"options_fullscreen", "Full"},
        {"options_muteall", "Mute"},
        {"app_back", "Back"},
        {"options_credits", "Credits"},
        {"options_language", "Language"},
        {"mainmenu_play", "Play"},
        {"localizer_number_tens_format", "%%d"},
        {"localizer_number_thousands_format", "%%d,%%03d"},
        {"localizer_number_millions_format", "%%d,%%03d,%%03d"},
        {"localizer_number_billions_format", "%%d,%%03d,%%03d,%%03d"}};
    for (const char* language : kLanguages) labels[language] = rows;
    files["settings.xml"] = "<settings><encryptionkey>x</encryptionkey></settings>";
    files["cursor/cursor.png"] = Picture(32, 32);
    files["ui/button.png"] = Picture(240, 60);
    files["audio/music/intro.ogg"] = EncodeOggVorbis(SineTone(4410, 1, 44100, 440.0), 1, 44100);
    files["scripts/menu.lua"] =
        "Button{ graphics = {'ui/button.png'} }\nText{ label = \"mainmenu_play\" }\nText{ label = '#literal' "
        "}\n";
  }

  static std::string Picture(int width, int height) {
    return EncodeRgbaPng(width, height, [](int x, int y) { return 0xF28C28FFu; });
  }

  void WriteTo(const TempDir& dir) const {
    for (const auto& [name, bytes] : files) dir.Write(name, bytes);
    for (const auto& [language, rows] : labels)
      dir.Write("strings/" + language + "/strings.xml", StringTable(rows));
    dir.Write("strings.xml", StringTable(labels.at("en")));
  }
};

int Check(const std::string& folder, std::string* output) {
  return RunTool("datacheck", folder + " 2>/dev/null", output);
}

TEST(DataCheckTest, AGoodDataSetPasses) {
  TempDir dir;
  DataSet().WriteTo(dir);
  std::string output;
  EXPECT_EQ(Check(dir.path(), &output), 0) << output;
  EXPECT_NE(output.find("no problems"), std::string::npos);
}

TEST(DataCheckTest, ReadsThroughArchivesLikeTheGame) {
  TempDir staged, assets;
  DataSet data;
  data.WriteTo(staged);
  ASSERT_EQ(RunTool("hmpack", assets.path() + "/data.hmp " + staged.path()), 0);
  assets.Write("settings.xml", data.files.at("settings.xml"));
  std::string output;
  EXPECT_EQ(Check(assets.path(), &output), 0) << output;
}

TEST(DataCheckTest, EachBrokenRuleIsReported) {
  struct Case {
    const char* what;
    std::function<void(DataSet&)> breakIt;
    const char* expected;
  };
  const Case cases[] = {
      {"label missing in one language", [](DataSet& d) { d.labels["de"].erase("options_title"); },
       "strings/de/strings.xml: has no label options_title"},
      {"label a script uses missing everywhere",
       [](DataSet& d) { d.files["scripts/menu.lua"] += "Text{ label = 'mainmenu_quit' }\n"; },
       "strings/en/strings.xml: has no label mainmenu_quit"},
      {"language missing", [](DataSet& d) { d.labels.erase("it"); }, "strings/it/strings.xml: is missing"},
      {"text that does not resolve", [](DataSet& d) { d.labels["fr"]["app_back"] = "50% off"; },
       "strings/fr/strings.xml: the text of app_back does not resolve"},
      {"number format with a string conversion",
       [](DataSet& d) { d.labels["es"]["localizer_number_thousands_format"] = "%%d.%%s"; },
       "localizer_number_thousands_format must hold 2 %d conversions"},
      {"picture a script names is missing", [](DataSet& d) { d.files.erase("ui/button.png"); },
       "scripts/menu.lua: names ui/button.png, which is missing"},
      {"cursor missing", [](DataSet& d) { d.files.erase("cursor/cursor.png"); }, "cursor/cursor: is missing"},
      {"settings missing", [](DataSet& d) { d.files.erase("settings.xml"); }, "settings.xml: is missing"},
      {"picture too large", [](DataSet& d) { d.files["ui/button.png"] = DataSet::Picture(1025, 8); },
       "ui/button.png: 1025x8 pixels: no side may exceed 1024"},
      {"damaged picture", [](DataSet& d) { d.files["ui/button.png"] = "\x89PNG\r\n\x1a\n broken"; },
       "ui/button.png: is not a PNG picture"},
      {"damaged sound", [](DataSet& d) { d.files["audio/music/intro.ogg"] = "OggS broken"; },
       "audio/music/intro.ogg: is not an Ogg Vorbis sound"},
      {"script that does not compile", [](DataSet& d) { d.files["scripts/menu.lua"] += "if then\n"; },
       "scripts/menu.lua: does not compile"},
      {"XML without an element", [](DataSet& d) { d.files["xml/story.xml"] = "just text"; },
       "xml/story.xml: holds no XML element"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    DataSet data;
    c.breakIt(data);
    data.WriteTo(dir);
    std::string output;
    EXPECT_EQ(Check(dir.path(), &output), 1);
    EXPECT_NE(output.find(c.expected), std::string::npos) << output;
  }
}

TEST(DataCheckTest, UsageErrors) {
  EXPECT_EQ(RunTool("datacheck", "2>/dev/null"), 2);
  EXPECT_EQ(RunTool("datacheck", "/no/such/folder 2>/dev/null"), 2);
}

}  // namespace
