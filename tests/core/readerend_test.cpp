#include "core/readerend.h"

#include <gtest/gtest.h>

namespace {

// Pages may be larger than a write that goes whole (64 KiB on some machines): a piece, into the rest of
// the newest page or into a free one, is never longer than such a write.
TEST(RoomTest, APieceIsNoLongerThanAWriteThatGoesWhole) {
  constexpr size_t kPage = 65536;
  struct Case {
    const char* name;
    TRoom room;
    size_t line;
    bool flows;
  };
  for (const Case& kind : {
           Case{"a short line into the newest page", TRoom{60000, 0, kPage, 0}, 100, false},
           Case{"a flowing line into the newest page", TRoom{60000, 0, kPage, 0}, 100000, true},
           Case{"a short line into a free page", TRoom{0, 2, kPage, 0}, 100, false},
           Case{"a flowing line into a free page", TRoom{0, 2, kPage, 0}, 100000, true},
       }) {
    SCOPED_TRACE(kind.name);
    const size_t piece = kind.room.Piece(kind.line, kind.flows, 0);
    EXPECT_GE(piece, std::min<size_t>(kind.line, PIPE_BUF));
    EXPECT_LE(piece, size_t(PIPE_BUF));
  }
}

}  // namespace
