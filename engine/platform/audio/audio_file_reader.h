// Reads a whole sound file into one malloc'd block of PCM that an OpenAL buffer can take as it
// is. WAV and extension-less files are read raw (little-endian linear PCM, 8 or 16 bits, one
// or two channels, never converted); every other extension is decoded to 16-bit PCM.
#pragma once

#include <cstdint>
#include <string>

namespace gxaudio {

// Each returns the data (freed by the caller with free) or null; on success the outputs hold
// the byte count, the OpenAL format and the sample rate in Hz.
void* AuReadAudioFileData(const std::string& path, uint32_t* size, int* format, int* frequency);
void* AuReadLinearPCMAudioData(const std::string& path, uint32_t* size, int* format, int* frequency);
void* AuDecodeAudioData(const std::string& path, uint32_t* size, int* format, int* frequency);

// The extension of the last path component, without the dot ("" when there is none).
std::string auPathExtension(const std::string& path);

}  // namespace gxaudio
