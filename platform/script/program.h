#pragma once
// The compiled form of an expression: a flat postfix array evaluated on a
// value stack whose depth is known at compile time, so evaluating allocates
// nothing. Internal to the engine; callers see only the opaque Program.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qscript {

enum class Op : uint8_t {
  kConst,     // push value
  kVar,       // push the variable names[index]
  kFail,      // raise error number index (found while compiling, raised in order)
  kCallName,  // a call of names[index], which is no function: 13 or 500
  kNeg,
  kAdd,
  kSub,
  kMul,
  kDiv,
  kIntDiv,
  kMod,
  kPow,
  kPowInt,  // ^ by a whole number written in the text (value holds it)
  // The same operations with their right operand in the instruction: a
  // constant (value) or a variable (index). kVarPowInt pushes a variable's
  // whole power. They spare the evaluation one step per operand.
  kAddC,
  kSubC,
  kMulC,
  kDivC,
  kRSubC,  // constant - top
  kRDivC,  // constant / top
  kAddV,
  kSubV,
  kMulV,
  kDivV,
  kVarPowInt,
  kEq,
  kNe,
  kLt,
  kGt,
  kLe,
  kGe,
  kNot,
  kAnd,
  kOr,
  kXor,
  // Built-in functions; argc tells the optional arguments of Rnd and Round.
  kAbs,
  kAtn,
  kCos,
  kExp,
  kFix,
  kInt,
  kLog,
  kRnd,
  kRound,
  kSgn,
  kSin,
  kSqr,
  kTan,
  kCDbl,
  kCInt,
  kCLng,
  kCSng,
};

struct Instr {
  Op op = Op::kConst;
  uint8_t argc = 0;
  uint32_t index = 0;
  double value = 0.0;
};

class Program {
 public:
  std::vector<Instr> code;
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

// Runs the instructions on a stack deep enough for them, with each name's
// variable bound (nullptr: undefined). rnd may be null when the code holds no
// Rnd. Returns the value left on the stack.
double Execute(const Instr* begin, const Instr* end, double* stack, const double* const* bound, RndSource* rnd);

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
