/*
 * Copies the toolbars stored in templates into the host application, and separately splits
 * tab-separated source lists into rows. For the active document and the add-ins, the template
 * paths are gathered first, then the bars read from each path go to the copying step.
 */
#include "core/template_parts.h"

#include <fstream>
#include <stdexcept>
#include <vector>

#include "platform/runtime/failure.h"
#include "platform/word/word.h"

namespace qcore {

void ShowTemplateBars(qword::Application& app, const std::string& templatePath, const qword::Document& templ) {
  for (const qword::CommandBar& bar : qword::CustomizationsOf(templ).bars) {
    // Bars are matched by name alone, so a second call for the same template leaves the bars
    // already shown untouched.
    if (app.HasCommandBar(bar.name)) continue;
    qword::CommandBar& shown = app.AddCommandBar(bar.name, templatePath);
    shown.visible = bar.visible;
    shown.position = bar.position;
    shown.controls = bar.controls;
  }
}

void ShowAttachedTemplateBars(qword::Application& app) {
  std::vector<std::string> paths;
  // The attached template goes first, so where an add-in has a bar of the same name, the attached
  // template's bar is tried before it.
  if (app.HasActiveDocument()) paths.push_back(app.ActiveDocument().AttachedTemplate());
  for (int i = 1; i <= app.AddInsCount(); ++i)
    if (app.AddIns(i).installed) paths.push_back(app.AddIns(i).path);
  for (const std::string& path : paths) {
    if (path.empty()) continue;
    try {
      ShowTemplateBars(app, path, app.TemplateBars(path));
    } catch (const qrt::RuntimeError&) {
      // A template that cannot be read shows no toolbar; the document is
      // saved all the same.
    }
  }
}

std::vector<std::vector<std::string>> ReadTemplateList(const std::string& path, size_t fields) {
  std::ifstream in(path);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::vector<std::vector<std::string>> rows;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    std::vector<std::string> row;
    size_t from = 0;
    for (;;) {
      size_t tab = line.find('\t', from);
      // Empty fields count: two tabs in a row give an empty field between them, and a tab at the
      // end of the line adds an empty last field.
      row.push_back(line.substr(from, tab == std::string::npos ? std::string::npos : tab - from));
      if (tab == std::string::npos) break;
      from = tab + 1;
    }
    if (row.size() != fields) throw std::runtime_error("bad line in " + path + ": " + line);
    rows.push_back(row);
  }
  return rows;
}

}  // namespace qcore
