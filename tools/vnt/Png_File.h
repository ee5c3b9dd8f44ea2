#pragma once

#include <string>

class QImage;

// Encodes `image` as PNG and writes it whole or not at all (WriteFileAtomically); false
// with `error` in the system's words.
bool WritePngFile(const QImage &image, const std::string &path, std::string &error);
