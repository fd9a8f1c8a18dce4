// The styles and links of the lines the renderer draws, each interned as a number: a pen is the SGR
// sequences since the last reset that made it, a link its OSC 8 opening sequence, and 0 is none.
// Cells compare by number; the bytes between two pens come from their texts.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace nuvrel::term {

class PenTable {
 public:
  // The pen an SGR sequence gives after `pen`: looked up for each sequence of each line measured.
  uint32_t After(uint32_t pen, std::string_view sgr);
  // The link an OSC 8 sequence opens.
  uint32_t Link(std::string_view seq) { return intern(links_, linkIds_, seq); }

  const std::string& pen(uint32_t id) const { return pens_[id]; }
  const std::string& link(uint32_t id) const { return links_[id]; }

  // Past a cap of pens, links or steps the tables are to start afresh, and then every cell drawn
  // with their numbers is drawn again.
  bool Full() const;
  void Clear();

 private:
  struct textHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  using textIds = std::unordered_map<std::string, uint32_t, textHash, std::equal_to<>>;
  // Looked up by its text first: a link is interned on every row that shows it.
  static uint32_t intern(std::vector<std::string>& table, textIds& ids, std::string_view s);

  std::vector<std::string> pens_{""};  // SGR sequences since the last reset
  textIds penIds_{{"", 0}};
  std::vector<std::string> links_{""};  // OSC 8 opening sequences
  textIds linkIds_{{"", 0}};
  // The pen an SGR sequence gives after a pen: found by a hash of both and checked against the pen
  // it gave, whose text is the pen's own with the sequence after it. Open addressing, a power of two
  // long, at most half full.
  struct Step {
    uint64_t key = 0;  // 0: a free place
    uint32_t from = 0, to = 0;
  };
  std::vector<Step> steps_;
  size_t stepCount_ = 0;
};

}  // namespace nuvrel::term
