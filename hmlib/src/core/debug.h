#pragma once

// The debug log: formats the text and writes it with a line end to the standard error stream
// (TOutput::Error, which never makes the caller wait for its reader).
void WriteDbg(const char* format, ...) __attribute__((format(printf, 1, 2)));
