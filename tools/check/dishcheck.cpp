/*
 * Reads every kitchen's dish list as plain text fields and reports each rule a dish breaks. A list
 * is first turned into TDish maps, then Run walks the dishes, carrying the ids and recipe files
 * met so far from one list to the next, so that repeats between kitchens show as well. The string
 * tables are loaded beforehand because every dish is looked up in all of them. The number of
 * dishes can only be judged at the end, after the last list.
 */
#include "dishcheck.h"

#include <cstdlib>
#include <map>
#include <set>

#include "xml/stringtable.h"
#include "xml/xmlnode.h"

namespace {

const char* const kKitchens[] = {"italian", "asian", "french"};
const char* const kLanguages[] = {"en", "fr", "it", "de", "es"};

struct TDish {
  std::map<std::string, std::string> fields;  // child element name -> text

  // A missing element and an empty one both read as "", so callers need a single test for either.
  std::string Get(const char* name) const {
    const auto field = fields.find(name);
    return field == fields.end() ? std::string() : field->second;
  }
  // A missing field gives 0. That suits starcost, where 0 is wrong anyway, but id and starrating
  // allow 0, so Run tests those for emptiness first.
  int Number(const char* name) const { return std::atoi(Get(name).c_str()); }
};

std::vector<TDish> ReadDishes(const std::string& file) {
  std::vector<TDish> dishes;
  TXmlNode document;
  document.ParseFile(file.c_str());
  TXmlNode* recipes = document.GetChild("recipes");
  if (!recipes) return dishes;
  str name, fieldName;
  TXmlNode *dish = nullptr, *field = nullptr;
  // The position of the walk is kept in the node itself, so it is rewound before each loop.
  recipes->ResetChildren();
  while (recipes->GetNextChild(name, dish)) {
    if (name != "dish") continue;
    dishes.emplace_back();
    dish->ResetChildren();
    while (dish->GetNextChild(fieldName, field))
      dishes.back().fields[fieldName.c_str()] = field->GetContent().c_str();
  }
  return dishes;
}

// Pads to two digits: 7 gives "recipe_name_07" and 12 gives "recipe_name_12".
std::string Label(const char* stem, int id) {
  return stem + std::string(id < 10 ? "0" : "") + std::to_string(id);
}

}  // namespace

void TDishCheck::Run(TDataCheck& data) {
  std::vector<TStringTable> tables(std::size(kLanguages));
  for (size_t i = 0; i < tables.size(); ++i)
    tables[i].LoadStringTable((std::string("strings/") + kLanguages[i] + "/strings.xml").c_str());

  std::map<int, std::string> seen;  // id -> the list it was first found in
  std::set<std::string> recipes;
  bool anyList = false;
  for (const char* kitchen : kKitchens) {
    const std::string list = std::string("xml/") + kitchen + ".xml";
    if (!data.Exists(list)) continue;  // the reference check reports it
    anyList = true;
    for (const TDish& dish : ReadDishes(list)) {
      // A missing id becomes -1 so that the range test below catches it instead of taking it for
      // dish 0.
      const int id = dish.Get("id").empty() ? -1 : dish.Number("id");
      const std::string what = list + ": dish " + std::to_string(id);
      if (id < 0 || id >= kDishes) {
        data.Problem(list, "a dish has the id \"" + dish.Get("id") + "\": ids run from 0 to 74");
        continue;
      }
      // emplace leaves the first entry in place, so seen[id] still names the list that had the id
      // first. The repeat gets no further checks.
      if (!seen.emplace(id, list).second) {
        data.Problem(what, "is given twice (also in " + seen[id] + ")");
        continue;
      }
      const std::string course = dish.Get("course");
      if (course != "appetizer" && course != "entree" && course != "dessert")
        data.Problem(what, "has the course \"" + course + "\"");
      if (dish.Number("starcost") <= 0)
        data.Problem(what, "costs no stars: buying every dish could not be counted");
      if (dish.Get("starrating").empty() || dish.Number("starrating") < 0 || dish.Number("starrating") > 5)
        data.Problem(what, "must have a starrating of 0 to 5");
      const std::string image = dish.Get("image");
      for (const char* look : {"_good", "_bad"}) {
        if (image.empty() || data.FindPicture(image + look).empty())
          data.Problem(what, "has no picture " + image + look);
      }
      const std::string recipe = dish.Get("xmlfile");
      if (recipe.empty())
        data.Problem(what, "names no recipe file (xmlfile): it could not be cooked");
      else if (!data.Exists(recipe))
        data.Problem(what, "has no recipe file " + recipe + ": it could not be cooked");
      // The set spans all kitchens. Empty names stay out of it, or two dishes without a recipe
      // file would also be reported as sharing one.
      if (!recipe.empty() && !recipes.insert(recipe).second)
        data.Problem(what, "shares its recipe file " + recipe + " with another dish");
      for (size_t i = 0; i < tables.size(); ++i) {
        for (const char* stem : {"recipe_name_", "recipe_description_"}) {
          if (tables[i].GetString(Label(stem, id).c_str()) == "#####")
            data.Problem(what, std::string("has no label ") + Label(stem, id) + " in " + kLanguages[i]);
        }
      }
      if (id == 3 &&
          (list != "xml/italian.xml" || dish.Number("starcost") != 10 || dish.Number("minlevel") > 4))
        data.Problem(
            what, "must be Italian, cost 10 and be listed by level 4: the recipe-book tutorial refunds it");
    }
  }
  // seen holds distinct ids within the range only, so a repeated or out-of-range dish also lowers
  // this count.
  if (anyList && seen.size() != kDishes)
    data.Problem("xml/italian.xml", "the dish lists hold " + std::to_string(seen.size()) + " dishes, not " +
                                        std::to_string(kDishes) + " (ids 0 to 74)");
}
