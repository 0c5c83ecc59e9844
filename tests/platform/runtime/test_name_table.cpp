#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>

#include "platform/runtime/name_table.h"

namespace {

// A random mix of adds, drops and lookups against a plain map, over enough
// names to grow the table many times; names share long prefixes, as shape
// names do, and include the empty name.
TEST(NameTable, AgreesWithAMapOverManyNames) {
  qrt::NameTable table;
  std::map<std::string, int> expected;
  std::mt19937 rng(7);
  auto nameOf = [](unsigned k) { return k == 0 ? std::string() : "点：" + std::to_string(k) + "2612170950_quorblex"; };
  for (int step = 0; step < 60000; ++step) {
    const std::string name = nameOf(rng() % 9000);
    switch (rng() % 4) {
      case 0:
      case 1: {
        const int delta = static_cast<int>(rng() % 3) + 1;
        ASSERT_EQ(table.Add(name, delta), expected[name]) << name;
        expected[name] += delta;
        break;
      }
      case 2:
        table.Drop(name);
        if (expected.count(name) && expected[name] > 0) --expected[name];
        break;
      default: {
        auto it = expected.find(name);
        const int count = it == expected.end() ? 0 : it->second;
        ASSERT_EQ(table.Count(name), count) << name;
        ASSERT_EQ(table.Contains(name), count > 0) << name;
      }
    }
  }
  size_t seen = 0;
  table.ForEach([&](std::string_view name, int count) {
    ++seen;
    auto it = expected.find(std::string(name));
    ASSERT_NE(it, expected.end()) << name;
    EXPECT_EQ(count, it->second) << name;
  });
  EXPECT_EQ(seen, expected.size());
  EXPECT_EQ(table.Size(), expected.size());
}

TEST(NameTable, DropNeverGoesBelowZeroNorAddsANameAndClearEmpties) {
  qrt::NameTable table;
  table.Drop("a");  // on an empty table
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Add("a"), 0);
  table.Drop("a");
  table.Drop("a");
  EXPECT_EQ(table.Count("a"), 0);
  EXPECT_FALSE(table.Contains("a"));
  EXPECT_EQ(table.Size(), 1u);  // still known, counted 0
  table.Drop("b");
  EXPECT_EQ(table.Size(), 1u);
  EXPECT_EQ(table.Add("a", 2), 0);
  // Names that differ only past a shared prefix, or only in length, stay apart.
  EXPECT_EQ(table.Add("ab"), 0);
  EXPECT_EQ(table.Count("a"), 2);
  EXPECT_EQ(table.Count("ab"), 1);
  EXPECT_EQ(table.Count(std::string_view("abc", 2)), 1);
  table.Clear();
  EXPECT_EQ(table.Size(), 0u);
  EXPECT_EQ(table.Count("a"), 0);
  EXPECT_EQ(table.Add("a"), 0);
}

}  // namespace
