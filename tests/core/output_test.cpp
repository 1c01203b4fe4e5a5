#include "core/output.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "core/runcharge.h"
#include "support/tempdir.h"

namespace {

// A pipe whose ends are closed with it.
class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(mEnds), 0); }
  ~Pipe() {
    CloseReadEnd();
    CloseWriteEnd();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;

  int WriteEnd() const { return mEnds[1]; }
  // Asks for the size (a smaller one is always granted); the size the pipe has.
  size_t Resize(size_t bytes) const {
    fcntl(mEnds[1], F_SETPIPE_SZ, int(bytes));
    return size_t(std::max(fcntl(mEnds[1], F_GETPIPE_SZ), 0));
  }
  void CloseReadEnd() { Close(0); }
  void CloseWriteEnd() { Close(1); }
  // Everything written until the write end is closed, taken as it comes or a page at a time with a pause
  // after each (at most a page per pause, less on a slow machine).
  std::string ReadToEnd(useconds_t pause = 0) const {
    std::string text;
    char page[4096];
    for (ssize_t got; (got = read(mEnds[0], page, sizeof page)) > 0;) {
      text.append(page, size_t(got));
      if (pause > 0) usleep(pause);
    }
    return text;
  }
  // Fills the pipe from the test's end; what it wrote.
  std::string Fill() const {
    fcntl(mEnds[1], F_SETFL, O_NONBLOCK);
    std::string text;
    const std::string page(4096, '-');
    for (ssize_t put; (put = write(mEnds[1], page.data(), page.size())) > 0;)
      text.append(page, 0, size_t(put));
    fcntl(mEnds[1], F_SETFL, 0);
    return text;
  }
  // Waits until the pipe holds something to read, however slow the machine; whether it does.
  bool HasBytes() const {
    pollfd readable{mEnds[0], POLLIN, 0};
    return poll(&readable, 1, 600000) == 1;
  }
  // The next bytes written, as many as asked.
  std::string Read(size_t bytes) const {
    std::string text(bytes, '\0');
    for (size_t got = 0; got < bytes;) {
      const ssize_t part = read(mEnds[0], text.data() + got, bytes - got);
      if (part <= 0) return text.substr(0, got);
      got += size_t(part);
    }
    return text;
  }

 private:
  void Close(int end) {
    if (mEnds[end] >= 0) close(mEnds[end]);
    mEnds[end] = -1;
  }

  int mEnds[2] = {-1, -1};
};

// Waits for a queue to be written, however slow the machine.
constexpr uint32_t kPatience = 600000;  // ms

std::string Numbered(int i) {
  return "line " + std::to_string(i) + " of the output\n";
}

// Writes the numbered lines from first up to end.
void WriteNumbered(TOutput& output, int first, int end) {
  for (int i = first; i < end; ++i) {
    const std::string line = Numbered(i);
    output.WriteLine(line.data(), line.size() - 1);
  }
}

void WriteNumbered(TOutput& output, int count) {
  WriteNumbered(output, 0, count);
}

// The bytes of the numbered lines from first up to end.
size_t Bytes(int first, int end) {
  size_t bytes = 0;
  for (int i = first; i < end; ++i) bytes += Numbered(i).size();
  return bytes;
}

// Checks what a reader received of the numbered lines from 0 up to count, then "the end": the lines kept
// come whole in the order they were written, in place of each run of lines dropped a note of their
// bytes, and "the end" last.
struct Received {
  int kept = 0;
  int notes = 0;
};

void ReadBack(const std::string& received, int count, Received* got) {
  std::istringstream lines(received);
  int next = 0;
  size_t noted = 0;  // by the note just read
  for (std::string line; std::getline(lines, line);) {
    ASSERT_LE(next, count) << "after \"the end\": " << line;
    int number = 0;
    char tail[64] = "";
    if (std::sscanf(line.c_str(), "(%zu bytes of output dropped here: it was not read in time%63[)]", &noted,
                    tail) == 2) {
      ++got->notes;
      continue;
    }
    if (line == "the end") {
      number = count;
    } else {
      ASSERT_EQ(std::sscanf(line.c_str(), "line %d of the output", &number), 1) << line;
      ASSERT_EQ(line + "\n", Numbered(number));
      ++got->kept;
    }
    ASSERT_GE(number, next) << line;
    EXPECT_EQ(noted, Bytes(next, number)) << line;
    noted = 0;
    next = number + 1;
  }
  EXPECT_EQ(next, count + 1) << "the last line is \"the end\"";
}

// Lines written to a pipe that nobody reads go on: once the pipe and the queue are full, the oldest
// queued are dropped. A reader that comes gets the lines kept (the first, which the pipe took, and the
// newest) in the order they were written, and in place of each run of lines dropped a note of their
// bytes; then the next line written.
TEST(OutputTest, APipeNeverReadDropsWhatDoesNotFitAndSaysHowMuch) {
  Pipe pipe;
  auto output = std::make_unique<TOutput>(pipe.WriteEnd());
  constexpr int kLines = 400000;  // some 10 MB: several times what the pipe and the queue hold
  WriteNumbered(*output, kLines);
  std::string received;
  std::thread reader([&] { received = pipe.ReadToEnd(); });
  EXPECT_TRUE(output->Flush(kPatience));
  output->WriteLine("the end", 7);
  output.reset();
  pipe.CloseWriteEnd();
  reader.join();

  Received got;
  ASSERT_NO_FATAL_FAILURE(ReadBack(received, kLines, &got));
  EXPECT_GE(got.notes, 1);
  EXPECT_GT(got.kept, 1000);
  EXPECT_LT(got.kept, kLines / 2);
}

// Whoever reads, the lines that its pipe has room for as the stream ends all arrive, and a reader that
// takes what it is given gets every line, however long the writer idled between its lines: here lines
// written as a program writes them, with a pause, and a burst that fills most of the pipe.
TEST(OutputTest, EveryLineThatFitsArrivesWhoeverReads) {
  struct Writer {
    const char* name;
    int lines;
    int pauseAfter;   // lines, then a pause of 200 ms (none: 0)
    bool readAtOnce;  // else once the stream has ended
    bool patient;     // the stream is given all the time it needs to finish, else kExitWait as it ends
  };
  for (const Writer& kind : {
           Writer{"10 lines, a pause, 20 more, read as they come", 30, 10, true, false},
           Writer{"10 lines, a pause, 20 more, read once the stream has ended", 30, 10, false, false},
           Writer{"a burst of most of a pipe, read once the stream has ended", 2000, 0, false, false},
           // Some 200 KB, far more than the pipe holds.
           Writer{"a burst of several pipes, read as it comes", 8000, 0, true, true},
       }) {
    SCOPED_TRACE(kind.name);
    Pipe pipe;
    std::string received;
    std::thread reader;
    if (kind.readAtOnce) reader = std::thread([&] { received = pipe.ReadToEnd(); });
    auto output = std::make_unique<TOutput>(pipe.WriteEnd());
    WriteNumbered(*output, kind.pauseAfter);
    if (kind.pauseAfter > 0) usleep(200000);
    WriteNumbered(*output, kind.pauseAfter, kind.lines);
    output->WriteLine("the end", 7);
    if (kind.patient) {
      EXPECT_TRUE(output->Finish(kPatience));
    }
    output.reset();
    pipe.CloseWriteEnd();
    if (kind.readAtOnce) {
      reader.join();
    } else {
      received = pipe.ReadToEnd();
    }

    Received got;
    ASSERT_NO_FATAL_FAILURE(ReadBack(received, kind.lines, &got));
    EXPECT_EQ(got.kept, kind.lines);
    EXPECT_EQ(got.notes, 0);
  }
}

// A pipe of one page whose reader keeps up takes every line that fits it whole, however much of it the
// writer otherwise keeps for the newest lines.
TEST(OutputTest, APipeOfOnePageWhoseReaderKeepsUpTakesAnyLineItHolds) {
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  for (const size_t bytes : {page * 3 / 4 + 500, page}) {
    SCOPED_TRACE(std::to_string(bytes) + " bytes with the line break");
    Pipe pipe;
    ASSERT_EQ(pipe.Resize(page), page);
    std::string received;
    std::thread reader([&] { received = pipe.ReadToEnd(); });
    auto output = std::make_unique<TOutput>(pipe.WriteEnd());
    const std::string line(bytes - 1, 'x');
    output->WriteLine(line.data(), line.size());
    EXPECT_TRUE(output->Flush(kPatience));
    output.reset();
    pipe.CloseWriteEnd();
    reader.join();
    EXPECT_TRUE(received == line + "\n") << received.size() << " bytes";
  }
}

// As a stream ends, what its reader has not taken and its pipe has no room for goes, the oldest first,
// with a note: the newest lines reach a reader that reads slowly or not at all.
TEST(OutputTest, AsTheStreamEndsASlowReaderGetsTheNewestLines) {
  struct Reader {
    const char* name;
    useconds_t pause;
    bool reads;  // else only once the stream has ended
  };
  // Some 1 MB, all of which the queue holds: far more than any of them takes in kExitWait.
  constexpr int kLines = 40000;
  for (const Reader& kind :
       {Reader{"a page every 10 ms", 10000, true}, Reader{"a page every 125 ms", 125000, true},
        Reader{"none until the stream has ended", 0, false}}) {
    SCOPED_TRACE(kind.name);
    Pipe pipe;
    std::string received;
    std::thread reader;
    if (kind.reads) reader = std::thread([&] { received = pipe.ReadToEnd(kind.pause); });
    auto output = std::make_unique<TOutput>(pipe.WriteEnd());
    WriteNumbered(*output, kLines);
    output->WriteLine("the end", 7);
    output.reset();
    pipe.CloseWriteEnd();
    if (kind.reads) {
      reader.join();
    } else {
      received = pipe.ReadToEnd();
    }

    Received got;
    ASSERT_NO_FATAL_FAILURE(ReadBack(received, kLines, &got));
    EXPECT_EQ(got.notes, 1);
    EXPECT_GT(got.kept, 100) << "the newest lines fill the room kept for them";
  }
}

// The pages of a pipe as a writer of whole lines fills them: a line goes into the rest of the newest page
// if it fits there, else into the next page.
class PipePages {
 public:
  PipePages(size_t pageBytes, size_t pages) : mPageBytes(pageBytes), mPages(pages) {}
  // Takes the line's place; whether it has one.
  bool Place(size_t bytes) {
    if (mUsed > 0 && mFill + bytes <= mPageBytes) {
      mFill += bytes;
      return true;
    }
    if (mUsed == mPages) return false;
    ++mUsed;
    mFill = bytes;
    return true;
  }
  size_t Rest() const { return mPageBytes - mFill; }

 private:
  size_t mPageBytes;
  size_t mPages;
  size_t mUsed = 0;
  size_t mFill = 0;  // of the newest page
};

// A pipe of any size down to one page, read only once the stream has ended, after a line that took part
// of a page: the stream's own, another program's (a wrapper's echo, a driver's notice), or the stream's
// own in a pipe of 16 pages that its reader then made smaller. No line is split where a page ends: the
// lines that fill its pages all arrive; of more, the newest lines and the last arrive after a note.
TEST(OutputTest, APipeOfAnySizeGetsAllItsPagesHoldElseTheNewestLinesAfterANote) {
  struct Case {
    const char* name;
    size_t pages;
    size_t othersBytes;  // of another program's line first, else the stream's own line
    bool shrunk;         // the pipe had 16 pages at the stream's first line
    bool more;           // three pipes of lines, else as many as fill it
  };
  const size_t page = size_t(sysconf(_SC_PAGESIZE));
  for (const Case& kind :
       {Case{"one page, filled", 1, 0, false, false}, Case{"one page, given more", 1, 0, false, true},
        Case{"two pages, filled", 2, 0, false, false}, Case{"two pages, given more", 2, 0, false, true},
        Case{"the default 16 pages, filled", 16, 0, false, false},
        Case{"one page after another's 18 bytes, filled", 1, 18, false, false},
        Case{"one page after another's 18 bytes, given more", 1, 18, false, true},
        Case{"one page after another's 74 bytes, given more", 1, 74, false, true},
        Case{"two pages after another's 74 bytes, given more", 2, 74, false, true},
        Case{"16 pages after another's 74 bytes, filled", 16, 74, false, false},
        Case{"16 pages made one, given more", 1, 0, true, true},
        Case{"16 pages made two, filled", 2, 0, true, false}}) {
    Pipe pipe;
    const size_t size = pipe.Resize((kind.shrunk ? 16 : kind.pages) * page);
    SCOPED_TRACE(std::string(kind.name) + ", a pipe of " + std::to_string(size) + " bytes");
    ASSERT_GT(size, 0u);
    const std::string others = kind.othersBytes > 0 ? std::string(kind.othersBytes - 1, '=') + "\n" : "";
    ASSERT_EQ(write(pipe.WriteEnd(), others.data(), others.size()), ssize_t(others.size()));
    auto output = std::make_unique<TOutput>(pipe.WriteEnd());
    int count = others.empty() ? 1 : 0;
    WriteNumbered(*output, count);
    ASSERT_TRUE(output->Flush(kPatience));
    if (kind.shrunk) {
      ASSERT_EQ(pipe.Resize(kind.pages * page), kind.pages * page);
    }
    std::string expected = others.empty() ? Numbered(0) : others;
    const std::string end = "the end";
    size_t rest = 0;  // of the last page, which the last line takes
    if (kind.more) {
      while (expected.size() < 3 * size) expected += Numbered(count++);
    } else {
      PipePages pages(page, kind.pages);
      pages.Place(expected.size());
      for (PipePages next = pages; next.Place(Numbered(count).size()) && next.Place(end.size() + 1);
           next = pages) {
        pages.Place(Numbered(count).size());
        expected += Numbered(count++);
      }
      pages.Place(end.size() + 1);
      rest = pages.Rest();
    }
    WriteNumbered(*output, others.empty() ? 1 : 0, count);
    const std::string last = end + std::string(rest, '.');
    output->WriteLine(last.data(), last.size());
    expected += last + "\n";
    output.reset();
    pipe.CloseWriteEnd();
    std::string received = pipe.ReadToEnd();
    ASSERT_EQ(received.compare(0, others.size(), others), 0) << "the other program's line first";
    received.erase(0, others.size());
    expected.erase(0, others.size());

    if (!kind.more) {
      EXPECT_TRUE(received == expected) << received.size() << " bytes of " << expected.size();
      continue;
    }
    Received got;
    ASSERT_NO_FATAL_FAILURE(ReadBack(received, count, &got));
    EXPECT_EQ(got.notes, 1);
    EXPECT_NE(received.find(Numbered(count - 1) + "the end\n"), std::string::npos) << "the newest lines";
    EXPECT_LE(received.size() + others.size(), size);
  }
}

// A line of one of two writers, of a length that varies with its number.
std::string Tagged(char writer, int i) {
  char head[16];
  std::snprintf(head, sizeof head, "%c %06d ", writer, i);
  return head + std::string(size_t(20 + i * 37 % 150), writer) + "\n";
}

// A stream whose reader takes nothing has written whole lines only, in the room it may fill: a line that
// another program writes meanwhile (a script that started the game logs to the same pipe) lands between
// two of them.
TEST(OutputTest, AnotherWritersLineLandsBetweenTheStreamsWholeLines) {
  Pipe pipe;
  const size_t size = pipe.Resize(size_t(sysconf(_SC_PAGESIZE)));
  const std::string others = "b another program's line\n";
  std::string written;
  std::string received;
  std::thread reader;
  {
    TOutput output(pipe.WriteEnd());
    for (int i = 0; written.size() < 2 * size; ++i) {
      const std::string line = Tagged('a', i);
      output.WriteLine(line.data(), line.size() - 1);
      written += line;
    }
    EXPECT_FALSE(output.Flush(200)) << "the stream waits for its reader";
    ASSERT_EQ(write(pipe.WriteEnd(), others.data(), others.size()), ssize_t(others.size()));
    reader = std::thread([&] { received = pipe.ReadToEnd(); });
    EXPECT_TRUE(output.Flush(kPatience));
  }
  pipe.CloseWriteEnd();
  reader.join();
  const size_t at = received.find(others);
  ASSERT_NE(at, std::string::npos);
  EXPECT_TRUE(at == 0 || received[at - 1] == '\n') << received.substr(0, at + others.size());
  received.erase(at, others.size());
  EXPECT_TRUE(received == written);
}

// Two writers write one pipe, as two programs may (the game and a script that started it, or a second
// game), to a reader that is behind: every line arrives whole, each writer's in the order written, whoever
// wrote between. The other writer is a stream too, or writes each line with a write of its own.
TEST(OutputTest, TwoWritersOfOnePipeTearNoLine) {
  constexpr int kLines = 20000;  // some 2 MB each: many pages, and more than the queue holds
  for (const bool otherIsAStream : {true, false}) {
    SCOPED_TRACE(otherIsAStream ? "beside a second stream" : "beside a program's own writes");
    Pipe pipe;
    std::string received;
    std::thread reader([&] { received = pipe.ReadToEnd(1000); });
    {
      TOutput first(pipe.WriteEnd());
      std::unique_ptr<TOutput> second;
      if (otherIsAStream) second = std::make_unique<TOutput>(pipe.WriteEnd());
      std::thread other([&] {
        for (int i = 0; i < kLines; ++i) {
          const std::string line = Tagged('b', i);
          if (second) {
            second->WriteLine(line.data(), line.size() - 1);
          } else {
            EXPECT_EQ(write(pipe.WriteEnd(), line.data(), line.size()), ssize_t(line.size()));
          }
        }
      });
      for (int i = 0; i < kLines; ++i) {
        const std::string line = Tagged('a', i);
        first.WriteLine(line.data(), line.size() - 1);
      }
      other.join();
      EXPECT_TRUE(first.Flush(kPatience));
      if (second) {
        EXPECT_TRUE(second->Flush(kPatience));
      }
    }
    pipe.CloseWriteEnd();
    reader.join();

    std::istringstream lines(received);
    int next[2] = {0, 0};
    int torn = 0;
    for (std::string line; std::getline(lines, line);) {
      size_t dropped = 0;
      char tail[64] = "";
      if (std::sscanf(line.c_str(), "(%zu bytes of output dropped here: it was not read in time%63[)]",
                      &dropped, tail) == 2) {
        continue;
      }
      char writer = 0;
      int number = -1;
      std::sscanf(line.c_str(), "%c %d", &writer, &number);
      const bool whole = (writer == 'a' || writer == 'b') && line + "\n" == Tagged(writer, number);
      if (!whole || number < next[writer - 'a']) {
        if (++torn <= 3) ADD_FAILURE() << "a torn line: " << line;
        continue;
      }
      next[writer - 'a'] = number + 1;
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(next[0], kLines) << "the stream's last line";
    EXPECT_EQ(next[1], kLines) << "the other writer's last line";
  }
}

// Once a stream's time is up, its lines no longer wait for the reader: to a pipe that is full, they give
// way to the newest, after a note, until the reader takes some; then what the pipe has room for goes, the
// newest lines.
TEST(OutputTest, OnceItsTimeIsUpAStreamWritesWhatFitsTheNewestFirst) {
  Pipe pipe;
  const std::string filler = pipe.Fill();
  auto output = std::make_unique<TOutput>(pipe.WriteEnd());
  EXPECT_TRUE(output->Finish(0));  // nothing was queued
  constexpr int kLines = 10000;    // some 250 KB: several pipes
  WriteNumbered(*output, kLines);
  output->WriteLine("the end", 7);
  ASSERT_EQ(pipe.Read(filler.size()), filler);  // the room
  EXPECT_TRUE(output->Flush(kPatience));
  output.reset();
  pipe.CloseWriteEnd();
  const std::string received = pipe.ReadToEnd();

  Received got;
  ASSERT_NO_FATAL_FAILURE(ReadBack(received, kLines, &got));
  EXPECT_EQ(got.notes, 1);
  EXPECT_LE(received.size(), filler.size());
}

// A line longer than half the queue holds keeps its start, and says how much of it was dropped.
TEST(OutputTest, ALineTooLongForTheQueueKeepsItsStart) {
  Pipe pipe;
  std::string line(3 * TOutput::kQueueBytes, 'x');
  for (size_t i = 0; i < line.size(); i += 1000) line[i] = char('a' + i % 26);
  std::string received;
  std::thread reader([&] { received = pipe.ReadToEnd(); });
  {
    TOutput output(pipe.WriteEnd());
    output.WriteLine(line.data(), line.size());
    EXPECT_TRUE(output.Finish(kPatience));
  }
  pipe.CloseWriteEnd();
  reader.join();
  const size_t tail = received.rfind("... (");
  ASSERT_NE(tail, std::string::npos);
  size_t cut = 0;
  EXPECT_EQ(std::sscanf(received.c_str() + tail, "... (%zu more bytes of this line dropped)", &cut), 1);
  EXPECT_EQ(received.compare(0, tail, line, 0, tail), 0);
  EXPECT_EQ(tail + cut, line.size());
  EXPECT_GT(tail, TOutput::kQueueBytes / 4);
  EXPECT_EQ(received.back(), '\n');
}

// A line that the stream's end cuts short, its reader taking nothing, ends there with a note of how much
// of it went, and the newest line comes after.
TEST(OutputTest, ALineTheEndCutsShortSaysHowMuchOfItWent) {
  Pipe pipe;
  const std::string line(200000, 'x');  // several pipes
  {
    TOutput output(pipe.WriteEnd());
    output.WriteLine(line.data(), line.size());
    output.WriteLine("the end", 7);
    ASSERT_TRUE(pipe.HasBytes()) << "the line begun";
  }
  pipe.CloseWriteEnd();
  const std::string received = pipe.ReadToEnd();
  const size_t start = received.find('\n');
  ASSERT_NE(start, std::string::npos);
  EXPECT_EQ(received.compare(0, start, line, 0, start), 0);
  size_t cut = 0;
  int noted = 0;  // the bytes of the note and the line break before it
  EXPECT_EQ(std::sscanf(received.c_str() + start,
                        "\n(%zu bytes of output dropped here: it was not read in time)\n%n", &cut, &noted),
            1)
      << received.substr(start);
  EXPECT_EQ(start + cut, line.size() + 1) << "the line and its line break";
  EXPECT_EQ(received.substr(start + size_t(noted)), "the end\n");
}

// A file takes each line as it is written, nothing queued.
TEST(OutputTest, AFileTakesEachLineAsItIsWritten) {
  const TempDir folder;
  const std::string path = folder.File("output.txt");
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  TOutput output(file);
  std::string expected;
  for (int i = 0; i < 1000; ++i) {
    const std::string line = Numbered(i);
    output.WriteLine(line.data(), line.size() - 1);
    expected += line;
  }
  EXPECT_EQ(ReadWholeFile(path), expected);
  close(file);
}

// The threads of the process.
size_t Threads() {
  size_t threads = 0;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) threads += task.exists();
  return threads;
}

// A reader that has gone loses the lines, and the process goes on (no SIGPIPE ends it); a stream whose
// reader never reads ends all the same, within its time, and its writer with it.
TEST(OutputTest, AStreamWhoseReaderIsGoneOrNeverReadsEndsAllTheSame) {
  const size_t threads = Threads();
  {
    Pipe gone;
    gone.CloseReadEnd();
    TOutput output(gone.WriteEnd());
    WriteNumbered(output, 10);
    EXPECT_TRUE(output.Flush(kPatience));
  }
  Pipe never;
  {
    TOutput output(never.WriteEnd());
    WriteNumbered(output, 100000);
  }
  // A writer's thread is gone once the kernel has let go of it, a moment after its join.
  for (int poll = 0; poll < 60000 && Threads() > threads; ++poll) usleep(1000);
  EXPECT_EQ(Threads(), threads);
}

// Each line is charged to the run under way on the thread that runs scripts, by its length; a line
// another thread writes is charged nothing.
TEST(OutputTest, ALineIsChargedOnTheThreadThatRunsScriptsOnly) {
  TRunCharge::CountHere();
  const int null = open("/dev/null", O_WRONLY);
  ASSERT_GE(null, 0);
  TOutput output(null);
  int64_t before = TRunCharge::Charged();
  output.WriteLine("hello", 5);
  EXPECT_EQ(TRunCharge::Charged() - before, TRunCharge::kOutputLine + 6 * TRunCharge::kTextByte);
  before = TRunCharge::Charged();
  std::thread([&] { output.WriteLine("hello", 5); }).join();
  EXPECT_EQ(TRunCharge::Charged(), before);
  close(null);
}

}  // namespace
