#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

// The text of a script value: shared by every copy until one of them is written, so that
// passing a long text to a function, reading it from a variable or storing it elsewhere
// costs the same as for a short one. The count is not atomic: script values never leave
// the thread that runs the game.
class CText {
 public:
  CText() = default;
  CText(std::string text) { Assign(std::move(text)); }  // NOLINT: texts are made from strings
  CText(const char *text) : CText(std::string(text)) {}  // NOLINT
  CText(const CText &other) : block_(other.block_) {
    if (block_) ++block_->Count;
  }
  CText(CText &&other) noexcept : block_(std::exchange(other.block_, nullptr)) {}
  ~CText() { Release(); }

  CText &operator=(const CText &other) {
    if (other.block_) ++other.block_->Count;
    Release();
    block_ = other.block_;
    return *this;
  }
  CText &operator=(CText &&other) noexcept {
    if (this != &other) {
      Release();
      block_ = std::exchange(other.block_, nullptr);
    }
    return *this;
  }
  CText &operator=(std::string text) {
    Assign(std::move(text));
    return *this;
  }

  const std::string &str() const { return block_ ? block_->Text : Empty(); }
  operator const std::string &() const { return str(); }  // NOLINT: reads as a string
  operator std::string_view() const { return str(); }     // NOLINT

  size_t size() const { return str().size(); }
  bool empty() const { return !block_ || block_->Text.empty(); }
  int compare(const CText &other) const { return str().compare(other.str()); }

  // Lets go of the text, its buffer freed when no other value shares it.
  void reset() {
    if (block_) Release();
  }

  // Empties the text; an unshared buffer is kept for reuse.
  void clear() {
    if (block_ && block_->Count == 1)
      block_->Text.clear();
    else
      Release();
  }

  // The text to change in place, first copied if another value shares it; `room` is the
  // length it is about to grow to, so that a copy is made once at its final size.
  std::string &Edit(size_t room = 0) {
    if (!block_) {
      block_ = new Block{1, {}};
    } else if (block_->Count > 1) {
      Block *own = new Block{1, {}};
      own->Text.reserve(std::max(room, block_->Text.size()));
      own->Text = block_->Text;
      --block_->Count;
      block_ = own;
    }
    return block_->Text;
  }

  bool SharedWith(const CText &other) const { return block_ && block_ == other.block_; }

  friend bool operator==(const CText &a, const CText &b) {
    return a.block_ == b.block_ || a.str() == b.str();
  }
  friend bool operator==(const CText &a, const std::string &b) { return a.str() == b; }
  friend bool operator==(const CText &a, std::string_view b) { return a.str() == b; }
  friend bool operator==(const CText &a, const char *b) { return a.str() == b; }
  friend std::ostream &operator<<(std::ostream &out, const CText &text) { return out << text.str(); }

 private:
  struct Block {
    int64_t Count;
    std::string Text;
  };

  static const std::string &Empty() {
    static const std::string empty;
    return empty;
  }
  void Assign(std::string &&text) {
    if (block_ && block_->Count == 1) {
      block_->Text = std::move(text);
    } else {
      Release();
      if (!text.empty()) block_ = new Block{1, std::move(text)};
    }
  }
  void Release() {
    if (block_ && --block_->Count == 0) delete block_;
    block_ = nullptr;
  }

  Block *block_ = nullptr;
};
