#pragma once
// The template's toolbars appear in the host when the template is attached
// or loaded, as Word shows a template's toolbars.
#include <string>
#include <vector>

#include "platform/word/model.h"
#include "platform/word/customizations.h"

namespace qword {
class Application;
}

namespace qcore {

// A bar the host does not show yet is added with the template as its
// context; a bar it shows already keeps its state (captions included).
void ShowTemplateBars(qword::Application& app, const std::string& templatePath, const qword::Document& templ);
// The bars of the template attached to the active document and of every
// installed add-in; a template that cannot be read shows none.
void ShowAttachedTemplateBars(qword::Application& app);

// The rows of one of the template's source lists: fields split at tabs, blank
// lines and "#" comments skipped. Throws std::runtime_error when the file
// cannot be read or a row has another number of fields.
std::vector<std::vector<std::string>> ReadTemplateList(const std::string& path, size_t fields);

}  // namespace qcore
