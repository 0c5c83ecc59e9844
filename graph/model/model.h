#pragma once
// The graph as the dialog holds it while it lives: the ordered item list,
// one record array per kind, the two single records, the view range, the
// add/modify state and the tick and label lists. Plain values, no widgets:
// the tabs write it, the preview and the document writer read it.
#include <any>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "graph/model/records.h"

namespace qgraph {

// Exact list captions. The twelve item captions end with one blank.
inline constexpr const char* kCaptionCoordSystem = "平面直角坐标系(ZBX)";
inline constexpr const char* kCaptionGrid = "坐标网格(ZBWG)";

// One kind of item the list holds. Each kind is one object, so an item's
// kind is compared by address, never by text.
struct ItemKind {
  const char* code;     // lower-case; names the kind's ticks ("zbx", "yuan", ...)
  const char* caption;  // the list caption; a numbered kind's ends in one blank
  bool numbered;        // false for the two single records, the axes and the grid
};
inline constexpr ItemKind kAxesKind{"zbx", kCaptionCoordSystem, false};
inline constexpr ItemKind kGridKind{"zbwg", kCaptionGrid, false};

// A line of the item list: its kind and the number of its record.
struct GraphItem {
  const ItemKind* kind = nullptr;
  int16_t n = 0;
  bool operator==(const GraphItem&) const = default;
};
inline constexpr GraphItem kAxesItem{&kAxesKind, 0};
inline constexpr GraphItem kGridItem{&kGridKind, 0};

// The line the list shows for an item: the kind's caption, and for a
// numbered kind its whole number after it ("圆(Yuan)  100").
std::string Caption(const GraphItem& item);
std::vector<std::string> Captions(const std::vector<GraphItem>& items);

struct GraphModel {
  // The items of the dialog's list, in drawing order; the list's lines are
  // their captions.
  std::vector<GraphItem> GraphList;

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

  // The records of every other kind, each declared whole in its own
  // registration: per kind its array (a std::vector of its record, kept in a
  // std::any so a copy of the model copies them) and its count, with the
  // same rules as the arrays above. Reached through KindTraits.
  struct KindRecords {
    std::any array;
    int16_t count = 0;
  };
  std::map<const ItemKind*, KindRecords> OtherKinds;

  // The part of the plane the preview shows. ViewYMax is whole (every
  // assignment rounds half to even).
  double ViewXMin = -5, ViewXMax = 5, ViewYMin = -5;
  int16_t ViewYMax = 5;

  // Add (0) or modify (-1), the item number modify mode overwrites and the
  // kind of the re-opened item: a tab stores into that item only when it is
  // of the tab's own kind, otherwise it adds.
  Flag ModifyMode = 0;
  int16_t ModifyIndex = 0;
  const ItemKind* ModifyKind = nullptr;

  // The extent of the item a tab is about to write (for the range question).
  double ItemXFrom = 0, ItemXTo = 0, ItemYFrom = 0, ItemYTo = 0;

  // Raw tick lists, filled by each redraw; and the label lists made from
  // them, left filled for the insertion into the document.
  std::vector<TickEntry> XTickList, YTickList;
  std::vector<TickEntry> XPlainLabels, YPlainLabels, XFormulaLabels, YFormulaLabels;
};

// What the store operation needs to know of each record kind: its kind
// (code and list caption), its array and its count. A kind declared outside
// this header names itself in its record (a static constexpr ItemKind kKind)
// and keeps its records in GraphModel::OtherKinds; nothing here changes
// when such a kind is added.
template <class R>
struct KindTraits {
  static constexpr const ItemKind& Kind = R::kKind;
  static std::vector<R>& Array(GraphModel& m) {
    std::any& array = m.OtherKinds[&Kind].array;
    if (!array.has_value()) array = std::vector<R>{};
    return *std::any_cast<std::vector<R>>(&array);
  }
  static const std::vector<R>& Array(const GraphModel& m) {
    static const std::vector<R> none;
    const auto it = m.OtherKinds.find(&Kind);
    if (it == m.OtherKinds.end() || !it->second.array.has_value()) return none;
    return *std::any_cast<std::vector<R>>(&it->second.array);
  }
  static int16_t& Count(GraphModel& m) { return m.OtherKinds[&Kind].count; }
  static int16_t Count(const GraphModel& m) {
    const auto it = m.OtherKinds.find(&Kind);
    return it == m.OtherKinds.end() ? 0 : it->second.count;
  }
};
#define QGRAPH_KIND(Rec, code, caption, array, count)                            \
  template <>                                                                   \
  struct KindTraits<Rec> {                                                      \
    static constexpr ItemKind Kind{code, caption, true};                        \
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
  return m.ModifyMode != 0 && m.ModifyKind == &KindTraits<R>::Kind && m.ModifyIndex >= 0 &&
         m.ModifyIndex < KindTraits<R>::Count(m);
}

// Record n of kind R; nullptr for a number with no record.
template <class R>
const R* RecordOf(const GraphModel& m, int16_t n) {
  const auto& array = KindTraits<R>::Array(m);
  if (n < 0 || n >= KindTraits<R>::Count(m) || static_cast<size_t>(n) >= array.size()) return nullptr;
  return &array[static_cast<size_t>(n)];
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
// added under the next number as a new list item. Returns the item number.
// The caller redraws the preview.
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
  m.GraphList.push_back({&K::Kind, n});
  ++count;
  return n;
}

}  // namespace qgraph
