#pragma once
// The graph as the dialog holds it while it lives: the ordered item list,
// one record array per kind, the two single records, the view range, the
// add/modify state and the tick and label lists. Plain values, no widgets:
// the tabs write it, the preview and the document writer read it.
#include <cstdint>
#include <string>
#include <vector>

#include "graph/model/records.h"

namespace qgraph {

// Exact list captions. The twelve item captions end with one blank.
inline constexpr const char* kCaptionCoordSystem = "平面直角坐标系(ZBX)";
inline constexpr const char* kCaptionGrid = "坐标网格(ZBWG)";

struct GraphModel {
  // The lines of the dialog's item list, in drawing order.
  std::vector<std::string> GraphList;

  CoordSystemRecord CoordSystemItem;
  GridRecord GridItem;

  // One 0-based array per kind; the count is the number of the next item.
  // Records are never removed while the dialog lives.
  std::vector<PointRecord> PointRecords;
  std::vector<TrigRecord> TrigRecords;
  std::vector<LineRecord> LineRecords;
  std::vector<InvPropRecord> InvPropRecords;
  std::vector<PowerRecord> PowerRecords;
  std::vector<ExpRecord> ExpRecords;
  std::vector<LogRecord> LogRecords;
  std::vector<AnyFuncRecord> AnyFuncRecords;
  std::vector<CircleRecord> CircleRecords;
  std::vector<EllipseRecord> EllipseRecords;
  std::vector<HyperbolaRecord> HyperbolaRecords;
  std::vector<ParabolaRecord> ParabolaRecords;
  int16_t PointCount = 0, TrigCount = 0, LineCount = 0, InvPropCount = 0, PowerCount = 0, ExpCount = 0,
          LogCount = 0, AnyFuncCount = 0, CircleCount = 0, EllipseCount = 0, HyperbolaCount = 0,
          ParabolaCount = 0;

  // The part of the plane the preview shows. ViewYMax is whole (every
  // assignment rounds half to even).
  double ViewXMin = -5, ViewXMax = 5, ViewYMin = -5;
  int16_t ViewYMax = 5;

  // Add (0) or modify (-1), the item number modify mode overwrites and the
  // kind code ("yuan", "sj", ...) of the re-opened item: a tab stores into
  // that item only when it is of the tab's own kind, otherwise it adds.
  Flag ModifyMode = 0;
  int16_t ModifyIndex = 0;
  std::string ModifyKind;

  // The extent of the item a tab is about to write (for the range question).
  double ItemXFrom = 0, ItemXTo = 0, ItemYFrom = 0, ItemYTo = 0;

  // Raw tick lists, filled by each redraw; and the label lists made from
  // them, left filled for the insertion into the document.
  std::vector<TickEntry> XTickList, YTickList;
  std::vector<TickEntry> XPlainLabels, YPlainLabels, XFormulaLabels, YFormulaLabels;
};

// What the store operation needs to know of each kind: its list caption
// (ending in one blank), its lower-case code, its array and its count.
template <class R>
struct KindTraits;
#define QGRAPH_KIND(Rec, code, caption, array, count)                            \
  template <>                                                                   \
  struct KindTraits<Rec> {                                                      \
    static constexpr const char* Code = code;                                   \
    static constexpr const char* Caption = caption;                             \
    static std::vector<Rec>& Array(GraphModel& m) { return m.array; }           \
    static const std::vector<Rec>& Array(const GraphModel& m) { return m.array; } \
    static int16_t& Count(GraphModel& m) { return m.count; }                    \
    static int16_t Count(const GraphModel& m) { return m.count; }               \
  };
QGRAPH_KIND(PointRecord, "point", "点(POINT) ", PointRecords, PointCount)
QGRAPH_KIND(TrigRecord, "sj", "三角函数(SJ) ", TrigRecords, TrigCount)
QGRAPH_KIND(LineRecord, "zx", "直线(ZX) ", LineRecords, LineCount)
QGRAPH_KIND(InvPropRecord, "fblhs", "反比例函数(FBLHS) ", InvPropRecords, InvPropCount)
QGRAPH_KIND(PowerRecord, "mi", "幂函数(MI) ", PowerRecords, PowerCount)
QGRAPH_KIND(ExpRecord, "ax", "指数函数(AX) ", ExpRecords, ExpCount)
QGRAPH_KIND(LogRecord, "logx", "对数函数(LogX) ", LogRecords, LogCount)
QGRAPH_KIND(AnyFuncRecord, "any", "任意函数(ANY) ", AnyFuncRecords, AnyFuncCount)
QGRAPH_KIND(CircleRecord, "yuan", "圆(Yuan) ", CircleRecords, CircleCount)
QGRAPH_KIND(EllipseRecord, "ty", "椭圆(TY) ", EllipseRecords, EllipseCount)
QGRAPH_KIND(HyperbolaRecord, "sqx", "双曲线(SQX) ", HyperbolaRecords, HyperbolaCount)
QGRAPH_KIND(ParabolaRecord, "pwx", "抛物线(PWX) ", ParabolaRecords, ParabolaCount)
#undef QGRAPH_KIND

// True when a press of a tab of kind R rewrites the re-opened item rather
// than adding a new one.
template <class R>
bool ModifiesOwnKind(const GraphModel& m) {
  return m.ModifyMode != 0 && m.ModifyKind == KindTraits<R>::Code && m.ModifyIndex >= 0 &&
         m.ModifyIndex < KindTraits<R>::Count(m);
}

// The record a tab starts from: the re-opened item when it rewrites one (so
// fields its form does not write keep their values), else a fresh record.
template <class R>
R StartRecord(const GraphModel& m) {
  if (ModifiesOwnKind<R>(m)) return KindTraits<R>::Array(m)[static_cast<size_t>(m.ModifyIndex)];
  return R{};
}

// The store every tab ends with: in modify mode of the same kind the record
// replaces the re-opened item and the list is not touched; otherwise it is
// added under the next number with its list line. Returns the item number.
// The caller redraws the preview.
std::string NumberText(double value);  // " 5", "-.5", " .75"
template <class R>
int16_t StoreItem(GraphModel& m, const R& rec) {
  using K = KindTraits<R>;
  auto& array = K::Array(m);
  if (ModifiesOwnKind<R>(m)) {
    array[static_cast<size_t>(m.ModifyIndex)] = rec;
    return m.ModifyIndex;
  }
  int16_t& count = K::Count(m);
  const int16_t n = count;
  if (array.size() < static_cast<size_t>(n) + 1) array.resize(static_cast<size_t>(n) + 1);
  array[static_cast<size_t>(n)] = rec;
  m.GraphList.push_back(std::string(K::Caption) + NumberText(n));
  ++count;
  return n;
}

}  // namespace qgraph
