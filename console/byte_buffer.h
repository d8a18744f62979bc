// A run of bytes to be sent, appended to a few bytes at a time: an append
// that fits is a copy and an add, with no terminator to keep and no length
// limit to look at.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>

namespace vantrel::console {

class ByteBuffer {
 public:
  void reserve(std::size_t capacity) {
    if (capacity > capacity_) grow_to(capacity);
  }
  std::size_t size() const { return size_; }
  const char* data() const { return data_.get(); }
  void clear() { size_ = 0; }

  void append(const char* bytes, std::size_t n) {
    if (n > capacity_ - size_) grow_to(2 * (size_ + n));
    copy(data_.get() + size_, bytes, n);
    size_ += n;
  }
  void append(std::string_view bytes) { append(bytes.data(), bytes.size()); }
  void push_back(char c) {
    if (size_ == capacity_) grow_to(2 * size_ + 1);
    data_[size_++] = c;
  }

 private:
  // Most appends are a few bytes: two overlapping moves of a fixed size
  // each instead of a call.
  static void copy(char* to, const char* from, std::size_t n) {
    if (n > 16) {
      std::memcpy(to, from, n);
    } else if (n >= 8) {
      std::memcpy(to, from, 8);
      std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
      std::memcpy(to, from, 4);
      std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n != 0) {
      to[0] = from[0];
      to[n / 2] = from[n / 2];
      to[n - 1] = from[n - 1];
    }
  }
  [[gnu::noinline, gnu::cold]] void grow_to(std::size_t capacity) {
    std::unique_ptr<char[]> bigger(new char[capacity]);
    if (size_ != 0) std::memcpy(bigger.get(), data_.get(), size_);
    data_ = std::move(bigger);
    capacity_ = capacity;
  }

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace vantrel::console
