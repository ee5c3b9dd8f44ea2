#pragma once

#include <string>

class QImage;

// Encodes `image` as PNG and writes it whole or not at all (WriteFileAtomically); false
// with `error` in the system's words.
bool WritePngFile(const QImage &image, const std::string &path, std::string &error);

// A presented frame as the program hands frames out (`vnt play --frames`, the player's last
// frame): 8-bit RGB without alpha, whatever the back buffer's own format, unscaled.
bool WriteFramePngFile(const QImage &frame, const std::string &path, std::string &error);
