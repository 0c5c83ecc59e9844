#pragma once
// A VBScript expression engine in place of the script control: Reset,
// ExecuteStatement("x = 0.5"), Eval("sin(2*x)"). Failures are qrt::RuntimeError
// with VBScript's numbers (5 invalid call, 6 overflow, 11 division by zero,
// 13 type mismatch, 28 nesting too deep, 450 wrong number of arguments,
// 500 variable undefined, 501 illegal assignment, 1002 syntax error).
// Expressions compile once into a Program that evaluates many times.
//
// Values are 64-bit floats throughout; a comparison gives -1 or 0, and a
// blank expression is VBScript's Empty, which reads as 0. A name that is
// neither a variable nor a built-in function raises 500 instead of reading as
// Empty, so a mistyped function name cannot silently evaluate to 0.
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qscript {

class Program;  // a compiled expression; immutable, shareable

class ScriptEngine {
 public:
  ScriptEngine();
  ~ScriptEngine();
  ScriptEngine(const ScriptEngine&) = delete;
  ScriptEngine& operator=(const ScriptEngine&) = delete;

  // Discards every script variable.
  void Reset();
  // Runs one statement: an assignment "name = expression" (names are
  // case-insensitive, as in VBScript). A blank statement does nothing.
  void ExecuteStatement(std::string_view statement);
  // Evaluates an expression against the current variables; the value as a
  // 64-bit float (a Boolean result is -1 or 0).
  double Eval(std::string_view expression);

  // Compile once (syntax errors raise 1002 here), evaluate many times. A
  // Program holds no engine state, so any engine may evaluate it.
  std::shared_ptr<const Program> Compile(std::string_view expression) const;
  double Evaluate(const Program& program);
  // Sets (or creates) a variable; a value that is not finite raises 6, as no
  // script value can hold it.
  void SetVariable(std::string_view name, double value);
  // The variable's storage (created as 0 when new), for a caller that sets it
  // at every sample without a look-up by name. Valid until Reset(); the
  // caller writes only finite values into it.
  double* Bind(std::string_view name);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qscript
