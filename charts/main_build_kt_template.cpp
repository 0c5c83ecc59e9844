// Builds the flow-chart template from its sources at build time:
//   kt_template SOURCE_FOLDER OUTPUT.dot
// The template is an empty document whose own toolbar, "quorblex", holds the
// buttons of SOURCE_FOLDER/toolbar.tsv. Their macros are run by the
// flow-chart dialog, which shows the template in its document frame.
#include <iostream>
#include <string>

#include "charts/flow_chart.h"
#include "core/template_parts.h"
#include "platform/runtime/failure.h"
#include "platform/word/customizations.h"
#include "platform/word/docx.h"
#include "platform/word/story.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: kt_template SOURCE_FOLDER OUTPUT.dot\n";
    return 2;
  }
  try {
    qword::TemplateCustomizations c;
    qword::CommandBar bar;
    bar.name = qcharts::kFlowChartBar;
    bar.visible = true;
    for (const auto& row : qcore::ReadTemplateList(std::string(argv[1]) + "/toolbar.tsv", 2))
      bar.controls.push_back({row[0], true, row[1]});
    c.bars.push_back(bar);
    qword::Document doc;
    doc.main = qword::NewStory();
    doc.otherParts[qword::kCustomizationsPart] = {qword::WriteCustomizations(c), qword::kCustomizationsType};
    qword::WriteDocx(doc, argv[2]);
  } catch (const qrt::RuntimeError& e) {
    std::cerr << "kt_template: " << e.description() << "\n";
    return 1;
  } catch (const std::exception& e) {
    std::cerr << "kt_template: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
