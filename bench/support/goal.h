#pragma once

// How a figure stands against a goal it must not pass: "met" or "missed". A figure measured apart (a
// peer engine's) is a goal, never a ratio's divisor.
inline const char* GoalVerdict(double figure, double goal) {
  return figure <= goal ? "met" : "missed";
}
