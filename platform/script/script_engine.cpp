#include "platform/script/script_engine.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>

#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/script/ops.h"
#include "platform/script/program.h"

namespace qscript {
namespace {

struct Variable {
  std::string name;  // lower case
  double value = 0.0;
};

bool EqualsLower(std::string_view lower, std::string_view any_case) {
  if (lower.size() != any_case.size()) return false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    char c = any_case[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower[i]) return false;
  }
  return true;
}

}  // namespace

struct ScriptEngine::Impl : RndSource {
  // A deque keeps every variable where it is while others are added, so
  // bindings stay valid until the set of variables changes.
  std::deque<Variable> vars;
  uint64_t generation = 1;  // changes whenever a variable comes or goes
  uint64_t bound_serial = 0, bound_generation = 0;
  // Scratch reused by every evaluation, so a compiled program evaluates
  // without allocating once these have grown to its size.
  std::vector<double> stack;
  std::vector<const double*> bound;
  Program statement;
  std::string statement_name;
  // Eval compiles its text once while the same text comes again, as it does
  // for every sample point of a curve.
  std::string eval_text;
  Program eval_program;
  bool eval_valid = false;
  double last_rnd = 0.0;
  bool have_rnd = false;

  Variable* Find(std::string_view name) {
    for (Variable& v : vars) {
      if (EqualsLower(v.name, name)) return &v;
    }
    return nullptr;
  }

  void Assign(std::string_view lower_name, double value) {
    if (Variable* v = Find(lower_name)) {
      v->value = value;
      return;
    }
    vars.push_back(Variable{std::string(lower_name), value});
    ++generation;
  }

  double Next(bool has_arg, double arg) override {
    if (has_arg && arg == 0.0 && have_rnd) return last_rnd;
    if (has_arg && arg < 0.0) {
      // A negative argument seeds with itself: the same value every time.
      uint64_t bits = 0;
      std::memcpy(&bits, &arg, sizeof bits);
      qrt::Randomize(bits);
    }
    last_rnd = qrt::Rnd();
    have_rnd = true;
    return last_rnd;
  }

  double Run(const Program& p);
};

double ScriptEngine::Impl::Run(const Program& p) {
  if (p.empty()) return 0.0;
  if (stack.size() < p.max_stack) stack.resize(p.max_stack);
  if (bound_serial != p.serial || bound_generation != generation) {
    if (bound.size() < p.names.size()) bound.resize(p.names.size());
    for (std::size_t i = 0; i < p.names.size(); ++i) {
      Variable* v = Find(p.names[i]);
      bound[i] = v != nullptr ? &v->value : nullptr;
    }
    bound_serial = p.serial;
    bound_generation = generation;
  }
  return Execute(p.code.data(), stack.data(), bound.data(), this);
}

ScriptEngine::ScriptEngine() : impl_(std::make_unique<Impl>()) {}
ScriptEngine::~ScriptEngine() = default;

void ScriptEngine::Reset() {
  impl_->vars.clear();
  ++impl_->generation;
}

void ScriptEngine::ExecuteStatement(std::string_view statement) {
  if (statement.find_first_not_of(" \t") == std::string_view::npos) return;
  const std::string_view expression = SplitAssignment(statement, impl_->statement_name);
  CompileExpression(expression, impl_->statement);
  if (impl_->statement.empty()) qrt::Raise(qrt::kErrSyntax);  // "x =" assigns nothing
  const double value = impl_->Run(impl_->statement);
  impl_->Assign(impl_->statement_name, value);
}

double ScriptEngine::Eval(std::string_view expression) {
  Impl& m = *impl_;
  if (!m.eval_valid || m.eval_text != expression) {
    m.eval_valid = false;
    CompileExpression(expression, m.eval_program);
    m.eval_text.assign(expression);
    m.eval_valid = true;
  }
  return m.Run(m.eval_program);
}

std::shared_ptr<const Program> ScriptEngine::Compile(std::string_view expression) const {
  auto program = std::make_shared<Program>();
  CompileExpression(expression, *program);
  return program;
}

double ScriptEngine::Evaluate(const Program& program) { return impl_->Run(program); }

void ScriptEngine::SetVariable(std::string_view name, double value) {
  if (!std::isfinite(value)) qrt::Raise(qrt::kErrOverflow);
  *Bind(name) = value;
}

double* ScriptEngine::Bind(std::string_view name) {
  if (Variable* v = impl_->Find(name)) return &v->value;
  // Only a name a statement could assign, so Eval can read it back.
  std::string lower;
  const std::string statement = std::string(name) + " = 0";
  const std::string_view rest = SplitAssignment(statement, lower);
  if (qrt::Trim(rest) != "0") qrt::Raise(qrt::kErrSyntax);
  impl_->Assign(lower, 0.0);
  return &impl_->vars.back().value;
}

}  // namespace qscript
