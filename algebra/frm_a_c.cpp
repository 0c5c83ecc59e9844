/*
 * Runs the dialog for permutation and combination symbols. Calculating shows the value in the
 * dialog. Inserting types the letter from Label1 and an EQ field with both indices, makes the
 * indices smaller in the field just typed, and adds "=" and the value if Check1 is set. Both paths
 * use Compute, which has already shown its message when it returns nothing. ShrinkIndices searches
 * for the exact markers that IndicesFieldCode writes, so the two must change together.
 */
#include "algebra/frm_a_c.h"

#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>

#include "algebra/dialog_support.h"
#include "algebra/permutations.h"
#include "core/doc_steps.h"
#include "core/error_report.h"
#include "core/word_connection.h"
#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/runtime/utf8.h"
#include "platform/ui/prompter.h"
#include "ui_frm_a_c.h"

namespace qalgebra {
namespace {

constexpr const char* kInputError = "数据输入有误，请检查！";

void SayDataError(const std::string& message) {
  qui::CurrentPrompter().MsgBox(message, qui::kOKOnly | qui::kCritical, "数据错误");
}

std::string Trimmed(const QLineEdit* box) { return qrt::Trim(box->text().toStdString()); }

// The indices of the field that ends at the selection, 3 points smaller than
// the text around them, as a symbol's indices are set.
void ShrinkIndices() {
  qword::Application& app = qcore::WordApp();
  qword::Doc doc = app.ActiveDocument();
  const int at = app.Selection().Start();
  qword::Fields fields = doc.Fields();
  // Looks for the field whose end meets the insertion point, which is the one just typed. If none
  // ends there, nothing is changed.
  for (int i = fields.Count(); i >= 1; --i) {
    qword::Field field = fields.Item(i);
    if (field.All().End() != at) continue;
    const qword::Range code = field.Code();
    // Offsets found in this string are added to document positions below. UTF-8 byte offsets would
    // be too large as soon as an index held a non-ASCII character.
    const std::u32string text = qrt::ToUtf32(code.Text());
    const std::u32string up = U"\\up 5(", down = U"),\\s\\do 3(";
    const size_t m = text.find(up);
    const size_t mEnd = m == std::u32string::npos ? m : text.find(down, m + up.size());
    // Searched from the end, so that brackets inside n are not taken for the end of the field:
    // with n as "(k+1)" the code ends in ")))" and the last pair is the right one.
    const size_t nEnd = text.rfind(U"))");
    if (mEnd == std::u32string::npos || nEnd == std::u32string::npos || nEnd < mEnd + down.size()) return;
    // Taken from the first character of the code, which lies outside both indices, so both are
    // reduced from the same size: 12 points become 9.
    const float size = code.Characters(1).Font().Size();
    auto shrink = [&](size_t from, size_t to) {
      if (to <= from) return;
      qcore::StoryRange(doc, code.Story(), code.Start() + static_cast<int>(from), code.Start() + static_cast<int>(to))
          .Font()
          .SetSize(size - 3);
    };
    shrink(m + up.size(), mEnd);
    shrink(mEnd + down.size(), nEnd);
    return;
  }
}

}  // namespace

std::string IndicesFieldCode(const std::string& m, const std::string& n) {
  return "eq \\o(\\s\\up 5(" + m + "),\\s\\do 3(" + n + "))";
}

FrmA_C::FrmA_C() : ui_(std::make_unique<Ui::frmA_C>()) {
  ui_->setupUi(this);
  connect(ui_->optA_0, &QRadioButton::clicked, this, [this] { optA_Click(0); });
  connect(ui_->optA_1, &QRadioButton::clicked, this, [this] { optA_Click(1); });
  connect(ui_->cmdOK, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
  connect(ui_->cmdInsert, &QPushButton::clicked, this, [this] { cmdInsert_Click(); });
  connect(ui_->cmdCancel, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
  // The default way out. The member is public, so whoever holds the form can put another action in
  // its place.
  EndProgram = [] { qcore::exitQuorblex(); };
}

FrmA_C::~FrmA_C() = default;

// Sets the button and the letter together. Compute reads the button and cmdInsert_Click types the
// letter, so if they differed, the symbol would not match its value.
void FrmA_C::optA_Click(int index) {
  (index == 0 ? ui_->optA_0 : ui_->optA_1)->setChecked(true);
  ui_->Label1->setText(index == 0 ? "A" : "C");
}

std::optional<std::string> FrmA_C::Compute() {
  try {
    const double m = qrt::Val(Trimmed(ui_->txtM));
    const double n = qrt::Val(Trimmed(ui_->txtN));
    // n, the lowered index, is passed first, although m is read first.
    const double value = ui_->optA_0->isChecked() ? Permutations(n, m) : Combinations(n, m);
    return CountText(value);
  } catch (const CountRefusal& e) {
    SayDataError(e.what());
  } catch (const qrt::RuntimeError&) {
    // A number beyond the range of a double in a box.
    SayDataError("n 不能大于 170：更大的阶乘超出了可计算的范围，请检查！");
  }
  return std::nullopt;
}

void FrmA_C::cmdOK_Click() {
  if (const auto value = Compute()) ui_->lbResult->setText(QString::fromStdString(*value));
}

void FrmA_C::cmdInsert_Click() {
  const std::string m = Trimmed(ui_->txtM);
  const std::string n = Trimmed(ui_->txtN);
  double mValue = 0, nValue = 0;
  try {
    mValue = qrt::Val(m);
    nValue = qrt::Val(n);
  } catch (const qrt::RuntimeError&) {
    mValue = nValue = 0;  // beyond a double: left to the computation's own message
  }
  // The texts are tested as well as the numbers because an empty box reads as 0, so two empty
  // boxes would pass the comparison.
  if (nValue < mValue || n.empty() || m.empty()) {
    SayDataError(kInputError);
    return;
  }
  // The value is computed before anything is typed: an input that cannot be
  // computed types nothing, so no earlier result follows the new symbol.
  std::optional<std::string> value;
  if (ui_->Check1->isChecked()) {
    value = Compute();
    if (!value) return;
    ui_->lbResult->setText(QString::fromStdString(*value));
  }
  Ops ops;
  ops.push_back(Op{Op::kText, ui_->Label1->text().toStdString()});
  ops.push_back(Op{Op::kField, IndicesFieldCode(m, n)});
  TypeIntoDocument(ops, "frmA_C.cmdInsert_Click");
  try {
    // Must run before the value is typed, since it finds the field by the insertion point standing
    // right behind it.
    ShrinkIndices();
  } catch (const qrt::RuntimeError& e) {
    qcore::ReportError(e, qcore::LineText("frmA_C.cmdInsert_Click", 4));
  }
  if (value) TypeIntoDocument({Op{Op::kText, "=" + *value}}, "frmA_C.cmdInsert_Click");
  EndProgram();
}

void FrmA_C::cmdCancel_Click() { EndProgram(); }

// Closing the window by its frame ends the program in the same way as the cancel button.
void FrmA_C::closeEvent(QCloseEvent* event) {
  event->accept();
  EndProgram();
}

FrmA_C* ShowFrmA_C() {
  // QPointer becomes null when the form is deleted, so the next call builds another one instead of
  // using a dangling pointer. While the form exists, it is shown again with its contents.
  static QPointer<FrmA_C> form;
  if (form.isNull()) form = new FrmA_C;
  form->show();
  return form;
}

}  // namespace qalgebra
