// A small PNG writer for screenshots: 8-bit RGB, no filtering, stored (uncompressed) deflate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace host_script {

uint32_t crc32(const uint8_t* data, size_t size, uint32_t crc = 0);
uint32_t adler32(const uint8_t* data, size_t size);
// rgb holds width x height pixels of three bytes, row by row.
std::vector<uint8_t> encode_png(const uint8_t* rgb, int width, int height);

} // namespace host_script
