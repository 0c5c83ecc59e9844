// Drives the wordhost program as a user's shell would, against a fresh host
// folder, and reads what it saved.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <QImage>
#include <QImageReader>

#include "platform/word/docx.h"
#include "platform/word/package.h"
#include "platform/word/session.h"
#include "platform/runtime/failure.h"
#include "test_docx_fixture.h"

namespace fs = std::filesystem;
using namespace qword;
using namespace docxfix;

namespace {

// What one run of the program left behind. Tests compare the streams as whole strings or search
// them, so both are kept byte for byte.
struct Result {
  // -1 cannot be a real exit status, which lies in 0 to 255, so it marks a run that did not end by
  // exiting.
  int code = -1;
  std::string out, err;
};

// Reads in binary so that the bytes compare exactly. A file that is missing or cannot be opened
// gives an empty string, the same as an empty file; callers that care must check existence
// themselves.
std::string Slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Gives each test its own folder and runs the program in it. Every Run is a new process, so what
// one command leaves for the next passes through the files under home_, not through memory.
class WordhostTest : public ::testing::Test {
 protected:
  // The process id and the test name keep tests that run at the same time apart, as in
  // /tmp/wordhost-1234-RendersAPageOfAFileToPng. A leftover folder of that name is removed first,
  // so no old session is picked up.
  void SetUp() override {
    const char* root = std::getenv("QUORBLEX_TEST_TMP");
    dir_ = fs::path(root ? root : "/tmp") / ("wordhost-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // Named but not created: a test can then tell from its absence that a command never touched
    // the session.
    home_ = dir_ / "home";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Forks, sends the child's output to two files, replaces the child with the program and waits
  // for it. The files are overwritten by the next run, so they are read into the result before
  // returning. The home variable is set in the child alone; the test process keeps its own
  // environment.
  Result Run(const std::vector<std::string>& args) {
    const fs::path out = dir_ / "out.txt", err = dir_ / "err.txt";
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("QUORBLEX_WORD_HOME", home_.c_str(), 1);
      // 99 means the output could not be redirected, and 98 below that the program could not be
      // started. The tests expect 0, 1 or 2 from the program itself. _exit is used so that the
      // child does not run the exit handlers or flush the buffers it inherited from the test
      // process.
      if (!std::freopen(out.c_str(), "w", stdout) || !std::freopen(err.c_str(), "w", stderr)) ::_exit(99);
      // The pointers refer into exe and args, which stay alive until execv replaces the process.
      // The list must end with a null pointer.
      std::vector<char*> argv;
      const std::string exe = std::string(QUORBLEX_BIN_DIR) + "/wordhost";
      argv.push_back(const_cast<char*>(exe.c_str()));
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(exe.c_str(), argv.data());
      ::_exit(98);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Result r;
    // The exit status has a meaning only after a normal exit; a child killed by a signal is
    // reported as -1.
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = Slurp(out);
    r.err = Slurp(err);
    return r;
  }

  // Every file of the host folder with its bytes.
  std::map<std::string, std::string> HostFiles() {
    // Keyed by path, so comparing two of these maps shows a file added, removed or changed. With
    // no host folder yet the map is empty, which still compares correctly.
    std::map<std::string, std::string> m;
    if (!fs::exists(home_)) return m;
    for (const auto& e : fs::recursive_directory_iterator(home_))
      if (e.is_regular_file()) m[e.path().string()] = Slurp(e.path());
    return m;
  }

  fs::path dir_, home_;
};

}  // namespace

// Walks one session from start to quit. The order matters: each command works on the document,
// selection and file name that the earlier ones left.
TEST_F(WordhostTest, TypesSelectsShowsAndSavesLikeAUser) {
  EXPECT_EQ(Run({"--help"}).code, 0);
  Result r = Run({"new"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_EQ(r.out, "文档1\n");
  // The doubled backslash sends the two characters \n, which the program turns into a paragraph
  // break.
  EXPECT_EQ(Run({"type", "x = 1\\ny = 2"}).code, 0);
  // Typing replaces the selection: selecting the 1 and typing 10 gives "x = 10", then the
  // semicolon goes in after "y = 2".
  ASSERT_EQ(Run({"select", "text", "1"}).code, 0);
  EXPECT_EQ(Run({"type", "10"}).code, 0);
  EXPECT_EQ(Run({"select", "end"}).code, 0);
  EXPECT_EQ(Run({"type", ";"}).code, 0);
  r = Run({"show"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.out.find("¶ x = 10\n  ¶ y = 2;"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("[modified]"), std::string::npos);
  // Positions count from 0 and the end is exclusive: in "x = 10" the 1 is at 4 and the 0 at 5, so
  // 4-6 covers "10".
  ASSERT_EQ(Run({"select", "range", "4", "6"}).code, 0);
  EXPECT_NE(Run({"show"}).out.find("selection: 4-6 in the text"), std::string::npos);

  const std::string saved = (dir_ / "sheet.docx").string();
  r = Run({"save"});
  EXPECT_NE(r.code, 0);  // never saved: it needs a name
  EXPECT_NE(r.err.find("never been saved"), std::string::npos) << r.err;
  r = Run({"save", saved});
  ASSERT_EQ(r.code, 0) << r.err;
  // In the stored text each paragraph ends with \r, the last one included.
  EXPECT_EQ(ReadDocx(saved)->main.text, U"x = 10\ry = 2;\r");
  // Each save is recorded in the properties, as the word processor does.
  ASSERT_EQ(Run({"save"}).code, 0);
  {
    // Two saves have succeeded by now, and the refused one without a name does not count, hence
    // revision 2. The dates are compared as strings, which orders them by time only if they keep a
    // fixed width with the year first.
    auto props = ReadDocx(saved)->builtInProperties;
    EXPECT_EQ(props["Revision Number"], "2");
    EXPECT_FALSE(props["Author"].empty());
    EXPECT_EQ(props["Last Author"], props["Author"]);
    EXPECT_LE(props["Creation Date"], props["Last Save Time"]);
    EXPECT_EQ(props["Last Save Time"].size(), 20u) << props["Last Save Time"];
  }
  r = Run({"list"});
  // The star marks the active document; the others are listed with a space in its place.
  EXPECT_EQ(r.out, "* 1 sheet.docx  " + saved + "\n");

  // A second document, then back to the first by opening it again.
  ASSERT_EQ(Run({"new"}).code, 0);
  EXPECT_NE(Run({"list"}).out.find("* 2 文档2"), std::string::npos);
  // Opening a file that is already open makes its document active again under its old number 1
  // instead of loading a second copy.
  ASSERT_EQ(Run({"open", saved}).code, 0);
  EXPECT_NE(Run({"list"}).out.find("* 1 sheet.docx"), std::string::npos);

  EXPECT_EQ(Run({"quit"}).code, 0);
  r = Run({"list"});
  EXPECT_NE(r.code, 0);
  EXPECT_NE(r.err.find("ActiveX component can't create object"), std::string::npos);
}

// Builds a file with nested groups directly, then checks what the program shows of it and that
// names reach shapes at any depth used here.
TEST_F(WordhostTest, ShowsShapesWithGeometryAndGroupsAndSelectsThemByName) {
  Document d;
  Text(d.main, U"a");
  FieldChars(d.main, U" EQ \\F(1,2) ");
  Para(d.main);
  Shape g = Box(1, "坐标系：1", msoGroup, 10, 20, 100, 50);
  // Children are stored by value, so inner must have its own child before it is copied into g
  // below. A child's position is not relative to its group: the line at top 70 lies on the lower
  // edge of the group, 20 + 50.
  Shape inner = Box(2, "inner", msoGroup, 10, 20, 40, 40);
  inner.children.push_back(Box(3, "dot", msoAutoShape, 10, 20, 40, 40));
  g.children = {inner, Box(4, "x轴：1", msoLine, 10, 70, 100, 0)};
  d.shapes = {g, TextBox(5, "标签", 200, 300, 30, 15, U"y")};
  // One above the highest id in use. Shapes built by hand do not advance the counter, so it is set
  // here.
  d.nextShapeId = 6;
  const std::string path = (dir_ / "drawn.docx").string();
  WriteDocx(d, path);
  ASSERT_EQ(Run({"open", path}).code, 0);
  Result r = Run({"show"});
  EXPECT_NE(r.out.find("¶ a{ EQ \\F(1,2) }"), std::string::npos) << r.out;
  // Each level of nesting is indented by two more spaces, so these strings check the tree as well
  // as the numbers.
  EXPECT_NE(r.out.find("  group \"坐标系：1\" id=1 left=10 top=20 width=100 height=50\n"
                       "    group \"inner\" id=2 left=10 top=20 width=40 height=40\n"
                       "      autoshape \"dot\" id=3"),
            std::string::npos)
      << r.out;
  EXPECT_NE(r.out.find("    line \"x轴：1\" id=4 left=10 top=70 width=100 height=0"), std::string::npos);
  EXPECT_NE(r.out.find("  textbox \"标签\" id=5 left=200 top=300"), std::string::npos);
  // "dot" lies two groups deep and is still found by name alone, together with a shape at the top
  // level.
  ASSERT_EQ(Run({"select", "shape", "标签", "dot"}).code, 0) << Run({"show"}).err;
  EXPECT_NE(Run({"show"}).out.find("selection: shapes \"标签\" \"dot\""), std::string::npos);
  r = Run({"select", "shape", "nosuch"});
  EXPECT_NE(r.code, 0);
  EXPECT_FALSE(r.err.empty());

  // A new document based on this one as its template: its text and shapes,
  // attached to it.
  r = Run({"new", "--template", path});
  ASSERT_EQ(r.code, 0) << r.err;
  // An opened file does not use up a number for new documents: drawn.docx is first in the list,
  // yet this one is still 文档1.
  EXPECT_EQ(r.out, "文档1\n");
  r = Run({"show"});
  EXPECT_NE(r.out.find("template: " + path), std::string::npos) << r.out;
  // Counts the top-level shapes only, the outer group and the text box, not the three nested ones.
  EXPECT_NE(r.out.find("shapes: 2"), std::string::npos) << r.out;
  EXPECT_NE(Run({"list"}).out.find("  1 drawn.docx"), std::string::npos);
}

// Runs a table of failing commands against one open session. Each must exit with 1, print nothing
// on standard output and one line on standard error, and leave the host files byte for byte as
// they were.
TEST_F(WordhostTest, BadInputGivesOneClearMessageAndChangesNothing) {
  // The select and save cases need an active document; without one they would fail earlier, for
  // another reason.
  ASSERT_EQ(Run({"new"}).code, 0);
  Document d;
  Text(d.main, U"ok");
  Para(d.main);
  const std::string good = (dir_ / "good.docx").string();
  WriteDocx(d, good);
  const std::string bytes = Slurp(good);
  // Returns the path so that a file can be made right inside the table below. The stream is a
  // temporary, closed at the end of its statement, so the content is on disk before the path is
  // used.
  auto write = [&](const std::string& name, const std::string& content) {
    const std::string p = (dir_ / name).string();
    std::ofstream(p, std::ios::binary) << content;
    return p;
  };
  // Half of the XML in an intact package: the zip layer reads it without complaint and the error
  // has to come from the XML parser. The cut.docx case below damages the zip itself instead.
  std::string xml = Package::Open(good).Part("word/document.xml");
  xml.resize(xml.size() / 2);
  const std::string broken_xml = (dir_ / "broken.docx").string();
  {
    Package pkg = Package::Open(good);
    pkg.SetPart("word/document.xml", xml);
    pkg.Save(broken_xml);
  }
  // The message is a part of the expected error text, not the whole line.
  struct Case {
    std::vector<std::string> args;
    std::string message;
  } cases[] = {
      {{"open", (dir_ / "missing.docx").string()}, "File not found"},
      {{"open", write("text.docx", "plain text")}, "not a zip"},
      {{"open", write("cut.docx", bytes.substr(0, bytes.size() / 2))}, "corrupted"},
      {{"open", dir_.string()}, "corrupted"},
      {{"new", "--template", (dir_ / "missing.dot").string()}, "File not found"},
      {{"select", "text", "no such words"}, "Text not found"},
      {{"select", "range", "5", "999"}, "outside the text"},
      {{"save", (dir_ / "no-folder" / "x.docx").string()}, "Cannot save " + (dir_ / "no-folder" / "x.docx").string()},
      {{"open", broken_xml}, broken_xml + ": word/document.xml: XML error"},
      // A folder or an empty name where a file is meant: said as such.
      {{"save", dir_.string()}, "Cannot save " + dir_.string() + ": it is a folder"},
      {{"render", good, "1", dir_.string()}, "Cannot write " + dir_.string() + ": it is a folder"},
      {{"save", ""}, "the file name is empty"},
      {{"open", ""}, "the file name is empty"},
      {{"new", "--template", ""}, "the file name is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args.back());
    const auto before = HostFiles();
    const Result r = Run(c.args);
    EXPECT_EQ(r.code, 1);
    EXPECT_TRUE(r.out.empty()) << r.out;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The count of line feeds proves that there is a single message. The check after it compares
    // the first and last place of "corrupted", which also agree when the word is absent.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    // Said once, naming the file.
    EXPECT_EQ(r.err.find("corrupted"), r.err.rfind("corrupted")) << r.err;
    EXPECT_TRUE(HostFiles() == before);
  }
  // A save into a missing folder must not create that folder on the way.
  EXPECT_FALSE(fs::exists(dir_ / "no-folder"));
  // An unknown command exits with 2, apart from the 1 of a known command that failed.
  const Result r = Run({"frobnicate"});
  EXPECT_EQ(r.code, 2);
  EXPECT_NE(r.err.find("unknown command"), std::string::npos);
}

// Renders straight from a file and samples pixels of the picture. Pages that do not exist and
// files that are missing must leave no picture behind.
TEST_F(WordhostTest, RendersAPageOfAFileToPng) {
  Document d;
  Text(d.main, U"page one");
  Para(d.main);
  Shape box = Box(1, "black", msoAutoShape, 100, 100, 100, 50);
  box.fill.foreColor = 0;
  d.shapes.push_back(box);
  d.nextShapeId = 2;
  const std::string path = (dir_ / "page.docx").string();
  WriteDocx(d, path);
  const std::string png = (dir_ / "page.png").string();
  // At 72 dpi one pixel is one point, so document positions can be used as pixel positions: the
  // box from (100, 100), 100 by 50, has its centre at pixel (150, 125).
  Result r = Run({"render", path, "1", png, "--dpi", "72"});
  ASSERT_EQ(r.code, 0) << r.err;
  QImage img(QString::fromStdString(png));
  ASSERT_FALSE(img.isNull());
  // An A4 page in points: 210 / 25.4 * 72 = 595.3 and 297 / 25.4 * 72 = 841.9. The tolerance
  // allows for rounding.
  EXPECT_NEAR(img.width(), 595, 2);
  EXPECT_NEAR(img.height(), 842, 2);
  EXPECT_LT(qGray(img.pixel(150, 125)), 64);   // inside the box
  EXPECT_GT(qGray(img.pixel(300, 400)), 230);  // empty page
  EXPECT_FALSE(fs::exists(home_));             // the session is not involved

  r = Run({"render", path, "2", (dir_ / "none.png").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("no page 2"), std::string::npos) << r.err;
  EXPECT_FALSE(fs::exists(dir_ / "none.png"));
  r = Run({"render", (dir_ / "absent.docx").string(), "1", (dir_ / "none.png").string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_FALSE(fs::exists(dir_ / "none.png"));
}

namespace {

// A copy of a package with one part replaced.
void ReplacePart(const std::string& from, const std::string& to, const std::string& part, const std::string& bytes) {
  // The package is changed in memory and saved under the other name, so one good file can serve as
  // the base of many damaged ones.
  Package pkg = Package::Open(from);
  pkg.SetPart(part, bytes);
  pkg.Save(to);
}

}  // namespace

// Text that is not UTF-8, or holds characters XML forbids, never reaches a
// document: typing refuses it, reading refuses or decodes it as declared.
TEST_F(WordhostTest, TextThatCannotBeStoredIsRefused) {
  ASSERT_EQ(Run({"new"}).code, 0);
  ASSERT_EQ(Run({"type", "ok"}).code, 0);
  // The literals below are split, as in "\xfe" "b", because b is a hex digit and would otherwise
  // be read as part of the escape. Offsets in messages count bytes from 0, so the byte after "a"
  // is at 1.
  struct Case {
    std::string text;
    const char* message;
  } typed[] = {
      {"a\xff\xfe" "b", "not UTF-8 (byte 0xFF at offset 1)"},
      {"a\xed\xa0\x80", "not UTF-8"},       // an encoded surrogate
      {"a\xc0\xaf", "not UTF-8"},           // an overlong slash
      {"a\x01" "b", "U+0001"},
      {"\x0b", "U+000B"},
      {"x\xef\xbf\xbf", "U+FFFF"},
  };
  for (const auto& c : typed) {
    SCOPED_TRACE(c.message);
    const auto before = HostFiles();
    const Result r = Run({"type", c.text});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("nothing was typed"), std::string::npos) << r.err;
    EXPECT_TRUE(HostFiles() == before);
  }

  // What a reader meets in a package part.
  Document d;
  Text(d.main, U"MARK");
  Para(d.main);
  const std::string good = (dir_ / "good.docx").string();
  WriteDocx(d, good);
  const std::string xml = Package::Open(good).Part("word/document.xml");
  // Makes a copy of the good file with mark in place of MARK, put in as raw bytes without
  // escaping. An empty decl keeps the XML declaration; otherwise everything up to and including
  // "?>" is replaced. It relies on the writer keeping MARK in one piece: if it were not found,
  // replace would throw.
  auto with = [&](const std::string& name, std::string decl, const std::string& mark) {
    std::string x = xml;
    if (!decl.empty()) x.replace(0, x.find("?>") + 2, decl);
    x.replace(x.find("MARK"), 4, mark);
    const std::string path = (dir_ / name).string();
    ReplacePart(good, path, "word/document.xml", x);
    return path;
  };
  // Byte 0xE9 is é in ISO-8859-1 but not valid on its own in UTF-8, so the right text appears only
  // if the declared encoding is followed.
  const std::string latin1 =
      with("latin1.docx", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"yes\"?>", "caf\xe9");
  ASSERT_EQ(Run({"open", latin1}).code, 0);
  EXPECT_NE(Run({"show"}).out.find("¶ café"), std::string::npos) << Run({"show"}).out;
  // Covers an encoding that is not supported, raw bytes that are invalid, and forbidden characters
  // written directly or as references: &#1; is decimal and &#x13; hexadecimal, so the last one is
  // U+0013.
  struct Bad {
    std::string path;
    const char* message;
  } bad[] = {
      {with("gbk.docx", "<?xml version=\"1.0\" encoding=\"GBK\"?>", "\xb2\xe2"), "\"gbk\", which cannot be read"},
      {with("bytes.docx", "", "a\xff" "b"), "not UTF-8 text (byte 0xFF"},
      {with("control.docx", "", "a\x01" "b"), "U+0001"},
      {with("reference.docx", "", "a&#1;b"), "U+0001"},
      {with("hexref.docx", "", "a&#x13;b"), "U+0013"},
  };
  for (const auto& c : bad) {
    SCOPED_TRACE(c.path);
    const auto before = HostFiles();
    const Result r = Run({"open", c.path});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("word/document.xml"), std::string::npos) << r.err;
    EXPECT_TRUE(HostFiles() == before);
  }
}

// A carriage return is the paragraph mark: typed alone, after a line feed's
// place or with one (CR LF), it ends the paragraph once.
TEST_F(WordhostTest, ACarriageReturnEndsTheParagraph) {
  // CR LF is one break, but LF CR is two and leaves an empty paragraph between a and b. A break at
  // the very end leaves an empty last paragraph, as in the last case.
  const struct {
    std::string typed;
    const char* shown;
  } cases[] = {
      {"a\rb", "¶ a\n  ¶ b"},
      {"a\r\nb", "¶ a\n  ¶ b"},
      {"a\n\rb", "¶ a\n  ¶ \n  ¶ b"},
      {"a\r\rb\r", "¶ a\n  ¶ \n  ¶ b\n  ¶ \n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // A new document for each case, so that show does not print the text of the case before.
    ASSERT_EQ(Run({"new"}).code, 0);
    const Result r = Run({"type", c.typed});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string shown = Run({"show"}).out;
    EXPECT_NE(shown.find(c.shown), std::string::npos) << shown;
    EXPECT_EQ(shown.find('\r'), std::string::npos) << shown;
  }
}

// Text the story holds but XML cannot carry is left out when written, so
// the file stays readable; the rest is kept.
TEST_F(WordhostTest, TheWriterNeverEmitsWhatXmlForbids) {
  Document d;
  // U+0001, U+0008, U+FFFE and U+FFFF lie outside the characters XML 1.0 allows and must vanish,
  // joining a and b. The tab is a control character too, but an allowed one, and must survive.
  Text(d.main, U"a" + std::u32string{0x1, 0x8, 0xFFFE, 0xFFFF} + U"b" + std::u32string{0x10FFFF} + U"c\tž");
  Para(d.main);
  const std::string path = (dir_ / "clean.docx").string();
  WriteDocx(d, path);
  EXPECT_EQ(ReadDocx(path)->main.text, U"ab\uFFFDc\tž\r");
}

// select range and select end act on the main text, whatever story the
// selection was in; select text finds its text literally.
TEST_F(WordhostTest, SelectActsOnTheMainTextAndFindsLiterally) {
  Document d;
  // The positions expected below come from this text: "^2" is at 1-3, "and" at 4-7, "^p" at 8-10,
  // and the closing paragraph mark at 15.
  Text(d.main, U"x^2 and ^p here");
  Para(d.main);
  d.shapes = {TextBox(1, "box", 200, 300, 60, 20, U"inside")};
  d.nextShapeId = 2;
  const std::string path = (dir_ / "sel.docx").string();
  WriteDocx(d, path);
  ASSERT_EQ(Run({"open", path}).code, 0);
  // Puts the selection into the text box by changing the session from the test process itself. Run
  // sets the home variable only in its children, so it has to be set here too, before attaching.
  auto into_box = [&] {
    ::setenv("QUORBLEX_WORD_HOME", home_.c_str(), 1);
    // The selection starts with the story, here the id of the text box, followed by start and end.
    Session::Attach().Transact([](HostData& h) { h.Active().selection = {1, 1, 3, {}, false, false}; });
    ASSERT_NE(Run({"show"}).out.find("selection: 1-3 in a text box"), std::string::npos);
  };
  into_box();
  Result r = Run({"select", "range", "4", "7"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Run({"show"}).out.find("selection: 4-7 in the text"), std::string::npos) << Run({"show"}).out;
  into_box();
  ASSERT_EQ(Run({"select", "end"}).code, 0);
  // The end of the text is the place before the last paragraph mark, not after it.
  EXPECT_NE(Run({"show"}).out.find("selection: 15-15 in the text"), std::string::npos) << Run({"show"}).out;

  // Back to the start, so that each search begins from a known place in the main text.
  ASSERT_EQ(Run({"select", "range", "0", "0"}).code, 0);
  r = Run({"select", "text", "^p"});  // the two characters, not a paragraph mark
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(Run({"show"}).out.find("selection: 8-10 in the text"), std::string::npos) << Run({"show"}).out;
  ASSERT_EQ(Run({"select", "range", "0", "0"}).code, 0);
  ASSERT_EQ(Run({"select", "text", "^2"}).code, 0);
  EXPECT_NE(Run({"show"}).out.find("selection: 1-3 in the text"), std::string::npos) << Run({"show"}).out;
}

// Saving as the word processor saves: never over a read-only file, through
// a link into the file it names, keeping owner, group and mode.
TEST_F(WordhostTest, SavingRespectsTheFileItReplaces) {
  ASSERT_EQ(Run({"new"}).code, 0);
  // The open document says "saved" and the files on disk say "old", so a file's text tells whether
  // it was replaced.
  ASSERT_EQ(Run({"type", "saved"}).code, 0);
  Document old;
  Text(old.main, U"old");
  Para(old.main);

  const fs::path locked = dir_ / "locked.docx";
  WriteDocx(old, locked.string());
  // The refusal is expected for root as well, whom missing write permission would not stop, so the
  // save cannot rely on the write failing.
  fs::permissions(locked, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  Result r = Run({"save", locked.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Cannot save " + locked.string() + ": the file is read-only"), std::string::npos) << r.err;
  EXPECT_EQ(ReadDocx(locked.string())->main.text, U"old\r");

  const fs::path real = dir_ / "real.docx", link = dir_ / "link.docx";
  WriteDocx(old, real.string());
  // Mode 0640 differs from the usual 0644 of a new file, so a replacement that lost the mode would
  // show.
  fs::permissions(real, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  const bool root = ::geteuid() == 0;
  // Only root may give a file away, so owner and group are checked just in that case. The ids are
  // plain numbers and need no account.
  if (root) ASSERT_EQ(::chown(real.c_str(), 4321, 5432), 0);
  fs::create_symlink(real.filename(), link);
  r = Run({"save", link.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ReadDocx(real.string())->main.text, U"saved\r");
  struct stat st {};
  ASSERT_EQ(::stat(real.c_str(), &st), 0);
  // The mask drops the file type bits and leaves the permission bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(st.st_uid, 4321u);
    EXPECT_EQ(st.st_gid, 5432u);
  }

  // A link to a file not made yet names the file to make; the link stays.
  const fs::path fresh = dir_ / "sub" / "fresh.docx", dangling = dir_ / "dangling.docx";
  fs::create_directories(fresh.parent_path());
  // A relative target counts from the folder of the link, not from the directory the program runs
  // in, so the new file belongs in dir_/sub.
  fs::create_symlink("sub/fresh.docx", dangling);
  r = Run({"save", dangling.string()});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_TRUE(fs::is_symlink(dangling));
  EXPECT_EQ(ReadDocx(fresh.string())->main.text, U"saved\r");

  // The file of another open document is not taken over: both would name it.
  const fs::path other = dir_ / "other.docx";
  // The first document now owns other.docx. The next one made becomes active, and its save to the
  // same path is the clash.
  ASSERT_EQ(Run({"save", other.string()}).code, 0);
  ASSERT_EQ(Run({"new"}).code, 0);
  ASSERT_EQ(Run({"type", "second"}).code, 0);
  r = Run({"save", other.string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_NE(r.err.find("Cannot save " + other.string() + ": it is open as another document (other.docx)"),
            std::string::npos)
      << r.err;
  EXPECT_EQ(ReadDocx(other.string())->main.text, U"saved\r");
  // Saving it again where it was is no clash.
  ASSERT_EQ(Run({"save", (dir_ / "second.docx").string()}).code, 0);
  EXPECT_EQ(Run({"save", (dir_ / "second.docx").string()}).code, 0);

  if (root) {
    // An ordinary user may not replace another's file in a folder open to all.
    // That folder is made in the system's temporary folder: the build may
    // lie under one only its owner may enter (a clone made by mktemp -d).
    std::string pattern = (fs::temp_directory_path() / "quorblex-shared-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so pattern holds the real name afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    const fs::path shared = pattern;
    // Removes the folder even when an ASSERT returns early. The error code overload keeps the
    // destructor from throwing. The forked child leaves through _exit, which runs no destructors,
    // so it does not delete the folder under the parent.
    struct Remove {
      fs::path p;
      ~Remove() {
        std::error_code ec;
        fs::remove_all(p, ec);
      }
    } removeShared{shared};
    // Anyone may create and rename files here and no sticky bit is set, so the folder would let
    // another user replace the file; the refusal has to come from the file's own permissions.
    fs::permissions(shared, fs::perms::all);
    const fs::path theirs = shared / "theirs.docx";
    WriteDocx(old, theirs.string());
    fs::permissions(theirs, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
    const pid_t pid = ::fork();
    if (pid == 0) {
      // The group goes first: once the user id is given up, the process has no right to change its
      // group.
      if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
      Document mine;
      Text(mine.main, U"mine");
      Para(mine.main);
      // The child reports through its exit code: 0 for the expected refusal, 1 if the write went
      // through, 2 for a different runtime error, 3 if it could not change user.
      try {
        WriteDocx(mine, theirs.string());
      } catch (const qrt::RuntimeError& e) {
        ::_exit(e.number() == qrt::kErrPermissionDenied &&
                        e.description().find("read-only") != std::string::npos
                    ? 0
                    : 2);
      }
      ::_exit(1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(ReadDocx(theirs.string())->main.text, U"old\r");
  }
}

// Checks that an output path naming the input is refused, however it is spelled, and that a
// lowered resolution is reported truthfully.
TEST_F(WordhostTest, RenderNeverDrawsOverItsInputAndSaysWhenItCapsTheDpi) {
  Document d;
  Text(d.main, U"page");
  Para(d.main);
  const std::string path = (dir_ / "page.docx").string();
  WriteDocx(d, path);
  const std::string bytes = Slurp(path);
  // The second path holds a "." step and so differs as a string while naming the same file;
  // comparing the texts alone would miss it.
  for (const std::string& out : {path, (dir_ / "." / "page.docx").string()}) {
    const Result r = Run({"render", path, "1", out});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("would overwrite the document"), std::string::npos) << r.err;
    EXPECT_EQ(Slurp(path), bytes);
  }
  const std::string png = (dir_ / "big.png").string();
  // Too high a value is no error: the command succeeds, draws at a lower resolution and says so on
  // standard error.
  const Result r = Run({"render", path, "1", png, "--dpi", "5000"});
  ASSERT_EQ(r.code, 0) << r.err;
  EXPECT_NE(r.err.find("--dpi 5000"), std::string::npos) << r.err;
  // The picture's size from its header: it is too large for a default load.
  const QSize size = QImageReader(QString::fromStdString(png)).size();
  const std::size_t at = r.err.find("drawn at ");
  ASSERT_NE(at, std::string::npos);
  // "drawn at " has 9 characters, so this points at the first digit; atoi stops at the first
  // character after the number.
  const int capped = std::atoi(r.err.c_str() + at + 9);
  EXPECT_GT(capped, 96);
  // The dpi said is the one drawn at (whole dots per inch, rounded down).
  const double pw = d.pageSetup.pageWidth;
  // The true resolution lies between capped and capped + 1, because the message rounds down. For a
  // page 595 points wide and a reported 200, the width must lie between about 1653 and 1661
  // pixels, with one more allowed either way for rounding.
  EXPECT_GE(size.width(), pw * capped / 72.0 - 1);
  EXPECT_LE(size.width(), pw * (capped + 1) / 72.0 + 1);
}
