/*
 * Runs the datacheck tool on generated game data and checks its exit status and messages. Small
 * builder functions write the XML and Lua pieces, and DataSet puts them together into a complete
 * set held in memory. A test may alter that set before WriteTo puts it into a temporary folder,
 * and Check then runs the tool on the folder. The long table of cases depends on the unaltered set
 * passing: each case breaks one thing and expects one particular message. Several cases find and
 * replace literal text, so a change to a builder's output must keep those texts in place.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/imagefiles.h"
#include "support/soundfixtures.h"
#include "support/tempdir.h"
#include "support/toolrun.h"

namespace {

// DataSet makes one string table for each of these, and "en" also serves as the table in the root
// folder.
const char* const kLanguages[] = {"en", "fr", "it", "de", "es"};

// Labels and values go into the XML unescaped, so a text with an ampersand or an angle bracket
// would damage the table.
std::string StringTable(const std::map<std::string, std::string>& rows) {
  std::string text = "<Table>\n";
  for (const auto& [label, value] : rows)
    text += "<Row><Data>" + label + "</Data><Data>" + value + "</Data></Row>\n";
  return text + "</Table>\n";
}

// One frame on a sheet declared as 16x16. Just the frame's width varies: 16 fits the sheet
// exactly, while 20 reaches 4 pixels past its right edge, which the "frame off its sheet" case
// uses.
std::string Anim(const std::string& sheet, int frameWidth) {
  return "<sequence name=\"a\"><img name=\"" + sheet +
         "\" w=\"16\" h=\"16\"/><framelist><frame x=\"0\" y=\"0\" w=\"" + std::to_string(frameWidth) +
         "\" h=\"16\" regx=\"8\" regy=\"16\"/></framelist></sequence>";
}

// Pads to two digits, so id 5 gives recipe_name_05 and id 12 gives recipe_name_12.
std::string Label(const char* stem, int id) {
  return stem + std::string(id < 10 ? "0" : "") + std::to_string(id);
}

// The same path is the key in DataSet::files, the xmlfile of a dish and the file of a level's
// preset, so the three agree as long as they all come from here. Id 5 gives recipes/d05.xml, while
// the pictures of that dish are not padded: dishes/d5_good.png.
std::string RecipeFile(int id) {
  return "recipes/" + Label("d", id) + ".xml";
}

// An entree listed from the first level, whose recipe is RecipeFile(id); extra fields replace these.
std::string Dish(int id, const std::string& extra = "") {
  // The extra fields come after the defaults, so replacing one relies on the later of two equal
  // elements being the one that counts. Dish 3 costs 10 where the others cost 5, because the
  // checker demands that price of the dish the kitchen-preparation tutorials buy.
  return "<dish><id>" + std::to_string(id) + "</id><image>dishes/d" + std::to_string(id) +
         "</image><minlevel>1</minlevel><starcost>" + (id == 3 ? "10" : "5") +
         "</starcost><course>entree</course><starrating>2</starrating><xmlfile>" + RecipeFile(id) +
         "</xmlfile>" + extra + "</dish>";
}

// A recipe of the actions, served by a final dish that reads an extern file.
std::string Recipe(const std::string& actions) {
  // The final dish is added here, so a case that needs a recipe without one has to write its XML
  // out. The extern file brings in the label act_serve, and through it the cases about missing,
  // circular and unlabelled extern content reach this recipe.
  return "<recipe name=\"recipe_name_01\">" + actions +
         "<action type=\"finaldish\"><id>9</id><extern>recipes/serve.xml</extern></action></recipe>";
}

// Activity 1 has no requirement, so a recipe can begin with it.
const char kClick[] = "<action type=\"click\"><id>1</id><needed>3</needed></action>";
// Activity 2 waits for activity 1. Its one step covers progress 10 to 30, and its needed drag of
// 50 just equals the maxgesture of 50, so the drag can still be completed. Cases replace the texts
// "<progressb>30" and "<maxgesture>50" in place; if these numbers change, the searches find
// nothing and std::string::replace throws.
const char kComplex[] =
    "<action type=\"complex\"><id>2</id><requires>1</requires><needed>4000</needed>"
    "<simple><type>eastwest</type><progressa>10</progressa><progressb>30</progressb><needed>50</needed>"
    "<maxgesture>50</maxgesture></simple></action>";

// A dish's recipe: a click, then a complex activity, then the final dish.
std::string DishRecipe(int id) {
  // Activities 1, 2 and 9 are the ones a level's tutorial can refer to. The name must carry the
  // dish's own number: storing DishRecipe(6) under the file of dish 5 is one of the broken cases.
  return "<recipe name=\"" + Label("recipe_name_", id) + "\">" + kClick + kComplex +
         "<action type=\"finaldish\"><id>9</id></action></recipe>";
}

// A level of the entrees given, with the other elements given.
std::string LevelOf(const std::string& entrees, const std::string& extra = "", int goal = 3) {
  // The goal is bounded from above by 6 stars for each recipe, so a level with one entree passes
  // with 3 or 4 and fails with 7. Goals also count as the stars a player has earned when later
  // levels ask for dishes, so raising or lowering one affects the levels after it.
  return "<level><goal>" + std::to_string(goal) + "</goal><entrees>" + entrees + "</entrees>" + extra +
         "</level>";
}

// A tutorial of the level on an activity of dish 0's recipe.
std::string Tutorial(int id, int activated, int onId, int steps = 3, const std::string& extra = "") {
  // The activated element holds the id of the tutorial this one follows, or -1 when it follows
  // none. The recipe is fixed to recipe_name_00, so a tutorial on another dish has to replace that
  // text afterwards.
  std::string tutorial = "<tutorial><id>" + std::to_string(id) + "</id><activated>" +
                         std::to_string(activated) + "</activated><onrecipe>recipe_name_00</onrecipe><onid>" +
                         std::to_string(onId) + "</onid>";
  // The string tables hold tut_0 to tut_2, so more than three steps would name labels that do not
  // exist.
  for (int step = 0; step < steps; ++step) tutorial += "<step label=\"tut_" + std::to_string(step) + "\"/>";
  return tutorial + extra + "</tutorial>";
}

// Two digits again: level 7 is levels/level07.xml and level 45 is levels/level45.xml.
std::string LevelFile(int number) {
  return "levels/level" + std::string(number < 10 ? "0" : "") + std::to_string(number) + ".xml";
}

// A kitchen-preparation tutorial whose steps each wait for one button.
std::string KPTutorial(std::initializer_list<const char*> buttons) {
  // The order of the buttons matters: the checker follows the steps in turn and knows which dishes
  // have been bought by each one.
  std::string tutorial = "<kptutorial>";
  for (const char* button : buttons)
    tutorial += "<step><label label=\"kp_tut\"/><button name=\"" + std::string(button) + "\"/></step>";
  return tutorial + "</kptutorial>";
}

// Lua windows of the type, each given only its name.
std::string Windows(const std::string& type, std::initializer_list<std::string> names) {
  // Each window ends in a comma, so results can be joined with each other and with more entries
  // inside one Lua table; Lua accepts the comma after the last entry.
  std::string lua;
  for (const std::string& name : names) lua += type + " { name = '" + name + "' },\n";
  return lua;
}

// The screens the game builds from scripts, each with the windows the game looks up by name; some made
// in Lua loops, as screens do.
std::map<std::string, std::string> Screens() {
  // Three courses with three places each give nine sprite layers, from kitchenprep_appetizers_0 to
  // kitchenprep_desserts_2. They are collected in a table first and added to the screen by a
  // second loop.
  const std::string slots =
      "local slots = {}\n"
      "for _, course in ipairs({ 'appetizers', 'entrees', 'desserts' }) do\n"
      "  for i = 0, 2 do table.insert(slots, RSpriteLayer { name = 'kitchenprep_' .. course .. '_' .. i }) "
      "end\n"
      "end\n";
  // The nesting is part of what is checked, not just the names. The recipe tab sits inside
  // kitchenprep_book, which makes it a grandchild of RKitchenPrep, and the achievement button sits
  // inside an RBounceWindow. The loop in tolvash.lua makes tolvash_bar_0 to tolvash_bar_2, whose
  // title and thermometer share their names from bar to bar, so they can be told apart only by
  // their parent.
  return {
      {"scripts/tolvash.lua",
       "local level = { name = 'tolvash_window',\n" + Windows("RScorer", {"tolvash_scorer"}) +
           Windows("RTimer", {"tolvash_timer"}) +
           Windows("Text", {"tolvash_goal", "tolvash_goal_shadow", "tolvash_powerup_01",
                            "tolvash_powerup_01_shadow", "tolvash_powerup_02", "tolvash_powerup_02_shadow",
                            "tolvash_powerup_03", "tolvash_powerup_03_shadow"}) +
           Windows("Bitmap", {"tolvash_background"}) + Windows("RSpriteLayer", {"tolvash_backgroundanim"}) +
           Windows("Button", {"powerup_spatulatime", "powerup_secretspices", "powerup_cookmaster"}) +
           "}\n"
           "for i = 0, 2 do\n"
           "  table.insert(level, RActivityBar { name = 'tolvash_bar_' .. i, Text { name = "
           "'tolvash_bar_title' },\n"
           "                                     RThermometer { name = 'tolvash_bar_thermometer' } })\n"
           "end\n"
           "MakeDialog { name = 'tolvash', RTolvash(level) }\n"},
      {"scripts/endlevel.lua",
       "if ResetCursorAndPowerups then ResetCursorAndPowerups() end\n"
       "MakeDialog { name = 'endlevel', REndLevel {\n" +
           Windows("Text", {"endlevel_title_text", "endlevel_continue_text", "endlevel_continue_shadow",
                            "endlevel_restaurant_review", "endlevel_score", "endlevel_volume",
                            "endlevel_bestdish_review", "endlevel_worstdish_review"}) +
           Windows("Bitmap", {"endlevel_critic"}) + Windows("RScorer", {"endlevel_scorer"}) +
           Windows("RSpriteLayer",
                   {"endlevel_progress", "dishback_course1_0", "dishback_course1_1", "dishback_course1_2",
                    "dishback_course2_0", "dishback_course2_1", "dishback_course2_2", "dishback_course3_0",
                    "dishback_course3_1", "dishback_course3_2"}) +
           "} }\n"},
      {"scripts/kitchenprep.lua",
       slots +
           "local prep = { RWindow { name = 'kitchenprep_book', RRecipeTab { name = 'kitchenprep_recipetab' "
           "},\n" +
           Windows("Button", {"kitchenprep_appetizers", "kitchenprep_entrees", "kitchenprep_desserts"}) +
           "},\n" +
           Windows("Text", {"kitchenprep_tip_text", "kitchenprep_startotal", "kitchenprep_appetizers_toggle",
                            "kitchenprep_appetizers_toggle_disabled", "kitchenprep_entrees_toggle",
                            "kitchenprep_desserts_toggle", "kitchenprep_desserts_toggle_disabled"}) +
           Windows("Bitmap", {"kitchenprep_chef"}) +
           Windows("Window", {"kitchenprep_appetizers_disabled", "kitchenprep_desserts_disabled"}) +
           Windows("RDisableButton", {"kitchenprep_continue_button"}) +
           Windows("TSlider", {"kitchenprep_recipeslider"}) +
           "}\n"
           "for _, slot in ipairs(slots) do table.insert(prep, slot) end\n"
           "MakeDialog { name = 'kitchenprep', RKitchenPrep(prep) }\n"},
      {"scripts/dish.lua",
       "MakeDialog { RDishButton { name = 'dish_button',\n" +
           Windows("Bitmap",
                   {"dish_background_up", "dish_background_down", "dish_background_over", "dish_icon"}) +
           Windows("Text", {"dish_title", "dish_description"}) + "Button { name = 'dish_buybutton',\n" +
           Windows("Text", {"dish_buydish_up", "dish_buydish_cost_up"}) + "},\n" +
           Windows("Bitmap",
                   {"dish_ribbon_0", "dish_ribbon_1", "dish_ribbon_2", "dish_ribbon_3", "dish_ribbon_4"}) +
           "} }\n"},
      {"scripts/tutorial.lua",
       "MakeDialog {\n" + Windows("Bitmap", {"tutorial_background"}) +
           Windows("Text", {"tutorial_title", "tutorial_body_1", "tutorial_body_2", "tutorial_body_3",
                            "tutorial_body_1_number", "tutorial_body_2_number"}) +
           Windows("RDisableButton", {"tutorial_ok_button"}) + "}\n"},
      {"scripts/dangerzone.lua",
       "local pieces = {}\n"
       "for kind = 0, 5 do table.insert(pieces, 'match3/piece_' .. kind .. '.png') end\n"
       "MakeDialog { name = 'dangerzone',\n" +
           Windows("Bitmap", {"dangerzone_location"}) +
           Windows("RActiveTextLayer", {"dangerzone_activetext"}) + "Window {\n" +
           Windows("RScorer", {"dangerzone_scorer"}) + Windows("RTimer", {"dangerzone_timer"}) +
           Windows("Bitmap", {"dangerzone_inspector_frame", "dangerzone_inspector"}) +
           Windows("KSweepDial", {"dangerzone_timer_sweep"}) + Windows("KBar", {"dangerzone_scorer_bar"}) +
           Windows("RSpriteLayer", {"dangerzone_spritelayer"}) + Windows("Text", {"dangerzone_goal"}) +
           "RDangerZone { name = 'dangerzone_game', pieces = pieces } } }\n"},
      {"scripts/dangerzoneendlevel.lua",
       "MakeDialog { name = 'dangerzone_endlevel', RDZEndLevel {\n" +
           Windows("Text",
                   {"dangerzone_results_score", "dangerzone_results_powerupbody", "dangerzone_results_shadow",
                    "dangerzone_results", "dangerzone_results_powerupheader"}) +
           Windows("Bitmap",
                   {"dangerzone_powerup_icon", "dangerzone_passfail", "dangerzone_results_inspector"}) +
           Windows("Window", {"dangerzone_results_x"}) + "} }\n"},
      {"scripts/achievement.lua",
       "MakeDialog { RBounceWindow { RAchievementButton { name = 'achievement_button',\n" +
           Windows("Text", {"achievement_name", "achievement_description"}) + "} } }\n"},
      {"scripts/story.lua", "MakeDialog { name = 'story' }\n"},
  };
}

// The smallest data set that passes: every file the program reads by name (as datacheck --required lists
// them), the 75 dishes with their pictures, labels and recipes, 45 levels (1 to 3 cook dish 0, the others
// ask for an entree; level 1 has a tutorial and one that follows it), kitchen-preparation tutorials
// that buy dish 3 and choose it, and a script that names a picture and a label.
struct DataSet {
  // Path below the data folder to the file's whole content. Dish lists and string tables are kept
  // apart from it, in the two maps below, and become files in WriteTo.
  std::map<std::string, std::string> files;
  std::map<std::string, std::map<std::string, std::string>> labels;  // by language
  // Kept as single entries so that a case can change one by its position. A kitchen's list starts
  // at a multiple of 25, so asian[0] is dish 25, asian[7] is dish 32 and french[4] is dish 54.
  std::map<std::string, std::vector<std::string>> dishes;            // dish entries by kitchen

  // Fills the set from the general to the particular: placeholders for the required names come
  // first, and the later assignments to the same paths replace them. The levels, screens and
  // scripts that need real content must therefore be set after AddRequiredFiles.
  DataSet() {
    // The number formats double their percent signs because a text is resolved before it is used
    // as a format; a lone one, as in "50% off", makes a text fail to resolve. The thousands format
    // must hold two number conversions, and its broken case turns the second into a string
    // conversion.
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
        {"act_serve", "Serve"},
        {"dangerzone_results_fail", "Closed"},
        {"dangerzone_results_powerupfail", "No power-up"},
        {"dangerzone_loss_01", "Out of time"},
        {"dangerzone_loss_02", "Out of lives"},
        {"powerup_01_description", "Time stands still"},
        {"powerup_02_description", "A bonus"},
        {"powerup_03_description", "Done at once"},
        {"kitchenprep_stars", "stars"},
        {"restore_damaged", "The file was damaged."},
        {"restore_from_backup", "From the copy: %1%."},
        {"restore_in_part", "Partly: %1%."},
        {"restore_kept", "Kept as %1% in %2%."},
        {"restore_lost", "Gone: %1%."},
        {"restore_nothing", "None came back."},
        {"restore_settings", "settings"},
        {"restore_settings_lost", "The settings are lost."},
        {"restore_unnamed", "Cook %1%"},
        {"savefailed_text", "Could not save in %1%."},
        {"localizer_number_tens_format", "%%d"},
        {"localizer_number_thousands_format", "%%d,%%03d"},
        {"localizer_number_millions_format", "%%d,%%03d,%%03d"},
        {"localizer_number_billions_format", "%%d,%%03d,%%03d,%%03d"},
        {"kp_tut", "Buy it"},
        {"tut_0", "Look"},
        {"tut_1", "Click"},
        {"tut_2", "Done"}};
    // Each language gets its own copy of the rows, so a case can erase or change a label in one
    // language and leave the other four whole.
    for (const char* language : kLanguages) labels[language] = rows;
    // Each of the 21 achievements needs a name and a description, which adds 42 labels to every
    // language.
    for (const char* root : {"51",           "510",           "520",          "550",        "5200",
                             "1perfect",     "5perfect",      "10perfect",    "50perfect",  "1recipe",
                             "5recipe",      "20recipe",      "allrecipe",    "noapp",      "passed_italian",
                             "passed_asian", "passed_french", "cboh_italian", "cboh_asian", "cboh_french",
                             "5all"}) {
      for (auto& table : labels) {
        table.second[std::string("achievement_") + root + "_name"] = "Medal";
        table.second[std::string("achievement_") + root + "_description"] = "Earned so.";
      }
    }
    // Must run before the assignments below, or its placeholders would overwrite them.
    AddRequiredFiles();
    // These take the place of the comment-only scripts that stand in for required Lua files.
    for (const auto& [name, script] : Screens()) files[name] = script;
    // The danger zone's script lists match3/piece_0.png to match3/piece_5.png, and six kinds are
    // the fewest the checker accepts.
    for (int kind = 0; kind < 6; ++kind)
      files["match3/piece_" + std::to_string(kind) + ".png"] = Picture(8, 8);
    // Replaces the placeholder levels, which neither preset a dish nor ask for one.
    AddLevels();
    // The archive test also takes this entry from the map, to write it as a loose file beside the
    // archive.
    files["settings.xml"] = "<settings><encryptionkey>x</encryptionkey></settings>";
    // Named by scripts/menu.lua below, so erasing, enlarging or damaging this picture shows how
    // each fault is reported. Its longer side stays well under the limit of 1024.
    files["ui/button.png"] = Picture(240, 60);
    files["anims/knife.xml"] = Anim("knife", 16);  // its sheet is found in the animation's folder
    files["anims/knife.png"] = Picture(16, 16);
    files["anims/spark.lua"] = "SetTexture('knife.png')\n";  // a picture named from the script's folder
    // No dish or level uses this recipe, so the cases that break it leave the dish lists and
    // levels as they were. One of the two operands has to be a std::string, since two character
    // arrays cannot be added.
    files["recipes/dish.xml"] = Recipe(kClick + std::string(kComplex));
    // A fragment with two elements side by side and no root around them, since its content is
    // included in a final dish. Its name is the label act_serve, which the tables above define.
    files["recipes/serve.xml"] = "<name>act_serve</name><boost>4</boost>";
    // Holds one picture, one label and one text starting with '#'. No table has a label for that
    // last text, and the set still passes, so such texts are not looked up as labels.
    files["scripts/menu.lua"] =
        "Button{ graphics = {'ui/button.png'} }\nText{ label = \"mainmenu_play\" }\nText{ label = '#literal' "
        "}\n";
    // The order decides which ids a kitchen gets: Italian 0 to 24, Asian 25 to 49, French 50 to
    // 74. Dish 3, which the tutorials buy, has to stay Italian.
    const char* const kitchens[] = {"italian", "asian", "french"};
    // For id 54, 54 / 25 is 2, so the dish joins the French list as its fifth entry.
    for (int id = 0; id < 75; ++id) {
      dishes[kitchens[id / 25]].push_back(Dish(id));
      // The dish entry names the picture without an ending, and the checker looks for both a _good
      // and a _bad version of it.
      files["dishes/d" + std::to_string(id) + "_good.png"] = Picture(8, 8);
      files["dishes/d" + std::to_string(id) + "_bad.png"] = Picture(8, 8);
      files[RecipeFile(id)] = DishRecipe(id);
      // The labels go into every language, because a dish without its name in a single language is
      // already reported.
      for (auto& table : labels) {
        table.second[Label("recipe_name_", id)] = "Dish";
        table.second[Label("recipe_description_", id)] = "A dish.";
      }
    }
  }

  // Levels 1 to 3 cook dish 0; from level 4 on the player chooses an entree.
  void AddLevels() {
    // Levels 1 to 3 have no kitchen preparation, so they need a preset and may not leave a dish to
    // choose. From level 4 on one entree is asked for, with a goal of 4 that stays below the limit
    // of 6 for one recipe.
    for (int number = 1; number <= 45; ++number) {
      files[LevelFile(number)] = number > 3 ? LevelOf("<num>1</num>", "", 4)
                                            : LevelOf("<dish bar=\"0\" file=\"" + RecipeFile(0) + "\"/>");
    }
    // Tutorial 1 opens on activity 1. Tutorial 2 follows it and opens on activity 2, which
    // requires activity 1 and so is still to be played; the other way round is reported.
    files[LevelFile(1)] =
        LevelOf("<dish bar=\"0\" file=\"" + RecipeFile(0) + "\"/>", Tutorial(1, -1, 1) + Tutorial(2, 1, 2));
    // Buying has to come before choosing. The book shows entrees here, and dish 3 is one, so both
    // buttons can be reached.
    files["xml/kitchenprep_tutorial.xml"] = KPTutorial({"dish_buybutton_3", "dish_button_3"});
    // Dish 3 can be chosen at once because the first tutorial has bought it. This one is checked
    // against level 8, which asks for an entree and nothing else, so a step on the desserts button
    // would be reported as switched off.
    files["xml/kitchenprep_tutorial2.xml"] =
        KPTutorial({"kitchenprep_entrees", "dish_button_3", "kitchenprep_continue_button"});
    // The checker wants the call to ResetCursorAndPowerups in this script, which a placeholder
    // lacks. The test around the call lets the script run where the function is not defined.
    files["scripts/pause.lua"] = "if ResetCursorAndPowerups then ResetCursorAndPowerups() end\n";
  }

  // The smallest file of its kind for every name the program reads.
  void AddRequiredFiles() {
    // The tool runs once for the whole process and its list is kept, as the case test builds a new
    // DataSet for every case. Asking the tool itself keeps the set complete when the program
    // starts to read another file of a known kind.
    static const std::string list = [] {
      std::string out;
      RunTool("datacheck", "--required", &out);
      return out;
    }();
    // Encoded once and shared by all required sounds, since the checker needs a valid Ogg Vorbis
    // sound and not a particular one.
    static const std::string sound = EncodeOggVorbis(SineTone(441, 1, 44100, 440.0), 1, 44100);
    std::istringstream lines(list);
    std::string kind, name;
    // Reads pairs of words, a kind and a name, so a name with a space in it would put all
    // following pairs out of step.
    while (lines >> kind >> name) {
      // Pictures and animations are listed without an ending, while the other names already carry
      // theirs.
      if (kind == "picture") {
        files[name + ".png"] = Picture(8, 8);
      } else if (kind == "animation") {
        // The sheet is named by the last part of the path, as it is found in the animation's own
        // folder: backgrounds/anim/fire gives the sheet "fire". For a name without a slash, rfind
        // returns npos, and adding 1 wraps to 0, which keeps the whole name.
        files[name + ".xml"] = Anim(name.substr(name.rfind('/') + 1), 16);
        // A chef stands clear of its frame's edges.
        files[name + ".png"] = name.rfind("characters/", 0) == 0 ? FramedPicture(16, 16) : Picture(16, 16);
      } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".ogg") == 0) {
        // The test for more than four characters comes first because size() - 4 is unsigned and
        // would wrap around for a shorter name.
        files[name] = sound;
      } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0) {
        // A Lua comment compiles and names no picture or label, so it adds nothing to be checked.
        files[name] = "-- a script\n";
      } else if (name.rfind("levels/dangerzone/", 0) == 0) {
        // Slot 0,3 lies on the board, which makes this a danger zone that can be played.
        files[name] = DangerZone("<slot x=\"0\" y=\"3\"/>");
      } else if (name.rfind("levels/level", 0) == 0) {
        // Levels 1 to 45 are overwritten later by AddLevels.
        files[name] = Level("");
      } else if (name.size() > 4 && name.compare(name.size() - 4, 4, ".lua") == 0) {
        files[name] = "-- a script\n";
      } else if (name.rfind("strings", 0) != 0) {
        // String tables are left out here because WriteTo makes them from the labels. Other names
        // get a single empty element, since an XML file without any element is reported.
        files[name] = "<data/>";
      }
    }
  }

  // The extra text follows the defaults, so a second powerup element overrides the first: with 3
  // given, the checker complains about power-up 3 and not about 1. Being static, this and the
  // builders below can be called by a case without a second DataSet.
  static std::string DangerZone(const std::string& extra) {
    return "<dangerzone><minutes>2</minutes><powerup>1</powerup><goal>3000</goal>" + extra + "</dangerzone>";
  }

  // The picture it names is the cursor, which the set must contain anyway. The level presets no
  // dish, so a case adds the course elements it wants to test.
  static std::string Level(const std::string& extra) {
    return "<level><goal>9</goal><kp_texture>cursor/cursor</kp_texture>" + extra + "</level>";
  }

  // One solid colour up to the edges. That suits most pictures but not a chef, who would count as
  // cut off by the frame.
  static std::string Picture(int width, int height) {
    return EncodeRgbaPng(width, height, [](int x, int y) { return 0xF28C28FFu; });
  }
  // Opaque within a transparent border of one pixel.
  static std::string FramedPicture(int width, int height) {
    // Of 16x16 pixels the inner 14x14 are opaque. An alpha of zero on the border tells the checker
    // that the figure does not touch the edge.
    return EncodeRgbaPng(width, height, [=](int x, int y) {
      return x == 0 || y == 0 || x == width - 1 || y == height - 1 ? 0u : 0xF28C28FFu;
    });
  }

  // Leaves the set unchanged, so a test can still read from it afterwards. It writes what the maps
  // hold at that moment, and therefore all changes have to be made before the call.
  void WriteTo(const TempDir& dir) const {
    for (const auto& [name, bytes] : files) dir.Write(name, bytes);
    // Joins the entries in their stored order, which decides which of two dishes with the same id
    // or recipe file is called the second one.
    for (const auto& [kitchen, entries] : dishes) {
      std::string list = "<recipes>";
      for (const std::string& entry : entries) list += entry;
      dir.Write("xml/" + kitchen + ".xml", list + "</recipes>");
    }
    // A language a case has erased gets no file at all, which is how the missing Italian table
    // comes about.
    for (const auto& [language, rows] : labels)
      dir.Write("strings/" + language + "/strings.xml", StringTable(rows));
    // at() throws if there is no English table, so a case may empty "en" but not erase it.
    dir.Write("strings.xml", StringTable(labels.at("en")));
  }
};

// Returns the tool's exit status: 0 for good data, 1 when problems were found, 2 when it could not
// be used as called. Standard error is thrown away, so the output holds just the report that the
// tests search.
int Check(const std::string& folder, std::string* output) {
  return RunTool("datacheck", folder + " 2>/dev/null", output);
}

// The ground for the case test below: while this fails, an exit status of 1 there says nothing
// about the rule a case breaks.
TEST(DataCheckTest, AGoodDataSetPasses) {
  TempDir dir;
  DataSet().WriteTo(dir);
  std::string output;
  EXPECT_EQ(Check(dir.path(), &output), 0) << output;
  EXPECT_NE(output.find("no problems"), std::string::npos);
}

// Packs the complete set with hmpack and gives the checker a folder that holds the archive and the
// settings, but none of the packed files as loose ones.
TEST(DataCheckTest, ReadsThroughArchivesLikeTheGame) {
  TempDir staged, assets;
  DataSet data;
  data.WriteTo(staged);
  // Without the archive the check below would only report missing files, so the test stops here if
  // packing fails.
  ASSERT_EQ(RunTool("hmpack", assets.path() + "/data.hmp " + staged.path()), 0);
  // Written beside the archive as a loose file, although the archive was packed from a folder that
  // has it too.
  assets.Write("settings.xml", data.files.at("settings.xml"));
  std::string output;
  EXPECT_EQ(Check(assets.path(), &output), 0) << output;
}

// Table-driven: each entry damages a fresh, complete DataSet and names the message this must
// produce. A new rule of the checker needs one more entry and, if good data must now hold
// something more, an addition to DataSet.
TEST(DataCheckTest, EachBrokenRuleIsReported) {
  struct Case {
    // Shown by SCOPED_TRACE when the case fails.
    const char* what;
    // Changes the set in memory before it is written. A change to a text that is not there throws,
    // so an outdated search does not pass unnoticed.
    std::function<void(DataSet&)> breakIt;
    // A part of the output, not the whole of it: one fault may lead to several messages, and the
    // others are not compared.
    const char* expected;
  };
  // Two kinds of change appear below. Some replace or erase a whole file, dish or label; others
  // edit a few characters, and there the number passed to replace is the length of the text
  // searched for. Where a file is rewritten, the rest of it is kept valid so that the intended
  // rule is the one that speaks.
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
      {"picture a script names from its folder is missing",
       [](DataSet& d) { d.files["anims/effect.lua"] = "SetTexture('glow.png')\n"; },
       "anims/effect.lua: names glow.png, which is missing"},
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
      {"dish given twice", [](DataSet& d) { d.dishes["french"].push_back(Dish(7)); },
       "xml/french.xml: dish 7: is given twice (also in xml/italian.xml)"},
      {"dish id out of range", [](DataSet& d) { d.dishes["asian"].push_back(Dish(75)); },
       "xml/asian.xml: a dish has the id \"75\": ids run from 0 to 74"},
      {"dish missing", [](DataSet& d) { d.dishes["french"].pop_back(); },
       "the dish lists hold 74 dishes, not 75"},
      {"dish without its bad picture", [](DataSet& d) { d.files.erase("dishes/d40_bad.png"); },
       "xml/asian.xml: dish 40: has no picture dishes/d40_bad"},
      {"dish without its name in German", [](DataSet& d) { d.labels["de"].erase("recipe_name_12"); },
       "xml/italian.xml: dish 12: has no label recipe_name_12 in de"},
      {"free dish", [](DataSet& d) { d.dishes["italian"][5] = Dish(5, "<starcost>0</starcost>"); },
       "xml/italian.xml: dish 5: costs no stars"},
      {"the tutorial's dish moved",
       [](DataSet& d) { d.dishes["italian"][3] = Dish(3, "<starcost>12</starcost>"); },
       "dish 3: must be Italian, cost 10 and be listed by level 4"},
      {"two dishes share a recipe",
       [](DataSet& d) {
         // Both dishes point to a file that exists, so the sharing can be seen apart from a
         // missing file. The message falls on dish 2, the later of the pair.
         d.dishes["italian"][1] = Dish(1, "<xmlfile>ui/button.png</xmlfile>");
         d.dishes["italian"][2] = Dish(2, "<xmlfile>ui/button.png</xmlfile>");
       },
       "xml/italian.xml: dish 2: shares its recipe file ui/button.png"},
      {"dish without its recipe file", [](DataSet& d) { d.files.erase(RecipeFile(30)); },
       "xml/asian.xml: dish 30: has no recipe file recipes/d30.xml"},
      {"dish naming no recipe file",
       [](DataSet& d) { d.dishes["french"][4] = Dish(54, "<xmlfile></xmlfile>"); },
       "xml/french.xml: dish 54: names no recipe file"},
      {"dish with an unknown course",
       [](DataSet& d) { d.dishes["asian"][0] = Dish(25, "<course>soup</course>"); },
       "xml/asian.xml: dish 25: has the course \"soup\""},
      {"animation without its sheet", [](DataSet& d) { d.files.erase("anims/knife.png"); },
       "anims/knife.xml: names the sheet \"knife\", which is missing"},
      {"animation the program reads is missing",
       [](DataSet& d) { d.files.erase("backgrounds/anim/fire.xml"); },
       "backgrounds/anim/fire: is missing (the program reads it)"},
      {"animation the program reads is something else",
       [](DataSet& d) { d.files["backgrounds/anim/fish.xml"] = "<fish/>"; },
       "backgrounds/anim/fish.xml: is no animation"},
      {"frame off its sheet", [](DataSet& d) { d.files["anims/knife.xml"] = Anim("knife", 20); },
       "anims/knife.xml: frame 1 does not lie on its 16x16 sheet"},
      {"chef cut off by its frame",
       [](DataSet& d) { d.files["characters/french/fr_sad_02.png"] = DataSet::Picture(16, 16); },
       "characters/french/fr_sad_02.xml: frame 1 cuts the chef off at its edge"},
      {"danger zone without a goal",
       [](DataSet& d) {
         // Written out in full, because DangerZone would supply the goal that has to be absent.
         d.files["levels/dangerzone/level05.xml"] = "<dangerzone><minutes>2</minutes></dangerzone>";
       },
       "levels/dangerzone/level05.xml: is not a danger zone that can be played: gives no time or no goal"},
      {"danger zone with an unknown power-up",
       [](DataSet& d) {
         d.files["levels/dangerzone/level02.xml"] = DataSet::DangerZone("<powerup>3</powerup>");
       },
       "levels/dangerzone/level02.xml: is not a danger zone that can be played: gives power-up 3, not one of "
       "the three"},
      {"danger slot off the board",
       [](DataSet& d) {
         // The slot is added to a danger zone that is valid without it. An x of 8 is already off
         // the board, while the y of 2 is not the problem.
         d.files["levels/dangerzone/level14.xml"] = DataSet::DangerZone("<slot x=\"8\" y=\"2\"/>");
       },
       "levels/dangerzone/level14.xml: is not a danger zone that can be played: has a danger slot off the "
       "board, at 8,2"},
      {"danger slot named twice",
       [](DataSet& d) {
         // Slot 0,3 is valid on its own, as the default danger zones use it; only the repetition
         // is wrong.
         d.files["levels/dangerzone/level01.xml"] =
             DataSet::DangerZone("<slot x=\"0\" y=\"3\"/><slot x=\"0\" y=\"3\"/>");
       },
       "levels/dangerzone/level01.xml: names danger slot 0,3 twice"},
      {"danger zone missing", [](DataSet& d) { d.files.erase("levels/dangerzone/level09.xml"); },
       "levels/dangerzone/level09.xml: is missing (the program reads it)"},
      {"level without a goal",
       [](DataSet& d) { d.files["levels/level07.xml"] = "<level><goal>0</goal></level>"; },
       "levels/level07.xml: needs a goal above 0"},
      {"level with a missing kitchen-preparation picture",
       [](DataSet& d) {
         // The goal is kept above 0 so that the picture is the one thing at fault.
         d.files["levels/level02.xml"] = "<level><goal>3</goal><kp_texture>kp/none</kp_texture></level>";
       },
       "levels/level02.xml: names the picture kp/none, which is missing"},
      {"level dish on a fourth bar",
       [](DataSet& d) {
         // Bars are counted from 0, so the fourth one has the number 3.
         d.files["levels/level03.xml"] =
             DataSet::Level("<desserts><num>4</num><dish bar=\"3\" file=\"recipes/dish.xml\"/></desserts>");
       },
       "levels/level03.xml: puts a dish on bar 3: the bars are 0 to 2"},
      {"level asking for four dishes of a course",
       [](DataSet& d) { d.files["levels/level04.xml"] = DataSet::Level("<entrees><num>4</num></entrees>"); },
       "levels/level04.xml: asks for 4 entrees: a course has three bars"},
      {"end-of-level screen missing", [](DataSet& d) { d.files.erase("scripts/endlevel.lua"); },
       "scripts/endlevel.lua: is missing (the program reads it)"},
      {"level missing", [](DataSet& d) { d.files.erase("levels/level45.xml"); },
       "levels/level45.xml: is missing (the program reads it)"},
      {"recipe without its final dish",
       [](DataSet& d) {
         // Avoids Recipe, which would add the final dish this case has to leave out.
         d.files["recipes/dish.xml"] = "<recipe><action type=\"click\"><id>1</id></action></recipe>";
       },
       "recipes/dish.xml: it has 0 final dishes instead of one"},
      {"recipe without activities",
       [](DataSet& d) { d.files["recipes/dish.xml"] = "<recipe><action/></recipe>"; },
       "recipes/dish.xml: it has no activity"},
      {"requirements in a circle",
       [](DataSet& d) {
         // Activity 1 now requires 2, while kComplex has activity 2 requiring 1, so neither can
         // ever begin.
         d.files["recipes/dish.xml"] =
             Recipe("<action type=\"click\"><id>1</id><requires>2</requires><needed>1</needed></action>" +
                    std::string(kComplex));
       },
       "recipes/dish.xml: the requirements of activity 1 never resolve"},
      {"activity that needs nothing",
       [](DataSet& d) { d.files["recipes/dish.xml"] = Recipe("<action type=\"timed\"><id>1</id></action>"); },
       "recipes/dish.xml: activity 1 needs nothing"},
      {"gesture without a drag or circle",
       [](DataSet& d) {
         // "north" names a single direction. The accepted drags name two, as eastwest and
         // southnorth do, and circles have names such as circleleft.
         d.files["recipes/dish.xml"] =
             Recipe("<action type=\"gesture\"><id>1</id><gesture>north</gesture><needed>9</needed></action>");
       },
       "recipes/dish.xml: activity 1 names no drag or circle"},
      {"complex step with an empty window",
       [](DataSet& d) {
         // A reference, so that the replacement changes the stored file and not a copy.
         std::string& recipe = d.files["recipes/dish.xml"];
         // The step's window now runs from 10 to 10. The 13 is the length of "<progressb>30".
         recipe.replace(recipe.find("<progressb>30"), 13, "<progressb>10");
       },
       "recipes/dish.xml: a step of activity 2 has an empty window"},
      {"recipe step without its label",
       [](DataSet& d) {
         // Erased from all languages, so the message appears for each table; the French one is
         // picked as the sample. The label is reached through the extern file and not named in the
         // recipe itself.
         for (auto& table : d.labels) table.second.erase("act_serve");
       },
       "strings/fr/strings.xml: has no label act_serve"},
      {"recipe not named after its dish",
       [](DataSet& d) {
         std::string& recipe = d.files["recipes/dish.xml"];
         // The 14 characters of recipe_name_01 become a name without the required beginning and
         // number.
         recipe.replace(recipe.find("recipe_name_01"), 14, "pizza");
       },
       "recipes/dish.xml: is named \"pizza\", not recipe_name_ and its dish's number"},
      {"timed activity aiming beyond its time",
       [](DataSet& d) {
         // The activity lasts 3000 and the target of 3500 would come after its end.
         d.files["recipes/dish.xml"] =
             Recipe("<action type=\"timed\"><id>1</id><needed>3000</needed><target>3500</target></action>");
       },
       "recipes/dish.xml: activity 1 aims at a target outside its time"},
      {"timed activity that cheers when left to run out",
       [](DataSet& d) {
         // The target lies just past the middle: the end at 2999 is 1499 away from 1500, a little
         // less than half of the whole time. Being left alone therefore still earns a score over
         // 50, which is what the rule forbids.
         d.files["recipes/dish.xml"] =
             Recipe("<action type=\"timed\"><id>1</id><needed>2999</needed><target>1500</target></action>");
       },
       "recipes/dish.xml: activity 1 left to run out scores over 50 and the chef cheers"},
      {"drag limited below what it needs",
       [](DataSet& d) {
         // The drag needs 90 but is counted up to 60, so the activity could never be completed.
         d.files["recipes/dish.xml"] = Recipe(
             "<action type=\"gesture\"><id>1</id><gesture>southnorth</gesture><needed>90</needed>"
             "<maxgesture>60</maxgesture></action>");
       },
       "recipes/dish.xml: activity 1 counts its drag only up to \"maxgesture\""},
      {"circle that counts no turn",
       [](DataSet& d) {
         d.files["recipes/dish.xml"] = Recipe(
             "<action type=\"gesture\"><id>1</id><gesture>circleleft</gesture><needed>18</needed></action>");
       },
       "recipes/dish.xml: activity 1 counts no turn"},
      {"complex drag step limited below what it needs",
       [](DataSet& d) {
         std::string& recipe = d.files["recipes/dish.xml"];
         // The step still needs 50, and 20 is all that would be counted. The 14 is the length of
         // "<maxgesture>50".
         recipe.replace(recipe.find("<maxgesture>50"), 14, "<maxgesture>20");
       },
       "recipes/dish.xml: a step of activity 2 counts its drag only up to \"maxgesture\""},
      {"complex step past the end",
       [](DataSet& d) {
         std::string& recipe = d.files["recipes/dish.xml"];
         // The window now runs from 10 to 130, past the 100% at which the activity ends. The new
         // text is one character longer than the old, which replace allows.
         recipe.replace(recipe.find("<progressb>30"), 13, "<progressb>130");
       },
       "recipes/dish.xml: a step of activity 2 lies outside 0 to 100%"},
      {"rule that follows steps on a plain activity",
       [](DataSet& d) {
         // A click has no steps that a withsimple rule could follow.
         d.files["recipes/dish.xml"] = Recipe(
             "<action type=\"click\"><id>1</id><needed>3</needed><anim type=\"withsimple\"/></action>");
       },
       "recipes/dish.xml: activity 1 has a withsimple rule, which follows the steps of a complex activity"},
      {"rule that follows a drag on a click",
       [](DataSet& d) {
         // A click has no drag that a moveanim rule could follow.
         d.files["recipes/dish.xml"] =
             Recipe("<action type=\"click\"><id>1</id><needed>3</needed><anim type=\"moveanim\"/></action>");
       },
       "recipes/dish.xml: activity 1 has a moveanim rule, which follows a gesture activity's drag"},
      {"extern file that includes itself",
       [](DataSet& d) { d.files["recipes/serve.xml"] += "<extern>recipes/serve.xml</extern>"; },
       "recipes/dish.xml: extern file \"recipes/serve.xml\" includes itself"},
      {"extern file missing", [](DataSet& d) { d.files.erase("recipes/serve.xml"); },
       "recipes/dish.xml: extern file \"recipes/serve.xml\" is missing"},
      {"recipe with only its final dish", [](DataSet& d) { d.files["recipes/dish.xml"] = Recipe(""); },
       "recipes/dish.xml: has nothing to play before its final dish"},
      {"recipe whose timing never counts",
       [](DataSet& d) {
         // The drag is valid in itself, needing 60 and counting up to 60. What is missing is a
         // timed or complex activity, because neither clicks nor plain drags are scored by their
         // timing.
         d.files["recipes/dish.xml"] =
             Recipe(kClick + std::string("<action type=\"gesture\"><id>2</id><gesture>eastwest</gesture>"
                                         "<needed>60</needed><maxgesture>60</maxgesture></action>"));
       },
       "recipes/dish.xml: has no step whose timing counts: its stars need a timed or complex activity"},
      {"complex step that needs nothing",
       [](DataSet& d) {
         // The activity has its own needed value of 4000, but the step inside it has none. The two
         // are checked separately, and the message speaks of the step.
         d.files["recipes/dish.xml"] = Recipe(
             "<action type=\"complex\"><id>1</id><needed>4000</needed><simple><type>click</type>"
             "<progressa>10</progressa><progressb>30</progressb></simple></action>");
       },
       "recipes/dish.xml: a step of activity 1 needs nothing"},
      {"rule naming no rule",
       [](DataSet& d) {
         // The rule refers to "pan", and no rule before it in the recipe has that name.
         d.files["recipes/dish.xml"] = Recipe(
             "<action type=\"click\"><id>1</id><needed>3</needed><anim type=\"static\"><on>pan</on></anim>"
             "</action>");
       },
       "recipes/dish.xml: no rule named \"pan\" so far"},
      {"recipe named after another dish", [](DataSet& d) { d.files[RecipeFile(5)] = DishRecipe(6); },
       "recipes/d05.xml: is the recipe of dish 5: its name must be recipe_name_05, not \"recipe_name_06\""},
      {"early level asks for a dish to choose",
       [](DataSet& d) {
         // Two entrees asked for and one preset leave one to choose, which levels 1 to 3 give the
         // player no screen for.
         d.files[LevelFile(2)] = LevelOf("<num>2</num><dish bar=\"0\" file=\"recipes/d00.xml\"/>");
       },
       "levels/level02.xml: asks for 2 entrees but presets 1: levels 1 to 3 have no kitchen preparation"},
      {"early level without a preset", [](DataSet& d) { d.files[LevelFile(1)] = LevelOf(""); },
       "levels/level01.xml: presets no dish: levels 1 to 3 cook their preset dishes only"},
      {"dish preset twice in a level",
       [](DataSet& d) {
         // The two presets are in different courses and on different bars, so the repeated recipe
         // is the only conflict between them.
         d.files[LevelFile(2)] =
             LevelOf("<dish bar=\"0\" file=\"recipes/d00.xml\"/>",
                     "<appetizers><dish bar=\"1\" file=\"recipes/d00.xml\"/></appetizers>");
       },
       "levels/level02.xml: presets recipe_name_00 twice"},
      {"level asks for no dish", [](DataSet& d) { d.files[LevelFile(10)] = LevelOf(""); },
       "levels/level10.xml: asks for no dish: the kitchen preparation needs one chosen"},
      {"appetizer preset after level 3",
       [](DataSet& d) {
         // The entree asked for keeps the level playable, so that the preset appetizer alone is at
         // fault.
         d.files[LevelFile(5)] =
             LevelOf("<num>1</num>", "<appetizers><dish bar=\"1\" file=\"recipes/d01.xml\"/></appetizers>");
       },
       "levels/level05.xml: presets appetizers: after level 3 only entrees may be preset"},
      {"goal past six stars a recipe",
       [](DataSet& d) { d.files[LevelFile(20)] = LevelOf("<num>1</num>", "", 7); },
       "levels/level20.xml: has the goal 7: it must not pass 6 stars for each of its 1 recipes"},
      {"more desserts asked for than listed",
       [](DataSet& d) {
         // Every dish of the set is an entree, so the recipe books have no dessert to offer and 0
         // are left to choose from.
         d.files[LevelFile(6)] = LevelOf("<num>1</num>", "<desserts><num>1</num></desserts>");
       },
       "levels/level06.xml: has the player choose 1 desserts but its kitchen lists 0 more by then"},
      {"dish of a course no level asks for",
       [](DataSet& d) { d.dishes["asian"][7] = Dish(32, "<course>dessert</course>"); },
       "xml/asian.xml: dish 32: no level of its kitchen presets it or has the player choose desserts once "
       "the "
       "recipe book lists it"},
      {"dishes a fair player cannot afford",
       [](DataSet& d) { d.files[LevelFile(5)] = LevelOf("<num>3</num>"); },
       "levels/level05.xml: asks for dishes that cost 15 stars by now, but a player who just reaches every "
       "goal "
       "has earned 13"},
      {"tutorial on a recipe file",
       [](DataSet& d) {
         std::string& level = d.files[LevelFile(1)];
         // The angle brackets around the name make the 16 characters match the whole content of
         // onrecipe. The tutorial then names the recipe's file where the recipe's name is needed.
         level.replace(level.find(">recipe_name_00<"), 16, ">recipes/d00.xml<");
       },
       "levels/level01.xml: tutorial 1 opens on \"recipes/d00.xml\", which names no recipe of the level"},
      {"tutorial on an activity the recipe lacks",
       [](DataSet& d) {
         // The recipe of dish 0 has the activities 1 and 2 and the final dish 9, but no 5.
         d.files[LevelFile(2)] = LevelOf("<dish bar=\"0\" file=\"recipes/d00.xml\"/>", Tutorial(1, -1, 5));
       },
       "levels/level02.xml: tutorial 1 opens on activity 5, which recipe_name_00 does not have to play"},
      {"comment with three steps",
       [](DataSet& d) {
         // Three steps are fine for an ordinary tutorial; the added iscomment element is what
         // limits this one to a single step.
         d.files[LevelFile(2)] = LevelOf("<dish bar=\"0\" file=\"recipes/d00.xml\"/>",
                                         Tutorial(1, -1, 1, 3, "<iscomment>1</iscomment>"));
       },
       "levels/level02.xml: tutorial 1 is a comment with 3 steps: a comment carries one"},
      {"tutorial following one the level lacks",
       [](DataSet& d) {
         // The level has tutorial 2 and nothing else, so the 7 it follows is never found.
         d.files[LevelFile(2)] = LevelOf("<dish bar=\"0\" file=\"recipes/d00.xml\"/>", Tutorial(2, 7, 2));
       },
       "levels/level02.xml: tutorial 2 follows tutorial 7, which the level does not have"},
      {"chained tutorial on an activity done already",
       [](DataSet& d) {
         // Turns the good order of level 1 around: the first tutorial opens on activity 2, which
         // requires 1, so activity 1 is already done when the second one is due.
         d.files[LevelFile(2)] =
             LevelOf("<dish bar=\"0\" file=\"recipes/d00.xml\"/>", Tutorial(1, -1, 2) + Tutorial(2, 1, 1));
       },
       "levels/level02.xml: tutorial 2 follows tutorial 1 but is no comment: it must open on an activity of "
       "the same recipe that comes after"},
      {"tutorials on two bars at once",
       [](DataSet& d) {
         // Both tutorials are given -1, so neither waits for the other.
         std::string second = Tutorial(2, -1, 1);
         // Tutorial always writes dish 0's recipe, so the second one is moved to dish 1 here. The
         // level below presets that dish on bar 1, which keeps the name itself valid.
         second.replace(second.find("recipe_name_00"), 14, "recipe_name_01");
         d.files[LevelFile(3)] =
             LevelOf("<dish bar=\"0\" file=\"recipes/d00.xml\"/><dish bar=\"1\" file=\"recipes/d01.xml\"/>",
                     Tutorial(1, -1, 1) + second);
       },
       "levels/level03.xml: tutorial 2 and tutorial 1 open on two recipes of one course"},
      {"kitchen-preparation button that is not there",
       [](DataSet& d) { d.files["xml/kitchenprep_tutorial.xml"] = KPTutorial({"kitchenprep_buy"}); },
       "xml/kitchenprep_tutorial.xml: step 1 waits for kitchenprep_buy, which the kitchen preparation does "
       "not "
       "have"},
      {"dish chosen before it is bought",
       [](DataSet& d) {
         // The same two buttons as in the good tutorial, in reverse order.
         d.files["xml/kitchenprep_tutorial.xml"] = KPTutorial({"dish_button_3", "dish_buybutton_3"});
       },
       "xml/kitchenprep_tutorial.xml: step 1 waits for dish_button_3, a dish not bought by then"},
      {"dish bought in a course not shown",
       [](DataSet& d) {
         // The dish keeps its place and id and changes just its course, so the book, open at the
         // entrees, does not show its button.
         d.dishes["italian"][10] = Dish(10, "<course>appetizer</course>");
         d.files["xml/kitchenprep_tutorial.xml"] = KPTutorial({"dish_buybutton_10"});
       },
       "step 1 waits for dish_buybutton_10, a dish of a course the recipe book does not show then"},
      {"course the level does not offer",
       [](DataSet& d) { d.files["xml/kitchenprep_tutorial2.xml"] = KPTutorial({"kitchenprep_desserts"}); },
       "xml/kitchenprep_tutorial2.xml: step 1 waits for kitchenprep_desserts, which is off at level 8"},
      {"level screen whose loop makes two bars",
       [](DataSet& d) {
         std::string& screen = d.files["scripts/tolvash.lua"];
         // The loop now makes bars 0 and 1. Finding this takes running the script, as the name
         // tolvash_bar_2 is not written out in it.
         screen.replace(screen.find("for i = 0, 2"), 12, "for i = 0, 1");
       },
       "scripts/tolvash.lua: has no window \"tolvash_bar_2\" under its RTolvash: the game looks for it "
       "there"},
      {"window the game looks up of another class",
       [](DataSet& d) {
         std::string& screen = d.files["scripts/endlevel.lua"];
         // The search text includes the window's name to hit the right window, but only the 7
         // characters of RScorer are replaced. The message says TText because that is the class
         // the Lua name Text creates.
         screen.replace(screen.find("RScorer { name = 'endlevel_scorer'"), 7, "Text");
       },
       "scripts/endlevel.lua: has the window \"endlevel_scorer\" as a TText: the game needs a RScorer"},
      {"screen named otherwise than the game closes it",
       [](DataSet& d) {
         std::string& screen = d.files["scripts/dangerzone.lua"];
         // The closing quote and the comma keep the search away from longer names such as
         // 'dangerzone_location', so it hits the name given to MakeDialog.
         screen.replace(screen.find("'dangerzone',"), 13, "'danger',");
       },
       "scripts/dangerzone.lua: names its screen \"danger\", but the game closes it as \"dangerzone\""},
      {"danger zone with five kinds of piece",
       [](DataSet& d) {
         std::string& screen = d.files["scripts/dangerzone.lua"];
         // Counting from 0 to 4 gives five pieces, one fewer than needed.
         screen.replace(screen.find("for kind = 0, 5"), 15, "for kind = 0, 4");
       },
       "scripts/dangerzone.lua: gives the danger zone's \"pieces\" list 5 kinds: it needs at least 6"},
      {"danger-zone piece without its picture", [](DataSet& d) { d.files.erase("match3/piece_3.png"); },
       "scripts/dangerzone.lua: gives the danger zone's piece kind 3 the picture \"match3/piece_3.png\", "
       "which is "
       "missing"},
      {"recipe book not a grandchild of the kitchen preparation",
       [](DataSet& d) {
         std::string& screen = d.files["scripts/kitchenprep.lua"];
         const std::string tab = "RRecipeTab { name = 'kitchenprep_recipetab' }";
         // The extra Window puts one more level between the tab and RKitchenPrep. The tab still
         // exists under its old name, so the check has to look at the depth.
         screen.replace(screen.find(tab), tab.size(), "Window { " + tab + " }");
       },
       "scripts/kitchenprep.lua: has the window \"kitchenprep_recipetab\" not as a grandchild of its "
       "RKitchenPrep"},
      {"recipe book on a page that cannot switch its course buttons",
       [](DataSet& d) {
         std::string& screen = d.files["scripts/kitchenprep.lua"];
         // Changes the class of the page and keeps its name, so everything is still found by name
         // and at the right depth.
         screen.replace(screen.find("RWindow { name = 'kitchenprep_book'"), 7, "Window");
       },
       "scripts/kitchenprep.lua: puts the recipe book on a TWindow: it needs an RWindow, through which it "
       "shows which course is open"},
      {"danger-zone result that does not find the game",
       [](DataSet& d) {
         std::string& screen = d.files["scripts/dangerzone.lua"];
         // The game window is renamed in dangerzone.lua, but the message is about
         // dangerzoneendlevel.lua, whose result looks for the old name. The two scripts have to be
         // kept in step.
         screen.replace(screen.find("'dangerzone_game'"), 17, "'dangerzone_board'");
       },
       "scripts/dangerzoneendlevel.lua: builds a result that does not find the game \"dangerzone_game\""},
      {"achievement pop-up without its bounce window",
       [](DataSet& d) {
         // The button itself is kept, so only the window around it is missing.
         d.files["scripts/achievement.lua"] =
             "MakeDialog { RAchievementButton { name = 'achievement_button' } }\n";
       },
       "scripts/achievement.lua: makes no RBounceWindow window"},
      {"screen script that stops with an error",
       [](DataSet& d) { d.files["scripts/tutorial.lua"] = "MakeDialog { Nonsense { } }\n"; },
       "scripts/tutorial.lua: stops with an error while it builds its screen"},
      {"pause screen keeps an armed power-up",
       [](DataSet& d) { d.files["scripts/pause.lua"] = "PauseGame(true)\n"; },
       "scripts/pause.lua: never calls ResetCursorAndPowerups()"},
  };
  // A fresh folder and a fresh DataSet for each case keep one case's damage out of the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    DataSet data;
    // Has to come before WriteTo, which writes the set as it stands.
    c.breakIt(data);
    data.WriteTo(dir);
    std::string output;
    // EXPECT and not ASSERT, so that the remaining cases still run after one has failed. The exact
    // status 1 tells a reported problem from a usage error, which gives 2.
    EXPECT_EQ(Check(dir.path(), &output), 1);
    EXPECT_NE(output.find(c.expected), std::string::npos) << output;
  }
}

// Calls the tool once without a folder and once with one that does not exist. Both must give 2, so
// that a script can tell a wrong call from data with problems, which gives 1.
TEST(DataCheckTest, UsageErrors) {
  EXPECT_EQ(RunTool("datacheck", "2>/dev/null"), 2);
  EXPECT_EQ(RunTool("datacheck", "/no/such/folder 2>/dev/null"), 2);
}

}  // namespace
