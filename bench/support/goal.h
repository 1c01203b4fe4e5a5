#pragma once

// How a figure stands against a goal it must not pass: "met" or "missed". A goal is our own figure,
// printed as ours: a figure measured apart is never a ratio's divisor, nor another program's.
inline const char* GoalVerdict(double figure, double goal) {
  return figure <= goal ? "met" : "missed";
}
