// Picture buffers (a width byte, a height byte, then the pixels row by row) and the blits that
// copy, draw, tile, scale, rotate and compare them. Picture files are the same bytes.
#pragma once

#include <cstdint>
#include <span>

namespace muralo {

void get(int16_t x1, int16_t y1, int16_t x2, int16_t y2, uint8_t* picture);
void put(int16_t x1, int16_t y1, const uint8_t* picture, int8_t mode);
void erase(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t xoffset, int16_t yoffset,
           const uint8_t* pic);
void savepic(const uint8_t* image, int16_t arraysize, const char* filename);
void loadpic(uint8_t* image, int16_t arraysize, const char* filename);
// True when the bytes are one whole picture file: the two size bytes and exactly the pixels
// they promise.
bool whole_picture_file(std::span<const uint8_t> bytes);

void scaleput(int16_t x1, int16_t y1, float xscale, float yscale, const uint8_t* pic, int8_t mode);
void calcrotarea(int16_t cx, int16_t cy, int16_t xoffset, int16_t yoffset, float ang, float scale,
                 const uint8_t* pic, int16_t* x1, int16_t* y1, int16_t* x2, int16_t* y2);
void rotput(int16_t centerx, int16_t centery, int16_t xoffset, int16_t yoffset, float ang,
            float scale, const uint8_t* pic, int8_t mode);
void roterase(int16_t x1, int16_t y1, int16_t x2, int16_t y2, int16_t centerx, int16_t centery,
              float ang, float scale, const uint8_t* pic);

int8_t touching(int16_t x1, int16_t y1, const uint8_t* pic1, int16_t x2, int16_t y2,
                const uint8_t* pic2, int8_t mode);

} // namespace muralo
