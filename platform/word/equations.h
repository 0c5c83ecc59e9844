#pragma once
// The host's equation command: the "$"-delimited LaTeX of the selection
// turned into Office Math equations, as MathType's TeX toggle turns it into
// its equations in the word processor.
#include <string>
#include <vector>

namespace qword {

class Application;

// The name under which Application::Run knows the command.
inline constexpr const char* kTexToggleCommand = "MTCommand_TeXToggle";

struct TexToggleOutcome {
  int converted = 0;
  // Each "$...$" left as typed, with why.
  std::vector<std::pair<std::string, std::string>> refused;
};

// Converts every "$...$" of the active document's selection; the selection
// then covers what it covered, equations in place of their LaTeX.
TexToggleOutcome ToggleTexInSelection(Application& app);

}  // namespace qword
