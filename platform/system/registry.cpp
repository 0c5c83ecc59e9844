#include "platform/system/registry.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <vector>

#include "platform/runtime/failure.h"
#include "platform/runtime/runtime.h"
#include "platform/system/system.h"

namespace qsys {

namespace {

struct Entry {
  std::string name;  // "" is the default value
  RegistryValue value;
};

struct Key {
  std::string path;  // root name and subkey: "HKEY_CLASSES_ROOT\Word.Application\CurVer"
  std::vector<Entry> entries;
};

const char* RootName(uint32_t root) {
  switch (root) {
    case HKEY_CLASSES_ROOT: return "HKEY_CLASSES_ROOT";
    case HKEY_CURRENT_USER: return "HKEY_CURRENT_USER";
    case HKEY_LOCAL_MACHINE: return "HKEY_LOCAL_MACHINE";
    case HKEY_USERS: return "HKEY_USERS";
    default: return nullptr;
  }
}

const char* TypeName(int type) {
  switch (type) {
    case REG_SZ: return "REG_SZ";
    case REG_EXPAND_SZ: return "REG_EXPAND_SZ";
    case REG_BINARY: return "REG_BINARY";
    case REG_DWORD: return "REG_DWORD";
    case REG_MULTI_SZ: return "REG_MULTI_SZ";
    default: return nullptr;
  }
}

int TypeOfName(std::string_view name) {
  for (int t : {REG_SZ, REG_EXPAND_SZ, REG_BINARY, REG_DWORD, REG_MULTI_SZ})
    if (name == TypeName(t)) return t;
  return 0;
}

// "a\\b\\" and "a\b" name the same key: stray separators are dropped.
std::string KeyPath(uint32_t root, const std::string& subkey) {
  const char* rootName = RootName(root);
  if (rootName == nullptr || subkey.find_first_of("\r\n") != std::string::npos) return "";
  std::string path = rootName;
  size_t pos = 0;
  while (pos < subkey.size()) {
    size_t next = subkey.find('\\', pos);
    if (next == std::string::npos) next = subkey.size();
    if (next > pos) path += "\\" + subkey.substr(pos, next - pos);
    pos = next + 1;
  }
  return path;
}

std::string Escape(std::string_view text, bool isName) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\0': out += "\\0"; break;
      case '=': out += isName ? "\\=" : "="; break;
      case '[': out += isName ? "\\[" : "["; break;
      case ']': out += isName ? "\\]" : "]"; break;
      default: out += c;
    }
  }
  if (isName && text == "@") return "\\@";
  if (isName && !out.empty() && out.front() == ';') out.insert(0, "\\");
  return out;
}

std::string Unescape(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 == text.size()) {
      out += text[i];
      continue;
    }
    char c = text[++i];
    switch (c) {
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      case 't': out += '\t'; break;
      case '0': out += '\0'; break;
      default: out += c;  // "\\", "\=", "\@", "\[", "\]", "\;"
    }
  }
  return out;
}

// Position of the first "=" that is not escaped, or npos.
size_t UnescapedEquals(std::string_view line) {
  for (size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '\\') {
      ++i;
    } else if (line[i] == '=') {
      return i;
    }
  }
  return std::string_view::npos;
}

// Lines that do not parse are skipped: a damaged line loses only itself.
std::vector<Key> Parse(const std::string& text) {
  std::vector<Key> keys;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string_view line(text.data() + pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[' && line.back() == ']') {
      keys.push_back(Key{std::string(line.substr(1, line.size() - 2)), {}});
      continue;
    }
    if (keys.empty()) continue;
    size_t eq = UnescapedEquals(line);
    if (eq == std::string_view::npos) continue;
    std::string_view rawName = line.substr(0, eq);
    std::string_view rest = line.substr(eq + 1);
    size_t colon = rest.find(':');
    if (colon == std::string_view::npos) continue;
    int type = TypeOfName(rest.substr(0, colon));
    if (type == 0) continue;
    std::string name = rawName == "@" ? std::string() : Unescape(rawName);
    keys.back().entries.push_back(Entry{name, RegistryValue{type, Unescape(rest.substr(colon + 1))}});
  }
  return keys;
}

std::string Serialize(const std::vector<Key>& keys) {
  std::string out = "; Quorblex registry values\n";
  for (const Key& key : keys) {
    out += "[" + key.path + "]\n";
    for (const Entry& e : key.entries) {
      out += e.name.empty() ? std::string("@") : Escape(e.name, true);
      out += "=";
      out += TypeName(e.value.type);
      out += ":" + Escape(e.value.data, false) + "\n";
    }
  }
  return out;
}

std::vector<Key> Load() {
  try {
    return Parse(ReadFileBytes(RegistryFile()));
  } catch (const qrt::RuntimeError&) {
    return {};
  }
}

Key* FindKey(std::vector<Key>& keys, const std::string& path) {
  for (Key& k : keys)
    if (qrt::SameIgnoringCase(k.path, path)) return &k;
  return nullptr;
}

// Runs a read-modify-write of the file under an exclusive lock on a file
// beside it, so two writers never work from the same old content.
template <typename Change>
void Modify(Change change) {
  const std::string file = RegistryFile();
  CreateFolders(WordHomeFolder());
  const std::string lockPath = file + ".lock";
  int fd = ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) qrt::Raise(errno == EACCES ? qrt::kErrPermissionDenied : 75);
  struct Unlock {
    int fd;
    ~Unlock() {
      ::flock(fd, LOCK_UN);
      ::close(fd);
    }
  } unlock{fd};
  while (::flock(fd, LOCK_EX) != 0) {
    if (errno != EINTR) qrt::Raise(75);
  }
  std::vector<Key> keys = Load();
  if (change(keys)) WriteFileAtomic(file, Serialize(keys));
}

}  // namespace

std::string RegistryFile() { return WordHomeFolder() + "/registry.ini"; }

std::optional<RegistryValue> RegQueryValue(uint32_t root, const std::string& subkey, const std::string& valueName) {
  const std::string path = KeyPath(root, subkey);
  if (path.empty()) return std::nullopt;
  std::vector<Key> keys = Load();
  Key* key = FindKey(keys, path);
  if (key == nullptr) return std::nullopt;
  for (const Entry& e : key->entries)
    if (qrt::SameIgnoringCase(e.name, valueName)) return e.value;
  return std::nullopt;
}

std::optional<std::string> RegReadString(uint32_t root, const std::string& subkey, const std::string& valueName) {
  std::optional<RegistryValue> value = RegQueryValue(root, subkey, valueName);
  if (!value || value->type != REG_SZ) return std::nullopt;
  std::string text = value->data;
  if (auto nul = text.find('\0'); nul != std::string::npos) text.resize(nul);
  return text;
}

void RegWriteValue(uint32_t root, const std::string& subkey, const std::string& valueName, const std::string& data,
                   int type) {
  const std::string path = KeyPath(root, subkey);
  if (path.empty() || TypeName(type) == nullptr) qrt::Raise(qrt::kErrInvalidCall);
  Modify([&](std::vector<Key>& keys) {
    Key* key = FindKey(keys, path);
    if (key == nullptr) {
      keys.push_back(Key{path, {}});
      key = &keys.back();
    }
    for (Entry& e : key->entries) {
      if (qrt::SameIgnoringCase(e.name, valueName)) {
        e.value = RegistryValue{type, data};
        return true;
      }
    }
    key->entries.push_back(Entry{valueName, RegistryValue{type, data}});
    return true;
  });
}

void RegDeleteValue(uint32_t root, const std::string& subkey, const std::string& valueName) {
  const std::string path = KeyPath(root, subkey);
  if (path.empty()) qrt::Raise(qrt::kErrInvalidCall);
  Modify([&](std::vector<Key>& keys) {
    for (size_t k = 0; k < keys.size(); ++k) {
      if (!qrt::SameIgnoringCase(keys[k].path, path)) continue;
      auto& entries = keys[k].entries;
      for (size_t i = 0; i < entries.size(); ++i) {
        if (qrt::SameIgnoringCase(entries[i].name, valueName)) {
          entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(i));
          if (entries.empty()) keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(k));
          return true;
        }
      }
    }
    return false;
  });
}

}  // namespace qsys
