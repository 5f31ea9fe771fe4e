// Decompression for the loaders: zlib or gzip streams held in memory (embedded particle
// textures), whole gzip files and GXZ files (compressed textures). zlib does the work; the
// GXZ header and the buffer growth rules live here.
//
// Every function allocates its output with new[]; on success the caller owns it and frees it
// with delete[], on failure the output pointer is null.
#pragma once

#include <vector>

namespace gx {

// No caller can use more decompressed bytes than this (the largest texture or image file the
// engine loads is smaller); output that would grow beyond it is refused, whatever the input
// claims, so that a small file cannot expand into gigabytes.
constexpr unsigned long kGxMaxInflatedBytes = 128ul << 20;
// Deflate cannot expand data by more than this factor (plus a few bytes).
constexpr unsigned long kGxDeflateMaxRatio = 1032;

// Inflates `in` (a zlib or a gzip stream, told apart by its header) into a buffer that starts
// at `outLengthHint` bytes and doubles while the output does not fit. Returns the zlib status:
// Z_OK with *out and *outLength set, or an error with *out null and *outLength 0. A stream
// that ends before its end marker is a Z_DATA_ERROR.
int gxInflateMemoryWithHint(const unsigned char* in, unsigned int inLength, unsigned char** out,
                            unsigned int* outLength, unsigned int outLengthHint);

// The same, returning the output length, or 0 with *out null on any failure.
unsigned int gxInflateMemoryWithHintOrZero(const unsigned char* in, unsigned int inLength,
                                           unsigned char** out, unsigned int outLengthHint);

// gxInflateMemoryWithHintOrZero with a first buffer of 256 KiB.
unsigned int gxInflateMemory(const unsigned char* in, unsigned int inLength, unsigned char** out);

// Reads a whole gzip file (a plain file is read as it is). Returns the number of bytes, or -1
// with *out null when the file cannot be opened, is damaged or ends early. The buffer may be
// larger than the length returned, and is allocated even when that length is 0.
int gxInflateGZipFile(const char* path, unsigned char** out);

// Reads a "GXZ!" file (header version 0, 1 or 2, compression type 0) through the file
// utilities and returns the number of bytes inflated, or -1 with *out null. Enciphered
// "GXZp" files are not supported and fail with a log line.
int gxInflateGXZFile(const char* path, unsigned char** out);

// The first `count` bytes of a GXZ file's contents (fewer when it holds fewer) without
// inflating the rest, for a reader that needs only a header. Returns the length the whole
// would be given by gxInflateGXZFile's buffer (the announced length, capped as there), or -1
// with `head` empty when the file is not one it reads or its start does not inflate.
long gxInflateGXZHead(const char* path, unsigned long count, std::vector<unsigned char>* head);

}  // namespace gx
