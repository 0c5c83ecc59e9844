#include "platform/db/db.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/system/system.h"
#include "tests/test_helpers.h"

namespace fs = std::filesystem;
using qdb::Variant;

namespace {

const std::string kSchema = std::string(QUORBLEX_SOURCE_DIR) + "/resources/db/schema.sql";

using qtest::ErrorOf;

std::string ErrorTextOf(const std::function<void()>& action) {
  std::string what;
  ErrorOf(action, &what);
  return what;
}

class DbTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = (root != nullptr ? fs::path(root) : fs::temp_directory_path()) / "db" /
           (std::string(info->name()) + "." + std::to_string(getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "config.mdb").string();
  }
  void TearDown() override { fs::remove_all(dir_); }
  void OpenFresh(qdb::Connection& c) { c.Open(path_, kSchema); }
  fs::path dir_;
  std::string path_;
};

TEST_F(DbTest, AFreshDatabaseHoldsEveryFixedRow) {
  qdb::Connection c;
  OpenFresh(c);
  qdb::Recordset rs;
  rs.Open("select * from  config  order by id asc", c, qdb::adOpenKeyset, qdb::adLockPessimistic, -1);
  struct Row {
    int id;
    const char* name;
    const char* group;
    bool bl;
    int64_t number;
  } expected[] = {
      {0, "EmbedTrueTypeFonts", "word", true, 0},
      {1, "AutoCreateNewDrawings", "word", false, 0},
      {2, "CorrectSentenceCaps", "word", false, 0},
      {3, "AutoFormatMatchParentheses", "word", false, 0},
      {4, "EmbellishFormula", "quorblex", true, 0},
      {5, "blFS", "quorblex", false, 0},
      {6, "blPLZH", "quorblex", false, 0},
      {7, "intK", "quorblex", false, 5},
      {8, "intKD", "quorblex", false, 8},
      {9, "blYkdLeft", "quorblex", false, 0},
      {10, "blYtxtLeft", "quorblex", true, 0},
      {11, "blXkdUp", "quorblex", true, 0},
      {12, "blXtxtUp", "quorblex", false, 0},
      {13, "blMathType", "quorblex", false, 0},
      {14, "blAutoKD", "quorblex", false, 0},
      {15, "blInlineShape", "quorblex", false, 0},
  };
  ASSERT_EQ(rs.RecordCount(), static_cast<int64_t>(std::size(expected)));
  // The column order is part of the contract: blvalue is the fourth column.
  ASSERT_EQ(rs.FieldCount(), 5);
  const char* columns[] = {"Id", "cName", "cwith", "blvalue", "intvalue"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(rs.Fields(i).Name(), columns[i]);
  for (const Row& row : expected) {
    ASSERT_FALSE(rs.Eof());
    EXPECT_EQ(rs.Fields("Id").Value(), Variant(row.id)) << row.name;
    EXPECT_EQ(rs.Fields("cName").Value(), Variant(row.name));
    EXPECT_EQ(rs.Fields("cwith").Value(), Variant(row.group)) << row.name;
    EXPECT_EQ(rs.Fields(3).Value(), Variant(row.bl)) << row.name;
    EXPECT_EQ(rs.Fields("intvalue").Value().AsInteger(), row.number) << row.name;
    rs.MoveNext();
  }
  EXPECT_TRUE(rs.Eof());
  rs.Close();

  rs.Open("select * from  hotkey  order by id asc", c, 1, 2, -1);
  ASSERT_EQ(rs.RecordCount(), 2);
  EXPECT_EQ(rs.Fields("Name").Value().AsText(), "InsertFormula");
  EXPECT_EQ(rs.Fields("Value").Value().AsText(), "Ctrl+Alt+/");
  rs.MoveNext();
  EXPECT_EQ(rs.Fields("Name").Value().AsText(), "ToggleFormulaMode");
  EXPECT_EQ(rs.Fields("Value").Value().AsText(), "Ctrl+Alt+L");
  rs.Close();

  rs.Open("select * from record order by id", c, 1, 2, -1);
  std::vector<int64_t> ids;
  for (; !rs.Eof(); rs.MoveNext()) {
    ids.push_back(rs.Fields("id").Value().AsInteger());
    EXPECT_EQ(rs.Fields("Data").Value(), Variant(""));
  }
  EXPECT_EQ(ids, (std::vector<int64_t>{2, 3, 4, 5, 6, 7, 8, 9, 10}));
  rs.Close();

  rs.Open("select * from big order by id", c, 1, 2, -1);
  ASSERT_EQ(rs.RecordCount(), 2);
  EXPECT_EQ(rs.Fields("id").Value(), Variant(1));
  EXPECT_EQ(rs.Fields("content").Value().kind(), Variant::Kind::Blob);  // empty, not null
  EXPECT_EQ(rs.Fields("content").ActualSize(), 0);
  rs.Close();
  rs.Open("select * from small", c, 1, 2, -1);
  EXPECT_EQ(rs.FieldCount(), 3);
  EXPECT_TRUE(rs.Eof() && rs.Bof());
}

TEST_F(DbTest, TheQueryTextsRunAsWritten) {
  qdb::Connection c;
  OpenFresh(c);
  c.Execute("insert into big values (3, 'bank three', x'0102')");
  c.Execute("insert into big values (5, 'bank five', x'03')");
  c.Execute("insert into small values (1, 3, 'sec_a'), (2, 5, 'sec_b'), (3, 3, 'sec_c')");
  struct Case {
    std::string sql;
    int64_t rows;
    std::string firstColumn;
  } cases[] = {
      {"select * from  config  order by id asc", 16, "Id"},
      {"select * from  hotkey  order by id asc", 2, "id"},
      {"select data from  record  where id=3", 1, "data"},
      {"select data from  record  where id=10", 1, "data"},
      {"select data from  record where id =2", 1, "data"},
      {"select * from  record where id=2", 1, "id"},
      {"select * from  record where id=10", 1, "id"},
      {"select * from  big  where id >2 order by id asc", 2, "Id"},
      {"select * from small where big =" + std::string("3") + " order by id asc", 2, "Id"},
      {"select * from small where big = 3  order by id asc", 2, "Id"},
      {"select * from big where id=5", 1, "Id"},
      {"select * from  config  order by cwith ", 16, "Id"},
      {"select * from  config  where id=13 ", 1, "Id"},
      {"select * from  hotkey  order by id ", 2, "id"},
  };
  for (const Case& k : cases) {
    qdb::Recordset rs;
    rs.Open(k.sql, c, qdb::adOpenKeyset, qdb::adLockPessimistic, -1);
    EXPECT_EQ(rs.RecordCount(), k.rows) << k.sql;
    EXPECT_EQ(qrt::LCase(rs.Fields(0).Name()), qrt::LCase(k.firstColumn)) << k.sql;
  }
  qdb::Recordset rs;
  rs.Open("select * from  config  where id=13 ", c, 1, 2, -1);
  EXPECT_EQ(rs.Fields("cname").Value().AsText(), "blMathType");
}

TEST_F(DbTest, OutsideValuesAreBoundAndSecondStatementsRefused) {
  qdb::Connection c;
  OpenFresh(c);
  qdb::Recordset rs;
  rs.Open("select * from big where id=?", c, {Variant("1; drop table big")}, 3, 3);
  EXPECT_EQ(rs.RecordCount(), 0);
  rs.Close();
  rs.Open("select * from small where big = ? order by id asc", c, {Variant(1)}, 1, 2);
  EXPECT_EQ(rs.RecordCount(), 0);
  rs.Close();
  rs.Open("select * from big where id=?", c, {Variant("2")}, 3, 3);
  EXPECT_EQ(rs.RecordCount(), 1);
  rs.Close();

  // An id glued into the text can no longer carry a second statement.
  for (std::string sql : {std::string("select * from big where id=1; drop table big"), std::string("select 1; select 2"),
                          std::string("select * from big where id=1;delete from big"),
                          std::string("select * from big where id=1\0; drop table big", 45)}) {
    EXPECT_EQ(ErrorOf([&] { rs.Open(sql, c, 1, 2); }), qdb::kErrCommand) << sql;
    EXPECT_EQ(rs.State(), qdb::adStateClosed);
    EXPECT_EQ(ErrorOf([&] { c.Execute(sql); }), qdb::kErrCommand) << sql;
  }
  rs.Open("select count(*) from big", c, 1, 2);  // every refused text ran nothing
  EXPECT_EQ(rs.Fields(0).Value(), Variant(2));
  rs.Close();
  rs.Open("select * from big where id=1;  ", c, 1, 2);  // a lone trailing ";" is one statement
  EXPECT_EQ(rs.RecordCount(), 1);
  rs.Close();
  EXPECT_EQ(ErrorOf([&] { rs.Open("select * from big where id=?", c, {}, 1, 2); }), qdb::kErrCommand);
  EXPECT_EQ(ErrorOf([&] { rs.Open("select * from nowhere", c, 1, 2); }), qdb::kErrCommand);
  rs.Open("select count(*) from big", c, 1, 2);
  EXPECT_EQ(rs.Fields(0).Value(), Variant(2));
}

TEST_F(DbTest, CursorMovesAndTheirFailures) {
  qdb::Connection c;
  OpenFresh(c);
  qdb::Recordset rs;
  EXPECT_EQ(rs.State(), qdb::adStateClosed);
  EXPECT_EQ(ErrorOf([&] { rs.Eof(); }), qdb::kErrNotAllowedClosed);
  EXPECT_EQ(ErrorOf([&] { rs.Fields("id"); }), qdb::kErrNotAllowedClosed);

  rs.Open("select id from record where id between 4 and 6 order by id", c, 1, 2);
  EXPECT_EQ(rs.State(), qdb::adStateOpen);
  EXPECT_EQ(ErrorOf([&] { rs.Open("select 1", c); }), qdb::kErrNotAllowedOpen);
  EXPECT_FALSE(rs.Bof());
  EXPECT_FALSE(rs.Eof());
  EXPECT_EQ(rs.Fields("ID").Value(), Variant(4));
  rs.MoveLast();
  EXPECT_EQ(rs.Fields(0).Value(), Variant(6));
  rs.MoveNext();
  EXPECT_TRUE(rs.Eof());
  EXPECT_EQ(ErrorOf([&] { rs.Fields(0).Value(); }), qdb::kErrNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs.MoveNext(); }), qdb::kErrNoCurrentRecord);
  rs.MovePrevious();
  EXPECT_EQ(rs.Fields(0).Value(), Variant(6));
  rs.MoveFirst();
  rs.MovePrevious();
  EXPECT_TRUE(rs.Bof());
  EXPECT_EQ(ErrorOf([&] { rs.MovePrevious(); }), qdb::kErrNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs.Fields("nosuch"); }), qdb::kErrItemNotFound);
  EXPECT_EQ(ErrorOf([&] { rs.Fields(1); }), qdb::kErrItemNotFound);
  qdb::Field& held = rs.Fields("id");
  rs.Close();
  rs.Close();  // closing twice is harmless
  EXPECT_EQ(ErrorOf([&] { held.Value(); }), qdb::kErrNotAllowedClosed);

  rs.Open("select * from record where id=99", c, 1, 2);
  EXPECT_TRUE(rs.Eof());
  EXPECT_TRUE(rs.Bof());
  EXPECT_EQ(rs.RecordCount(), 0);
  EXPECT_EQ(ErrorOf([&] { rs.MoveFirst(); }), qdb::kErrNoCurrentRecord);
  EXPECT_EQ(ErrorOf([&] { rs.Fields("Data").Value(); }), qdb::kErrNoCurrentRecord);
  rs.Close();

  // Closing the connection closes what is open on it.
  rs.Open("select * from record", c, 1, 2);
  c.Close();
  EXPECT_EQ(rs.State(), qdb::adStateClosed);
  EXPECT_EQ(c.State(), qdb::adStateClosed);
  EXPECT_EQ(ErrorOf([&] { rs.Open("select * from record", c, 1, 2); }), qdb::kErrConnectionClosed);
  c.Close();
}

TEST_F(DbTest, UpdateWritesTheChangedColumnsOfTheCurrentRow) {
  qdb::Connection c;
  OpenFresh(c);
  qdb::Recordset rs;
  rs.Open("select * from  record where id=8", c, 1, 2, -1);
  rs.Fields("Date").SetValue("2026-12-17");
  rs.Fields("Time").SetValue("10:11:12");
  rs.Fields("Data").SetValue("60@@3@@1");
  EXPECT_TRUE(rs.EditPending());
  rs.Update();
  EXPECT_FALSE(rs.EditPending());
  rs.Close();

  // The Word-option rows are written through the fourth column by position,
  // with the check box's 0 or 1.
  rs.Open("select * from  config  order by cwith ", c, 1, 2);
  for (; !rs.Eof(); rs.MoveNext()) {
    if (rs.Fields("cwith").Value().AsText() != "quorblex") rs.Fields(3).SetValue(1);
    else if (rs.Fields("cname").Value().AsText() == "intK") rs.Fields("intvalue").SetValue(7.0);
  }
  rs.Close();

  qdb::Connection other;
  other.Open(path_, kSchema);
  qdb::Recordset check;
  check.Open("select data from  record  where id=8", other, 1, 2);
  EXPECT_EQ(check.Fields("data").Value().AsText(), "60@@3@@1");
  check.Close();
  check.Open("select * from record where id=9", other, 1, 2);
  EXPECT_EQ(check.Fields("Data").Value().AsText(), "");  // other rows untouched
  check.Close();
  check.Open("select blvalue, intvalue from config where id < 4 or cname = 'intk' order by id", other, 1, 2);
  for (int i = 0; i < 4; ++i, check.MoveNext()) EXPECT_EQ(check.Fields("blvalue").Value(), Variant(true));
  EXPECT_EQ(check.Fields("intvalue").Value().AsInteger(), 7);
  check.Close();

  // A Yes/No column keeps Yes/No values; a text that is no Boolean is refused.
  rs.Open("select * from config where id=5", c, 1, 2);
  rs.Fields("blvalue").SetValue(-1);
  EXPECT_EQ(rs.Fields("blvalue").Value(), Variant(true));
  EXPECT_EQ(ErrorOf([&] { rs.Fields("blvalue").SetValue("maybe"); }), qrt::kErrTypeMismatch);
  rs.CancelUpdate();
  EXPECT_EQ(rs.Fields("blvalue").Value(), Variant(false));
  rs.Close();
}

TEST_F(DbTest, WhatCannotBeWrittenIsRefused) {
  qdb::Connection c;
  OpenFresh(c);
  qdb::Recordset rs;
  rs.Open("select * from record where id=4", c, qdb::adOpenStatic, qdb::adLockReadOnly);
  EXPECT_EQ(ErrorOf([&] { rs.Fields("Data").SetValue("x"); }), qdb::kErrNotUpdatable);
  rs.Close();
  for (std::string sql : {"select count(*) as n from record", "select distinct Data from record",
                          "select r.Data from record r join big b on b.id = r.id", "select Data || 'x' from record"}) {
    rs.Open(sql, c, 1, 2);
    EXPECT_EQ(ErrorOf([&] { rs.Fields(0).SetValue("x"); }), qdb::kErrNotUpdatable) << sql;
    rs.Close();
  }
  // A moved-away-from change is written first, as a move implies.
  rs.Open("select * from record where id in (4, 5) order by id", c, 1, 2);
  rs.Fields("Data").SetValue("moved");
  rs.MoveNext();
  rs.Close();
  rs.Open("select Data from record where id=4", c, 1, 2);
  EXPECT_EQ(rs.Fields(0).Value().AsText(), "moved");
  rs.Close();
  // Closing drops a change that was not written.
  rs.Open("select * from record where id=5", c, 1, 2);
  rs.Fields("Data").SetValue("dropped");
  rs.Close();
  rs.Open("select Data from record where id=5", c, 1, 2);
  EXPECT_EQ(rs.Fields(0).Value().AsText(), "");
}

TEST_F(DbTest, ByteFieldsInChunks) {
  qdb::Connection c;
  OpenFresh(c);
  qdb::Recordset rs;
  rs.Open("select * from big where id=?", c, {Variant(1)}, 1, 2);
  qdb::Field& content = rs.Fields("content");
  content.AppendChunk(std::string("old", 3));
  rs.Update();
  // The first chunk of an edit replaces the value, later ones append.
  content.AppendChunk(std::string("\x00\x01", 2));
  content.AppendChunk(std::string("\xff\xfe\x00", 3));
  EXPECT_EQ(content.ActualSize(), 5);
  rs.Update();
  rs.Close();

  rs.Open("select content from big where id=1", c, 3, 3);
  qdb::Field& back = rs.Fields("CONTENT");
  EXPECT_EQ(back.ActualSize(), 5);
  EXPECT_EQ(back.GetChunk(2), Variant(qdb::Bytes{0x00, 0x01}));
  EXPECT_EQ(back.GetChunk(10), Variant(qdb::Bytes{0xff, 0xfe, 0x00}));
  EXPECT_TRUE(back.GetChunk(1).IsNull());  // nothing left
  rs.MoveFirst();                          // a row made current again reads from its start
  EXPECT_EQ(back.GetChunk(5).AsBytes().size(), 5u);
  rs.Close();

  // A null value has no chunks.
  c.Execute("update big set content = null where id = 2");
  rs.Open("select * from big where id=2", c, 1, 2);
  EXPECT_EQ(rs.Fields("content").ActualSize(), 0);
  EXPECT_TRUE(rs.Fields("content").GetChunk(4).IsNull());
}

TEST_F(DbTest, AStaleRowIsNeverWrittenOverANewerOne) {
  qdb::Connection a, b;
  OpenFresh(a);
  b.Open(path_, kSchema);
  qdb::Recordset first, second;
  first.Open("select * from  record where id=5", a, 1, 2);
  second.Open("select * from  record where id=5", b, 1, 2);
  second.Fields("Data").SetValue("second");
  second.Update();
  first.Fields("Data").SetValue("first, from an old read");
  EXPECT_EQ(ErrorOf([&] { first.Update(); }), qdb::kErrRowChanged);
  // The refused change is dropped and the row shows what the table holds.
  EXPECT_FALSE(first.EditPending());
  EXPECT_EQ(first.Fields("Data").Value().AsText(), "second");
  first.Fields("Data").SetValue("first, again");
  first.Update();
  qdb::Recordset check;
  check.Open("select data from record where id=5", b, 1, 2);
  EXPECT_EQ(check.Fields(0).Value().AsText(), "first, again");
}

// Two processes each add 1 to the same row 200 times, reading and writing
// through their own connections; every increment must survive.
TEST_F(DbTest, TwoProcessesLoseNoUpdate) {
  {
    qdb::Connection c;
    OpenFresh(c);
    c.Execute("update record set Data = '0' where id = 7");
    c.Execute("update record set Data = '0' where id = 6");
  }
  constexpr int kUpdates = 200;
  const auto codes = qtest::ExitCodesOfChildren(2, [&](int) {
    qdb::Connection c;
    c.Open(path_, kSchema);
    qdb::Recordset rs;
    for (int done = 0; done < kUpdates;) {
      rs.Open("select * from  record where id=7", c, 1, 2, -1);
      rs.Fields("Data").SetValue(std::to_string(rs.Fields("Data").Value().AsInteger() + 1));
      try {
        rs.Update();
        ++done;
      } catch (const qrt::RuntimeError& e) {
        if (e.number() != qdb::kErrRowChanged) throw;  // a conflict is retried
      }
      rs.Close();
      // Each process also keeps its own tally in a row of its own.
      rs.Open("select * from record where id=?", c, {Variant(6)}, 1, 2);
      for (;;) {
        rs.Fields("Data").SetValue(std::to_string(rs.Fields("Data").Value().AsInteger() + 1));
        try {
          rs.Update();
          break;
        } catch (const qrt::RuntimeError& e) {
          if (e.number() != qdb::kErrRowChanged) throw;
        }
      }
      rs.Close();
    }
    return 0;
  });
  EXPECT_EQ(codes, std::vector<int>(2, 0));
  qdb::Connection c;
  c.Open(path_, kSchema);
  qdb::Recordset rs;
  rs.Open("select Data from record where id=7", c, 1, 2);
  EXPECT_EQ(rs.Fields(0).Value().AsInteger(), 2 * kUpdates);
  rs.Close();
  rs.Open("select Data from record where id=6", c, 1, 2);
  EXPECT_GE(rs.Fields(0).Value().AsInteger(), 2 * kUpdates);
}

TEST_F(DbTest, MissingEmptyDamagedAndReadOnlyFiles) {
  // Missing folder: nothing is created anywhere.
  qdb::Connection c;
  std::string nowhere = (dir_ / "no-folder" / "config.mdb").string();
  EXPECT_NE(ErrorTextOf([&] { c.Open(nowhere, kSchema); }).find("does not exist"), std::string::npos);
  EXPECT_FALSE(fs::exists(dir_ / "no-folder"));
  // Missing schema: a clear message and no half-made database.
  EXPECT_NE(ErrorTextOf([&] { c.Open(path_, (dir_ / "none.sql").string()); }).find("schema"), std::string::npos);
  EXPECT_FALSE(fs::exists(path_));
  EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 0);

  // An empty file becomes a fresh database.
  std::ofstream(path_).close();
  c.Open(path_, kSchema);
  EXPECT_EQ(c.Execute("update record set Data = 'kept' where id = 2"), 1);
  c.Close();

  // A damaged file is reported and left byte for byte as it was.
  std::string damaged = (dir_ / "damaged.mdb").string();
  std::string junk = "Standard Jet DB\x00\x01\x02 this is not what we write";
  std::ofstream(damaged, std::ios::binary) << junk << std::string(5000, 'x');
  auto before = qsys::ReadFileBytes(damaged);
  int number = 0;
  std::string text;
  try {
    c.Open(damaged, kSchema);
  } catch (const qrt::RuntimeError& e) {
    number = e.number();
    text = e.description();
  }
  EXPECT_EQ(number, qdb::kErrUnspecified);
  EXPECT_NE(text.find("damaged or is not a database"), std::string::npos) << text;
  EXPECT_NE(text.find(damaged), std::string::npos);
  EXPECT_EQ(c.State(), qdb::adStateClosed);
  EXPECT_EQ(qsys::ReadFileBytes(damaged), before);

  // A SQLite file whose pages are damaged: the header is fine, the rest not.
  std::string torn = (dir_ / "torn.mdb").string();
  fs::copy_file(path_, torn);
  {
    std::string bytes = qsys::ReadFileBytes(torn);
    for (size_t i = 4096; i < bytes.size(); ++i) bytes[i] = static_cast<char>(0xA5);
    std::ofstream(torn, std::ios::binary | std::ios::trunc) << bytes;
  }
  before = qsys::ReadFileBytes(torn);
  EXPECT_NE(ErrorTextOf([&] { c.Open(torn, kSchema); }).find("damaged"), std::string::npos);
  EXPECT_EQ(qsys::ReadFileBytes(torn), before);

  // A read-only file still reads; writing fails and changes nothing.
  ::chmod(path_.c_str(), 0444);
  c.Open(path_, kSchema);
  EXPECT_TRUE(c.ReadOnly());
  qdb::Recordset rs;
  rs.Open("select * from  record where id=2", c, 1, 2, -1);
  EXPECT_EQ(rs.Fields("Data").Value().AsText(), "kept");
  rs.Fields("Data").SetValue("lost?");
  EXPECT_NE(ErrorOf([&] { rs.Update(); }), 0);
  rs.Close();
  rs.Open("select * from  config  order by id asc", c, 1, 2, -1);
  EXPECT_EQ(rs.RecordCount(), 16);
  rs.Close();
  c.Close();
  ::chmod(path_.c_str(), 0644);
  c.Open(path_, kSchema);
  rs.Open("select Data from record where id=2", c, 1, 2);
  EXPECT_EQ(rs.Fields(0).Value().AsText(), "kept");
}

TEST_F(DbTest, ProcessesCreatingTheDatabaseTogetherShareOne) {
  const auto codes = qtest::ExitCodesOfChildren(4, [&](int) {
    qdb::Connection c;
    c.Open(path_, kSchema);
    qdb::Recordset rs;
    rs.Open("select * from config", c, 1, 2);
    return rs.RecordCount() == 16 ? 0 : 2;
  });
  EXPECT_EQ(codes, std::vector<int>(4, 0));
  // No temporary file is left behind.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << e.path();
}

TEST(Variant, ConversionsAsTheLanguageMakesThem) {
  EXPECT_EQ(Variant(true).AsText(), "True");
  EXPECT_EQ(Variant(2.5).AsText(), "2.5");
  EXPECT_EQ(Variant(int64_t{-7}).AsText(), "-7");
  EXPECT_EQ(Variant(true).AsDouble(), -1.0);
  EXPECT_EQ(Variant("12.5").AsDouble(), 12.5);
  EXPECT_EQ(Variant(2.5).AsInteger(), 2);  // half to even
  EXPECT_EQ(Variant(3.5).AsInteger(), 4);
  EXPECT_TRUE(Variant("TRUE").AsBool());
  EXPECT_FALSE(Variant("0").AsBool());
  EXPECT_TRUE(Variant(0.1).AsBool());
  EXPECT_EQ(Variant("ab").AsBytes(), (qdb::Bytes{'a', 'b'}));
  EXPECT_EQ(ErrorOf([] { Variant().AsText(); }), 94);
  EXPECT_EQ(ErrorOf([] { Variant().AsBool(); }), 94);
  EXPECT_EQ(ErrorOf([] { Variant("abc").AsDouble(); }), qrt::kErrTypeMismatch);
  EXPECT_EQ(ErrorOf([] { Variant(qdb::Bytes{1}).AsDouble(); }), qrt::kErrTypeMismatch);
  EXPECT_NE(Variant(1), Variant(true));
  EXPECT_NE(Variant(""), Variant());
}

}  // namespace
