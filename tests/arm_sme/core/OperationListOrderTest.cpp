// What the operation list and its page promise of their own form: Ops.def keeps each group in
// byte order of the class names, as its header says, and every family of the table in
// docs/operations.md links to a section of the page that exists.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Row {
  std::string_view className, name;
};

/// The rows of Ops.def, in the order they are written.
std::vector<Row> rows() {
  std::vector<Row> list;
#define ARM_SME_OP(CLASS, NAME, SHAPE) list.push_back({#CLASS, NAME});
#include "arm_sme/Ops.def"
  return list;
}

bool isInstruction(const Row &row) { return row.name.starts_with("arm_sme.intr."); }

TEST(OperationList, EachGroupIsInByteOrderOfTheClassNames) {
  std::vector<Row> list = rows();
  ASSERT_FALSE(list.empty());
  for (size_t i = 1; i < list.size(); ++i) {
    const Row &before = list[i - 1], &row = list[i];
    // The high-level operations come first, then the instruction-level ones.
    EXPECT_FALSE(isInstruction(before) && !isInstruction(row))
        << row.name << " is high-level, after the instruction " << before.name;
    // std::string_view compares as unsigned bytes.
    if (isInstruction(before) == isInstruction(row)) {
      EXPECT_LT(before.className, row.className) << "out of order in Ops.def";
    }
  }
}

/// The anchor a Markdown renderer gives a heading's text: lower case, every character but
/// letters, digits, spaces, `-` and `_` dropped (the backquotes of code among them), and each
/// space made a `-`.
std::string anchorOf(std::string_view heading) {
  std::string anchor;
  for (char c : heading) {
    auto byte = static_cast<unsigned char>(c);
    if (c == ' ')
      anchor += '-';
    else if (std::isalnum(byte) || c == '-' || c == '_')
      anchor += char(std::tolower(byte));
  }
  return anchor;
}

/// The anchors of the page's headings; a repeated one gets `-1`, `-2`... as a renderer does.
std::set<std::string> anchors(const std::vector<std::string> &page) {
  std::set<std::string> found;
  std::map<std::string, int> seen;
  for (const std::string &line : page) {
    size_t level = line.find_first_not_of('#');
    if (level == 0 || level == std::string::npos || line[level] != ' ') continue;
    std::string anchor = anchorOf(std::string_view(line).substr(level + 1));
    int repeats = seen[anchor]++;
    found.insert(repeats ? anchor + "-" + std::to_string(repeats) : anchor);
  }
  return found;
}

/// What each `](#anchor)` of the line points at.
std::vector<std::string> links(const std::string &line) {
  std::vector<std::string> targets;
  for (size_t at = line.find("](#"); at != std::string::npos; at = line.find("](#", at + 1)) {
    size_t close = line.find(')', at);
    if (close != std::string::npos) targets.push_back(line.substr(at + 3, close - at - 3));
  }
  return targets;
}

TEST(OperationList, EveryFamilyOfTheTableLinksToASectionOfThePage) {
  std::ifstream file(ARM_SME_DOCS_DIR "/operations.md");
  ASSERT_TRUE(file) << "docs/operations.md is missing";
  std::vector<std::string> page;
  for (std::string line; std::getline(file, line);) page.push_back(line);
  std::set<std::string> sections = anchors(page);

  size_t families = 0;
  bool inTable = false;
  for (const std::string &line : page) {
    if (line.starts_with("| family (shape) |")) inTable = true;
    if (inTable && !line.starts_with("|")) inTable = false;
    // A row of the table of families opens with its link: "| [copy](#arm_smecopy_tile) ...".
    if (inTable && line.starts_with("| ") && !line.starts_with("| family (shape) |")) {
      ++families;
      EXPECT_TRUE(line.starts_with("| [") && !links(line).empty())
          << "a family without a link to its section: " << line;
    }
    // Every link within the page, the table's and any other, has its section.
    for (const std::string &target : links(line))
      EXPECT_TRUE(sections.count(target))
          << "#" << target << " is no section of the page, in: " << line;
  }
  EXPECT_GT(families, 0u) << "docs/operations.md has no table of families";
}

}  // namespace
