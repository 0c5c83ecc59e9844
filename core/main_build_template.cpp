// Builds the product template from its sources at build time:
//   zentrivo_template SOURCE_FOLDER OUTPUT.dot
// The sources are tab-separated lists: the toolbar's buttons, the macros and
// the AutoText entries.
#include <iostream>
#include <string>
#include <vector>

#include "core/mode_toggles.h"
#include "core/template_parts.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/word/docx.h"
#include "platform/word/story.h"

namespace {

std::u32string Chars(const std::string& utf8) {
  std::u32string out;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    const int len = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
    char32_t code = len == 1 ? c : static_cast<char32_t>(c & (0x7F >> len));
    for (int k = 1; k < len && i + static_cast<size_t>(k) < utf8.size(); ++k)
      code = (code << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
    out.push_back(code);
    i += static_cast<size_t>(len);
  }
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: zentrivo_template SOURCE_FOLDER OUTPUT.dot\n";
    return 2;
  }
  const std::string source = argv[1];
  try {
    qword::TemplateCustomizations c;
    qword::CommandBar bar;
    bar.name = qcore::kToolbarName;
    bar.visible = true;
    for (const auto& row : qcore::ReadTemplateList(source + "/toolbar.tsv", 2)) {
      const std::string macro = "Zentrivo_" + row[1];
      bar.controls.push_back({row[0], true, macro});
      c.macros.push_back({macro, row[1]});
    }
    c.bars.push_back(bar);
    for (const auto& row : qcore::ReadTemplateList(source + "/macros.tsv", 2)) c.macros.push_back({row[0], row[1]});

    qword::Document doc;
    doc.main = qword::NewStory();
    for (const auto& row : qcore::ReadTemplateList(source + "/autotext.tsv", 3)) {
      qword::AutoTextEntry entry;
      entry.name = row[0];
      qword::Story& story = entry.value.story;
      qword::CharFormat raised;
      raised.position = static_cast<float>(qrt::Val(row[2]));
      story.formats.push_back(raised);
      story.text = Chars(row[1]);
      story.format.assign(story.text.size(), 1);
      doc.autoTextEntries.push_back(entry);
    }
    doc.otherParts[qword::kCustomizationsPart] = {qword::WriteCustomizations(c), qword::kCustomizationsType};
    qword::WriteDocx(doc, argv[2]);
  } catch (const qrt::RuntimeError& e) {
    std::cerr << "zentrivo_template: " << e.description() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "zentrivo_template: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
