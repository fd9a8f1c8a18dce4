// A list of plain values with a gap where the last edit was: an edit there moves only the gap, so
// a run of edits in one place of a long list costs what they change, and an edit elsewhere moves
// the values between the two places once.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace nuvrel::base {

// With `Rising`, the values rise from 0 to `total()` and those after the gap are kept as their
// distance to the total, so an edit that moves every later value by the same amount (a position
// in a text after an insertion) touches none of them.
template <class T, bool Rising = false>
class gapList {
  static_assert(std::is_trivially_copyable_v<T>);
  using store = std::conditional_t<std::is_same_v<T, char>, std::string, std::vector<T>>;

 public:
  size_t size() const { return buf_.size() - gap(); }
  bool empty() const { return size() == 0; }
  T operator[](size_t i) const {
    if constexpr (Rising) {
      return i < gs_ ? buf_[i] : total_ - buf_[i + gap()];
    } else {
      return buf_[i < gs_ ? i : i + gap()];
    }
  }
  T total() const { return total_; }
  // Where value i is held; values [i, j) are in one run when none of them lies on both sides of
  // the gap.
  const T* at(size_t i) const { return buf_.data() + (i < gs_ ? i : i + gap()); }

  void assign(store items, T total = T{}) {
    buf_ = std::move(items);
    gs_ = ge_ = buf_.size();
    total_ = total;
  }
  // Values [from, to) become items[0, n); with `Rising` the total becomes `total`, and every value
  // after `to` moves by the total's change.
  void replace(size_t from, size_t to, const T* items, size_t n, T total = T{}) {
    moveGap(to);
    gs_ = from;
    if (gap() < n) grow(n);
    std::copy(items, items + n, buf_.data() + gs_);
    gs_ += n;
    total_ = total;
  }
  // Values [from, to) appended to `out`.
  template <class Out>
  void appendTo(Out& out, size_t from, size_t to) const {
    if (from >= to) return;
    if (to <= gs_ || from >= gs_) {
      out.insert(out.end(), at(from), at(from) + (to - from));
      return;
    }
    out.insert(out.end(), buf_.data() + from, buf_.data() + gs_);
    out.insert(out.end(), buf_.data() + ge_, buf_.data() + ge_ + (to - gs_));
  }
  friend bool operator==(const gapList& a, const gapList& b) {
    if (a.size() != b.size() || a.total_ != b.total_) return false;
    for (size_t i = 0; i < a.size(); ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }

 private:
  size_t gap() const { return ge_ - gs_; }
  // The gap starts before value `to`.
  void moveGap(size_t to) {
    T* b = buf_.data();
    if (to < gs_) {
      const size_t k = gs_ - to;
      if constexpr (Rising) {
        for (size_t i = 1; i <= k; ++i) b[ge_ - i] = total_ - b[gs_ - i];
      } else {
        std::memmove(b + ge_ - k, b + to, k * sizeof(T));
      }
      gs_ -= k, ge_ -= k;
    } else if (to > gs_) {
      const size_t k = to - gs_;
      if constexpr (Rising) {
        for (size_t i = 0; i < k; ++i) b[gs_ + i] = total_ - b[ge_ + i];
      } else {
        std::memmove(b + gs_, b + ge_, k * sizeof(T));
      }
      gs_ += k, ge_ += k;
    }
  }

  // Room for at least n values in the gap, and some more so that a run of insertions seldom
  // copies the list: a sixteenth of its size.
  void grow(size_t n) {
    const size_t tail = buf_.size() - ge_;
    const size_t room = n + std::max<size_t>(64, size() / 16);
    store next;
    next.resize(gs_ + room + tail);
    std::copy(buf_.data(), buf_.data() + gs_, next.data());
    std::copy(buf_.data() + ge_, buf_.data() + buf_.size(), next.data() + gs_ + room);
    buf_ = std::move(next);
    ge_ = gs_ + room;
  }

  store buf_;
  size_t gs_ = 0, ge_ = 0;  // the gap: buf_[gs_, ge_)
  T total_{};
};

}  // namespace nuvrel::base
