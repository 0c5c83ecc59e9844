#include "platform/word/paragraph_styles.h"

#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <vector>

namespace qword {

namespace {

// What one style, the document defaults or a paragraph's own properties
// say; each property unset unless said, so that the rest comes from
// whatever lies beneath.
struct Said {
  std::optional<float> before, after;  // points
  std::optional<int> line;             // 240ths of a line, or twips
  std::optional<LineRule> lineRule;
  std::optional<bool> contextual;
  std::optional<float> size;  // points
  std::optional<int> alignment;

  // Lays `over` on this: what it says wins.
  void Take(const Said& over) {
    if (over.before) before = over.before;
    if (over.after) after = over.after;
    if (over.line) line = over.line;
    if (over.lineRule) lineRule = over.lineRule;
    if (over.contextual) contextual = over.contextual;
    if (over.size) size = over.size;
    if (over.alignment) alignment = over.alignment;
  }
};

bool OnOffValue(pugi::xml_node n) {
  const std::string_view v = n.attribute("w:val").as_string("true");
  return !(v == "0" || v == "false" || v == "off");
}

// The spacing and contextual spacing among the children of a w:pPr.
void ReadParagraphProps(pugi::xml_node pPr, Said& out) {
  if (pugi::xml_node spacing = pPr.child("w:spacing")) {
    // Negative room before or after is no room.
    if (pugi::xml_attribute a = spacing.attribute("w:before"))
      out.before = static_cast<float>(std::max(0, a.as_int())) / 20.0f;
    if (pugi::xml_attribute a = spacing.attribute("w:after"))
      out.after = static_cast<float>(std::max(0, a.as_int())) / 20.0f;
    if (pugi::xml_attribute a = spacing.attribute("w:line"); a && a.as_int() > 0) out.line = a.as_int();
    if (pugi::xml_attribute a = spacing.attribute("w:lineRule")) {
      const std::string_view v = a.as_string();
      out.lineRule = v == "exact" ? LineRule::kExact : v == "atLeast" ? LineRule::kAtLeast : LineRule::kMultiple;
    }
  }
  if (pugi::xml_node c = pPr.child("w:contextualSpacing")) out.contextual = OnOffValue(c);
  if (pugi::xml_node jc = pPr.child("w:jc")) {
    const std::string_view v = jc.attribute("w:val").as_string();
    out.alignment = v == "center"                 ? wdAlignParagraphCenter
                    : v == "right" || v == "end"  ? wdAlignParagraphRight
                    : v == "both" || v == "distribute" ? wdAlignParagraphJustify
                                                  : wdAlignParagraphLeft;
  }
}

void ReadRunSize(pugi::xml_node rPr, Said& out) {
  if (pugi::xml_node sz = rPr.child("w:sz"); sz && sz.attribute("w:val").as_int() > 0)
    out.size = static_cast<float>(sz.attribute("w:val").as_int()) / 2.0f;
}

struct Style {
  std::string basedOn;
  Said said;
};

}  // namespace

struct ParagraphStyles::Sheet {
  Said defaults;
  std::unordered_map<std::string, Style> styles;  // paragraph styles by id
  std::string defaultStyle;
};

ParagraphStyles::ParagraphStyles(std::string_view stylesXml) {
  pugi::xml_document x;
  if (stylesXml.empty() || !x.load_buffer(stylesXml.data(), stylesXml.size())) return;
  auto sheet = std::make_shared<Sheet>();
  pugi::xml_node root = x.child("w:styles");
  pugi::xml_node defaults = root.child("w:docDefaults");
  ReadParagraphProps(defaults.child("w:pPrDefault").child("w:pPr"), sheet->defaults);
  ReadRunSize(defaults.child("w:rPrDefault").child("w:rPr"), sheet->defaults);
  for (pugi::xml_node s : root.children("w:style")) {
    if (std::string_view(s.attribute("w:type").as_string()) != "paragraph") continue;
    const std::string id = s.attribute("w:styleId").as_string();
    const std::string_view isDefault = s.attribute("w:default").as_string();
    if ((isDefault == "1" || isDefault == "true" || isDefault == "on") && sheet->defaultStyle.empty())
      sheet->defaultStyle = id;
    Style& style = sheet->styles[id];
    style.basedOn = s.child("w:basedOn").attribute("w:val").as_string();
    ReadParagraphProps(s.child("w:pPr"), style.said);
    ReadRunSize(s.child("w:rPr"), style.said);
  }
  sheet_ = std::move(sheet);
}

const ParagraphSpacing& ParagraphStyles::Of(const Paragraph& p) const {
  static const ParagraphSpacing kPlain;
  if (!sheet_ && p.rawProps.empty()) return kPlain;
  if (auto it = resolved_.find(p.rawProps); it != resolved_.end()) return it->second;
  // The paragraph's own properties: its style and its own spacing.
  Said own;
  std::string styleId;
  if (!p.rawProps.empty()) {
    pugi::xml_document x;
    if (x.load_buffer(p.rawProps.data(), p.rawProps.size(), pugi::parse_default | pugi::parse_fragment)) {
      styleId = x.child("w:pStyle").attribute("w:val").as_string();
      ReadParagraphProps(x, own);
    }
  }
  Said said;
  if (sheet_) {
    said = sheet_->defaults;
    if (styleId.empty() || sheet_->styles.count(styleId) == 0) styleId = sheet_->defaultStyle;
    // The chain from the style down to the one it is first based on; a
    // chain that loops stops where it would come round again.
    std::vector<const Said*> chain;
    std::string id = styleId;
    for (int depth = 0; depth < 64 && !id.empty(); ++depth) {
      auto it = sheet_->styles.find(id);
      if (it == sheet_->styles.end()) break;
      chain.push_back(&it->second.said);
      id = it->second.basedOn;
      if (id == styleId) break;
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) said.Take(**it);
  }
  said.Take(own);
  ParagraphSpacing out;
  out.before = said.before.value_or(0);
  out.after = said.after.value_or(0);
  out.lineRule = said.lineRule.value_or(LineRule::kMultiple);
  if (said.line) out.line = out.lineRule == LineRule::kMultiple ? static_cast<float>(*said.line) / 240.0f
                                                                : static_cast<float>(*said.line) / 20.0f;
  else out.lineRule = LineRule::kMultiple;  // a rule without a line is single spacing
  out.contextual = said.contextual.value_or(false);
  out.style = styleId;
  out.runSize = said.size.value_or(0);
  out.alignment = said.alignment.value_or(-1);
  return resolved_.emplace(p.rawProps, std::move(out)).first->second;
}

}  // namespace qword
