// Waits, reads and writes on pipes, and the wake-up that cuts a wait short.
#include "platform/io.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <thread>

#include "platform/signals.h"
#include "platform/windows/pipes.h"
#include "platform/windows/win32.h"

namespace vantrel::platform {
namespace {

// Owns both ends of one anonymous pipe. A test may close either end early to make the other see
// the end of the data or a missing reader; the destructor then closes only what is still open.
class Pipe {
 public:
  Pipe() { EXPECT_TRUE(CreatePipe(&read_, &write_, nullptr, 64 * 1024)); }
  ~Pipe() {
    close_read();
    close_write();
  }
  Handle read_end() const { return from_win32(read_); }
  Handle write_end() const { return from_win32(write_); }
  void close_read() {
    // The handle is forgotten while still open: once it is closed, Windows may give the same value
    // to another object.
    if (read_ != nullptr) forget_pipe(read_);
    if (read_ != nullptr) CloseHandle(read_);
    read_ = nullptr;
  }
  void close_write() {
    if (write_ != nullptr) CloseHandle(write_);
    write_ = nullptr;
  }

 private:
  HANDLE read_ = nullptr;
  HANDLE write_ = nullptr;
};

// Every signal noted so far taken, so that each test starts with none.
void forget_signals() {
  install_signal_handlers();
  // The wake-up and the noted signals are separate state: a wait can empty the first while the
  // second still stands, so both are cleared here.
  drain_signal_wake();
  take_any_signal();
  for (SignalEvent e :
       {SignalEvent::kBreak, SignalEvent::kResize, SignalEvent::kHangUp, SignalEvent::kTerminate})
    take_signal(e);
}

TEST(WindowsPipes, AWaitEndsWhenBytesArriveAndTheReadTakesThem) {
  forget_signals();
  Pipe pipe;
  EXPECT_EQ(wait_readable(pipe.read_end(), 0), Wake::kTimeout);
  std::thread writer([&pipe] {
    Sleep(50);
    EXPECT_TRUE(write_all(pipe.write_end(), "hello"));
  });
  // The writer's 50 ms pause lets this wait begin on an empty pipe; 5000 is only the upper limit.
  EXPECT_EQ(wait_readable(pipe.read_end(), 5000), Wake::kReady);
  char buffer[16];
  // Taking 3 of the 5 bytes leaves "lo" in the pipe, so the next wait must report ready with no
  // new write.
  const ReadResult got = read_some(pipe.read_end(), buffer, 3);
  ASSERT_EQ(got.end, ReadEnd::kData);
  EXPECT_EQ(std::string(buffer, got.size), "hel");
  // The rest of the block is there at once.
  EXPECT_EQ(wait_readable(pipe.read_end(), 0), Wake::kReady);
  const ReadResult rest = read_some(pipe.read_end(), buffer, sizeof buffer);
  ASSERT_EQ(rest.end, ReadEnd::kData);
  EXPECT_EQ(std::string(buffer, rest.size), "lo");
  writer.join();
  pipe.close_write();
  // A closed write end counts as ready, not as a timeout, because a read can report the end at
  // once.
  EXPECT_EQ(wait_readable(pipe.read_end(), 5000), Wake::kReady);
  EXPECT_EQ(read_some(pipe.read_end(), buffer, sizeof buffer).end, ReadEnd::kEnd);
  EXPECT_EQ(read_some(pipe.read_end(), buffer, sizeof buffer).end, ReadEnd::kEnd)
      << "the end stays";
}

TEST(WindowsPipes, ASignalEndsAWaitOnAnEmptyPipe) {
  forget_signals();
  Pipe pipe;
  std::thread noter([] {
    Sleep(50);
    note_resize();
  });
  const std::int64_t start = monotonic_ms();
  EXPECT_EQ(wait_readable(pipe.read_end(), 10000), Wake::kSignal);
  // Half of the wait's 10 seconds: a signal noticed only when the time ran out would fail here.
  EXPECT_LT(monotonic_ms() - start, 5000);
  noter.join();
  EXPECT_TRUE(take_any_signal());
  EXPECT_TRUE(take_signal(SignalEvent::kResize));
  EXPECT_FALSE(take_signal(SignalEvent::kBreak));
  // The wake-up was emptied by the wait that saw it.
  EXPECT_EQ(wait_readable(pipe.read_end(), 0), Wake::kTimeout);
}

TEST(WindowsPipes, WaitForSignal) {
  forget_signals();
  EXPECT_FALSE(wait_for_signal(20));
  // The break is requested before the wait begins, so the request has to be remembered until
  // someone waits for it.
  request_break();
  EXPECT_TRUE(wait_for_signal(5000));
  EXPECT_TRUE(take_signal(SignalEvent::kBreak));
}

TEST(WindowsPipes, WritesToAPipeAndToAPipeWithoutReader) {
  forget_signals();
  Pipe pipe;
  // A write to a pipe can block once its buffer is full.
  EXPECT_FALSE(writes_without_waiting(pipe.write_end()));
  std::string_view bytes = "abc";
  EXPECT_EQ(write_waiting(pipe.write_end(), bytes, WakeOn::kSignal, -1), WriteEnd::kDone);
  EXPECT_TRUE(bytes.empty());
  pipe.close_read();
  std::string_view more = "def";
  // With the reader gone the write is refused, which is a different end from running out of its
  // 1000 ms.
  EXPECT_EQ(write_waiting(pipe.write_end(), more, WakeOn::kSignal, 1000), WriteEnd::kRefused);
}

TEST(WindowsPipes, ASignalThatCameFirstEndsAWriteBeforeItStarts) {
  forget_signals();
  Pipe pipe;
  note_hang_up();
  std::string_view bytes = "abc";
  // The signal is seen before the first byte goes out, so the view still holds all of "abc" and
  // the same view can be written again below.
  EXPECT_EQ(write_waiting(pipe.write_end(), bytes, WakeOn::kSignal, -1), WriteEnd::kWoken);
  EXPECT_EQ(bytes, "abc");
  // A write that ignores the signals goes out.
  EXPECT_EQ(write_waiting(pipe.write_end(), bytes, WakeOn::kNothing, 1000), WriteEnd::kDone);
  // This test does not take the hang-up it noted, so it is cleared here and cannot end a later
  // wait in the same process.
  forget_signals();
}

}  // namespace
}  // namespace vantrel::platform
