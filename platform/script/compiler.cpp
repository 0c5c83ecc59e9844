// Lexer and recursive-descent parser for VBScript expressions, emitting the
// postfix program of program.h. Precedence, loosest first: Xor, Or, And, Not,
// comparisons, + -, Mod, \, * /, unary - +, ^ (left to right).
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "platform/runtime/failure.h"
#include "platform/script/program.h"

namespace qscript {
namespace {

struct Builtin {
  std::string_view name;
  Op op;
  uint8_t min_args;
  uint8_t max_args;
};

constexpr std::array<Builtin, 17> kBuiltins{{
    {"abs", Op::kAbs, 1, 1},   {"atn", Op::kAtn, 1, 1},     {"cos", Op::kCos, 1, 1},
    {"exp", Op::kExp, 1, 1},   {"fix", Op::kFix, 1, 1},     {"int", Op::kInt, 1, 1},
    {"log", Op::kLog, 1, 1},   {"rnd", Op::kRnd, 0, 1},     {"round", Op::kRound, 1, 2},
    {"sgn", Op::kSgn, 1, 1},   {"sin", Op::kSin, 1, 1},     {"sqr", Op::kSqr, 1, 1},
    {"tan", Op::kTan, 1, 1},   {"cdbl", Op::kCDbl, 1, 1},   {"cint", Op::kCInt, 1, 1},
    {"clng", Op::kCLng, 1, 1}, {"csng", Op::kCSng, 1, 1},
}};

const Builtin* FindBuiltin(std::string_view lower) {
  for (const Builtin& b : kBuiltins) {
    if (b.name == lower) return &b;
  }
  return nullptr;
}

enum class Tok {
  kEnd,
  kNumber,
  kName,
  kPlus,
  kMinus,
  kStar,
  kSlash,
  kBackslash,
  kCaret,
  kLParen,
  kRParen,
  kComma,
  kEq,
  kNe,
  kLt,
  kGt,
  kLe,
  kGe,
  kMod,
  kAnd,
  kOr,
  kXor,
  kNot,
};

struct Token {
  Tok kind = Tok::kEnd;
  double value = 0.0;
  bool overflow = false;  // a literal beyond the range of a Double
  std::string text;       // lower-case name
};

[[noreturn]] void SyntaxError() { qrt::Raise(qrt::kErrSyntax); }

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = Lower(c);
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

class Lexer {
 public:
  explicit Lexer(std::string_view text) : s_(text) {}

  std::size_t position() const { return pos_; }

  void Next(Token& t) {
    while (pos_ < s_.size() && (s_[pos_] == ' ' || s_[pos_] == '\t')) ++pos_;
    t.overflow = false;
    if (pos_ >= s_.size()) {
      t.kind = Tok::kEnd;
      return;
    }
    const char c = s_[pos_];
    if (IsDigitChar(c) || (c == '.' && pos_ + 1 < s_.size() && IsDigitChar(s_[pos_ + 1]))) {
      ScanNumber(t);
      return;
    }
    if (IsAlpha(c)) {
      ScanName(t);
      return;
    }
    if (c == '&') {
      ScanHex(t);
      return;
    }
    ++pos_;
    switch (c) {
      case '+': t.kind = Tok::kPlus; return;
      case '-': t.kind = Tok::kMinus; return;
      case '*': t.kind = Tok::kStar; return;
      case '/': t.kind = Tok::kSlash; return;
      case '\\': t.kind = Tok::kBackslash; return;
      case '^': t.kind = Tok::kCaret; return;
      case '(': t.kind = Tok::kLParen; return;
      case ')': t.kind = Tok::kRParen; return;
      case ',': t.kind = Tok::kComma; return;
      case '=': t.kind = Tok::kEq; return;
      case '<':
        if (pos_ < s_.size() && s_[pos_] == '>') {
          ++pos_;
          t.kind = Tok::kNe;
        } else if (pos_ < s_.size() && s_[pos_] == '=') {
          ++pos_;
          t.kind = Tok::kLe;
        } else {
          t.kind = Tok::kLt;
        }
        return;
      case '>':
        if (pos_ < s_.size() && s_[pos_] == '=') {
          ++pos_;
          t.kind = Tok::kGe;
        } else {
          t.kind = Tok::kGt;
        }
        return;
      default:
        SyntaxError();
    }
  }

 private:
  void ScanName(Token& t) {
    const std::size_t start = pos_;
    while (pos_ < s_.size() && (IsAlpha(s_[pos_]) || IsDigitChar(s_[pos_]) || s_[pos_] == '_')) ++pos_;
    t.text.assign(s_.substr(start, pos_ - start));
    for (char& ch : t.text) ch = Lower(ch);
    if (t.text == "mod") {
      t.kind = Tok::kMod;
    } else if (t.text == "and") {
      t.kind = Tok::kAnd;
    } else if (t.text == "or") {
      t.kind = Tok::kOr;
    } else if (t.text == "xor") {
      t.kind = Tok::kXor;
    } else if (t.text == "not") {
      t.kind = Tok::kNot;
    } else {
      t.kind = Tok::kName;
    }
  }

  // Decimal literal: digits, an optional point with digits, an optional
  // exponent. Parsed exactly as written (correctly rounded), independent of
  // the process locale.
  void ScanNumber(Token& t) {
    const std::size_t start = pos_;
    int int_digits = 0;       // significant digits before the point
    int leading_zeros = 0;    // zeros after the point before the first other digit
    bool seen_nonzero = false;
    while (pos_ < s_.size() && IsDigitChar(s_[pos_])) {
      if (s_[pos_] != '0') seen_nonzero = true;
      if (seen_nonzero) ++int_digits;
      ++pos_;
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      while (pos_ < s_.size() && IsDigitChar(s_[pos_])) {
        if (s_[pos_] != '0') seen_nonzero = true;
        if (!seen_nonzero) ++leading_zeros;
        ++pos_;
      }
    }
    long exponent = 0;
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      std::size_t p = pos_ + 1;
      bool negative = false;
      if (p < s_.size() && (s_[p] == '+' || s_[p] == '-')) {
        negative = s_[p] == '-';
        ++p;
      }
      if (p < s_.size() && IsDigitChar(s_[p])) {
        while (p < s_.size() && IsDigitChar(s_[p])) {
          if (exponent < 100000) exponent = exponent * 10 + (s_[p] - '0');
          ++p;
        }
        if (negative) exponent = -exponent;
        pos_ = p;
      }
    }
    const char* first = s_.data() + start;
    const char* last = s_.data() + pos_;
    t.kind = Tok::kNumber;
    double v = 0.0;
    const auto r = std::from_chars(first, last, v);
    if (r.ec == std::errc::result_out_of_range) {
      // Tell overflow from underflow by the decimal magnitude of the text.
      // An underflow reads as 0, as the Double it would round to.
      const long magnitude = (int_digits > 0 ? int_digits : -leading_zeros) + exponent;
      t.overflow = magnitude > 0;
      v = 0.0;
    } else if (r.ec != std::errc() || r.ptr != last) {
      SyntaxError();
    }
    t.value = v;
  }

  // &H literals: up to four digits an Integer, up to eight a Long, both
  // two's complement as VBScript reads them (&HFFFF = -1).
  void ScanHex(Token& t) {
    ++pos_;
    if (pos_ >= s_.size() || Lower(s_[pos_]) != 'h') SyntaxError();
    ++pos_;
    const std::size_t start = pos_;
    uint64_t v = 0;
    int significant = 0;
    while (pos_ < s_.size() && HexDigit(s_[pos_]) >= 0) {
      v = (v << 4) | static_cast<uint64_t>(HexDigit(s_[pos_]));
      if (v != 0) ++significant;
      if (significant > 8) {
        t.overflow = true;
        v &= 0xFFFFFFFFu;
      }
      ++pos_;
    }
    if (pos_ == start) SyntaxError();
    t.kind = Tok::kNumber;
    if (v <= 0xFFFF && significant <= 4) {
      t.value = static_cast<double>(static_cast<int16_t>(static_cast<uint16_t>(v)));
    } else {
      t.value = static_cast<double>(static_cast<int32_t>(static_cast<uint32_t>(v)));
    }
  }

  std::string_view s_;
  std::size_t pos_ = 0;
};

class Parser {
 public:
  Parser(std::string_view text, Program& out) : lex_(text), out_(out) { lex_.Next(tok_); }

  void ParseAll() {
    if (tok_.kind == Tok::kEnd) return;  // blank: Empty
    ParseXor();
    if (tok_.kind != Tok::kEnd) SyntaxError();
  }

 private:
  void Advance() { lex_.Next(tok_); }

  void Expect(Tok kind) {
    if (tok_.kind != kind) SyntaxError();
    Advance();
  }

  // Every recursion passes here, so hostile nesting fails cleanly instead of
  // exhausting the native stack.
  struct Depth {
    explicit Depth(int& d) : d_(d) {
      if (++d_ > kMaxNesting) qrt::Raise(28);
    }
    ~Depth() { --d_; }
    Depth(const Depth&) = delete;
    Depth& operator=(const Depth&) = delete;
    int& d_;
  };

  void Emit(Op op, int pops, int pushes, uint32_t index = 0, double value = 0.0, uint8_t argc = 0) {
    if (Fold(op, pops, argc)) return;
    Instr in;
    in.op = op;
    in.argc = argc;
    in.index = index;
    in.value = value;
    out_.code.push_back(in);
    stack_ += pushes - pops;
    if (stack_ > static_cast<long>(out_.max_stack)) out_.max_stack = static_cast<std::size_t>(stack_);
  }

  // Work the evaluation would repeat at every sample is done once here: an
  // operation on constants becomes its value, and a power by a whole constant
  // becomes the cheaper whole power. An operation that would raise stays, so
  // the evaluation raises it in its turn.
  bool Fold(Op op, int pops, uint8_t argc) {
    switch (op) {
      case Op::kConst: case Op::kVar: case Op::kFail: case Op::kCallName: case Op::kRnd:
        return false;
      default:
        break;
    }
    auto& code = out_.code;
    const std::size_t n = static_cast<std::size_t>(pops);
    if (pops < 1 || code.size() < n) return false;
    bool allConst = true;
    for (std::size_t i = code.size() - n; i < code.size(); ++i) allConst = allConst && code[i].op == Op::kConst;
    if (allConst) {
      std::array<Instr, 4> run{};
      if (n + 2 > run.size()) return false;
      for (std::size_t i = 0; i < n; ++i) run[i] = code[code.size() - n + i];
      run[n].op = op;
      run[n].argc = argc;
      run[n + 1].op = Op::kReturn;
      std::array<double, 3> stack{};
      double folded = 0.0;
      try {
        folded = Execute(run.data(), stack.data(), nullptr, nullptr);
      } catch (const qrt::RuntimeError&) {
        return false;
      }
      code.resize(code.size() - n);
      stack_ -= pops;
      Instr c;
      c.op = Op::kConst;
      c.value = folded;
      code.push_back(c);
      ++stack_;
      return true;
    }
    if (op == Op::kPow && code.size() >= 2 && code.back().op == Op::kConst) {
      const double e = code.back().value;
      if (e == std::trunc(e) && std::fabs(e) <= 64.0) {
        code.pop_back();
        --stack_;
        if (code.back().op == Op::kVar) {
          code.back().op = Op::kVarPowInt;
          code.back().value = e;
        } else {
          Instr p;
          p.op = Op::kPowInt;
          p.value = e;
          code.push_back(p);
        }
        return true;
      }
    }
    return false;
  }

  // + - * / with the operands' places in the code: after folding, a right
  // operand that is one constant or variable goes into the instruction, and
  // so does a constant left operand (the operations stay exact: + and * are
  // commutative, and - and / have their reversed forms).
  void EmitBinary(Op op, std::size_t leftStart, std::size_t rightStart) {
    if (Fold(op, 2, 0)) return;
    Op withConst, withVar, reversedConst, varReversedConst;
    switch (op) {
      case Op::kAdd:
        withConst = Op::kAddC; withVar = Op::kAddV; reversedConst = Op::kAddC; varReversedConst = Op::kVarAddC;
        break;
      case Op::kSub:
        withConst = Op::kSubC; withVar = Op::kSubV; reversedConst = Op::kRSubC; varReversedConst = Op::kVarRSubC;
        break;
      case Op::kMul:
        withConst = Op::kMulC; withVar = Op::kMulV; reversedConst = Op::kMulC; varReversedConst = Op::kVarMulC;
        break;
      case Op::kDiv:
        withConst = Op::kDivC; withVar = Op::kDivV; reversedConst = Op::kRDivC; varReversedConst = Op::kVarRDivC;
        break;
      default: Emit(op, 2, 1); return;
    }
    auto& code = out_.code;
    const bool rightAlone = code.size() - rightStart == 1;
    const bool leftConst = rightStart - leftStart == 1 && code[leftStart].op == Op::kConst;
    if (rightAlone && leftConst && code.back().op == Op::kVar) {
      // 2*x: the variable pushed with the constant in one step (the constant
      // cannot fail, so the order of failures is kept).
      code[leftStart].op = varReversedConst;
      code[leftStart].index = code.back().index;
      code.pop_back();
      --stack_;
      return;
    }
    if (rightAlone && (code.back().op == Op::kConst || code.back().op == Op::kVar)) {
      code.back().op = code.back().op == Op::kConst ? withConst : withVar;
      --stack_;
      FuseWithOperand();
      return;
    }
    if (leftConst) {
      Instr c = code[leftStart];
      c.op = reversedConst;
      code.erase(code.begin() + static_cast<std::ptrdiff_t>(leftStart));
      code.push_back(c);
      --stack_;
      FuseWithOperand();
      return;
    }
    if (FuseIntoSum(op)) return;
    Emit(op, 2, 1);
  }

  // a + b*2, a - 1/(x+1): the right operand's last step, a product or
  // quotient with a constant, also adds its value to the one below.
  bool FuseIntoSum(Op op) {
    if (op != Op::kAdd && op != Op::kSub) return false;
    const bool add = op == Op::kAdd;
    Instr& last = out_.code.back();
    switch (last.op) {
      case Op::kMulC: last.op = add ? Op::kMulCAdd : Op::kMulCSub; break;
      case Op::kDivC: last.op = add ? Op::kDivCAdd : Op::kDivCSub; break;
      case Op::kRDivC: last.op = add ? Op::kRDivCAdd : Op::kRDivCSub; break;
      case Op::kVarMulC: last.op = add ? Op::kVarMulCAdd : Op::kVarMulCSub; break;
      case Op::kVarDivC: last.op = add ? Op::kVarDivCAdd : Op::kVarDivCSub; break;
      case Op::kVarRDivC: last.op = add ? Op::kVarRDivCAdd : Op::kVarRDivCSub; break;
      default: return false;
    }
    --stack_;
    return true;
  }

  // An operation with a constant on the value just computed before it: a
  // negation folds into the constant of a product or quotient ((-x)/5 is
  // x/-5 and 1/-x is -1/x to the bit, and they fail alike), and a variable just pushed takes the operation
  // into its push (x+2 in one step).
  void FuseWithOperand() {
    auto& code = out_.code;
    const std::size_t n = code.size();
    if (n < 2) return;
    Instr& last = code[n - 1];
    Instr& before = code[n - 2];
    if (before.op == Op::kNeg && (last.op == Op::kMulC || last.op == Op::kDivC || last.op == Op::kRDivC)) {
      before = last;
      before.value = -before.value;
      code.pop_back();
      FuseWithOperand();
      return;
    }
    if (before.op != Op::kVar) return;
    Op fused;
    switch (last.op) {
      case Op::kAddC: fused = Op::kVarAddC; break;
      case Op::kSubC: fused = Op::kVarSubC; break;
      case Op::kMulC: fused = Op::kVarMulC; break;
      case Op::kDivC: fused = Op::kVarDivC; break;
      case Op::kRSubC: fused = Op::kVarRSubC; break;
      case Op::kRDivC: fused = Op::kVarRDivC; break;
      default: return;
    }
    before.op = fused;
    before.value = last.value;
    code.pop_back();
  }

  uint32_t Intern(const std::string& name) {
    for (std::size_t i = 0; i < out_.names.size(); ++i) {
      if (out_.names[i] == name) return static_cast<uint32_t>(i);
    }
    out_.names.push_back(name);
    return static_cast<uint32_t>(out_.names.size() - 1);
  }

  void ParseXor() {
    Depth d(depth_);
    ParseOr();
    while (tok_.kind == Tok::kXor) {
      Advance();
      ParseOr();
      Emit(Op::kXor, 2, 1);
    }
  }

  void ParseOr() {
    ParseAnd();
    while (tok_.kind == Tok::kOr) {
      Advance();
      ParseAnd();
      Emit(Op::kOr, 2, 1);
    }
  }

  void ParseAnd() {
    ParseNot();
    while (tok_.kind == Tok::kAnd) {
      Advance();
      ParseNot();
      Emit(Op::kAnd, 2, 1);
    }
  }

  void ParseNot() {
    if (tok_.kind == Tok::kNot) {
      Depth d(depth_);
      Advance();
      ParseNot();
      Emit(Op::kNot, 1, 1);
      return;
    }
    ParseCompare();
  }

  void ParseCompare() {
    ParseAdd();
    for (;;) {
      Op op;
      switch (tok_.kind) {
        case Tok::kEq: op = Op::kEq; break;
        case Tok::kNe: op = Op::kNe; break;
        case Tok::kLt: op = Op::kLt; break;
        case Tok::kGt: op = Op::kGt; break;
        case Tok::kLe: op = Op::kLe; break;
        case Tok::kGe: op = Op::kGe; break;
        default: return;
      }
      Advance();
      ParseAdd();
      Emit(op, 2, 1);
    }
  }

  void ParseAdd() {
    const std::size_t leftStart = out_.code.size();
    ParseMod();
    while (tok_.kind == Tok::kPlus || tok_.kind == Tok::kMinus) {
      const Op op = tok_.kind == Tok::kPlus ? Op::kAdd : Op::kSub;
      Advance();
      const std::size_t rightStart = out_.code.size();
      ParseMod();
      EmitBinary(op, leftStart, rightStart);
    }
  }

  void ParseMod() {
    ParseIntDiv();
    while (tok_.kind == Tok::kMod) {
      Advance();
      ParseIntDiv();
      Emit(Op::kMod, 2, 1);
    }
  }

  void ParseIntDiv() {
    ParseMul();
    while (tok_.kind == Tok::kBackslash) {
      Advance();
      ParseMul();
      Emit(Op::kIntDiv, 2, 1);
    }
  }

  void ParseMul() {
    const std::size_t leftStart = out_.code.size();
    ParseUnary();
    while (tok_.kind == Tok::kStar || tok_.kind == Tok::kSlash) {
      const Op op = tok_.kind == Tok::kStar ? Op::kMul : Op::kDiv;
      Advance();
      const std::size_t rightStart = out_.code.size();
      ParseUnary();
      EmitBinary(op, leftStart, rightStart);
    }
  }

  // Unary minus binds looser than ^: -2^2 is -(2^2).
  void ParseUnary() {
    if (tok_.kind == Tok::kMinus || tok_.kind == Tok::kPlus) {
      Depth d(depth_);
      const bool negate = tok_.kind == Tok::kMinus;
      Advance();
      ParseUnary();
      if (negate) Emit(Op::kNeg, 1, 1);
      return;
    }
    ParsePow();
  }

  void ParsePow() {
    ParseOperand();
    while (tok_.kind == Tok::kCaret) {
      Advance();
      ParseExponent();
      Emit(Op::kPow, 2, 1);
    }
  }

  // The right side of ^ may carry its own sign (2^-2); the sign takes only
  // the next operand, so 2^-3^2 is (2^-3)^2, ^ still grouping left to right.
  void ParseExponent() {
    if (tok_.kind == Tok::kMinus || tok_.kind == Tok::kPlus) {
      Depth d(depth_);
      const bool negate = tok_.kind == Tok::kMinus;
      Advance();
      ParseExponent();
      if (negate) Emit(Op::kNeg, 1, 1);
      return;
    }
    ParseOperand();
  }

  void ParseOperand() {
    Depth d(depth_);
    switch (tok_.kind) {
      case Tok::kNumber:
        if (tok_.overflow) {
          Emit(Op::kFail, 0, 1, qrt::kErrOverflow);
        } else {
          Emit(Op::kConst, 0, 1, 0, tok_.value);
        }
        Advance();
        return;
      case Tok::kLParen:
        Advance();
        ParseXor();
        Expect(Tok::kRParen);
        return;
      case Tok::kNot:
        // An operand may itself start with Not: 1 + Not 0.
        ParseNot();
        return;
      case Tok::kName:
        ParseName();
        return;
      default:
        SyntaxError();
    }
  }

  void ParseName() {
    std::string name = std::move(tok_.text);
    Advance();
    const Builtin* builtin = FindBuiltin(name);
    int argc = 0;
    const bool call = tok_.kind == Tok::kLParen;
    if (call) {
      Advance();
      if (tok_.kind != Tok::kRParen) {
        for (;;) {
          ParseXor();
          ++argc;
          if (argc > 255) SyntaxError();
          if (tok_.kind != Tok::kComma) break;
          Advance();
        }
      }
      Expect(Tok::kRParen);
    }
    if (builtin != nullptr) {
      if (argc < builtin->min_args || argc > builtin->max_args) {
        // Raised when evaluated, after the arguments, as VBScript does.
        Emit(Op::kFail, argc, 1, 450);
        return;
      }
      Emit(builtin->op, argc, 1, 0, 0.0, static_cast<uint8_t>(argc));
      return;
    }
    const uint32_t index = Intern(name);
    if (call) {
      Emit(Op::kCallName, argc, 1, index, 0.0, static_cast<uint8_t>(argc));
    } else {
      Emit(Op::kVar, 0, 1, index);
    }
  }

  Lexer lex_;
  Program& out_;
  Token tok_;
  int depth_ = 0;
  long stack_ = 0;
};

}  // namespace

bool IsBuiltinName(std::string_view lower_name) { return FindBuiltin(lower_name) != nullptr; }

void CompileExpression(std::string_view text, Program& out) {
  static std::atomic<uint64_t> serials{0};
  out.Clear();
  out.serial = ++serials;
  Parser parser(text, out);
  parser.ParseAll();
  if (!out.code.empty()) {
    Instr end;
    end.op = Op::kReturn;
    out.code.push_back(end);
  }
}

std::string_view SplitAssignment(std::string_view statement, std::string& name) {
  Lexer lex(statement);
  Token t;
  lex.Next(t);
  if (t.kind != Tok::kName) SyntaxError();
  name = std::move(t.text);
  lex.Next(t);
  if (t.kind != Tok::kEq) SyntaxError();
  if (FindBuiltin(name) != nullptr) qrt::Raise(501, "Illegal assignment");
  return statement.substr(lex.position());
}

}  // namespace qscript
