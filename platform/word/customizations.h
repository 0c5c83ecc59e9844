#pragma once
// The product template's toolbars and macros as a template package keeps
// them: one part that other word processors carry along unchanged.
#include <string>
#include <vector>

#include "platform/word/model.h"
#include "platform/word/package.h"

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
// A template file read for its customizations alone: a document holding
// just that part (none when the template has none), so that showing the
// toolbars inflates no glossary or picture. Throws as Package::Open.
Document ReadCustomizationsPart(const std::string& path, const PackageLimits& limits = {});

}  // namespace qword
