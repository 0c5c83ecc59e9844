#include "graph/model/model.h"

#include "platform/runtime/runtime.h"

namespace qgraph {

std::string NumberText(double value) { return qrt::NumberText(value); }

}  // namespace qgraph
