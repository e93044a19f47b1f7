// Lookup and key edits on the text of an INI file held in memory.

#include "runtime/files/ini_text.h"

#include <algorithm>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

namespace rt::ini {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

char lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool sameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return lower(x) == lower(y); });
}

Line classify(std::string_view text, std::size_t begin, std::size_t contentEnd, std::size_t next) {
  Line line;
  line.begin = begin;
  line.contentEnd = contentEnd;
  line.next = next;
  std::string_view content = text.substr(begin, contentEnd - begin);
  std::string_view rest = trim(content);
  if (rest.empty() || rest.front() == ';') return line;
  if (rest.front() == '[') {
    line.kind = LineKind::kSection;
    std::size_t close = rest.find(']');
    line.named = close != std::string_view::npos;
    if (line.named) line.name = trim(rest.substr(1, close - 1));
    return line;
  }
  std::size_t equals = content.find('=');
  if (equals == std::string_view::npos) return line;
  line.kind = LineKind::kKey;
  line.name = trim(content.substr(0, equals));
  line.valueBegin = begin + equals + 1;
  while (line.valueBegin < contentEnd && isBlank(text[line.valueBegin])) ++line.valueBegin;
  line.value = trim(text.substr(line.valueBegin, contentEnd - line.valueBegin));
  return line;
}

// The line end used for lines this module adds: that of the text's first
// complete line, or "\n".
std::string_view lineEndOf(std::string_view text) {
  std::size_t newline = text.find('\n');
  if (newline != std::string_view::npos && newline > 0 && text[newline - 1] == '\r') return "\r\n";
  return "\n";
}

// What must go before a line appended at the end of the text so that it
// starts a line of its own without changing the text's last line.
std::string_view separatorBeforeEnd(std::string_view text, std::string_view lineEnd) {
  if (text.empty() || text == kByteOrderMark || text.back() == '\n') return {};
  return text.back() == '\r' ? "\n" : lineEnd;
}

bool hasLineBreak(std::string_view s) {
  return s.find_first_of("\r\n") != std::string_view::npos;
}

bool representable(std::string_view section, std::string_view key,
                   std::optional<std::string_view> value) {
  if (section.empty() || key.empty()) return false;
  if (hasLineBreak(section) || hasLineBreak(key) || (value && hasLineBreak(*value))) return false;
  if (section.find(']') != std::string_view::npos) return false;
  return key.find('=') == std::string_view::npos && key.front() != '[' && key.front() != ';';
}

// Index of the first section header called section, or lines.size().
std::size_t findSection(const std::vector<Line>& lines, std::string_view section) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind == LineKind::kSection && lines[i].named && sameName(lines[i].name, section))
      return i;
  }
  return lines.size();
}

// Index of the next section header after the line at index from.
std::size_t sectionEnd(const std::vector<Line>& lines, std::size_t from) {
  std::size_t i = from + 1;
  while (i < lines.size() && lines[i].kind != LineKind::kSection) ++i;
  return i;
}

// Adds content as a line of its own right after the given line. A last line
// without a line end gets one first.
void insertLineAfter(std::string& text, const Line& after, std::string_view content) {
  std::string_view lineEnd = lineEndOf(text);
  std::string added(after.next == text.size() ? separatorBeforeEnd(text, lineEnd) : "");
  added.append(content).append(lineEnd);
  text.insert(after.next, added);
}

void removeKey(std::string& text, const std::vector<Line>& lines, std::size_t header,
               std::string_view key) {
  std::size_t end = sectionEnd(lines, header);
  // From the last line back, so that earlier offsets stay valid.
  for (std::size_t i = end; i-- > header + 1;) {
    if (lines[i].kind == LineKind::kKey && sameName(lines[i].name, key))
      text.erase(lines[i].begin, lines[i].next - lines[i].begin);
  }
}

void writeKey(std::string& text, const std::vector<Line>& lines, std::size_t header,
              std::string_view key, std::string_view value) {
  std::size_t end = sectionEnd(lines, header);
  std::size_t last = header;
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines[i].kind != LineKind::kKey) continue;
    if (sameName(lines[i].name, key)) {
      // Rewrite in place: the key as spelt in the file and the blanks after
      // "=" stay; the old value and any blanks after it go.
      text.replace(lines[i].valueBegin, lines[i].contentEnd - lines[i].valueBegin, value);
      return;
    }
    last = i;
  }
  insertLineAfter(text, lines[last], std::string(key) + "=" + std::string(value));
}

// One section's lines, edited key after key with the result that edit
// would give each time, in time linear in the section and the edits: the
// lines are a list, and the key lines are found through their folded names.
class SectionLines {
 public:
  SectionLines(std::string_view text, const std::vector<Line>& lines, std::size_t header)
      : text_(text), head_(text.substr(0, lines[header].begin)) {
    std::size_t end = sectionEnd(lines, header);
    tailBegin_ = end < lines.size() ? lines[end].begin : text.size();
    for (std::size_t i = header; i < end; ++i) {
      const Line& line = lines[i];
      Node node{std::string(text.substr(line.begin, line.contentEnd - line.begin)),
                std::string(text.substr(line.contentEnd, line.next - line.contentEnd)),
                std::string::npos};
      if (line.kind == LineKind::kKey && i > header) node.equals = node.content.find('=');
      auto at = nodes_.insert(nodes_.end(), std::move(node));
      if (i > header) track(at, line.name);
    }
    findLastKey();
  }

  // key is trimmed and, like value, can stand in an INI file.
  void edit(std::string_view key, std::optional<std::string_view> value) {
    std::vector<Nodes::iterator>& same = byName_[foldedName(key)];
    if (!value) {
      bool lastGoes = std::find(same.begin(), same.end(), lastKey_) != same.end();
      for (Nodes::iterator at : same) nodes_.erase(at);
      same.clear();
      if (lastGoes) findLastKey();
    } else if (!same.empty()) {
      Node& node = *same.front();
      node.content.replace(valueBegin(node), std::string::npos, *value);
    } else {
      std::string_view lineEnd = currentLineEnd();
      // A last line without a line end gets one before a line follows it.
      if (tailBegin_ == text_.size() && std::next(lastKey_) == nodes_.end() &&
          lastKey_->end.find('\n') == std::string::npos)
        lastKey_->end += lastKey_->end == "\r" ? "\n" : lineEnd;
      lastKey_ = nodes_.insert(
          std::next(lastKey_),
          Node{std::string(key) + "=" + std::string(*value), std::string(lineEnd), key.size()});
      same.push_back(lastKey_);
    }
  }

  // The whole text with the section as edited.
  std::string spliced() const {
    std::string result(head_);
    for (const Node& node : nodes_) result.append(node.content).append(node.end);
    result.append(text_.substr(tailBegin_));
    return result;
  }

 private:
  struct Node {
    std::string content;  // without the line end
    std::string end;      // the line end
    std::size_t equals;   // where "=" is in a key line; npos in other lines
  };
  using Nodes = std::list<Node>;

  void track(Nodes::iterator at, std::string_view name) {
    if (at->equals != std::string::npos) byName_[foldedName(name)].push_back(at);
  }

  // A key line's value starts after the blanks that follow "=".
  static std::size_t valueBegin(const Node& node) {
    std::size_t at = node.equals + 1;
    while (at < node.content.size() && isBlank(node.content[at])) ++at;
    return at;
  }

  // The last key line of the section, or its header.
  void findLastKey() {
    lastKey_ = std::prev(nodes_.end());
    while (lastKey_ != nodes_.begin() && lastKey_->equals == std::string::npos) --lastKey_;
  }

  // The line end of the text's first complete line, as lineEndOf finds it:
  // before the section, or else the header's own.
  std::string_view currentLineEnd() const {
    if (head_.find('\n') != std::string_view::npos) return lineEndOf(head_);
    return nodes_.front().end == "\r\n" ? "\r\n" : "\n";
  }

  std::string_view text_;
  std::string_view head_;      // the text before the header
  std::size_t tailBegin_ = 0;  // where the text after the section starts
  Nodes nodes_;                // the header first, then the section's lines
  Nodes::iterator lastKey_;
  std::unordered_map<std::string, std::vector<Nodes::iterator>> byName_;
};

}  // namespace

std::vector<Line> splitLines(std::string_view text) {
  std::vector<Line> lines;
  std::size_t begin = text.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  while (begin < text.size()) {
    std::size_t newline = text.find('\n', begin);
    std::size_t next = newline == std::string_view::npos ? text.size() : newline + 1;
    std::size_t contentEnd = newline == std::string_view::npos ? text.size() : newline;
    if (contentEnd > begin && text[contentEnd - 1] == '\r') --contentEnd;
    lines.push_back(classify(text, begin, contentEnd, next));
    begin = next;
  }
  return lines;
}

std::string foldedName(std::string_view name) {
  std::string folded(trim(name));
  std::transform(folded.begin(), folded.end(), folded.begin(), lower);
  return folded;
}

std::optional<std::vector<Entry>> entries(std::string_view text, std::string_view section) {
  section = trim(section);
  if (section.empty()) return std::nullopt;
  std::vector<Line> lines = splitLines(text);
  std::size_t header = findSection(lines, section);
  if (header == lines.size()) return std::nullopt;
  std::vector<Entry> found;
  std::size_t end = sectionEnd(lines, header);
  for (std::size_t i = header + 1; i < end; ++i) {
    if (lines[i].kind == LineKind::kKey) found.push_back({lines[i].name, lines[i].value});
  }
  return found;
}

std::optional<std::string_view> lookup(std::string_view text, std::string_view section,
                                       std::string_view key) {
  key = trim(key);
  if (key.empty()) return std::nullopt;
  std::optional<std::vector<Entry>> keys = entries(text, section);
  if (!keys) return std::nullopt;
  auto found = std::find_if(keys->begin(), keys->end(),
                            [&](const Entry& entry) { return sameName(entry.key, key); });
  if (found == keys->end()) return std::nullopt;
  return found->value;
}

bool edit(std::string& text, std::string_view section, std::string_view key,
          std::optional<std::string_view> value) {
  section = trim(section);
  key = trim(key);
  if (!representable(section, key, value)) return false;
  std::vector<Line> lines = splitLines(text);
  std::size_t header = findSection(lines, section);
  if (header < lines.size()) {
    if (value) {
      writeKey(text, lines, header, key, *value);
    } else {
      removeKey(text, lines, header, key);
    }
    return true;
  }
  if (!value) return true;
  std::string_view lineEnd = lineEndOf(text);
  std::string added(separatorBeforeEnd(text, lineEnd));
  added.append("[").append(section).append("]").append(lineEnd);
  added.append(key).append("=").append(*value).append(lineEnd);
  text += added;
  return true;
}

bool edit(std::string& text, std::string_view section, std::span<const KeyEdit> edits) {
  section = trim(section);
  for (const KeyEdit& one : edits) {
    if (!representable(section, trim(one.key), one.value)) return false;
  }
  std::string edited = text;
  std::vector<Line> lines = splitLines(edited);
  std::size_t header = findSection(lines, section);
  if (header == lines.size()) {
    // Removals from a missing section change nothing; the first write adds
    // the section, and the edits after it go to that section.
    auto adding = std::find_if(edits.begin(), edits.end(),
                               [](const KeyEdit& one) { return one.value.has_value(); });
    if (adding == edits.end()) return true;
    edit(edited, section, adding->key, adding->value);
    edits = edits.subspan(static_cast<std::size_t>(adding - edits.begin()) + 1);
    lines = splitLines(edited);
    header = findSection(lines, section);
  }
  SectionLines model(edited, lines, header);
  for (const KeyEdit& one : edits) model.edit(trim(one.key), one.value);
  text = model.spliced();
  return true;
}

}  // namespace rt::ini
