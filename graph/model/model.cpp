/*
 * Turns list items into the lines the dialog shows, in list order; an item without a kind gives an
 * empty line, so positions still match.
 */
#include "graph/model/model.h"

#include "platform/runtime/runtime.h"

namespace qgraph {

std::string Caption(const GraphItem& item) {
  if (item.kind == nullptr) return {};
  if (!item.kind->numbered) return item.kind->caption;
  return std::string(item.kind->caption) + qrt::NumberText(item.n);
}

std::vector<std::string> Captions(const std::vector<GraphItem>& items) {
  std::vector<std::string> out;
  out.reserve(items.size());
  for (const GraphItem& item : items) out.push_back(Caption(item));
  return out;
}

}  // namespace qgraph
