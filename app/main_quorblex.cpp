// The main program: one command word per process.
#include <QApplication>
#include <QThreadPool>
#include <QWidget>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "algebra/services.h"
#include "charts/services.h"
#include "core/dispatch.h"
#include "core/error_report.h"
#include "core/prompt_script.h"
#include "core/session_host.h"
#include "documents/services.h"
#include "formula/commands.h"
#include "graph/conics/services.h"
#include "graph/functions/services.h"
#include "graph/dialog/services.h"
#include "platform/system/memory.h"
#include "platform/system/system.h"
#include "platform/ui/pool_on_caller.h"

int main(int argc, char** argv) {
  qsys::TuneHeapForShortRun();
  // The word is taken before Qt, which removes the arguments it knows.
  const std::vector<std::string> arguments(argv + 1, argv + argc);
  if (arguments.size() == 1 && (arguments[0] == "--help" || arguments[0] == "-h")) {
    // Before the host is reached: help needs no document and no display.
    // The feature folders' words are in the table from the start.
    std::fputs(qcore::HelpText().c_str(), stdout);
    return 0;
  }
  const std::string word = qcore::CommandWord(arguments);

  const bool haveDisplay = !qsys::Environ("DISPLAY").empty() || !qsys::Environ("WAYLAND_DISPLAY").empty() ||
                           !qsys::Environ("QT_QPA_PLATFORM").empty();
  // Without a display the program still runs its command; its messages go
  // to the console.
  if (!haveDisplay) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  app.setQuitOnLastWindowClosed(true);
  // The raster engine spreads large fills over the global pool, a thread
  // per core; a dialog-sized surface gains nothing from them, and each
  // thread costs this one-command process its start and its heap. Fills
  // painted on the GUI thread do not even hand off: they run where they are.
  QThreadPool::globalInstance()->setMaxThreadCount(1);
  qui::RunGlobalPoolWorkOnGuiThread();
  // Qt takes the user's locale; numbers written for the evaluator and read
  // back must keep "." whatever the locale says.
  std::setlocale(LC_NUMERIC, "C");
  qcore::InstallProgramPrompter(haveDisplay && qsys::Environ("QT_QPA_PLATFORM") != "offscreen");
  qcore::InstallSessionHost();
  qcore::MarkProgramInstance();
  qformula::RegisterFormulaCommands();
  qgraph::RegisterConicTabs();
  qgraph::RegisterFunctionTabs();
  qgraph::RegisterGraphCommands();
  qcharts::RegisterChartCommands();
  qalgebra::RegisterAlgebraCommands();
  qalgebra::RegisterAngleCommands();
  qdocs::RegisterDocumentCommands();

  qcore::SubMain(word);
  // A modeless dialog keeps the process alive; it ends the program itself.
  bool windowOpen = false;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible()) windowOpen = true;
  if (windowOpen) app.exec();
  // The command is done: save its changes and end.
  qcore::exitQuorblex();
  // Only reached when saving at the end failed; that was reported.
  return qcore::ExitStatus();
}
