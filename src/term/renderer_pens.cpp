#include "term/renderer_pens.hpp"

#include <cstring>
#include <utility>

namespace nuvrel::term {

namespace {

// Past this many pens, links or steps the tables start afresh with a repaint.
constexpr size_t kTableCap = 1 << 14;

// A hash of a pen and an SGR sequence, never 0.
uint64_t stepKey(uint32_t pen, std::string_view sgr) {
  constexpr uint64_t kMul = 0x9E3779B97F4A7C15ULL;
  uint64_t h = (uint64_t{pen} << 8 | sgr.size()) * kMul;
  auto mix = [&](uint64_t word) {
    h = (h ^ word) * kMul;
    h ^= h >> 29;
  };
  auto word = [&](size_t at) {
    uint64_t w = 0;
    std::memcpy(&w, sgr.data() + at, 8);
    return w;
  };
  if (sgr.size() < 8) {
    uint64_t last = 0;
    for (char c : sgr) last = last << 8 | static_cast<unsigned char>(c);
    mix(last);
    return h | 1;
  }
  // Whole words, the last one ending with the sequence (a copy of a fixed size is no call).
  for (size_t i = 0; i + 8 < sgr.size(); i += 8) mix(word(i));
  mix(word(sgr.size() - 8));
  return h | 1;
}

}  // namespace

uint32_t PenTable::intern(std::vector<std::string>& table, textIds& ids, std::string_view s) {
  if (auto it = ids.find(s); it != ids.end()) return it->second;
  const auto id = static_cast<uint32_t>(table.size());
  ids.emplace(std::string(s), id);
  table.emplace_back(s);
  return id;
}

uint32_t PenTable::After(uint32_t pen, std::string_view sgr) {
  const uint64_t key = stepKey(pen, sgr);
  if (steps_.empty()) steps_.resize(1024);
  size_t mask = steps_.size() - 1, i = key & mask;
  for (; steps_[i].key != 0; i = (i + 1) & mask) {
    const Step& s = steps_[i];
    if (s.key != key || s.from != pen) continue;
    const std::string& to = pens_[s.to];
    if (to.size() == pens_[pen].size() + sgr.size() && to.ends_with(sgr)) return s.to;
  }
  const uint32_t next = intern(pens_, penIds_, pens_[pen] + std::string(sgr));
  steps_[i] = {key, pen, next};
  if (++stepCount_ * 2 > steps_.size()) {
    std::vector<Step> old(steps_.size() * 2);
    std::swap(old, steps_);
    mask = steps_.size() - 1;
    for (const Step& s : old) {
      if (s.key == 0) continue;
      i = s.key & mask;
      while (steps_[i].key != 0) i = (i + 1) & mask;
      steps_[i] = s;
    }
  }
  return next;
}

bool PenTable::Full() const { return pens_.size() > kTableCap || links_.size() > kTableCap || stepCount_ > kTableCap; }

void PenTable::Clear() {
  pens_.assign(1, "");
  penIds_ = {{"", 0}};
  steps_.clear();
  stepCount_ = 0;
  links_.assign(1, "");
  linkIds_ = {{"", 0}};
}

}  // namespace nuvrel::term
