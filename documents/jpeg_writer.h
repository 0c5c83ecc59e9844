#pragma once
// The output half of the baseline JPEG writer: the JFIF header segments, the
// Huffman coding of quantised blocks, the bit writer with 0xFF stuffing, and
// the file's end. The file is written beside its target and renamed over it
// only when complete, so a failed write never spoils an existing picture.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>

namespace qdocs {

// Options word: quality in the low byte, then these bits.
inline constexpr uint32_t kSubsampleHorizontal = 0x100;
inline constexpr uint32_t kSubsampleVertical = 0x200;
inline constexpr uint32_t kGreyscale = 0x400;
// Undefined selector: with it the writer writes nothing and fails.
inline constexpr uint32_t kReservedOption = 0x800;

struct EncoderState {
  std::FILE* file = nullptr;  // the open output (the beside file, or a caller's stream)
  std::string targetPath;     // renamed to when complete; empty for a caller's stream
  std::string partPath;       // the beside file being written
  int32_t width = 0;
  int32_t height = 0;
  uint32_t options = 0;
  int32_t componentCount = 0;
  int32_t tableCount = 0;
  std::array<int32_t, 4> dcPredictor{};  // indexed by component 1..3
  uint32_t bitBuffer = 0;
  int32_t bitCount = 0;
  std::array<int32_t, 64> coefficients{};
  int32_t component = 1;
  int32_t tableIndex = 0;
  std::array<std::array<int32_t, 64>, 2> quantTables{};
  std::string error;  // why the write failed, for the caller's message
};

// True when `fileName` may be written as a new picture: its folder takes new
// files and an existing file there is not read-only. Nothing is changed.
bool CanCreateFile(const std::string& fileName, std::string* error = nullptr);

// Prepares the options, opens the beside file and writes SOI to SOS.
bool WriteJfifHeaders(EncoderState& state, const std::string& fileName);
// Writes SOI to SOS into an already open stream (tests, in-memory output).
bool WriteJfifHeaders(EncoderState& state, std::FILE* stream);

void EncodeBlock(EncoderState& state);
void EncodeDc(EncoderState& state, int32_t difference);
void EncodeAc(EncoderState& state, int32_t run, int32_t value);
void EmitBits(EncoderState& state, uint32_t bits, int32_t count);

// Pads the last byte with 1-bits, writes EOI and, for a file, flushes it to
// disk and renames it over the target. False (and the beside file removed,
// the target untouched) when any write failed.
bool FinishJpeg(EncoderState& state);
// Drops an unfinished file: closes and removes the beside file.
void AbandonJpeg(EncoderState& state);

}  // namespace qdocs
