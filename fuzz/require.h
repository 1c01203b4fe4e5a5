#pragma once

// Aborts with the message (printf format) when a harness's check fails, so that libFuzzer keeps the input.
void Require(bool holds, const char* format, ...) __attribute__((format(printf, 2, 3)));
