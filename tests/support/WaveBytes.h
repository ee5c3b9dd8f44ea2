#pragma once

// Wave files made by the tests: RIFF files built chunk by chunk, and PCM sine waves.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace wavebytes {

using Bytes = std::vector<uint8_t>;

inline void PutLittle(Bytes &out, uint32_t value, int size) {
  for (int i = 0; i < size; ++i) out.push_back(uint8_t(value >> (8 * i)));
}

// A chunk whose size field says `declared` (the body's size when negative), padded to even.
inline Bytes Chunk(const std::string &id, const Bytes &body, int64_t declared = -1) {
  Bytes out(id.begin(), id.end());
  PutLittle(out, uint32_t(declared < 0 ? int64_t(body.size()) : declared), 4);
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() & 1) out.push_back(0);
  return out;
}

inline Bytes Format(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  Bytes out;
  uint16_t align = uint16_t(channels * bits / 8);
  PutLittle(out, tag, 2);
  PutLittle(out, channels, 2);
  PutLittle(out, rate, 4);
  PutLittle(out, rate * align, 4);
  PutLittle(out, align, 2);
  PutLittle(out, bits, 2);
  return out;
}

inline Bytes Riff(const std::vector<Bytes> &chunks, const std::string &form = "WAVE") {
  Bytes body(form.begin(), form.end());
  for (const Bytes &chunk : chunks) body.insert(body.end(), chunk.begin(), chunk.end());
  return Chunk("RIFF", body);
}

// A PCM wave of a sine at `hz` with the peak `amplitude` (of full scale) in every channel.
inline Bytes Sine(uint32_t rate, double hz, double seconds, double amplitude, uint16_t channels = 1,
                  uint16_t bits = 16) {
  Bytes data;
  const int64_t frames = std::llround(rate * seconds);
  const double pi = std::acos(-1.0);
  for (int64_t i = 0; i < frames; ++i) {
    double value = amplitude * std::sin(2 * pi * hz * double(i) / rate);
    for (uint16_t c = 0; c < channels; ++c) {
      if (bits == 8)
        data.push_back(uint8_t(128 + std::lround(value * 127)));
      else
        PutLittle(data, uint32_t(int32_t(std::lround(value * 32767))), 2);
    }
  }
  return Riff({Chunk("fmt ", Format(1, channels, rate, bits)), Chunk("data", data)});
}

}  // namespace wavebytes
