#pragma once

#include <QImage>
#include <QPainter>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// A rectangle in pixels; right and bottom are one past the last column and row.
struct SurfaceRect {
  int32_t Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// A drawing surface held in memory. Colours are red + green * 256 + blue * 65536.
//
// An opaque surface is one RGB32 image. A transparent one flips between two forms of the
// same pixels: RGB32 while something draws into it, and, once it is the source of a copy,
// premultiplied ARGB with the key colour's pixels at alpha 0, so that QPainter skips them
// in its own blending code. The flip costs one pass over the pixels and happens only when
// the surface changes role, which for image caches is once.
//
// Unscaled copies, the bulk of every frame, bypass QPainter: a source keeps, until it is
// drawn on again, the runs of its opaque pixels row by row, and a copy moves those runs
// with memcpy. The pixels come out as QPainter's would put them.
class DDSurface {
 public:
  // Sides beyond these (or an empty side) leave the surface empty: every operation on it
  // then does nothing, and the display reports the failure.
  static constexpr int32_t MaxSide = 16384;
  static constexpr int64_t MaxPixels = int64_t(64) << 20;
  static bool SizeAllowed(int64_t width, int64_t height);

  DDSurface(int32_t width, int32_t height, bool transparent = false, uint32_t keyColor = 0);
  ~DDSurface();
  DDSurface(const DDSurface &) = delete;
  DDSurface &operator=(const DDSurface &) = delete;

  bool Empty() const { return image_.isNull(); }
  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  bool Transparent() const { return transparent_; }
  uint32_t KeyColor() const { return keyColor_; }

  // Where clipped copies and the canvas may draw; the whole surface at creation.
  const SurfaceRect &ClipRect() const { return clip_; }
  void SetClipRect(const SurfaceRect &clip);

  // The whole surface, whatever the clip rectangle; false on an empty surface.
  bool Fill(uint32_t color);

  // A painter on the surface's pixels, clipped to the clip rectangle; none on an empty
  // surface. It stays valid until CloseCanvas, a fill or the surface's use as a source.
  QPainter *OpenCanvas();
  bool CloseCanvas();

  // Copies `source`'s rectangle `rect` to (x, y), scaled by sx and sy; with `clip` only
  // inside the clip rectangle, the rectangle's cut edges cutting the source in proportion.
  // A source rectangle that does not lie inside the source draws nothing. True unless a
  // surface was lost, which never happens here.
  bool Copy(int32_t x, int32_t y, const SurfaceRect &rect, DDSurface &source, bool clip, double sx,
            double sy);
  bool CopyAll(int32_t x, int32_t y, DDSurface &source, bool clip, double sx, double sy);
  // Mixes `source`'s rectangle, scaled, into the surface with weight alpha (0..1), inside
  // the clip rectangle. From a transparent source, pixels of the colour that lands in the
  // scaled picture's bottom-left corner are left out.
  bool CopyTranslucent(int32_t x, int32_t y, double alpha, const SurfaceRect &rect,
                       DDSurface &source, double sx, double sy);

  // Surfaces in memory are never lost, so there is never anything to bring back.
  bool Restore();

  // The pixels as RGB32, for showing and saving; any canvas is closed first.
  const QImage &Image();

 private:
  void EndPainter();
  QPainter *Painter();
  void MakeOpaque();
  const QImage &SourceImage();
  // The pixels may have changed: the opaque runs are out of date.
  void Changed() { runsKnown_ = false; }
  // The runs of the source form, made when needed; false when they are too fragmented to
  // be worth keeping.
  bool OpaqueRuns();
  void CopyUnscaled(int32_t x, int32_t y, int32_t left, int32_t top, int32_t width, int32_t height,
                    DDSurface &source);

  int32_t width_ = 0, height_ = 0;
  bool transparent_ = false;
  uint32_t keyColor_ = 0;
  uint32_t keyPixel_ = 0;  // the key colour as an RGB32 pixel
  bool keyed_ = false;     // the pixels are in their ARGB form
  SurfaceRect clip_;
  QImage image_;
  // Declared after the image so that it ends before the image goes.
  std::unique_ptr<QPainter> painter_;
  bool canvasOpen_ = false;
  // Opaque runs [Start, End) of the source form, row y's from rowRuns_[y] to rowRuns_[y + 1].
  struct Run {
    int32_t Start, End;
  };
  std::vector<Run> runs_;
  std::vector<uint32_t> rowRuns_;
  bool runsKnown_ = false;
  bool runsUsable_ = false;
  // The runs inside one rectangle of the source form, cut to it, as (row, column, length)
  // from its top-left corner. Frames copy the same few rectangles (the images of a strip)
  // thousands of times, and a list made once spares every copy the search for the runs of
  // each row. A few lists are kept, each in the slot its rectangle hashes to; they go with
  // the runs.
  struct Span {
    int32_t Row, Column, Length;
  };
  struct RectSpans {
    int32_t Left = 0, Top = 0, Width = -1, Height = -1;
    std::vector<Span> Spans;
  };
  static constexpr size_t SpanSlots = 16;
  // Longer lists (of large, fragmented rectangles) are used once and dropped, so that the
  // slots never weigh more than a fraction of a megabyte.
  static constexpr size_t MaxKeptSpans = 4096;
  std::array<RectSpans, SpanSlots> rectSpans_;
  RectSpans &SpansOf(int32_t left, int32_t top, int32_t width, int32_t height);
};
