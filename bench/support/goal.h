#pragma once

// How a figure stands against a goal it must not pass: "met" or "missed". A goal is our own figure,
// printed as ours: a figure measured apart is never a ratio's divisor, nor another program's.
// Every verdict is remembered: a program that gives verdicts ends with GoalsStatus(), so that a miss
// fails it as a script running the benchmarks sees.
const char* GoalVerdict(double figure, double goal);

// The verdict on a goal whose figure could not be measured: "missed".
const char* GoalUnmeasured();

// 1 once any verdict was "missed", else 0.
int GoalsStatus();
