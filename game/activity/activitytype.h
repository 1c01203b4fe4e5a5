#pragma once

#include "core/str.h"

// The kinds of cooking activity and how recipe files name them. Activities, their simple actions and
// the gesture engine share them; RActivity takes them over as its own members.
struct RActivityType {
  enum EActivity : int {
    eFinalDish = 0,
    eClick = 1,
    eTimed = 2,
    eNorthSouth = 3,   // drag upwards
    eSouthNorth = 4,   // drag downwards
    eEastWest = 5,     // drag to the right
    eWestEast = 6,     // drag to the left
    eCircleLeft = 7,   // counter-clockwise on the screen
    eCircleRight = 8,  // clockwise on the screen
    eComplex = 9,
  };

  // The word in any letter case, with or without a leading "e"; every other word is a click.
  static EActivity StringToType(str word);
  // "1" to "10" give 10 to 100 hundredths of the thermometer; anything else 0.
  static unsigned StringToBoost(str word);

  static bool IsDrag(int type) { return type >= eNorthSouth && type <= eWestEast; }
  static bool IsCircle(int type) { return type == eCircleLeft || type == eCircleRight; }
  static bool IsGesture(int type) { return IsDrag(type) || IsCircle(type); }
};
