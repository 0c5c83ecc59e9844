#pragma once
// The batch editor's changes to one open document. Each takes the document
// and its options as arguments and returns what it could not do; none
// saves, opens or closes a document, and none speaks to the user.
#include <string>
#include <vector>

#include "documents/batch_files.h"
#include "platform/word/word.h"

namespace qdocs {

// What an operation left undone: one line per item, for the run's report.
using Problems = std::vector<std::string>;

// Finds and replaces each pair, in order, over the whole main text through
// the document's selection. Every Find option is set, so nothing left from an
// earlier search changes what this one finds: case-sensitive, no wildcards,
// forward, no formatting. The replacement keeps the formatting of the text it
// replaces, character by character.
Problems ChangeFileContent(qword::Doc doc, const Pairs& pairs);

// Replaces each pair in the value of every built-in and custom document
// property that has one. A date, number or yes/no property is stored only
// when its new text still reads as such; otherwise it is left as it was and
// reported.
Problems ChangeFileInfo(qword::Doc doc, const Pairs& pairs);

// Deletes every paragraph that holds nothing but its mark. Deleting one
// leaves its neighbours where they are for the next test, so two empty
// paragraphs in a row both go.
Problems DelBlankLine(qword::Doc doc);

// Hyperlinks: those on text (the text stays), or those on pictures and
// shapes (the picture stays).
Problems DelLinkInTxt(qword::Doc doc);
Problems DelLinkInShape(qword::Doc doc);

// Empties every section's primary header and footer (watermarks are in the
// header) and takes the bottom border off the header.
Problems DelPageHeaderFooter(qword::Doc doc);

// Multiplies the width and height of every inline picture and every floating
// shape by ratio, once each, so the aspect is kept.
Problems ScalePictures(qword::Doc doc, float ratio);
// The same for inline embedded objects whose class names an equation.
Problems ScaleEquations(qword::Doc doc, float ratio);

// Centres every paragraph's baseline alignment; with clearPosition also sets
// raised or lowered text back to the baseline.
Problems AlignFormulas(qword::Doc doc, bool clearPosition);

}  // namespace qdocs
