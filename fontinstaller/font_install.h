#pragma once
// The font installer: copies the package's eight fonts from the program
// folder into the user's font folder and has fontconfig take them in. A font
// already there is never replaced; a failure with one file does not stop the
// others, and the report says what happened to each.
#include <array>
#include <string>
#include <vector>

namespace qfonts {

inline constexpr std::array<const char*, 8> kFontFiles = {
    "symbol.ttf", "quorblex.ttf", "euextra.ttf", "euextrab.ttf", "eumat1.ttf", "eumat1b.ttf", "eumat2.ttf", "eumat2b.ttf",
};

enum class FontOutcome { Installed, AlreadyPresent, Failed };

struct FontResult {
  std::string file;
  FontOutcome outcome = FontOutcome::Failed;
  std::string reason;  // for a failure
};

// $XDG_DATA_HOME/fonts, else ~/.local/share/fonts: where fontconfig looks
// for a user's own fonts.
std::string UserFontFolder();

// Copies each font of kFontFiles from `sourceFolder` to `targetFolder` (made
// when missing), each one written beside and renamed into place, so a failed
// copy leaves nothing half-written.
std::vector<FontResult> InstallFonts(const std::string& sourceFolder, const std::string& targetFolder);

// One line per font, then the closing sentence when every font is in place.
std::string InstallReport(const std::vector<FontResult>& results);

// The whole program: install, refresh fontconfig's cache of the folder, show
// the report. Returns the exit status: 0 when every font is in place.
int InstallFontsMain();

}  // namespace qfonts
