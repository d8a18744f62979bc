// A frame whose drawing runs out of memory partway is not taken as sent:
// the next frame shows the whole screen. Its own executable, since it
// replaces the global operator new.
#include <gtest/gtest.h>

#include <cstdlib>
#include <new>
#include <string>

#include "console/cp437.h"
#include "console/renderer.h"
#include "console/text_screen.h"
#include "tests/support/vterm_screen.h"

namespace {

// The allocation that fails: -1 none, else the count of those still to pass.
long allocations_to_pass = -1;

void* allocate(std::size_t size) {
  if (allocations_to_pass == 0) {
    allocations_to_pass = -1;
    throw std::bad_alloc();
  }
  if (allocations_to_pass > 0) --allocations_to_pass;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) {
  return allocate(size);
}
void* operator new[](std::size_t size) {
  return allocate(size);
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete[](void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
  std::free(p);
}

namespace vantrel::console {
namespace {

using testing::VtermScreen;

bool shows(const VtermScreen& term, const TextScreen& model) {
  for (int r = 1; r <= kRows; ++r)
    for (int c = 1; c <= kCols; ++c)
      if (term.cell(r, c).ch != cp437_to_unicode(model.at(r, c).ch)) return false;
  return true;
}

TEST(RendererOutOfMemory, AFrameCutShortIsDrawnWholeByTheNext) {
  bool some_failed = false;
  for (long pass = 0; pass < 40; ++pass) {
    TextScreen model;
    Renderer renderer;
    renderer.set_repeat_char(true);
    VtermScreen term(kRows, kCols);
    std::string out;
    model.print("a first frame", true);
    renderer.render(model, false, out);
    term.feed(out);
    // Enough change on several rows that every way of drawing is tried.
    for (int r = 3; r <= 20; ++r) {
      model.move_to(r, 5);
      model.print("row " + std::to_string(r) + std::string(40, static_cast<char>('A' + r)), false);
    }
    out.clear();
    allocations_to_pass = pass;
    bool failed = false;
    try {
      renderer.render(model, false, out);
    } catch (const std::bad_alloc&) {
      failed = true;
    }
    allocations_to_pass = -1;
    if (failed) {
      // The frame cut short never goes out; the next one is drawn.
      some_failed = true;
      out.clear();
      renderer.render(model, false, out);
    }
    term.feed(out);
    EXPECT_TRUE(shows(term, model)) << "allocation " << pass << (failed ? " failed" : "");
  }
  EXPECT_TRUE(some_failed);
}

}  // namespace
}  // namespace vantrel::console
