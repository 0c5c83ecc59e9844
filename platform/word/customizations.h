#pragma once
// The product template's toolbars and macros as a template package keeps
// them: one part that other word processors carry along unchanged.
#include <string>
#include <vector>

#include "platform/word/model.h"

namespace qword {

inline constexpr const char* kCustomizationsPart = "word/quorblexCustomizations.xml";
inline constexpr const char* kCustomizationsType = "application/vnd.quorblex.customizations+xml";

// A template macro starts the main program with one command word.
struct TemplateMacro {
  std::string name;
  std::string word;
};

struct TemplateCustomizations {
  std::vector<CommandBar> bars;
  std::vector<TemplateMacro> macros;
};

std::string WriteCustomizations(const TemplateCustomizations& c);
// Throws qrt::RuntimeError (5) for text that is not such a part.
TemplateCustomizations ReadCustomizations(const std::string& xml);
// The customizations of a loaded template (empty when it has none).
TemplateCustomizations CustomizationsOf(const Document& templ);

}  // namespace qword
