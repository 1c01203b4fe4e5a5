#pragma once

// Opens /dev/null on each of the standard input, output and error streams that is closed, in its own
// mode (reading for input, writing for the other two) and left open across exec, so that no descriptor
// a library opens later (the display's connection, a sound server's) takes a standard stream's number and
// gets the log's lines, print's or a read of the input. Every program that links the engine runs it
// before any initialiser of its own or of the libraries it loads.
extern "C" void OpenClosedStandardStreams();
