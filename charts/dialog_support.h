#pragma once
// What the chart dialogs share: reporting a failed handler step, and entry
// boxes that select their whole text when entered.
#include <exception>
#include <initializer_list>

class QLineEdit;

namespace qcharts {

// The failure as the error report shows it, with the procedure and line.
void ReportFailure(const std::exception& e, const char* procedure, int line);

// Focus or a double click selects the whole entry of each box.
void SelectAllOnEntry(std::initializer_list<QLineEdit*> boxes);

}  // namespace qcharts
