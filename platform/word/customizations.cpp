/*
 * Stores a template's toolbars and macros as one XML part and reads them back. WriteCustomizations
 * builds the XML from the structs, and ReadCustomizations walks the same elements and attributes
 * the other way, so a name changed in one must change in the other. ReadCustomizationsPart opens a
 * package for that part alone and returns a Document that CustomizationsOf can then parse. Bars,
 * controls and macros keep their order in both directions.
 */
#include "platform/word/customizations.h"

#include <pugixml.hpp>
#include <sstream>

#include "platform/runtime/failure.h"

namespace qword {

std::string WriteCustomizations(const TemplateCustomizations& c) {
  pugi::xml_document doc;
  pugi::xml_node root = doc.append_child("customizations");
  for (const auto& bar : c.bars) {
    pugi::xml_node b = root.append_child("commandBar");
    b.append_attribute("name") = bar.name.c_str();
    b.append_attribute("visible") = bar.visible;
    b.append_attribute("position") = bar.position;
    for (const auto& control : bar.controls) {
      pugi::xml_node n = b.append_child("control");
      n.append_attribute("caption") = control.caption.c_str();
      n.append_attribute("action") = control.action.c_str();
      n.append_attribute("visible") = control.visible;
    }
  }
  for (const auto& m : c.macros) {
    pugi::xml_node n = root.append_child("macro");
    n.append_attribute("name") = m.name.c_str();
    n.append_attribute("word") = m.word.c_str();
  }
  std::ostringstream out;
  doc.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
  return out.str();
}

TemplateCustomizations ReadCustomizations(const std::string& xml) {
  pugi::xml_document doc;
  // Well-formed XML with another root element is refused just like text that does not parse.
  if (!doc.load_buffer(xml.data(), xml.size()) || !doc.child("customizations"))
    qrt::Raise(qrt::kErrInvalidCall, "The template's customizations cannot be read.");
  TemplateCustomizations c;
  pugi::xml_node root = doc.child("customizations");
  for (pugi::xml_node b : root.children("commandBar")) {
    CommandBar bar;
    bar.name = b.attribute("name").as_string();
    // The fallbacks differ: a bar without this attribute reads as hidden, a control without it as
    // visible.
    bar.visible = b.attribute("visible").as_bool();
    bar.position = b.attribute("position").as_int(msoBarTop);
    for (pugi::xml_node n : b.children("control")) {
      CommandBarControl control;
      control.caption = n.attribute("caption").as_string();
      control.action = n.attribute("action").as_string();
      control.visible = n.attribute("visible").as_bool(true);
      bar.controls.push_back(control);
    }
    c.bars.push_back(bar);
  }
  for (pugi::xml_node n : root.children("macro"))
    c.macros.push_back({n.attribute("name").as_string(), n.attribute("word").as_string()});
  return c;
}

TemplateCustomizations CustomizationsOf(const Document& templ) {
  // A template without the part gives empty lists, while a part that is there but unreadable
  // raises.
  auto it = templ.otherParts.find(kCustomizationsPart);
  if (it == templ.otherParts.end()) return {};
  return ReadCustomizations(it->second.bytes);
}

Document ReadCustomizationsPart(const std::string& path, const PackageLimits& limits) {
  const Package pkg = Package::OpenParts(path, {kCustomizationsPart}, limits);
  Document templ;
  templ.fullName = path;
  // The bytes are copied unparsed, so a damaged part shows up only once CustomizationsOf reads it.
  if (pkg.Has(kCustomizationsPart))
    templ.otherParts[kCustomizationsPart] = {pkg.Part(kCustomizationsPart), pkg.ContentType(kCustomizationsPart)};
  return templ;
}

}  // namespace qword
