#pragma once
// The bridge to the LaTeX-to-GIF renderer library: cCDECL loads a library
// and calls an export with the C calling convention; cLTeX (services.h)
// holds one for the renderer and offers its one operation.
#include <cstdint>
#include <initializer_list>
#include <string>

#include "formula/services.h"

namespace qformula {

// The first user-defined object error and the two after it.
inline constexpr int kErrLibraryNotLoaded = static_cast<int>(0x80040000u);
inline constexpr int kErrFunctionNotFound = static_cast<int>(0x80040001u);
inline constexpr int kErrTooManyParameters = static_cast<int>(0x80040002u);

// The renderer's file name in the program folder.
inline constexpr const char* kRendererLibrary = "libquorblex-latexgif.so";

class cCDECL {
 public:
  cCDECL() = default;
  ~cCDECL();
  cCDECL(const cCDECL&) = delete;
  cCDECL& operator=(const cCDECL&) = delete;

  // Calls the export with at most two arguments, each passed as one machine
  // word (a pointer or a whole number); returns its 32-bit result.
  int32_t CallFunc(const std::string& functionName, std::initializer_list<std::uintptr_t> arguments = {});
  // Loads the library at this full path. True when it was loaded.
  bool DllLoad(const std::string& libraryPath);
  // True when a loaded library was released.
  bool DllUnload();
  // errno as the last call left it (0 when it set none).
  int LastError() const { return lastError_; }
  // How often an export was looked up by name (for the cache's tests).
  int Lookups() const { return lookups_; }

 private:
  void* module_ = nullptr;
  void* function_ = nullptr;
  std::string functionName_;
  bool reload_ = false;
  int lastError_ = 0;
  int lookups_ = 0;
};

// The one-byte form of a UTF-8 text, zero-terminated: each character's code,
// which must lie in 0 to 255 (overflow otherwise).
std::string SingleByteText(const std::string& text);

}  // namespace qformula
