/*
 * Keeps one process-wide list of tab registrations, which registration updates in place and
 * readers see by reference.
 */
#include "graph/dialog/graph_tab.h"

#include <algorithm>

namespace qgraph {

namespace {
std::vector<GraphTabRegistration>& Registry() {
  static std::vector<GraphTabRegistration> tabs;
  return tabs;
}
}  // namespace

void RegisterGraphTab(GraphTabRegistration tab) {
  auto& tabs = Registry();
  auto same = std::find_if(tabs.begin(), tabs.end(), [&](const auto& t) { return t.index == tab.index; });
  if (same != tabs.end())
    *same = std::move(tab);
  else
    tabs.push_back(std::move(tab));
  // Sorting by index makes the order of registration irrelevant: tabs 5, 0, 3 read back as 0, 3,
  // 5.
  std::sort(tabs.begin(), tabs.end(), [](const auto& a, const auto& b) { return a.index < b.index; });
}

const std::vector<GraphTabRegistration>& RegisteredGraphTabs() { return Registry(); }

}  // namespace qgraph
