#include "core/dispatch.h"

#include <algorithm>
#include <cstdio>

#include "core/error_report.h"
#include "core/forms.h"
#include "core/hotkey.h"
#include "core/mode_toggles.h"
#include "core/shape_commands.h"
#include "core/shared_state.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/ui/prompter.h"

namespace qcore {

namespace {

// A word offered by the help and the toolbar whose tool is not built yet
// says so, rather than ending silently as if it had run.
void NotBuiltYet() {
  qui::CurrentPrompter().MsgBox(kNotBuiltMessage, qui::kOKOnly + qui::kInformation, qui::kDefaultTitle);
  SetExitStatus(kExitNotBuilt);
  exitQuorblex();
}

std::vector<CommandRow> MakeTable() {
  // The tools of later words replace their row's action when they are built.
  auto notYet = [] { NotBuiltYet(); };
  std::vector<CommandRow> rows = {
      {"test", "EmptyTestCommand", "does nothing: starts the host if needed and ends", EmptyTestCommand},
      {"dot", "frmDot", "point-label dialog", notYet},
      {"group", "GroupShapes", "groups the selected shapes, or all shapes of the page", GroupShapes},
      {"mhgs", "BeautifyFormulas", "embellishes the document's formula fields", notYet},
      {"functiongraph", "frmGraph", "graph dialog: functions and conics on a coordinate system", notYet},
      {"gs", "ConvertSelectionToFormula",
       "turns the selected quick-entry text into a formula field (nothing selected: the formula dialog)", notYet},
      {"shapeselecter", "frmShapeSelecter", "shape-selector dialog", notYet},
      {"tk", "frmTK", "question-bank dialog", notYet},
      {"kt", "frmKT", "flow-chart dialog", notYet},
      {"zft", "frmZFT", "histogram and bar-chart dialog", notYet},
      {"sxt", "frmSXT", "pie-chart dialog", notYet},
      {"sector", "frmSector", "sector, arc, segment and leaf dialog", notYet},
      {"fangge", "frmFangGe", "square-grid dialog", notYet},
      {"bat", "frmWordBat", "batch editor for documents", notYet},
      {"interval", "frmInterval", "number-line and interval dialog", notYet},
      {"fcz", "MakeEquationSystemField", "equation-system field from the selection", notYet},
      {"xl", "MakeVectorField", "vector field from the selection", notYet},
      {"hu", "MakeArcField", "arc field from the selection", notYet},
      {"a_c", "ConvertPermutationCombination", "permutation or combination field from the selection", notYet},
      {"xdt", "frmXDT", "line-segment diagram dialog", notYet},
      {"shushi", "ShuShi", "written column calculation of an arithmetic expression", notYet},
      {"gsms", "ToggleFormulaMode", "switches formula mode on or off", ToggleFormulaMode},
      {"htms", "ToggleDrawingMode", "switches drawing mode on or off", ToggleDrawingMode},
      {"factoring", "frmFactoring", "prime-factorisation dialog", notYet},
      {"fraction", "MakeFractionField", "fraction field from the selection", notYet},
      {"radicalexpression", "MakeRadicalField", "radical field from the selection", notYet},
      {"enlarge", "Enlarge", "enlarges the selected shapes or picture by ten per cent", Enlarge},
      {"angle2radian", "frmAngle2Radian", "degree and radian conversion dialog", notYet},
      {"inequality", "frmInequality", "linear-inequality dialog", notYet},
      {"equation", "frmEquation", "linear and quadratic equation dialog", notYet},
      {"recurringdecimal", "MakeRecurringDecimal", "recurring-decimal field from the selection", notYet},
      {"drawcenter", "DrawCenter", "marks the centre of the selected shape with a dot", DrawCenter},
      {"savepic", "frmSavePic", "picture-export dialog", notYet},
      {"sethotkey", "SetHotKey", "binds the hot keys in the template", SetHotKey},
      {"join_lr", "Join_LR", "puts the selected shapes edge to edge, left to right", Join_LR},
      {"join_ud", "Join_UD", "puts the selected shapes edge to edge, top to bottom", Join_UD},
      {"wbk_b", "InsertMarkBox", "empty mark box at the insertion point", [] { InsertMarkBox(" "); }},
      {"wbk_y", "InsertMarkBox", "mark box holding Y at the insertion point", [] { InsertMarkBox("Y"); }},
      {"wbk_n", "InsertMarkBox", "mark box holding N at the insertion point", [] { InsertMarkBox("N"); }},
  };
  return rows;
}

// The empty word: attach with a progress window. True when the program is
// to end here because the host was started or the template installed.
bool AttachWithProgress() {
  auto* form = new FrmMain;
  form->show();
  form->SetProgress("正在连接word，请稍候...");
  Document_init();
  form->SetProgress("Zentrivo初始化工作完成，可以开始工作了！");
  form->close();  // unloads: the window deletes itself
  return WordStartedOrInstalled();
}

}  // namespace

std::vector<CommandRow>& CommandTable() {
  static std::vector<CommandRow> table = MakeTable();
  return table;
}

bool SetCommandAction(const std::string& word, std::function<void()> action) {
  for (auto& row : CommandTable())
    if (row.word == word) {
      row.action = std::move(action);
      return true;
    }
  return false;
}

const CommandRow* FindCommand(const std::string& word) {
  for (const auto& row : CommandTable())
    if (row.word == word) return &row;
  return nullptr;
}

std::string CommandWord(const std::vector<std::string>& arguments) {
  std::string line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += ' ';
    line += arguments[i];
  }
  return qrt::LCase(line);
}

std::string HelpText() {
  std::string text =
      "Usage: quorblex [WORD]\n"
      "Runs one command word on the active document of the document host (wordhost),\n"
      "starting the host when it is not running. Without a word it only connects.\n"
      "  -h, --help  shows this text\n"
      "\n"
      "Command words:\n";
  size_t width = 0;
  for (const auto& row : CommandTable()) width = std::max(width, row.word.size());
  for (const auto& row : CommandTable())
    text += "  " + row.word + std::string(width - row.word.size() + 2, ' ') + row.summary + "\n";
  return text;
}

void EmptyTestCommand() {}

void SubMain(const std::string& commandWord) {
  try {
    const std::string word = qrt::LCase(commandWord);
    if (!word.empty()) {
      Document_init();
    } else if (AttachWithProgress()) {
      return;
    }
    Shared().DrawingOriginX = 180;
    Shared().DrawingOriginY = 180;
    if (const CommandRow* row = FindCommand(word)) {
      row->action();
      return;
    }
    if (!word.empty()) {
      // The host was attached all the same; only the word is wrong.
      std::fprintf(stderr, "quorblex: \"%s\" is not a command word (quorblex --help lists them)\n", word.c_str());
      SetExitStatus(kExitUnknownWord);
    }
    exitQuorblex();
  } catch (const qrt::RuntimeError& e) {
    ReportError(e, LineText("submain", 0));
  } catch (const std::bad_alloc&) {
    ReportError(qrt::RuntimeError(qrt::kErrOutOfMemory, qrt::DescriptionOf(qrt::kErrOutOfMemory)),
                LineText("submain", 0));
  }
}

}  // namespace qcore
