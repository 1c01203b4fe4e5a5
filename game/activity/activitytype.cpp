/*
 * Turns recipe words into activity kinds and boosts, with a fallback for unknown words.
 */
#include "game/activity/activitytype.h"

#include <cstring>

RActivityType::EActivity RActivityType::StringToType(str word) {
  // The order must follow EActivity from eClick on, because the index is added to it: "timed" at
  // index 1 gives 2.
  static const char* const kWords[] = {"click",    "timed",    "northsouth", "southnorth",
                                       "eastwest", "westeast", "circleleft", "circleright"};
  word.downcase();
  const char* text = word.c_str();
  for (int i = 0; i < int(sizeof kWords / sizeof *kWords); ++i) {
    if (std::strcmp(text, kWords[i]) == 0 || (text[0] == 'e' && std::strcmp(text + 1, kWords[i]) == 0))
      return EActivity(eClick + i);
  }
  return eClick;
}

unsigned RActivityType::StringToBoost(str word) {
  word.downcase();
  const int n = word.to_int();
  return n >= 1 && n <= 10 ? unsigned(n) * 10 : 0;
}
