#include "graphics/Graphics_DDraw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "Support_Math.h"
#include "resources/Support_Color.h"

namespace {

// Rectangles of the copy arithmetic: wide enough that a position plus a scaled size
// cannot overflow.
struct Box {
  int64_t Left, Top, Right, Bottom;
};

Box ToBox(const SurfaceRect &rect) {
  return {rect.Left, rect.Top, rect.Right, rect.Bottom};
}

QRect ToQRect(const Box &box) {
  return QRect(int(box.Left), int(box.Top), int(box.Right - box.Left), int(box.Bottom - box.Top));
}

Box Intersect(const Box &a, const Box &b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
}

bool HasArea(const Box &box) {
  return box.Left < box.Right && box.Top < box.Bottom;
}

bool Inside(const Box &box, int64_t width, int64_t height) {
  return HasArea(box) && box.Left >= 0 && box.Top >= 0 && box.Right <= width &&
         box.Bottom <= height;
}

// Cuts the destination d to c, and the source r by the cut part divided by the scale,
// each new source edge rounded. False when nothing is left to draw.
bool Cut(Box &d, Box &r, const Box &c, double sx, double sy) {
  if (d.Right < c.Left || d.Left >= c.Right || d.Bottom < c.Top || d.Top >= c.Bottom) return false;
  if (d.Left < c.Left) {
    r.Left = RealToInt(double(r.Left) + double(c.Left - d.Left) / sx);
    d.Left = c.Left;
  }
  if (d.Top < c.Top) {
    r.Top = RealToInt(double(r.Top) + double(c.Top - d.Top) / sy);
    d.Top = c.Top;
  }
  if (d.Right > c.Right) {
    r.Right = RealToInt(double(r.Right) - double(d.Right - c.Right) / sx);
    d.Right = c.Right;
  }
  if (d.Bottom > c.Bottom) {
    r.Bottom = RealToInt(double(r.Bottom) - double(d.Bottom - c.Bottom) / sy);
    d.Bottom = c.Bottom;
  }
  return HasArea(d) && HasArea(r);
}

QRgb ToPixel(uint32_t color) {
  return 0xFF000000u | SwapRedBlue(color);
}

// Pixel i of n scaled ones shows the source pixel under its centre, out of w.
int64_t NearestSource(int64_t i, int64_t n, int64_t w) {
  return (2 * i + 1) * w / (2 * n);
}

}  // namespace

bool DDSurface::SizeAllowed(int64_t width, int64_t height) {
  return width > 0 && height > 0 && width <= MaxSide && height <= MaxSide &&
         width * height <= MaxPixels;
}

DDSurface::DDSurface(int32_t width, int32_t height, bool transparent, uint32_t keyColor)
    : width_(width),
      height_(height),
      transparent_(transparent),
      keyColor_(keyColor & 0xFFFFFF),
      keyPixel_(ToPixel(keyColor)),
      clip_{0, 0, width, height} {
  if (!SizeAllowed(width, height)) return;
  image_ = QImage(width, height, QImage::Format_RGB32);
  // A new transparent surface is all key colour, so it starts fully transparent.
  if (!image_.isNull()) image_.fill(transparent ? keyPixel_ : ToPixel(0));
}

DDSurface::~DDSurface() = default;

void DDSurface::SetClipRect(const SurfaceRect &clip) {
  clip_ = clip;
  // An open canvas keeps the clip it was opened with; the next one takes the new one.
  if (canvasOpen_) EndPainter();
}

void DDSurface::EndPainter() {
  painter_.reset();
  canvasOpen_ = false;
}

// Opened once and kept between copies: beginning a painter costs more than a small copy.
QPainter *DDSurface::Painter() {
  Changed();
  if (!painter_) {
    MakeOpaque();
    painter_ = std::make_unique<QPainter>(&image_);
  }
  return painter_.get();
}

void DDSurface::MakeOpaque() {
  if (!keyed_) return;
  for (int y = 0; y < height_; ++y) {
    auto *row = reinterpret_cast<QRgb *>(image_.scanLine(y));
    for (int x = 0; x < width_; ++x)
      if (qAlpha(row[x]) == 0) row[x] = keyPixel_;
  }
  image_.reinterpretAsFormat(QImage::Format_RGB32);
  keyed_ = false;
  Changed();
}

const QImage &DDSurface::SourceImage() {
  EndPainter();
  if (transparent_ && !keyed_) {
    QRgb key = keyPixel_ & 0xFFFFFF;
    for (int y = 0; y < height_; ++y) {
      auto *row = reinterpret_cast<QRgb *>(image_.scanLine(y));
      for (int x = 0; x < width_; ++x)
        row[x] = (row[x] & 0xFFFFFF) == key ? 0 : row[x] | 0xFF000000;
    }
    image_.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    keyed_ = true;
    Changed();
  }
  return image_;
}

bool DDSurface::Fill(uint32_t color) {
  if (Empty()) return false;
  EndPainter();
  // Every pixel is overwritten, so the keyed form needs no conversion back.
  image_.reinterpretAsFormat(QImage::Format_RGB32);
  keyed_ = false;
  Changed();
  image_.fill(ToPixel(color));
  return true;
}

QPainter *DDSurface::OpenCanvas() {
  if (Empty()) return nullptr;
  QPainter *painter = Painter();
  Box visible = Intersect(ToBox(clip_), {0, 0, width_, height_});
  if (!HasArea(visible)) visible = {0, 0, 0, 0};
  painter->setClipRect(ToQRect(visible), Qt::IntersectClip);
  canvasOpen_ = true;
  return painter;
}

bool DDSurface::CloseCanvas() {
  if (Empty()) return false;
  EndPainter();
  return true;
}

bool DDSurface::Copy(int32_t x, int32_t y, const SurfaceRect &rect, DDSurface &source, bool clip,
                     double sx, double sy) {
  if (Empty() || source.Empty() || !(sx > 0) || !(sy > 0)) return true;
  Box r = ToBox(rect);
  Box d{x, y, x + int64_t(RealToInt(double(r.Right - r.Left) * sx)),
        y + int64_t(RealToInt(double(r.Bottom - r.Top) * sy))};
  if (clip && !Cut(d, r, ToBox(clip_), sx, sy)) return true;
  // The surface's own edges cut the same way, so that what reaches QPainter is in range.
  if (!Cut(d, r, {0, 0, width_, height_}, sx, sy)) return true;
  if (!Inside(r, source.width_, source.height_)) return true;

  if (sx == 1 && sy == 1 && &source != this) {
    source.SourceImage();
    if (!source.transparent_ || source.OpaqueRuns()) {
      CopyUnscaled(int32_t(d.Left), int32_t(d.Top), int32_t(r.Left), int32_t(r.Top),
                   int32_t(r.Right - r.Left), int32_t(r.Bottom - r.Top), source);
      return true;
    }
  }
  QImage held;  // a copy within one surface reads the pixels as they were before it
  const QImage *from = &source.SourceImage();
  if (&source == this) {
    held = *from;
    from = &held;
  }
  // A canvas may have left a clip, a transformation or another composition mode behind.
  if (canvasOpen_) EndPainter();
  QPainter *painter = Painter();
  if (sx == 1 && sy == 1)
    painter->drawImage(QPoint(int(d.Left), int(d.Top)), *from, ToQRect(r));
  else
    painter->drawImage(ToQRect(d), *from, ToQRect(r));
  return true;
}

// Fragmented pictures (more runs than one per eight pixels) are left to QPainter, so that the
// runs never take more memory than a quarter of the pixels.
bool DDSurface::OpaqueRuns() {
  if (runsKnown_) return runsUsable_;
  runsKnown_ = true;
  runsUsable_ = false;
  const size_t limit = size_t(width_) * size_t(height_) / 8 + size_t(height_);
  runs_.clear();
  rowRuns_.assign(size_t(height_) + 1, 0);
  for (int32_t y = 0; y < height_; ++y) {
    rowRuns_[size_t(y)] = uint32_t(runs_.size());
    const auto *row = reinterpret_cast<const QRgb *>(image_.constScanLine(y));
    for (int32_t x = 0; x < width_;) {
      while (x < width_ && qAlpha(row[x]) == 0) ++x;
      if (x == width_) break;
      int32_t start = x;
      while (x < width_ && qAlpha(row[x]) != 0) ++x;
      runs_.push_back({start, x});
      if (runs_.size() > limit) {
        runs_.clear();
        runs_.shrink_to_fit();
        rowRuns_.clear();
        rowRuns_.shrink_to_fit();
        return false;
      }
    }
  }
  rowRuns_[size_t(height_)] = uint32_t(runs_.size());
  runsUsable_ = true;
  for (RectSpans &slot : rectSpans_) {
    slot.Width = slot.Height = -1;
    slot.Spans.clear();
  }
  return true;
}

DDSurface::RectSpans &DDSurface::SpansOf(int32_t left, int32_t top, int32_t width, int32_t height) {
  uint32_t hash = uint32_t(left) * 0x9E3779B1u ^ uint32_t(top) * 0x85EBCA77u ^
                  uint32_t(width) * 0xC2B2AE3Du ^ uint32_t(height) * 0x27D4EB2Fu;
  RectSpans &slot = rectSpans_[(hash >> 16) % SpanSlots];
  if (slot.Left == left && slot.Top == top && slot.Width == width && slot.Height == height)
    return slot;
  slot.Left = left;
  slot.Top = top;
  slot.Width = width;
  slot.Height = height;
  slot.Spans.clear();
  const int32_t right = left + width;
  for (int32_t j = 0; j < height; ++j) {
    const Run *run = runs_.data() + rowRuns_[size_t(top + j)];
    const Run *end = runs_.data() + rowRuns_[size_t(top + j) + 1];
    while (run != end && run->End <= left) ++run;
    for (; run != end && run->Start < right; ++run) {
      int32_t a = std::max(run->Start, left), b = std::min(run->End, right);
      slot.Spans.push_back({j, a - left, b - a});
    }
  }
  return slot;
}

// The rectangles lie inside both surfaces, and the source is in its source form (with its
// runs when transparent). Pixels of the keyed form are opaque with alpha 255, which is what
// QPainter writes for them, and those at alpha 0 leave the destination as it was.
void DDSurface::CopyUnscaled(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width,
                             int32_t height, DDSurface &source) {
  // A canvas may have left a clip, a transformation or another composition mode behind; a
  // painter kept for copies holds no pixels of its own and may stay.
  if (canvasOpen_) EndPainter();
  MakeOpaque();
  Changed();
  const QImage &from = source.image_;
  const qsizetype toStride = image_.bytesPerLine(), fromStride = from.bytesPerLine();
  uchar *to = image_.bits() + qsizetype(y) * toStride + qsizetype(x) * 4;
  const uchar *start = from.constBits() + qsizetype(top) * fromStride;
  if (!source.transparent_) {
    for (int32_t j = 0; j < height; ++j)
      std::memcpy(to + j * toStride, start + j * fromStride + qsizetype(left) * 4,
                  size_t(width) * 4);
    return;
  }
  RectSpans &slot = source.SpansOf(left, top, width, height);
  const uchar *corner = start + qsizetype(left) * 4;
  for (const Span &span : slot.Spans)
    std::memcpy(to + span.Row * toStride + qsizetype(span.Column) * 4,
                corner + span.Row * fromStride + qsizetype(span.Column) * 4,
                size_t(span.Length) * 4);
  if (slot.Spans.size() > MaxKeptSpans) {
    slot.Width = slot.Height = -1;
    slot.Spans = {};
  }
}

bool DDSurface::CopyAll(int32_t x, int32_t y, DDSurface &source, bool clip, double sx, double sy) {
  return Copy(x, y, {0, 0, source.width_, source.height_}, source, clip, sx, sy);
}

bool DDSurface::CopyTranslucent(int32_t x, int32_t y, double alpha, const SurfaceRect &rect,
                                DDSurface &source, double sx, double sy) {
  if (Empty() || source.Empty()) return true;
  Box r = ToBox(rect);
  int64_t w = r.Right - r.Left, h = r.Bottom - r.Top;
  int64_t scaledW = RealToInt(double(w) * sx), scaledH = RealToInt(double(h) * sy);
  if (scaledW <= 0 || scaledH <= 0 || !Inside(r, source.width_, source.height_)) return true;
  Box area =
      Intersect(Intersect({x, y, x + scaledW, y + scaledH}, ToBox(clip_)), {0, 0, width_, height_});
  if (!HasArea(area)) return true;

  source.EndPainter();
  const QImage from = source.image_;  // shared, so a copy within one surface reads the old pixels
  bool sourceKeyed = source.keyed_;
  QRgb sourceKey = source.keyPixel_ & 0xFFFFFF;
  auto colorAt = [&](int64_t sourceX, int64_t sourceY) {
    QRgb pixel = reinterpret_cast<const QRgb *>(from.constScanLine(int(sourceY)))[sourceX];
    return sourceKeyed && qAlpha(pixel) == 0 ? sourceKey : pixel & 0xFFFFFF;
  };
  auto sourceX = [&](int64_t i) { return r.Left + NearestSource(i, scaledW, w); };
  auto sourceY = [&](int64_t j) { return r.Top + NearestSource(j, scaledH, h); };
  // The scaled picture's bottom-left pixel, wherever the clip puts it.
  bool skipKey = source.transparent_;
  QRgb key = skipKey ? colorAt(sourceX(0), sourceY(scaledH - 1)) : 0;
  int a = RealToInt(std::clamp(alpha, 0.0, 1.0) * 256);
  double weight = a / 256.0;

  EndPainter();
  MakeOpaque();
  Changed();
  std::vector<int64_t> columns;
  for (int64_t dx = area.Left; dx < area.Right; ++dx) columns.push_back(sourceX(dx - x));
  for (int64_t dy = area.Top; dy < area.Bottom; ++dy) {
    auto *row = reinterpret_cast<QRgb *>(image_.scanLine(int(dy)));
    int64_t fromY = sourceY(dy - y);
    for (int64_t dx = area.Left; dx < area.Right; ++dx) {
      QRgb over = colorAt(columns[size_t(dx - area.Left)], fromY);
      if (skipKey && over == key) continue;
      // The mix works byte by byte, so pixels in QImage's byte order come out in it.
      BlendedPixel mixed = BlendColor(weight, over, row[dx] & 0xFFFFFF);
      row[dx] = 0xFF000000u | uint32_t(mixed.Blue) << 16 | uint32_t(mixed.Green) << 8 | mixed.Red;
    }
  }
  return true;
}

bool DDSurface::Restore() {
  EndPainter();
  return true;
}

const QImage &DDSurface::Image() {
  EndPainter();
  MakeOpaque();
  return image_;
}
