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

double Execute(const Instr* begin, const Instr* end, double* stack, const double* const* bound, RndSource* rnd) {
  double* const base = stack;
  double* sp = base;  // next free slot
  for (const Instr* ip = begin; ip != end; ++ip) {
    const Instr& in = *ip;
    switch (in.op) {
      case Op::kConst:
        *sp++ = in.value;
        break;
      case Op::kVar:
        *sp++ = Read(bound, in.index);
        break;
      case Op::kFail:
        if (in.index == 450) qrt::Raise(450, "Wrong number of arguments or invalid property assignment");
        qrt::Raise(static_cast<int>(in.index));
      case Op::kCallName:
        // A variable cannot be called; an unknown name is undefined.
        if (bound[in.index] != nullptr) qrt::Raise(qrt::kErrTypeMismatch);
        qrt::Raise(qrt::kErrVariableUndefined);
      case Op::kNeg:
        sp[-1] = -sp[-1];
        break;
      case Op::kAdd:
        --sp;
        sp[-1] = Finite(sp[-1] + sp[0]);
        break;
      case Op::kSub:
        --sp;
        sp[-1] = Finite(sp[-1] - sp[0]);
        break;
      case Op::kMul:
        --sp;
        sp[-1] = Finite(sp[-1] * sp[0]);
        break;
      case Op::kDiv:
        --sp;
        sp[-1] = Divide(sp[-1], sp[0]);
        break;
      case Op::kIntDiv:
        --sp;
        sp[-1] = IntDivide(sp[-1], sp[0]);
        break;
      case Op::kMod:
        --sp;
        sp[-1] = Modulo(sp[-1], sp[0]);
        break;
      case Op::kPow:
        --sp;
        sp[-1] = Power(sp[-1], sp[0]);
        break;
      case Op::kAddC:
        sp[-1] = Finite(sp[-1] + in.value);
        break;
      case Op::kSubC:
        sp[-1] = Finite(sp[-1] - in.value);
        break;
      case Op::kMulC:
        sp[-1] = Finite(sp[-1] * in.value);
        break;
      case Op::kDivC:
        sp[-1] = Divide(sp[-1], in.value);
        break;
      case Op::kRSubC:
        sp[-1] = Finite(in.value - sp[-1]);
        break;
      case Op::kRDivC:
        sp[-1] = Divide(in.value, sp[-1]);
        break;
      case Op::kAddV:
        sp[-1] = Finite(sp[-1] + Read(bound, in.index));
        break;
      case Op::kSubV:
        sp[-1] = Finite(sp[-1] - Read(bound, in.index));
        break;
      case Op::kMulV:
        sp[-1] = Finite(sp[-1] * Read(bound, in.index));
        break;
      case Op::kDivV:
        sp[-1] = Divide(sp[-1], Read(bound, in.index));
        break;
      case Op::kVarPowInt:
        *sp++ = PowerInt(Read(bound, in.index), static_cast<int>(in.value));
        break;
      case Op::kPowInt:
        sp[-1] = PowerInt(sp[-1], static_cast<int>(in.value));
        break;
      case Op::kEq:
        --sp;
        sp[-1] = Bool(sp[-1] == sp[0]);
        break;
      case Op::kNe:
        --sp;
        sp[-1] = Bool(sp[-1] != sp[0]);
        break;
      case Op::kLt:
        --sp;
        sp[-1] = Bool(sp[-1] < sp[0]);
        break;
      case Op::kGt:
        --sp;
        sp[-1] = Bool(sp[-1] > sp[0]);
        break;
      case Op::kLe:
        --sp;
        sp[-1] = Bool(sp[-1] <= sp[0]);
        break;
      case Op::kGe:
        --sp;
        sp[-1] = Bool(sp[-1] >= sp[0]);
        break;
      case Op::kNot:
        sp[-1] = static_cast<double>(~ToLong(sp[-1]));
        break;
      case Op::kAnd:
        --sp;
        sp[-1] = static_cast<double>(ToLong(sp[-1]) & ToLong(sp[0]));
        break;
      case Op::kOr:
        --sp;
        sp[-1] = static_cast<double>(ToLong(sp[-1]) | ToLong(sp[0]));
        break;
      case Op::kXor:
        --sp;
        sp[-1] = static_cast<double>(ToLong(sp[-1]) ^ ToLong(sp[0]));
        break;
      case Op::kAbs:
        sp[-1] = std::fabs(sp[-1]);
        break;
      case Op::kAtn:
        sp[-1] = std::atan(sp[-1]);
        break;
      case Op::kCos:
        sp[-1] = std::cos(sp[-1]);
        break;
      case Op::kExp:
        sp[-1] = Finite(std::exp(sp[-1]));
        break;
      case Op::kFix:
        sp[-1] = qrt::Fix(sp[-1]);
        break;
      case Op::kInt:
        sp[-1] = qrt::Int(sp[-1]);
        break;
      case Op::kLog:
        if (!(sp[-1] > 0.0)) qrt::Raise(qrt::kErrInvalidCall);
        sp[-1] = std::log(sp[-1]);
        break;
      case Op::kRnd:
        if (in.argc == 0) {
          *sp++ = rnd->Next(false, 0.0);
        } else {
          sp[-1] = rnd->Next(true, sp[-1]);
        }
        break;
      case Op::kRound:
        if (in.argc == 1) {
          sp[-1] = qrt::Round(sp[-1], 0);
        } else {
          --sp;
          sp[-1] = RoundTo(sp[-1], sp[0]);
        }
        break;
      case Op::kSgn:
        sp[-1] = sp[-1] > 0.0 ? 1.0 : (sp[-1] < 0.0 ? -1.0 : 0.0);
        break;
      case Op::kSin:
        sp[-1] = std::sin(sp[-1]);
        break;
      case Op::kSqr:
        if (sp[-1] < 0.0) qrt::Raise(qrt::kErrInvalidCall);
        sp[-1] = std::sqrt(sp[-1]);
        break;
      case Op::kTan:
        sp[-1] = Finite(std::tan(sp[-1]));
        break;
      case Op::kCDbl:
        break;
      case Op::kCInt:
        sp[-1] = qrt::CInt(sp[-1]);
        break;
      case Op::kCLng:
        sp[-1] = qrt::CLng(sp[-1]);
        break;
      case Op::kCSng:
        sp[-1] = static_cast<double>(qrt::CSng(sp[-1]));
        break;
    }
  }
  // No script value is a negative zero (0 * -1 reads as 0, never "-0").
  return base[0] + 0.0;
}

}  // namespace qscript
