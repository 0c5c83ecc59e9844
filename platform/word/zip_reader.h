#pragma once
// The zip container read from its central directory. Packages are read
// whole from memory and hold a few dozen entries, so a directory walk and
// one inflate call per entry are all a reader needs; a general zip library
// would bring its cryptography and other codecs into every process start.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace qword {

// Why a container cannot be read; the package turns it into its own error.
struct ZipFault : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct ZipEntry {
  std::string name;  // UTF-8 (names in the old IBM PC code page are converted)
  uint16_t method = 0;
  uint16_t flags = 0;
  uint32_t crc = 0;
  uint64_t comp_size = 0;
  uint64_t size = 0;
  uint64_t data_offset = 0;  // where the compressed bytes start
};

// The entries in directory order. Throws ZipFault for a file that is not a
// zip, is cut short, or whose directory and local headers disagree (names,
// methods, bounds); `max_entries` is checked before the walk.
std::vector<ZipEntry> ReadZipDirectory(std::string_view bytes, size_t max_entries);

// The entry's bytes, exactly `entry.size` of them, checked against its CRC.
// Throws ZipFault with "damaged" for bad compressed data or a CRC mismatch,
// "inflates beyond its declared size" / "is truncated" when the data does
// not match the declared size, and for encrypted entries or unknown methods.
std::string InflateZipEntry(std::string_view bytes, const ZipEntry& entry);

}  // namespace qword
