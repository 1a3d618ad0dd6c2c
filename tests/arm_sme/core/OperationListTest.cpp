// The operation list against the page that documents it: the table of families in
// docs/operations.md names every shape of Ops.def, and each family's name patterns stand for
// exactly the names of that shape's rows. A row added without its family's pattern, or a pattern
// left behind, fails here.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using Names = std::set<std::string>;

/// The names of the rows of Ops.def, by shape.
std::map<std::string, Names> rowsByShape() {
  std::map<std::string, Names> rows;
#define ARM_SME_OP(CLASS, NAME, SHAPE) rows[#SHAPE].insert(NAME);
#include "arm_sme/Ops.def"
  return rows;
}

/// The names a pattern stands for: each `{a,b}` is one of its choices, and a choice may be empty.
std::vector<std::string> expand(const std::string &pattern) {
  size_t open = pattern.find('{');
  if (open == std::string::npos) return {pattern};
  size_t close = pattern.find('}', open);
  EXPECT_NE(close, std::string::npos) << pattern;
  if (close == std::string::npos) return {};
  std::string head = pattern.substr(0, open), choices = pattern.substr(open + 1, close - open - 1);
  std::vector<std::string> tails = expand(pattern.substr(close + 1)), names;
  for (size_t start = 0;;) {
    size_t comma = choices.find(',', start);
    for (const std::string &tail : tails)
      names.push_back(head + choices.substr(start, comma - start) + tail);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return names;
}

/// The text between each pair of backquotes of a table cell.
std::vector<std::string> quoted(const std::string &cell) {
  std::vector<std::string> words;
  for (size_t open = cell.find('`'); open != std::string::npos;) {
    size_t close = cell.find('`', open + 1);
    if (close == std::string::npos) break;
    words.push_back(cell.substr(open + 1, close - open - 1));
    open = cell.find('`', close + 1);
  }
  return words;
}

/// The table of families, as the names its patterns stand for by the shape that each row gives
/// in its first cell: "| [copy](#...) (`CopyTile`) | `arm_sme.copy_tile` | ...".
std::map<std::string, Names> documentedFamilies() {
  std::ifstream page(ARM_SME_DOCS_DIR "/operations.md");
  EXPECT_TRUE(page) << "docs/operations.md is missing";
  std::map<std::string, Names> families;
  bool inTable = false;
  for (std::string line; std::getline(page, line);) {
    if (line.rfind("| family (shape) |", 0) == 0) inTable = true;
    if (!inTable || line.rfind("| [", 0) != 0) {
      if (inTable && line.rfind("|", 0) != 0) break;
      continue;
    }
    size_t first = line.find('|', 1), second = line.find('|', first + 1);
    std::vector<std::string> shape = quoted(line.substr(1, first - 1));
    EXPECT_EQ(shape.size(), 1u) << line;
    if (shape.size() != 1) continue;
    EXPECT_FALSE(families.count(shape[0])) << "two rows of the family " << shape[0];
    Names &names = families[shape[0]];
    for (const std::string &pattern : quoted(line.substr(first + 1, second - first - 1)))
      for (const std::string &name : expand(pattern)) names.insert(name);
  }
  return families;
}

TEST(OperationList, TheTableOfFamiliesNamesEveryRowAndNoOther) {
  std::map<std::string, Names> rows = rowsByShape(), documented = documentedFamilies();
  ASSERT_FALSE(documented.empty()) << "docs/operations.md has no table of families";
  Names rowShapes, documentedShapes;
  for (const auto &[shape, names] : rows) rowShapes.insert(shape);
  for (const auto &[shape, names] : documented) documentedShapes.insert(shape);
  EXPECT_EQ(documentedShapes, rowShapes);
  for (const auto &[shape, names] : rows)
    EXPECT_EQ(documented[shape], names) << "the family " << shape;
}

}  // namespace
