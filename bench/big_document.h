#pragma once
// The worksheet the host benchmarks measure on: numbered exercise lines with
// a bold number, a formula (an EQ field) every few lines, and one rectangle
// to put a dot on, run to a given number of pages of the host's layout.
#include <string>

#include "platform/word/layout.h"
#include "platform/word/model.h"
#include "platform/word/story.h"

namespace benchdoc {

inline void Append(qword::Story& s, const std::u32string& text, uint32_t format) {
  for (char32_t c : text) {
    s.text += c;
    s.format.push_back(format);
    if (c == qword::kParagraphMark) s.paragraphs.emplace_back();
  }
}

// `lines` exercise lines, one in `every` with an EQ field.
inline qword::Document Worksheet(int lines, int every) {
  qword::Document d;
  qword::Story& s = d.main;
  qword::CharFormat bold;
  bold.bold = true;
  s.formats.push_back(bold);
  for (int i = 1; i <= lines; ++i) {
    Append(s, qword::FromUtf8("第" + std::to_string(i) + "题"), 1);
    Append(s, qword::FromUtf8("  解方程 x² + " + std::to_string(i % 9 + 1) + "x − 4 = 0，写出过程。"), 0);
    if (i % every == 0) {
      std::u32string field(1, qword::kFieldBegin);
      field += qword::FromUtf8("EQ \\f(\\r(,x+" + std::to_string(i % 7 + 1) + "),2)");
      field += qword::kFieldEnd;
      Append(s, field, 0);
    }
    Append(s, U"\r", 0);
  }
  qword::Shape r;
  r.id = 1;
  r.name = "S1";
  r.left = 100;
  r.top = 200;
  r.width = 50;
  r.height = 30;
  d.shapes.push_back(r);
  d.nextShapeId = 2;
  return d;
}

// About `pages` pages with `fields` EQ fields spread over them.
inline qword::Document Pages(int pages, int fields) {
  if (pages <= 0) return Worksheet(1, 1000000);
  const int probe = 2000;
  const int probePages = qword::Layout(Worksheet(probe, 1000000)).pages;
  const int lines = probe * pages / probePages;
  return Worksheet(lines, fields > 0 ? std::max(1, lines / fields) : 1000000);
}

}  // namespace benchdoc
