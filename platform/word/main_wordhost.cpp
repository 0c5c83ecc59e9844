// wordhost: what a user's hands do in Word, on the host's session. Every
// command that changes something is one host transaction; bad input changes
// nothing.
#include <pwd.h>
#include <unistd.h>

#include <QBuffer>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/runtime/failure.h"
#include "platform/runtime/utf8.h"
#include "platform/system/memory.h"
#include "platform/system/system.h"
#include "platform/word/docx.h"
#include "platform/word/render.h"
#include "platform/word/session.h"
#include "platform/word/toolbar_window.h"
#include "platform/word/view/view_window.h"
#include "platform/word/word.h"

namespace {

// Who saves, as the word processor names its user: the account's full name,
// else its login name.
std::string UserName() {
  // getpwuid returns null when the account database has no entry for this user id; control then
  // falls to the USER variable below. The names are copied into std::string at once because the
  // record sits in storage the C library reuses.
  if (const passwd* pw = getpwuid(getuid())) {
    std::string full = pw->pw_gecos ? pw->pw_gecos : "";
    // The field holds comma-separated parts with the full name first: "Full Name,Room 12,555"
    // gives "Full Name". With no comma, find returns npos and substr keeps the whole string.
    full = full.substr(0, full.find(','));
    // A name in another encoding could not be stored in the properties.
    const std::u32string chars = qrt::ToUtf32(full);
    // Code points from kRawByteBase up stand for bytes that did not decode as UTF-8, the same
    // convention CheckStorable relies on. One such byte rejects the full name and the login name
    // is used instead.
    const bool utf8 = std::none_of(chars.begin(), chars.end(), [](char32_t c) { return c >= qrt::kRawByteBase; });
    if (!full.empty() && utf8) return full;
    if (pw->pw_name) return pw->pw_name;
  }
  const char* user = std::getenv("USER");
  return user ? user : "";
}

using namespace qword;

const char* kUsage =
    "usage: wordhost COMMAND [ARGS]\n"
    "  new [--template T]        start Word (or add a document) based on template T\n"
    "  open FILE                 open a .docx or template; it becomes the active document\n"
    "  list                      the open documents (* marks the active one)\n"
    "  select text TEXT          find TEXT from the selection on and select it\n"
    "  select range START END    select characters START..END of the main text\n"
    "  select shape NAME...      select shapes by name\n"
    "  select end                put the insertion point at the end of the text\n"
    "  type TEXT                 type over the selection (\\n, CR or CR LF: new paragraph, \\t: tab)\n"
    "  show                      the active document: text with field codes, shapes\n"
    "  save [AS]                 save the active document (to AS)\n"
    "  quit                      quit Word, dropping unsaved changes\n"
    "  render FILE PAGE OUT.png [--dpi N]  draw a page of FILE (default 96 dpi)\n"
    "  toolbar                   show the attached templates' toolbars; buttons start quorblex\n"
    "  view                      the window: the active document's pages under the toolbars\n"
    "  --help                    this text\n"
    "The host lives in $QUORBLEX_WORD_HOME (default $XDG_STATE_HOME/quorblex/word).\n";

// Ends the process with status 2 through std::exit, without unwinding the stack, so it belongs in
// argument checking before a transaction starts. Failures inside a transaction are raised with
// qrt::Raise instead and end in status 1 or the busy status in main.
[[noreturn]] void Usage(const std::string& why) {
  std::cerr << "wordhost: " << why << "\n" << kUsage;
  std::exit(2);
}

// Makes the path a stable key: open and save compare fullName strings, so two spellings of one
// path must come out alike. From /home/u, both "a/../b.docx" and "./b.docx" become /home/u/b.docx.
// The work is textual; the file need not exist, and symbolic links are not resolved.
std::string Absolute(const std::string& path) {
  // An empty argument names no file; the library's own complaint would not say so.
  if (path.empty()) qrt::Raise(52, "Bad file name: the file name is empty");
  return std::filesystem::absolute(path).lexically_normal().string();
}

// A folder where a file is to be written: said as such, rather than as a bare
// access error.
void RefuseFolder(const std::string& verb, const std::string& path) {
  // With an error_code, a path that does not exist yet, the usual case for an output file, simply
  // counts as no folder instead of throwing.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec))
    qrt::Raise(75, "Cannot " + verb + " " + path + ": it is a folder; give the name of a file in it");
}

std::string FileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// Accepts whole numbers from 0 to 2^30, read as decimal. "12x" fails because strtol stops at the x
// and *end is not the terminator; a number too large for long is clamped to its limit and fails
// the range test. The shift binds tighter than the comparison, so the test is v > (1 << 30).
int ToInt(const std::string& s) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end || v < 0 || v > 1 << 30) Usage("not a position: " + s);
  return static_cast<int>(v);
}

// Red is the low byte, so the bytes are printed in reverse of the integer's own hex: 33023 = 255 +
// 128 * 256 gives "FF8000". wdColorAutomatic has its low 24 bits clear and would print as black's
// "000000", which is why FormatText tests for it first.
std::string Hex(Rgb c) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02X%02X%02X", c & 255, (c >> 8) & 255, (c >> 16) & 255);
  return buf;
}

// Stream formatting drops trailing zeros, so 14.0 prints as "14" and 10.5 as "10.5", where
// std::to_string would give six decimals.
std::string Num(double v) {
  std::ostringstream o;
  o << v;
  return o.str();
}

// What differs from the story's default, as "b i size=14 ...".
std::string FormatText(const CharFormat& f, const CharFormat& base) {
  // Fonts, size, colour, scaling and position appear when they differ from base; bold, italic,
  // superscript and subscript appear whenever they are set. Bold red 14 point text over a default
  // of 10.5 gives "size=14 b color=FF0000". An empty result means nothing to report, and StoryText
  // then writes no brackets.
  std::string out;
  auto add = [&](const std::string& s) { out += (out.empty() ? "" : " ") + s; };
  if (f.fontName != base.fontName) add("font=" + f.fontName);
  if (f.eastAsiaFontName != base.eastAsiaFontName) add("eafont=" + f.eastAsiaFontName);
  if (f.size != base.size) add("size=" + Num(static_cast<double>(f.size)));
  if (f.bold) add("b");
  if (f.italic) add("i");
  if (f.color != base.color) add(f.color == wdColorAutomatic ? "color=auto" : "color=" + Hex(f.color));
  if (f.superscript) add("sup");
  if (f.subscript) add("sub");
  if (f.scaling != base.scaling) add("scale=" + std::to_string(f.scaling));
  if (f.position != base.position) add("pos=" + Num(static_cast<double>(f.position)));
  return out;
}

// The story as text: fields as {code|result}, formatting as «attrs:text».
std::string StoryText(const Story& s, const std::string& indent) {
  std::string out = indent + "¶ ";
  // The attributes of the run now open in the output; empty means no « is waiting for its ».
  // Comparing strings rather than format indexes joins neighbours whose table entries differ only
  // in something FormatText does not print.
  std::string open_attrs;
  size_t para = 0;
  auto close = [&] {
    if (!open_attrs.empty()) out += "»";
    open_attrs.clear();
  };
  for (size_t i = 0; i < s.text.size(); ++i) {
    const char32_t c = s.text[i];
    const CharFormat& f = s.formats.at(s.format.at(i));
    // A paragraph mark counts as unformatted, which forces the open run to close before the line
    // break, so no bracket spans two paragraphs. The at() calls rely on the story's invariants and
    // throw if an index is out of range.
    const std::string attrs = c == kParagraphMark ? "" : FormatText(f, s.formats.at(0));
    // A run is closed and reopened only where the attributes change: plain "a" followed by bold
    // "bc" prints as a«b:bc».
    if (attrs != open_attrs) {
      close();
      if (!attrs.empty()) out += "«" + attrs + ":";
      open_attrs = attrs;
    }
    if (c == kParagraphMark) {
      // The n-th paragraph mark belongs to paragraphs[n], so para counts marks, not lines or
      // characters. Left alignment and values outside the table print nothing.
      const int align = para < s.paragraphs.size() ? s.paragraphs[para].alignment : 0;
      static const char* names[] = {"", " [center]", " [right]", " [justify]"};
      out += (align > 0 && align < 4 ? names[align] : "");
      ++para;
      // The last mark ends the story and starts no further paragraph; without this test each story
      // would show an extra empty one.
      if (i + 1 < s.text.size()) out += "\n" + indent + "¶ ";
    } else if (c == kFieldBegin) {
      out += "{";
    } else if (c == kFieldSeparator) {
      out += "|";
    } else if (c == kFieldEnd) {
      out += "}";
    } else if (c == kTab) {
      out += "\\t";
    } else if (c == kLineBreak) {
      out += "\\v";
    } else if (c == kInlineObject) {
      out += "[inline]";
    } else if (!f.symbolFont.empty()) {
      char buf[40];
      std::snprintf(buf, sizeof buf, "[symbol %X ", static_cast<unsigned>(c));
      out += buf + f.symbolFont + "]";
    } else {
      out += qrt::ToUtf8(c);
    }
  }
  // Closes a run that reaches the end of the text with no paragraph mark after it.
  close();
  return out + "\n";
}

const char* KindName(const Shape& s) {
  switch (s.type) {
    case msoLine: return "line";
    case msoFreeform: return s.closed ? "freeform" : "curve";
    case msoTextBox: return "textbox";
    case msoGroup: return "group";
    case msoCanvas: return "canvas";
    case msoPicture: return "picture";
    default: return s.raw.empty() ? "autoshape" : "other";
  }
}

// Prints one shape, then its text, then its children by recursion, two spaces deeper per level.
// Rotation and flips appear only when set. A group shows neither line nor fill, and a line shows
// no fill.
void ShowShape(std::ostream& o, const Shape& s, const std::string& indent) {
  o << indent << KindName(s) << " \"" << s.name << "\" id=" << s.id << " left=" << s.left << " top=" << s.top
    << " width=" << s.width << " height=" << s.height;
  if (s.type == msoAutoShape) o << " autoshape=" << s.autoShapeType;
  if (s.rotation != 0) o << " rotation=" << s.rotation;
  if (s.flipH) o << " flipH";
  if (s.flipV) o << " flipV";
  if (s.type != msoGroup) {
    o << " line=" << (s.line.visible ? Hex(s.line.foreColor) + "/" + Num(static_cast<double>(s.line.weight)) : "none");
    if (s.type != msoLine)
      o << " fill=" << (s.fill.visible ? Hex(s.fill.foreColor) : "none");
  }
  o << "\n";
  if (s.hasTextFrame) {
    const TextFrame& t = s.textFrame;
    o << indent << "  margins " << t.marginLeft << " " << t.marginTop << " " << t.marginRight << " " << t.marginBottom
      << "\n";
    o << StoryText(t.story, indent + "  ");
  }
  for (const Shape& c : s.children) ShowShape(o, c, indent + "  ");
}

void Show(const HostData& h) {
  const Document& d = h.documents.at(static_cast<size_t>(h.active));
  // The whole report is built in memory and written in one go, so an exception halfway, such as a
  // bad index from at(), leaves no partial output.
  std::ostringstream o;
  o << d.name << (d.fullName.empty() ? "" : " (" + d.fullName + ")") << (d.saved ? "" : " [modified]") << "\n";
  if (!d.attachedTemplate.empty()) o << "template: " << d.attachedTemplate << "\n";
  const SelectionState& sel = d.selection;
  // The shape list decides what kind of selection this is: when it is not empty, start and end are
  // not shown.
  if (!sel.shapes.empty()) {
    o << "selection: shapes";
    for (const auto& n : sel.shapes) o << " \"" << n << "\"";
    o << "\n";
  } else {
    o << "selection: " << sel.start << "-" << sel.end << (sel.story == kMainStory ? " in the text" : " in a text box")
      << "\n";
  }
  o << "text:\n" << StoryText(d.main, "  ");
  o << "shapes: " << d.shapes.size() << "\n";
  for (const Shape& s : d.shapes) ShowShape(o, s, "  ");
  std::cout << o.str();
}

std::string Unescape(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    // Both characters of an escape are consumed together, so a doubled backslash followed by n
    // yields a backslash and the letter n, not a line feed. An unknown escape such as \q, or a
    // lone backslash at the end, passes through unchanged.
    if (s[i] == '\\' && i + 1 < s.size() && (s[i + 1] == 'n' || s[i + 1] == 't' || s[i + 1] == '\\')) {
      out += s[i + 1] == 'n' ? '\n' : s[i + 1] == 't' ? '\t' : '\\';
      ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// Typed text must be text a document can keep: UTF-8, without the control
// characters XML forbids (tabs are typed as such; a carriage return, a line
// feed or the two together end the paragraph).
void CheckStorable(const std::string& text) {
  const std::u32string cps = qrt::ToUtf32(text);
  // Counts bytes, not characters, by adding up the UTF-8 length of each code point passed: in "é"
  // followed by a bell character, the bell is reported at offset 2. The count stays exact because
  // the first undecodable byte already raises.
  size_t offset = 0;
  for (char32_t c : cps) {
    const std::string bytes = qrt::ToUtf8(c);
    if (c >= qrt::kRawByteBase + 0x80 && c <= qrt::kRawByteBase + 0xFF) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "The text is not UTF-8 (byte 0x%02X at offset %zu); nothing was typed",
                    static_cast<unsigned>(c - qrt::kRawByteBase), offset);
      qrt::Raise(qrt::kErrInvalidCall, buf);
    }
    if ((c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0xFFFE || c == 0xFFFF) {
      char buf[96];
      std::snprintf(buf, sizeof buf, "The text holds the control character U+%04X at offset %zu; nothing was typed",
                    static_cast<unsigned>(c), offset);
      qrt::Raise(qrt::kErrInvalidCall, buf);
    }
    offset += bytes.size();
  }
}

// A shape by name at any depth: inside groups and canvases too, where a user
// clicks it as well.
std::optional<ShapeItem> FindShapeIn(const Shapes& shapes, const std::string& name) {
  // Word's collections count from 1. The search goes depth first and tests a shape's own name
  // before its contents, so a group is found ahead of its items.
  for (int i = 1; i <= shapes.Count(); ++i) {
    ShapeItem item = shapes.Item(i);
    if (item.Name() == name) return item;
    std::optional<ShapeItem> inner;
    if (item.Type() == msoGroup) inner = FindShapeIn(item.GroupItems(), name);
    if (item.Type() == msoCanvas) inner = FindShapeIn(item.CanvasItems(), name);
    if (inner) return inner;
  }
  return std::nullopt;
}

ShapeItem FindShape(const Shapes& shapes, const std::string& name) {
  std::optional<ShapeItem> found = FindShapeIn(shapes, name);
  if (!found) qrt::Raise(5941, "No shape is named \"" + name + "\".");
  return *found;
}

// Returns the exit status, while failures travel to main as exceptions. Help, new, open and render
// come first because they work without a running host; the commands below Session::Attach need
// one.
int Run(const std::vector<std::string>& args) {
  if (args.empty()) Usage("no command");
  const std::string& cmd = args[0];
  if (cmd == "--help" || cmd == "-h" || cmd == "help") {
    std::cout << kUsage;
    return 0;
  }
  if (cmd == "new") {
    std::string tpl;
    if (args.size() == 3 && args[1] == "--template") tpl = Absolute(args[2]);
    else if (args.size() != 1) Usage("new takes only --template T");
    if (!tpl.empty()) ReadDocx(tpl);  // a bad template stops here, before anything changes
    std::string name;
    // The name is copied out while the host data is at hand and printed only after Transact
    // returns, so a failed transaction announces no document.
    Session::StartEmpty().Transact([&](HostData& h) { name = h.AddDocument(Session::NewDocument(h, tpl)).name; });
    std::cout << name << "\n";
    return 0;
  }
  if (cmd == "open") {
    if (args.size() != 2) Usage("open takes one file");
    const std::string path = Absolute(args[1]);
    // If the file turns out to be open already, this freshly read copy is dropped and the
    // session's document stays as it is, unsaved changes included.
    auto doc = ReadDocx(path);  // checked before the host is touched
    doc->fullName = path;
    doc->name = FileName(path);
    Session s = Session::StartEmpty();
    s.Transact([&](HostData& h) {
      for (size_t i = 0; i < h.documents.size(); ++i) {
        if (h.documents[i].fullName == path) {  // open already: it becomes active
          h.active = static_cast<int>(i);
          return;
        }
      }
      h.AddDocument(std::move(*doc));
    });
    std::cout << FileName(path) << "\n";
    return 0;
  }
  if (cmd == "render") {
    // render FILE PAGE OUT.png [--dpi N]: works on the file, not the session.
    if (args.size() != 4 && !(args.size() == 6 && args[4] == "--dpi")) Usage("render FILE PAGE OUT.png [--dpi N]");
    const int page = ToInt(args[2]);
    const double dpi = args.size() == 6 ? ToInt(args[5]) : 96;
    // ToInt lets 0 through, so it has to be refused here.
    if (dpi <= 0) Usage("the dpi must be positive");
    const std::string input = Absolute(args[1]), output = Absolute(args[3]);
    RefuseFolder("write", output);
    // equivalent compares the files themselves, so it also catches an output that reaches the
    // input through a link, which comparing the two path strings would miss. An output that does
    // not exist yet compares as different.
    std::error_code ec;
    if (std::filesystem::equivalent(input, output, ec))
      qrt::Raise(qrt::kErrInvalidCall, "The picture would overwrite the document it is drawn from: " + output);
    auto doc = ReadDocx(input);
    if (dpi > MaxRenderDpi(*doc))
      std::cerr << "wordhost: --dpi " << args[5] << " is more than a page of this size may take; drawn at "
                << static_cast<int>(MaxRenderDpi(*doc)) << " dpi\n";
    const QImage img = RenderPage(*doc, page, dpi);
    if (img.isNull()) qrt::Raise(qrt::kErrInvalidCall, "There is no page " + args[2] + " in " + args[1]);
    // The picture is encoded in memory first, so a failed encoding never touches an existing
    // output file. The view passed to WriteFileAtomic points into png, which must outlive the
    // call.
    QByteArray png;
    QBuffer buf(&png);
    buf.open(QIODevice::WriteOnly);
    if (!img.save(&buf, "PNG")) qrt::Raise(qrt::kErrInvalidCall, "Cannot encode the page as PNG");
    // Raises again with the same error number, adding the output path to the message.
    try {
      qsys::WriteFileAtomic(output, std::string_view(png.constData(), static_cast<size_t>(png.size())));
    } catch (const qrt::RuntimeError& e) {
      qrt::Raise(e.number(), "Cannot write " + output + ": " + e.description());
    }
    std::cout << args[3] << "\n";
    return 0;
  }

  Session s = Session::Attach();
  if (cmd == "list") {
    if (args.size() != 1) Usage("list takes no arguments");
    const HostData h = s.Snapshot();
    for (size_t i = 0; i < h.documents.size(); ++i) {
      const Document& d = h.documents[i];
      std::cout << (static_cast<int>(i) == h.active ? "* " : "  ") << i + 1 << " " << d.name
                << (d.fullName.empty() ? "" : "  " + d.fullName) << (d.saved ? "" : "  [modified]") << "\n";
    }
    return 0;
  }
  if (cmd == "show") {
    if (args.size() != 1) Usage("show takes no arguments");
    HostData h = s.Snapshot();
    // Called for its check alone, the result being unused: Show looks up the index with at(),
    // whose out_of_range message would mean little to a user.
    h.Active();
    Show(h);
    return 0;
  }
  if (cmd == "select") {
    if (args.size() < 2) Usage("select what?");
    const std::string how = args[1];
    if (how == "text" && args.size() == 3) {
      CheckStorable(args[2]);
      s.TransactWord([&](Application& app) {
        FindArgs f;
        // Literally: "^" is a caret here, not the start of a special code.
        std::string literal;
        // Doubling does the escaping: "x^2" is searched for as "x^^2".
        for (char c : args[2]) literal += c == '^' ? std::string("^^") : std::string(1, c);
        f.findText = literal;
        f.matchWildcards = false;
        f.forward = true;
        // Carries on from the start of the text after reaching its end, so a match before the
        // selection is found too.
        f.wrap = wdFindContinue;
        f.matchCase = true;
        // Failing inside the transaction leaves the host untouched.
        if (!app.Selection().Find().Execute(f)) qrt::Raise(qrt::kErrInvalidCall, "Text not found: " + args[2]);
      });
    } else if (how == "range" && args.size() == 4) {
      // Converted before the transaction because ToInt may end the process through Usage.
      const int a = ToInt(args[2]), b = ToInt(args[3]);
      s.TransactWord([&](Application& app) {
        // The length includes the final paragraph mark. For "abc" plus its mark it is 4: 0-3
        // selects the letters, and 3-3 is an insertion point after them. Equal ends are allowed,
        // and ToInt has already ruled out negative ones.
        const int len = app.ActiveDocument().Content().End();
        if (a > b || b > len)
          qrt::Raise(qrt::kErrInvalidCall, "The range " + args[2] + "-" + args[3] + " is outside the text (0-" +
                                               std::to_string(len) + ")");
        // Of the main text, even when the selection stands in a text box.
        app.ActiveDocument().Range(a, b).Select();
      });
    } else if (how == "shape" && args.size() >= 3) {
      s.TransactWord([&](Application& app) {
        // The first name, at index 2, replaces the old selection and the later ones add to it. An
        // unknown name raises partway, and the failed transaction keeps the shapes already
        // selected from sticking.
        for (size_t i = 2; i < args.size(); ++i) FindShape(app.ActiveDocument().Shapes(), args[i]).Select(i == 2);
      });
    } else if (how == "end" && args.size() == 2) {
      s.TransactWord([&](Application& app) {
        // One before the end stands in front of the final paragraph mark: for "abc" and its mark,
        // End is 4 and the insertion point goes to 3.
        const int end = app.ActiveDocument().Content().End() - 1;
        app.ActiveDocument().Range(end, end).Select();
      });
    } else {
      Usage("select text TEXT | range START END | shape NAME... | end");
    }
    return 0;
  }
  if (cmd == "type") {
    if (args.size() != 2) Usage("type takes one text");
    // Escapes are resolved first so that the check sees the characters that will really be typed.
    const std::string text = Unescape(args[1]);
    CheckStorable(text);
    s.TransactWord([&](Application& app) {
      qword::Selection sel = app.Selection();
      size_t start = 0;
      // Splits the text at line ends, with one TypeParagraph for each. "a\r\n\nb" types a, two
      // paragraph ends, then b; the empty part between them types nothing. The test is <= because
      // a final line end leaves start equal to the size, where the search finds nothing and the
      // loop breaks.
      while (start <= text.size()) {
        const size_t nl = text.find_first_of("\r\n", start);
        const std::string part = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        if (!part.empty()) sel.TypeText(part);
        if (nl == std::string::npos) break;
        sel.TypeParagraph();
        // A CR LF pair is skipped as one end, otherwise it would make two paragraphs. A lone CR at
        // the very end is compared with what is left of the text, differs, and counts as one
        // character.
        start = nl + (text.compare(nl, 2, "\r\n") == 0 ? 2 : 1);
      }
      app.ActiveDocument().Data().saved = false;
    });
    return 0;
  }
  if (cmd == "save") {
    if (args.size() > 2) Usage("save takes at most one file");
    std::string saved_to;
    s.Transact([&](HostData& h) {
      Document& d = h.Active();
      // With no AS argument the document's own path is used, which is empty for one that has never
      // been saved.
      const std::string target = args.size() == 2 ? Absolute(args[1]) : d.fullName;
      if (target.empty()) qrt::Raise(qrt::kErrInvalidCall, d.name + " has never been saved: give a file name");
      RefuseFolder("save", target);
      // Two open documents on one file: saving either would silently undo
      // the other's save, and opening the file would show the wrong one.
      for (size_t i = 0; i < h.documents.size(); ++i)
        if (static_cast<int>(i) != h.active && h.documents[i].fullName == target)
          qrt::Raise(qrt::kErrInvalidCall, "Cannot save " + target + ": it is open as another document (" +
                                               h.documents[i].name + "); save under another name");
      // The order matters: the save details must be in the document before WriteDocx puts it in
      // the file, while the new path, name and saved flag follow only once the write has
      // succeeded.
      RecordSave(d, PropertyTimeNow(), UserName());
      WriteDocx(d, target);
      d.fullName = target;
      d.name = FileName(target);
      d.saved = true;
      saved_to = target;
    });
    std::cout << saved_to << "\n";
    return 0;
  }
  if (cmd == "quit") {
    if (args.size() != 1) Usage("quit takes no arguments");
    s.Quit();
    return 0;
  }
  if (cmd == "view" && args.size() == 1) return RunViewWindow(qsys::ProgramFolder() + "/quorblex");
  if (cmd == "toolbar" && args.size() == 1)
    return RunToolbarWindow(ToolbarButtons(Session::Attach().Snapshot().host, qsys::ProgramFolder() + "/quorblex"));
  // Usage never returns, so Run needs no return statement after it.
  Usage("unknown command " + cmd);
}

}  // namespace

// Exit status: 0 for success, 1 for a failure, 2 for wrong usage (set in Usage) and
// kBusyExitStatus for a busy host, so that a script can tell the cases apart.
int main(int argc, char** argv) {
  qsys::TuneHeapForShortRun();
  std::vector<std::string> args(argv + 1, argv + argc);
  try {
    return Run(args);
  } catch (const qrt::RuntimeError& e) {
    std::cerr << "wordhost: " << e.description() << " (" << e.number() << ")"
              << (e.number() == kErrCannotCreateObject ? ": Word is not running; start it with new or open" : "")
              << "\n";
    // Busy is recognised by the error's description, not its number, so rewording that message
    // affects the exit status.
    if (qword::IsBusyFailure(e.description())) return qword::kBusyExitStatus;
  } catch (const std::exception& e) {
    std::cerr << "wordhost: " << e.what() << "\n";
  }
  return 1;
}
