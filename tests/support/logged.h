#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

// What the action writes to the standard error stream.
inline std::string Logged(const std::function<void()>& action) {
  testing::internal::CaptureStderr();
  action();
  return testing::internal::GetCapturedStderr();
}
