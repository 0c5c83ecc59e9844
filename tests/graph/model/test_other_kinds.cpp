// The records of a kind the model does not name: kept by the model under the
// kind's own object, with the store rules of every kind, and copied with it.
#include <gtest/gtest.h>

#include "graph/model/model.h"

namespace {

using namespace qgraph;

// A record type local to this test, so GraphModel cannot have a member declared for it; its
// records must be reached through KindTraits.
struct StarRecord : LineStyleFields {
  // The caption ends in one blank, yet the listed line has two before the number ("星(STAR)  0"):
  // the second is added when the caption is built.
  static constexpr ItemKind kKind{"star", "星(STAR) ", true};
  double Size = 0;
};
struct RingRecord : LineStyleFields {
  static constexpr ItemKind kKind{"ring", "环(RING) ", true};
  int16_t Turns = 0;
};

StarRecord Star(double size) {
  StarRecord r;
  r.Size = size;
  return r;
}

TEST(OtherKinds, StoreNumbersEachKindApartAndKeepsTheListInOrder) {
  GraphModel m;
  EXPECT_EQ(StoreItem(m, Star(1)), 0);
  EXPECT_EQ(StoreItem(m, RingRecord{}), 0);
  EXPECT_EQ(StoreItem(m, CircleRecord{}), 0);
  EXPECT_EQ(StoreItem(m, Star(2)), 1);
  EXPECT_EQ(KindTraits<StarRecord>::Count(m), 2);
  EXPECT_EQ(KindTraits<RingRecord>::Count(m), 1);
  EXPECT_EQ(m.CircleCount, 1);
  EXPECT_EQ(Captions(m.GraphList),
            (std::vector<std::string>{"星(STAR)  0", "环(RING)  0", "圆(Yuan)  0", "星(STAR)  1"}));
  // Stars 0 and 1 exist, so number 2 is just past the end; it and -1 must give null instead of
  // reading outside the array.
  ASSERT_NE(RecordOf<StarRecord>(m, 1), nullptr);
  EXPECT_EQ(RecordOf<StarRecord>(m, 1)->Size, 2);
  EXPECT_EQ(RecordOf<StarRecord>(m, 2), nullptr);
  EXPECT_EQ(RecordOf<StarRecord>(m, -1), nullptr);
}

TEST(OtherKinds, ModifyRewritesOnlyAnItemOfTheSameKind) {
  GraphModel m;
  StoreItem(m, Star(1));
  StoreItem(m, Star(2));
  StoreItem(m, RingRecord{});
  m.ModifyMode = kYes;
  // Index 0 exists for both stars and rings, so the kind alone decides whether a store rewrites or
  // adds.
  m.ModifyIndex = 0;
  m.ModifyKind = &KindTraits<RingRecord>::Kind;
  // A star stored while a ring is re-opened is a new star.
  EXPECT_FALSE(ModifiesOwnKind<StarRecord>(m));
  // A blank record has Size 0; star 0, wrongly picked up by its index, would show 1.
  EXPECT_EQ(StartRecord<StarRecord>(m).Size, 0);
  EXPECT_EQ(StoreItem(m, Star(3)), 2);
  m.ModifyKind = &KindTraits<StarRecord>::Kind;
  // Kind and index now both match: editing starts from star 1's Size of 2, and storing returns 1
  // without adding a record or a line. That leaves three stars and one ring, four lines.
  m.ModifyIndex = 1;
  EXPECT_EQ(StartRecord<StarRecord>(m).Size, 2);
  EXPECT_EQ(StoreItem(m, Star(9)), 1);
  EXPECT_EQ(KindTraits<StarRecord>::Count(m), 3);
  EXPECT_EQ(RecordOf<StarRecord>(m, 1)->Size, 9);
  EXPECT_EQ(m.GraphList.size(), 4u);
}

TEST(OtherKinds, AModelWithoutTheKindReadsAsEmptyAndACopyIsItsOwn) {
  // The model is const, so these reads must cope with a kind it holds nothing of and cannot create
  // storage for it.
  const GraphModel empty;
  EXPECT_EQ(KindTraits<StarRecord>::Count(empty), 0);
  EXPECT_TRUE(KindTraits<StarRecord>::Array(empty).empty());
  EXPECT_EQ(RecordOf<StarRecord>(empty, 0), nullptr);

  GraphModel m;
  StoreItem(m, Star(5));
  // Both models change after the copy. Storage shared between them would show up below: m must
  // hold just 7, and the copy 5 and 6.
  GraphModel copy = m;
  StoreItem(copy, Star(6));
  m.ModifyMode = kYes;
  m.ModifyKind = &KindTraits<StarRecord>::Kind;
  m.ModifyIndex = 0;
  StoreItem(m, Star(7));
  EXPECT_EQ(KindTraits<StarRecord>::Count(m), 1);
  EXPECT_EQ(RecordOf<StarRecord>(m, 0)->Size, 7);
  EXPECT_EQ(KindTraits<StarRecord>::Count(copy), 2);
  EXPECT_EQ(RecordOf<StarRecord>(copy, 0)->Size, 5);
}

}  // namespace
