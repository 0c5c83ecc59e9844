#include <cmath>
#include <cstdint>

#include "platform/script/ops.h"
#include "platform/script/program.h"

namespace qscript {

using namespace ops;

namespace {
inline double Read(const double* const* bound, uint32_t index) {
  const double* v = bound[index];
  if (v == nullptr) qrt::Raise(qrt::kErrVariableUndefined);
  return *v;
}
}  // namespace

// The top two values of the stack live in registers (acc the top, nxt the
// one below it), the rest in memory: a running sum stays in a register while
// each term is computed, instead of going through memory at every term.
// Every operation ends by jumping straight to the next one's code through a
// table where the compiler supports it (a jump per operation, each predicted
// on its own, instead of the loop's bounds check and one shared switch);
// QSCRIPT_SWITCH_DISPATCH asks for the portable switch instead.
#if defined(__GNUC__) && !defined(QSCRIPT_SWITCH_DISPATCH)
#define QSCRIPT_THREADED 1
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpedantic"
#define QSCRIPT_CASE(name) L_##name:
#define QSCRIPT_NEXT goto* kLabels[static_cast<uint8_t>((++ip)->op)]
#else
#define QSCRIPT_THREADED 0
#define QSCRIPT_CASE(name) case Op::k##name:
#define QSCRIPT_NEXT continue
#endif
#define PUSH     \
  *sp++ = nxt; \
  nxt = acc
#define POP nxt = *--sp

double Execute(const Instr* code, double* stack, const double* const* bound, RndSource* rnd) {
  // The first two pushes park these zeros in the first two slots.
  double acc = 0.0;
  double nxt = 0.0;
  double* sp = stack;  // the next free slot
  const Instr* ip = code;
#if QSCRIPT_THREADED
#define QSCRIPT_LABEL(name) &&L_##name,
  static const void* const kLabels[] = {QSCRIPT_OPS(QSCRIPT_LABEL)};
#undef QSCRIPT_LABEL
  goto* kLabels[static_cast<uint8_t>(ip->op)];
  {
#else
  for (;; ++ip) {
    switch (ip->op) {
#endif
    QSCRIPT_CASE(Const)
      PUSH;
      acc = ip->value;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Var)
      PUSH;
      acc = Read(bound, ip->index);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Fail)
      if (ip->index == 450) qrt::Raise(450, "Wrong number of arguments or invalid property assignment");
      qrt::Raise(static_cast<int>(ip->index));
    QSCRIPT_CASE(CallName)
      // A variable cannot be called; an unknown name is undefined.
      if (bound[ip->index] != nullptr) qrt::Raise(qrt::kErrTypeMismatch);
      qrt::Raise(qrt::kErrVariableUndefined);
    QSCRIPT_CASE(Return)
      // No script value is a negative zero (0 * -1 reads as 0, never "-0").
      return acc + 0.0;
    QSCRIPT_CASE(Neg)
      acc = -acc;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Add)
      acc = Finite(nxt + acc);
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Sub)
      acc = Finite(nxt - acc);
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Mul)
      acc = Finite(nxt * acc);
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Div)
      acc = Divide(nxt, acc);
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(IntDiv)
      acc = IntDivide(nxt, acc);
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Mod)
      acc = Modulo(nxt, acc);
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Pow)
      acc = Power(nxt, acc);
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(PowInt)
      acc = PowerInt(acc, static_cast<int>(ip->value));
      QSCRIPT_NEXT;
    QSCRIPT_CASE(AddC)
      acc = Finite(acc + ip->value);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(SubC)
      acc = Finite(acc - ip->value);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(MulC)
      acc = Finite(acc * ip->value);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(DivC)
      acc = Divide(acc, ip->value);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(RSubC)
      acc = Finite(ip->value - acc);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(RDivC)
      acc = Divide(ip->value, acc);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(AddV)
      acc = Finite(acc + Read(bound, ip->index));
      QSCRIPT_NEXT;
    QSCRIPT_CASE(SubV)
      acc = Finite(acc - Read(bound, ip->index));
      QSCRIPT_NEXT;
    QSCRIPT_CASE(MulV)
      acc = Finite(acc * Read(bound, ip->index));
      QSCRIPT_NEXT;
    QSCRIPT_CASE(DivV)
      acc = Divide(acc, Read(bound, ip->index));
      QSCRIPT_NEXT;
    QSCRIPT_CASE(VarAddC)
      PUSH;
      acc = Finite(Read(bound, ip->index) + ip->value);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(VarSubC)
      PUSH;
      acc = Finite(Read(bound, ip->index) - ip->value);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(VarMulC)
      PUSH;
      acc = Finite(Read(bound, ip->index) * ip->value);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(VarDivC)
      PUSH;
      acc = Divide(Read(bound, ip->index), ip->value);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(VarRSubC)
      PUSH;
      acc = Finite(ip->value - Read(bound, ip->index));
      QSCRIPT_NEXT;
    QSCRIPT_CASE(VarRDivC)
      PUSH;
      acc = Divide(ip->value, Read(bound, ip->index));
      QSCRIPT_NEXT;
    QSCRIPT_CASE(VarPowInt)
      PUSH;
      acc = PowerInt(Read(bound, ip->index), static_cast<int>(ip->value));
      QSCRIPT_NEXT;
    // The fused sums check only the sum: a product or quotient that overflowed
    // is infinite, and so is its sum with a finite value, so the failure is
    // the same one, raised at the same point.
    QSCRIPT_CASE(MulCAdd) {
      // Rounded on its own, as the two steps would (see CMakeLists.txt).
      const double product = acc * ip->value;
      acc = Finite(nxt + product);
      POP;
      QSCRIPT_NEXT;
    }
    QSCRIPT_CASE(MulCSub) {
      const double product = acc * ip->value;
      acc = Finite(nxt - product);
      POP;
      QSCRIPT_NEXT;
    }
    QSCRIPT_CASE(DivCAdd)
      acc = Finite(nxt + Quotient(acc, ip->value));
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(DivCSub)
      acc = Finite(nxt - Quotient(acc, ip->value));
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(RDivCAdd)
      acc = Finite(nxt + Quotient(ip->value, acc));
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(RDivCSub)
      acc = Finite(nxt - Quotient(ip->value, acc));
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(VarMulCAdd) {
      const double product = Read(bound, ip->index) * ip->value;
      acc = Finite(acc + product);
      QSCRIPT_NEXT;
    }
    QSCRIPT_CASE(VarMulCSub) {
      const double product = Read(bound, ip->index) * ip->value;
      acc = Finite(acc - product);
      QSCRIPT_NEXT;
    }
    QSCRIPT_CASE(VarDivCAdd)
      acc = Finite(acc + Quotient(Read(bound, ip->index), ip->value));
      QSCRIPT_NEXT;
    QSCRIPT_CASE(VarDivCSub)
      acc = Finite(acc - Quotient(Read(bound, ip->index), ip->value));
      QSCRIPT_NEXT;
    QSCRIPT_CASE(VarRDivCAdd)
      acc = Finite(acc + Quotient(ip->value, Read(bound, ip->index)));
      QSCRIPT_NEXT;
    QSCRIPT_CASE(VarRDivCSub)
      acc = Finite(acc - Quotient(ip->value, Read(bound, ip->index)));
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Eq)
      acc = Bool(nxt == acc);
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Ne)
      acc = Bool(nxt != acc);
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Lt)
      acc = Bool(nxt < acc);
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Gt)
      acc = Bool(nxt > acc);
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Le)
      acc = Bool(nxt <= acc);
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Ge)
      acc = Bool(nxt >= acc);
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Not)
      acc = static_cast<double>(~ToLong(acc));
      QSCRIPT_NEXT;
    QSCRIPT_CASE(And)
      acc = static_cast<double>(ToLong(nxt) & ToLong(acc));
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Or)
      acc = static_cast<double>(ToLong(nxt) | ToLong(acc));
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Xor)
      acc = static_cast<double>(ToLong(nxt) ^ ToLong(acc));
      POP;
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Abs)
      acc = std::fabs(acc);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Atn)
      acc = std::atan(acc);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Cos)
      acc = std::cos(acc);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Exp)
      acc = Finite(std::exp(acc));
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Fix)
      acc = qrt::Fix(acc);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Int)
      acc = qrt::Int(acc);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Log)
      if (!(acc > 0.0)) qrt::Raise(qrt::kErrInvalidCall);
      acc = std::log(acc);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Rnd)
      if (ip->argc == 0) {
        PUSH;
        acc = rnd->Next(false, 0.0);
      } else {
        acc = rnd->Next(true, acc);
      }
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Round)
      if (ip->argc == 1) {
        acc = qrt::Round(acc, 0);
      } else {
        acc = RoundTo(nxt, acc);
        POP;
      }
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Sgn)
      acc = acc > 0.0 ? 1.0 : (acc < 0.0 ? -1.0 : 0.0);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Sin)
      acc = std::sin(acc);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Sqr)
      if (acc < 0.0) qrt::Raise(qrt::kErrInvalidCall);
      acc = std::sqrt(acc);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(Tan)
      acc = Finite(std::tan(acc));
      QSCRIPT_NEXT;
    QSCRIPT_CASE(CDbl)
      QSCRIPT_NEXT;
    QSCRIPT_CASE(CInt)
      acc = qrt::CInt(acc);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(CLng)
      acc = qrt::CLng(acc);
      QSCRIPT_NEXT;
    QSCRIPT_CASE(CSng)
      acc = static_cast<double>(qrt::CSng(acc));
      QSCRIPT_NEXT;
#if !QSCRIPT_THREADED
    }
#endif
  }
}

#undef QSCRIPT_CASE
#undef QSCRIPT_NEXT
#undef PUSH
#undef POP
#if QSCRIPT_THREADED
#pragma GCC diagnostic pop
#endif

}  // namespace qscript
