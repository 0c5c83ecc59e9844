/*
 * Gathers the ticks of both axes and turns them into the label lists printed beside them. The
 * lists are cleared first, ticks are then appended or cancelled by owner, and the label build runs
 * last, reordering the tick lists as it reads them. A value of 0 stands for removed, so a tick at
 * the origin gets no label either.
 */
#include "graph/model/ticks.h"

#include <cstdint>
#include <limits>
#include <utility>

#include "core/expression.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"

namespace qgraph {
namespace {

// The entry still counts towards AddTick's limit; BuildAxis later skips it for its value of 0.
void MarkRemoved(std::vector<TickEntry>& list, const std::string& owner) {
  for (TickEntry& e : list)
    if (e.Owner == owner) e.Value = 0;
}

// One axis: round, sort, collapse equal positions, split by label kind.
void BuildAxis(std::vector<TickEntry>& list, std::vector<TickEntry>& plain, std::vector<TickEntry>& formula) {
  plain.clear();
  formula.clear();
  if (list.empty()) return;
  // Rounding comes before sorting so that 1.047 and 1.0472 both become 1.05 and compare equal
  // below; 0.004 becomes 0 and is dropped.
  for (TickEntry& e : list) e.Value = static_cast<float>(qrt::Val(qrt::FormatSingle(e.Value, "0.00")));
  // An exchange sort: which of several equal entries comes first decides the
  // label kept below, so the order must be this one, not any stable sort's.
  const size_t n = list.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i; j < n; ++j)
      if (list[i].Value > list[j].Value) std::swap(list[i], list[j]);

  std::vector<TickEntry> kept;
  if (list[0].Value != 0) kept.push_back(list[0]);
  for (size_t k = 1; k < n; ++k) {
    const TickEntry& e = list[k];
    if (e.Value == 0) continue;
    // Equal positions are neighbours after the sort, so the last kept entry is this position's. Of
    // several formulas there the last wins.
    if (e.Value != list[k - 1].Value || kept.empty()) {
      kept.push_back(e);
    } else if (qcore::HasFunctionToken(e.Label)) {
      kept.back() = e;
    }
  }
  for (const TickEntry& e : kept) (qcore::HasFunctionToken(e.Label) ? formula : plain).push_back(e);
}

}  // namespace

void ClearTickLists(GraphModel& m) {
  m.XTickList.clear();
  m.YTickList.clear();
  m.XPlainLabels.clear();
  m.YPlainLabels.clear();
  m.XFormulaLabels.clear();
  m.YFormulaLabels.clear();
}

void RemoveTicksOfOwner(GraphModel& m, const std::string& owner) {
  MarkRemoved(m.XTickList, owner);
  MarkRemoved(m.YTickList, owner);
}

void AddTick(std::vector<TickEntry>& list, double value, const std::string& label, const std::string& owner) {
  if (list.size() >= static_cast<size_t>(std::numeric_limits<int16_t>::max()))
    throw qrt::RuntimeError(qrt::kErrOverflow, qrt::DescriptionOf(qrt::kErrOverflow));
  list.push_back(TickEntry{qrt::CSng(value), label, owner});
}

void BuildTickLabelLists(GraphModel& m) {
  BuildAxis(m.XTickList, m.XPlainLabels, m.XFormulaLabels);
  BuildAxis(m.YTickList, m.YPlainLabels, m.YFormulaLabels);
}

}  // namespace qgraph
