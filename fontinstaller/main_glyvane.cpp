// The font installer: the package's fonts into the user's font folder.
#include <QApplication>
#include <cstdlib>

#include "core/prompt_script.h"
#include "fontinstaller/font_install.h"
#include "platform/system/system.h"

int main(int, char** argv) {
  const bool haveDisplay = !qsys::Environ("DISPLAY").empty() || !qsys::Environ("WAYLAND_DISPLAY").empty() ||
                           !qsys::Environ("QT_QPA_PLATFORM").empty();
  // Without a display the report goes to the console.
  if (!haveDisplay) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  qcore::InstallProgramPrompter(haveDisplay && qsys::Environ("QT_QPA_PLATFORM") != "offscreen");
  return qfonts::InstallFontsMain();
}
