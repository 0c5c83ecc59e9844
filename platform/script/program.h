#pragma once
// The compiled form of an expression: a flat postfix array evaluated on a
// value stack whose depth is known at compile time, so evaluating allocates
// nothing. Internal to the engine; callers see only the opaque Program.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qscript {

// Every operation of the evaluator, in the order of Op (the evaluator's
// dispatch table is made from the same list).
// Const: push value. Var: push the variable names[index]. Fail: raise error
// number index (found while compiling, raised in order). CallName: a call of
// names[index], which is no function: 13 or 500. PowInt: ^ by a whole number
// written in the text (value holds it). Return: the end of the code, the value
// is the top of the stack.
// The ...C and ...V forms take their right operand from the instruction: a
// constant (value) or a variable (index); RSubC and RDivC are constant - top
// and constant / top. The Var... forms push a variable (index) combined with
// a constant (value), x+2 or 2*x in one step; VarPowInt a variable's whole
// power. They spare the evaluation one step per operand. The ...Add and ...Sub
// forms end a product or quotient by adding it to (or taking it from) the
// value below: a + 2*b, a - 1/(x+1), a + x*3.
// Built-in functions (Abs to CSng): argc tells the optional arguments of Rnd
// and Round.
#define QSCRIPT_OPS(X)                                                                                  \
  X(Const) X(Var) X(Fail) X(CallName) X(Return)                                                        \
  X(Neg) X(Add) X(Sub) X(Mul) X(Div) X(IntDiv) X(Mod) X(Pow) X(PowInt)                                 \
  X(AddC) X(SubC) X(MulC) X(DivC) X(RSubC) X(RDivC)                                                    \
  X(AddV) X(SubV) X(MulV) X(DivV)                                                                      \
  X(VarAddC) X(VarSubC) X(VarMulC) X(VarDivC) X(VarRSubC) X(VarRDivC) X(VarPowInt)                     \
  X(MulCAdd) X(MulCSub) X(DivCAdd) X(DivCSub) X(RDivCAdd) X(RDivCSub)                                  \
  X(VarMulCAdd) X(VarMulCSub) X(VarDivCAdd) X(VarDivCSub) X(VarRDivCAdd) X(VarRDivCSub)                \
  X(Eq) X(Ne) X(Lt) X(Gt) X(Le) X(Ge) X(Not) X(And) X(Or) X(Xor)                                       \
  X(Abs) X(Atn) X(Cos) X(Exp) X(Fix) X(Int) X(Log) X(Rnd) X(Round) X(Sgn) X(Sin) X(Sqr) X(Tan)         \
  X(CDbl) X(CInt) X(CLng) X(CSng)

enum class Op : uint8_t {
#define QSCRIPT_OP_ENUMERATOR(name) k##name,
  QSCRIPT_OPS(QSCRIPT_OP_ENUMERATOR)
#undef QSCRIPT_OP_ENUMERATOR
};

struct Instr {
  Op op = Op::kConst;
  uint8_t argc = 0;
  uint32_t index = 0;
  double value = 0.0;
};

class Program {
 public:
  std::vector<Instr> code;  // ends with Return unless empty
  std::vector<std::string> names;  // lower case, each once
  std::size_t max_stack = 0;
  // Told apart from every other compiled program of the process, so an
  // engine can keep its variables bound to the program it ran last.
  uint64_t serial = 0;
  // A blank expression: VBScript's Empty, which reads as 0.
  bool empty() const { return code.empty(); }
  void Clear() {
    code.clear();
    names.clear();
    max_stack = 0;
  }
};

// The random source of Rnd: the engine's, which remembers the last value.
class RndSource {
 public:
  virtual ~RndSource() = default;
  virtual double Next(bool has_arg, double arg) = 0;
};

// Runs the instructions up to their Return on a stack deep enough for them
// (max_stack), with each name's variable bound (nullptr: undefined). rnd may
// be null when the code holds no Rnd. Returns the value left on the stack.
double Execute(const Instr* code, double* stack, const double* const* bound, RndSource* rnd);

// Nesting deeper than this raises 28 "Out of stack space" while compiling.
inline constexpr int kMaxNesting = 256;

// Compiles an expression into `out` (cleared first). Syntax errors raise 1002.
void CompileExpression(std::string_view text, Program& out);

// Splits "name = expression" into its lower-case name and the expression
// text; anything else raises 1002, an assignment to a built-in function 501.
std::string_view SplitAssignment(std::string_view statement, std::string& name);

// True when the lower-case name is one of the built-in functions.
bool IsBuiltinName(std::string_view lower_name);

}  // namespace qscript
