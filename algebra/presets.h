#pragma once
// The preset fractions and radicals of the fraction and radical dialogs: a
// picture each, whose double click inserts the AutoText entry of the same name
// from the template attached to the document. The entries live in the product
// template; the pictures are drawn from them.
#include <functional>
#include <string>
#include <vector>

class QLabel;
class QWidget;

namespace qalgebra {

struct Preset {
  const char* control;  // the picture's object name
  const char* entry;    // the AutoText entry
  const char* shown;    // what the picture shows, as plain text
};
const std::vector<Preset>& FractionPresets();
const std::vector<Preset>& RadicalPresets();

// Inserts the entry at the selection of the active document, with its
// fields and formatting, and leaves the selection after it so the next preset
// follows. A template without the entry is said and nothing is inserted.
void InsertPreset(const std::string& entry, const std::string& handler);

// Gives each preset's picture (a child of form) the entry's formula as the
// product template draws it, or its plain text when the template lacks it,
// and calls onDoubleClick with the preset when the picture is double-clicked.
void ShowPresets(QWidget* form, const std::vector<Preset>& presets,
                 const std::function<void(const Preset&)>& onDoubleClick);

}  // namespace qalgebra
