#pragma once
// A dialog's remembered settings: one row of the record table whose Data
// joins the dialog's values with "@@". A value the user typed may itself
// hold "@" (even "@@"): it is written with "\" before each "@" and "\", so
// it can never shift the values after it; a backslash before any other
// character reads as itself, as older rows hold it.
#include <optional>
#include <string>
#include <vector>

namespace qcharts {

std::string JoinSettings(const std::vector<std::string>& values);
std::vector<std::string> SplitSettings(const std::string& data);

// The values of row id, split; nullopt when the row is missing or its Data
// is empty (an empty row means "no values": the layout defaults stand).
// Opens the database (the dialogs keep it open while they are shown);
// a failure raises to the caller's handler.
std::optional<std::vector<std::string>> ReadSettingsRow(int id);

// Writes Data, Date and Time of row id. Raises on failure.
void WriteSettingsRow(int id, const std::vector<std::string>& values);

}  // namespace qcharts
