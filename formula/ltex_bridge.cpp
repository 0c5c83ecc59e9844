/*
 * Loads a shared library at run time and passes formula text to its GIF export. The text is first
 * narrowed to one byte per character, then goes out as raw pointers through a call that finds the
 * export by name and keeps its address for repeats. A library must be loaded before a call, and
 * destroying the loader releases it.
 */
#include "formula/ltex_bridge.h"

#include <dlfcn.h>

#include <cerrno>

#include "platform/runtime/failure.h"
#include "platform/system/system.h"
#include "platform/word/story.h"

namespace qformula {

namespace {

using Call0 = int32_t (*)();
using Call1 = int32_t (*)(std::uintptr_t);
using Call2 = int32_t (*)(std::uintptr_t, std::uintptr_t);

}  // namespace

cCDECL::~cCDECL() { DllUnload(); }

bool cCDECL::DllLoad(const std::string& libraryPath) {
  // Only a path with a folder: a bare name would let the loader search.
  if (libraryPath.find('/') == std::string::npos) return false;
  // The old library goes first, so a failed load leaves none loaded.
  if (module_ != nullptr) DllUnload();
  module_ = dlopen(libraryPath.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module_ == nullptr) return false;
  // Forces a fresh lookup even for the same name, since unloading leaves functionName_ set while
  // its address is gone.
  reload_ = true;
  return true;
}

bool cCDECL::DllUnload() {
  if (module_ == nullptr) return false;
  const bool released = dlclose(module_) == 0;
  module_ = nullptr;
  function_ = nullptr;
  return released;
}

int32_t cCDECL::CallFunc(const std::string& functionName, std::initializer_list<std::uintptr_t> arguments) {
  if (module_ == nullptr) qrt::Raise(kErrLibraryNotLoaded, "DLL not loaded");
  if (functionName != functionName_ || reload_) {
    ++lookups_;
    void* f = dlsym(module_, functionName.c_str());
    // Raised before function_ and functionName_ change, so the two still match after a failed
    // lookup.
    if (f == nullptr) qrt::Raise(kErrFunctionNotFound, "Failed to locate function: " + functionName);
    function_ = f;
    reload_ = false;
    functionName_ = functionName;
  }
  if (arguments.size() >= 3) qrt::Raise(kErrTooManyParameters, "Too many parameters");
  const std::uintptr_t* a = arguments.begin();
  // A successful call need not clear errno, so an older value would otherwise be reported.
  errno = 0;
  int32_t result = 0;
  switch (arguments.size()) {
    case 0: result = reinterpret_cast<Call0>(function_)(); break;
    case 1: result = reinterpret_cast<Call1>(function_)(a[0]); break;
    default: result = reinterpret_cast<Call2>(function_)(a[0], a[1]); break;
  }
  lastError_ = errno;
  return result;
}

cLTeX::cLTeX() : cLTeX(qsys::ProgramFolder()) {}

cLTeX::cLTeX(const std::string& folder) : cdecl_(std::make_unique<cCDECL>()) {
  std::string path = folder;
  if (path.empty() || path.back() != '/') path += '/';
  path += kRendererLibrary;
  if (!cdecl_->DllLoad(path)) qrt::Raise(kErrLibraryNotLoaded, "LTex.dll could not be found.");
}

cLTeX::~cLTeX() = default;

std::string SingleByteText(const std::string& text) {
  std::string out;
  for (char32_t c : qword::FromUtf8(text)) {
    // For example, é (233) becomes one byte, while α (945) raises overflow.
    if (c > 255) qrt::Raise(qrt::kErrOverflow);
    out += static_cast<char>(static_cast<unsigned char>(c));
  }
  return out;
}

int32_t cLTeX::CreateGifFromEq(const std::string& eq, const std::string& fileName) {
  // These locals must outlive the call, which receives only their addresses.
  const std::string eqBytes = SingleByteText(eq);
  const std::string fileBytes = SingleByteText(fileName);
  return cdecl_->CallFunc("CreateGifFromEq", {reinterpret_cast<std::uintptr_t>(eqBytes.c_str()),
                                             reinterpret_cast<std::uintptr_t>(fileBytes.c_str())});
}

}  // namespace qformula
