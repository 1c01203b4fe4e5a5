#pragma once

// Unblocks SIGINT and SIGTERM, which the game turns into a close, on the calling thread, each unless it is
// ignored: a launcher that blocks signals and execs leaves its mask to the program, which would then hear
// neither. Every program that links the engine runs it on its main thread before anything of its own or of
// the libraries it loads, so every thread it makes inherits it (those that must not take the process's
// signals block them as they are made). An ignored signal, like every signal the engine does not handle,
// stays as it came, blocked or not.
extern "C" void UnblockQuitSignals();
