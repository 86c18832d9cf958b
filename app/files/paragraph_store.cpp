// The paragraph store.
#include "app/files/paragraph_store.h"

#include <algorithm>

namespace velmo::files {

std::string_view ParagraphStore::paragraph(std::size_t i) const {
  if (i >= starts_.size()) return {};
  const std::size_t begin = starts_[i] & kMostBytes;
  const std::size_t end = i + 1 < starts_.size() ? (starts_[i + 1] & kMostBytes) : text_.size();
  if (begin > text_.size() || end < begin) return {};
  return std::string_view(text_).substr(begin, std::min(end, text_.size()) - begin);
}

std::uint8_t ParagraphStore::style_at(std::size_t i) const {
  return i < starts_.size() ? static_cast<std::uint8_t>(starts_[i] >> 24) : 0;
}

void ParagraphStore::clear() {
  text_.clear();
  starts_.assign(1, 0);
}

void ParagraphStore::start_paragraph(std::uint8_t style) {
  starts_.push_back(static_cast<std::uint32_t>(text_.size() & kMostBytes) |
                    (static_cast<std::uint32_t>(style) << 24));
}

void ParagraphStore::finish() {
  if (starts_.size() > 1 && (starts_.back() & kMostBytes) == text_.size()) starts_.pop_back();
}

}  // namespace velmo::files
