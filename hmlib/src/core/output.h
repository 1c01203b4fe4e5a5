#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <thread>

// One of the game's output streams, print's or the log's, written so that the thread that writes a line
// never waits for whatever reads it. A regular file or /dev/null takes each line as it comes, in the
// caller's thread, with one system call. Anything that may make a writer wait (a pipe, a terminal, a
// socket, read slowly or never) gets the lines through a queue of at most kQueueBytes, which a thread of
// the stream's own writes out a piece at a time: a line that finds the queue full makes room by dropping
// the oldest lines, and a note in their place says how much went. A stream ends (the game's streams as
// the process ends) by a deadline: what its reader's end has room for by then is written, whoever reads
// and however long the writer idled, and what it has no room for goes the same way, from the oldest. A
// line of at most PIPE_BUF bytes goes into a pipe in one write, whole, so that no other writer's line (a
// script that started the game, a second game) lands inside it; a longer one goes a page at a time. A
// pipe's room is counted in its pages, as the kernel fills them with the writer's lines and others' and
// at the size its reader gives it now, so that its pages take all the whole lines they hold; its writer
// leaves a quarter of the pipe free for as long as its reader is behind, so that the newest lines, the
// error that ended the game, take that room at the end, after the note, even for a reader that never
// reads and a pipe of one page; a reader that keeps up loses nothing. What the stream leads to is looked
// at again every kLookEvery, at a line that finds nothing queued, so a stream sent elsewhere is followed.
// Print's lines go through the log's queue while both streams lead to the same place (a terminal,
// `2>&1`), so that they keep their order.
//
// Each line is charged to the script run under way (TRunCharge::AddHere): a loop of print or _ALERT costs
// the game what its lines cost to hand over, whatever reads them, and is stopped at the same line on
// every machine.
class TOutput {
 public:
  // The standard output (print's) and the standard error stream (the log's). They live as long as the
  // process; as it ends, both finish together, their readers given kExitWait at most.
  static TOutput& Standard();
  static TOutput& Error();

  // A stream of the file descriptor: it writes to a copy of its own.
  explicit TOutput(int fd);
  // Finishes in kExitWait at most, and ends its writer.
  ~TOutput();
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;

  // Writes the text and a line break; from any thread.
  void WriteLine(const char* text, size_t length);
  // Waits until what is queued is written, at most the given time; whether it was.
  bool Flush(uint32_t milliseconds);
  // Writes what is queued, and the lines that come after, within the given time: what the reader's end
  // has no room for by then is dropped from the oldest, with a note, and after it no line waits for the
  // reader. Whether all was written in time.
  bool Finish(uint32_t milliseconds);

  // What may wait to be written: far more than a terminal or a pipe holds, so that a burst of lines
  // read at a terminal's pace loses nothing.
  static constexpr size_t kQueueBytes = 1 << 20;
  // How long the game waits, as it ends, for its readers to take what it queued.
  static constexpr uint32_t kExitWait = 500;  // ms

  // For tests: the game's streams write every line in the caller's thread, whatever reads them, as a
  // capture of a stream expects (testing::internal::CaptureStderr).
  static void WriteInPlace();

 private:
  struct TQueue;
  // Where a line goes while nothing is queued.
  enum class TWay { kInPlace, kQueue, kLog };
  // How often that is looked at again (a look costs system calls).
  static constexpr uint32_t kLookEvery = 100;  // ms

  TOutput(int fd, bool games);
  static void FlushAtExit();

  // Writes the line, queues it or hands it to the log's stream.
  void Take(const char* text, size_t length);
  TWay Look() const;
  void WriteNow(const char* text, size_t length);
  // From the time on what the reader's end has no room for is dropped (the earliest deadline holds).
  void HurryBy(uint32_t milliseconds);
  // Once hurried: the stream takes no more lines through its queue, and its writer ends once what it
  // holds is written, or at the deadline once what fits is.
  void End();
  // After the end, as the process ends: the line goes, a page of it at most, if the reader's end has
  // room for it now.
  void WriteIfRoom(const char* text, size_t length);
  void StartWriter();

  const int mFd;
  const bool mGames;  // one of the game's streams
  const std::shared_ptr<TQueue> mQueue;
  std::thread mWriter;
  // Under the queue's lock.
  TWay mWay = TWay::kInPlace;
  std::chrono::steady_clock::time_point mLookDue;
};
