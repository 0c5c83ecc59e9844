// The item kinds: one entry each, holding the kind's preview and writer,
// and the list's line of an item leading back to that very record through
// the whole dialog with every tab in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <type_traits>
#include <tuple>

#include "graph/dialog/item_kinds.h"
#include "graph/functions/services.h"
#include "tests/graph/dialog/conic_dialog_fixture.h"

namespace graphtest {
namespace {

using Every = std::tuple<qgraph::PointRecord, qgraph::TrigRecord, qgraph::LineRecord, qgraph::InvPropRecord,
                         qgraph::PowerRecord, qgraph::ExpRecord, qgraph::LogRecord, qgraph::AnyFuncRecord,
                         qgraph::CircleRecord, qgraph::EllipseRecord, qgraph::HyperbolaRecord,
                         qgraph::ParabolaRecord>;

template <class F>
void ForEveryRecordKind(F f) {
  std::apply([&](auto... r) { (f(r), ...); }, Every{});
}

TEST(ItemKinds, EveryKindHasOneEntryWithItsPreviewAndWriter) {
  std::vector<const qgraph::ItemKind*> model{&qgraph::kAxesKind, &qgraph::kGridKind};
  ForEveryRecordKind([&](auto r) { model.push_back(&qgraph::KindTraits<decltype(r)>::Kind); });
  std::set<std::string> codes, captions;
  for (const qgraph::ItemKind* kind : model) {
    SCOPED_TRACE(kind->caption);
    int entries = 0;
    for (const qgraph::KindDrawers& d : qgraph::ItemKinds()) entries += d.kind == kind;
    EXPECT_EQ(entries, 1);
    const qgraph::KindDrawers* d = qgraph::DrawersOf(kind);
    ASSERT_NE(d, nullptr);
    EXPECT_TRUE(d->preview);
    EXPECT_TRUE(d->write);
    EXPECT_EQ(static_cast<bool>(d->style), kind->numbered) << "every numbered kind re-opens with its style";
    codes.insert(kind->code);
    captions.insert(kind->caption);
  }
  EXPECT_EQ(qgraph::ItemKinds().size(), model.size());
  EXPECT_EQ(codes.size(), model.size());
  EXPECT_EQ(captions.size(), model.size());
  EXPECT_EQ(qgraph::DrawersOf(nullptr), nullptr);
}

class EveryTabTest : public ConicDialogTest {
 protected:
  void SetUp() override {
    qgraph::RegisterFunctionTabs();
    ConicDialogTest::SetUp();
  }
  // The index of the tab the dialog made for a kind; -1 when none.
  int TabOf(const qgraph::ItemKind* kind) {
    for (const qgraph::GraphTabRegistration& reg : qgraph::RegisteredGraphTabs())
      if (reg.kind == kind && form->Tab(reg.index) != nullptr) return reg.index;
    return -1;
  }
};

TEST_F(EveryTabTest, EachTabWritesAKindOfItsOwn) {
  std::set<const qgraph::ItemKind*> kinds;
  for (const qgraph::GraphTabRegistration& reg : qgraph::RegisteredGraphTabs()) {
    SCOPED_TRACE(reg.caption);
    ASSERT_NE(qgraph::DrawersOf(reg.kind), nullptr);
    EXPECT_TRUE(kinds.insert(reg.kind).second) << "two tabs write one kind";
  }
  EXPECT_EQ(kinds.size(), 11u);  // every numbered kind but the point, which the list tab writes
}

TEST_F(EveryTabTest, TheLineOfAnItemReopensThatRecord) {
  ForEveryRecordKind([&](auto blank) {
    using R = decltype(blank);
    const qgraph::ItemKind& kind = qgraph::KindTraits<R>::Kind;
    SCOPED_TRACE(kind.caption);
    // Two items of the kind that differ in width; the second is the one
    // whose line is double-clicked.
    Control<QPushButton>("cmdChange")->setText("添加图像");
    M().ModifyMode = 0;
    for (float width : {1.0f, 2.0f}) {
      R rec;
      rec.LineStyle = 1;
      rec.LineWidth = width;
      qgraph::StoreItem(M(), rec);
    }
    form->RedrawPreview();
    const std::string wanted = std::string(kind.caption) + " 1";
    const std::vector<std::string> lines = ListLines();
    const auto row = std::find(lines.begin(), lines.end(), wanted);
    ASSERT_NE(row, lines.end()) << wanted;
    SelectTab(3);
    Click("cmdChange");
    DoubleClickLine(static_cast<int>(row - lines.begin()));
    EXPECT_EQ(M().ModifyKind, &kind);
    EXPECT_EQ(M().ModifyIndex, 1);
    EXPECT_EQ(CurrentTab(), (std::is_same_v<R, qgraph::PointRecord> ? 3 : TabOf(&kind)));
    EXPECT_EQ(Text("cmbWidth"), " 2");
    // The re-opened item is the one a store of its own kind rewrites.
    EXPECT_TRUE(qgraph::ModifiesOwnKind<R>(M()));
  });
}

}  // namespace
}  // namespace graphtest
