/*
 * Passes caught exceptions to the error report and selects a box's text on entry.
 */
#include "charts/dialog_support.h"

#include <QEvent>
#include <QLineEdit>
#include <QTimer>

#include "core/error_report.h"
#include "platform/runtime/failure.h"

namespace qcharts {

void ReportFailure(const std::exception& e, const char* procedure, int line) {
  const auto* r = dynamic_cast<const qrt::RuntimeError*>(&e);
  // Other exceptions are reported as error 5 with their own text.
  qcore::ReportError(r ? *r : qrt::RuntimeError(5, e.what()), qcore::LineText(procedure, line));
}

namespace {

class SelectAllFilter : public QObject {
 public:
  using QObject::QObject;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonDblClick) {
      // Deferred until the current event is handled, which could otherwise undo the selection; a
      // destroyed box cancels it.
      if (auto* box = qobject_cast<QLineEdit*>(watched)) QTimer::singleShot(0, box, [box] { box->selectAll(); });
    }
    return false;
  }
};

}  // namespace

void SelectAllOnEntry(std::initializer_list<QLineEdit*> boxes) {
  // The box owns its filter and deletes it.
  for (QLineEdit* box : boxes) box->installEventFilter(new SelectAllFilter(box));
}

}  // namespace qcharts
