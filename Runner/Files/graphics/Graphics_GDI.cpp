#include "graphics/Graphics_GDI.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "Support_Math.h"
#include "resources/Support_Bitmap24.h"
#include "resources/Support_Color.h"

namespace {

struct PrimitiveTargetRecord {
  DDSurface *Surface = nullptr;
  int32_t OffsetX = 0, OffsetY = 0;
};
PrimitiveTargetRecord &Target() {
  static PrimitiveTargetRecord target;
  return target;
}

// Pens wider than any surface only cost the stroker time.
constexpr int32_t MaxPenWidth = 2 * DDSurface::MaxSide;
// Glyphs larger than any surface only cost the rasteriser time and memory.
constexpr int32_t MaxFontPoints = 4 * DDSurface::MaxSide;
// The corners of a rounded rectangle are quarters of an ellipse this wide and high.
constexpr double RoundCorner = 10;

QString FromGameText(const std::string &text) {
  return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

// Room coordinates to the target's pixels; reals, so that no extreme value overflows.
double DeviceX(int32_t x) {
  return double(x) - double(Target().OffsetX);
}
double DeviceY(int32_t y) {
  return double(y) - double(Target().OffsetY);
}

// Aliased painting puts the centre of the pixel (x, y) at the point (x, y).
QPointF Centre(int32_t x, int32_t y) {
  return {DeviceX(x), DeviceY(y)};
}

// The outline of a box runs through the centres of its first and last pixels.
QRectF Outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  double left = DeviceX(std::min(x1, x2)), right = DeviceX(std::max(x1, x2));
  double top = DeviceY(std::min(y1, y2)), bottom = DeviceY(std::max(y1, y2));
  return {left, top, right - left - 1, bottom - top - 1};
}

QPainter *Canvas() {
  DDSurface *surface = Target().Surface;
  QPainter *painter = surface ? surface->OpenCanvas() : nullptr;
  if (painter) painter->setRenderHint(QPainter::Antialiasing, false);
  return painter;
}

QPen StatePen(Qt::PenCapStyle cap) {
  const DrawingStateRecord &state = DrawingState();
  QPen pen(ColorToQColor(state.PenColor), std::clamp(state.PenSize, 1, MaxPenWidth));
  pen.setCapStyle(cap);
  pen.setJoinStyle(Qt::MiterJoin);
  return pen;
}

QBrush StateBrush() {
  static constexpr Qt::BrushStyle Styles[] = {
      Qt::NoBrush,      Qt::SolidPattern,     Qt::BDiagPattern, Qt::FDiagPattern,
      Qt::CrossPattern, Qt::DiagCrossPattern, Qt::HorPattern,   Qt::VerPattern};
  const DrawingStateRecord &state = DrawingState();
  int32_t style = std::clamp(state.BrushStyle, 0, 7);
  return QBrush(ColorToQColor(state.BrushColor), Styles[style]);
}

// The state's pen and brush on a canvas; none without one.
QPainter *ShapeCanvas() {
  QPainter *painter = Canvas();
  if (!painter) return nullptr;
  painter->setPen(StatePen(Qt::SquareCap));
  painter->setBrush(StateBrush());
  return painter;
}

QFont StateFont() {
  const DrawingStateRecord &state = DrawingState();
  QFont font(FromGameText(state.FontName));
  font.setPointSize(std::clamp(state.FontSize, 1, MaxFontPoints));
  font.setBold(state.FontStyle & FontBold);
  font.setItalic(state.FontStyle & FontItalic);
  font.setUnderline(state.FontStyle & FontUnderline);
  font.setStrikeOut(state.FontStyle & FontStrikeOut);
  // Crisp like the shapes, and the same pixels wherever the font is the same.
  font.setStyleStrategy(QFont::NoAntialias);
  return font;
}

QPainter *TextCanvas() {
  QPainter *painter = Canvas();
  if (painter) painter->setFont(StateFont());
  return painter;
}

// The direction from the box's centre to (x, y), in degrees counter-clockwise on a screen
// whose y grows downwards, turned into the angle that Qt's arcs measure on the box's
// ellipse: the point of the ellipse on that ray, not the ray itself.
double ArcAngle(const QRectF &box, int32_t x, int32_t y) {
  QPointF centre = box.center();
  QPointF at = Centre(x, y);
  double dx = at.x() - centre.x(), dy = centre.y() - at.y();
  double a = box.width() / 2, b = box.height() / 2;
  double radians = std::atan2(dy * a, dx * b);
  return radians * 180 / std::numbers::pi;
}

// Start and sweep of an arc; the whole ellipse when both rays are one.
void ArcSweep(const QRectF &box, int32_t x3, int32_t y3, int32_t x4, int32_t y4, double &start,
              double &sweep) {
  start = ArcAngle(box, x3, y3);
  sweep = ArcAngle(box, x4, y4) - start;
  while (sweep <= 0) sweep += 360;
}

// The pixels of a thin line from its start up to the one before its end, one per step
// along the longer axis, each on the nearest row (or column) to the true line. Only the
// steps inside the target's clip are visited, so an extreme line costs no more than a
// short one.
void ThinLine(QPainter *painter, const QPen &pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const int64_t dx = int64_t(x2) - x1, dy = int64_t(y2) - y1;
  const bool steep = std::llabs(dy) > std::llabs(dx);
  const int64_t major = steep ? dy : dx, minor = steep ? dx : dy;
  const int64_t length = std::llabs(major);
  if (length == 0) return;
  const int64_t majorStep = major > 0 ? 1 : -1, minorSign = minor >= 0 ? 1 : -1;
  // The steps whose major coordinate lies inside the clip, in device pixels.
  const DDSurface &surface = *Target().Surface;
  const SurfaceRect &clip = surface.ClipRect();
  int64_t low = steep ? std::max(0, clip.Top) : std::max(0, clip.Left);
  int64_t high =
      steep ? std::min(surface.Height(), clip.Bottom) : std::min(surface.Width(), clip.Right);
  int64_t origin = steep ? int64_t(y1) - Target().OffsetY : int64_t(x1) - Target().OffsetX;
  int64_t first = 0, last = length - 1;
  if (majorStep > 0) {
    first = std::max(first, low - origin);
    last = std::min(last, high - 1 - origin);
  } else {
    first = std::max(first, origin - (high - 1));
    last = std::min(last, origin - low);
  }
  if (first > last) return;
  QPolygonF points;
  points.reserve(qsizetype(last - first + 1));
  const double slope = double(std::llabs(minor)) / double(length);
  for (int64_t i = first; i <= last; ++i) {
    double along = double(origin + i * majorStep);
    double across = (steep ? DeviceX(x1) : DeviceY(y1)) +
                    double(minorSign) * std::floor(double(i) * slope + 0.5);
    points << (steep ? QPointF(across, along) : QPointF(along, across));
  }
  QPen thin = pen;
  thin.setWidth(1);
  thin.setCapStyle(Qt::SquareCap);
  painter->setPen(thin);
  painter->drawPoints(points);
}

// A line without its end pixel; a wide one ends flat at its end.
void StrokeLine(QPainter *painter, QPen pen, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (pen.width() <= 1) {
    ThinLine(painter, pen, x1, y1, x2, y2);
    return;
  }
  pen.setCapStyle(Qt::FlatCap);
  painter->setPen(pen);
  painter->drawLine(Centre(x1, y1), Centre(x2, y2));
}

enum class ArcKind { Arc, Chord, Pie };

void DrawArcShape(ArcKind kind, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3,
                  int32_t y3, int32_t x4, int32_t y4) {
  QPainter *painter = Canvas();
  if (!painter) return;
  QRectF box = Outline(x1, y1, x2, y2);
  double start = 0, sweep = 0;
  ArcSweep(box, x3, y3, x4, y4, start, sweep);
  QPainterPath arc;
  arc.arcMoveTo(box, start);
  QPointF from = arc.currentPosition();
  arc.arcTo(box, start, sweep);
  QPointF to = arc.currentPosition();
  QPointF centre = box.center();
  if (kind != ArcKind::Arc) {
    QPainterPath area = arc;
    if (kind == ArcKind::Pie) area.lineTo(centre);
    area.closeSubpath();
    painter->fillPath(area, StateBrush());
  }
  QPen pen = StatePen(Qt::SquareCap);
  painter->strokePath(arc, pen);
  // The straight sides as lines of their own: a stroked path that ends where it started
  // loses that pixel. Their ends are rounded to pixels (device pixels, back to room ones).
  auto room = [](const QPointF &point, int32_t &x, int32_t &y) {
    x = RealToInt(std::clamp(point.x() + Target().OffsetX, -2e9, 2e9));
    y = RealToInt(std::clamp(point.y() + Target().OffsetY, -2e9, 2e9));
  };
  int32_t ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;
  room(from, ax, ay);
  room(to, bx, by);
  room(centre, cx, cy);
  if (kind == ArcKind::Chord) StrokeLine(painter, pen, bx, by, ax, ay);
  if (kind == ArcKind::Pie) {
    StrokeLine(painter, pen, bx, by, cx, cy);
    StrokeLine(painter, pen, cx, cy, ax, ay);
  }
}

// A polyline without its last point.
void Polyline(QPainter *painter, const QPen &pen, std::initializer_list<DrawPoint> points) {
  const DrawPoint *from = nullptr;
  for (const DrawPoint &to : points) {
    if (from) StrokeLine(painter, pen, from->X, from->Y, to.X, to.Y);
    from = &to;
  }
}

}  // namespace

DrawingStateRecord &DrawingState() {
  static DrawingStateRecord state;
  return state;
}

void SetDrawingFont(const std::string &name, int32_t size, int32_t color, bool bold, bool italic,
                    bool underline, bool strikeOut) {
  DrawingStateRecord &state = DrawingState();
  state.FontName = name;
  state.FontSize = size;
  state.FontColor = color;
  state.FontStyle = (bold ? FontBold : 0) | (italic ? FontItalic : 0) |
                    (underline ? FontUnderline : 0) | (strikeOut ? FontStrikeOut : 0);
}

void SetPrimitiveTarget(DDSurface *target, int32_t offsetX, int32_t offsetY) {
  Target() = {target, offsetX, offsetY};
}

void DrawPixel(int32_t x, int32_t y) {
  QPainter *painter = Canvas();
  if (!painter) return;
  painter->fillRect(QRectF(DeviceX(x), DeviceY(y), 1, 1),
                    ColorToQColor(DrawingState().BrushColor));
}

void DrawFloodFill(int32_t x, int32_t y) {
  QPainter *painter = Canvas();
  if (!painter) return;
  DDSurface &surface = *Target().Surface;
  const SurfaceRect &clip = surface.ClipRect();
  int64_t left = std::max(0, clip.Left), top = std::max(0, clip.Top);
  int64_t right = std::min(surface.Width(), clip.Right);
  int64_t bottom = std::min(surface.Height(), clip.Bottom);
  int64_t sx = int64_t(x) - Target().OffsetX, sy = int64_t(y) - Target().OffsetY;
  if (sx < left || sx >= right || sy < top || sy >= bottom) return;
  QBrush brush = StateBrush();
  if (brush.style() == Qt::NoBrush) return;

  // The canvas paints straight into the image, so its pixels are current. The painter
  // holds the image, so it is only read here; the spans are painted afterwards.
  const auto *image = static_cast<const QImage *>(painter->device());
  auto pixel = [&](int64_t px, int64_t py) {
    return reinterpret_cast<const QRgb *>(image->constScanLine(int(py)))[px] & 0xFFFFFF;
  };
  const QRgb colour = pixel(sx, sy);
  const int64_t width = right - left;
  std::vector<uint8_t> seen(size_t(width * (bottom - top)), 0);
  auto open = [&](int64_t px, int64_t py) {
    return !seen[size_t((py - top) * width + (px - left))] && pixel(px, py) == colour;
  };

  // Span filling with an explicit stack: the depth of the area never reaches the C stack.
  struct Seed {
    int64_t X, Y;
  };
  std::vector<Seed> stack{{sx, sy}};
  std::vector<QRect> rects;
  while (!stack.empty()) {
    Seed seed = stack.back();
    stack.pop_back();
    if (!open(seed.X, seed.Y)) continue;
    int64_t a = seed.X, b = seed.X;
    while (a > left && open(a - 1, seed.Y)) --a;
    while (b + 1 < right && open(b + 1, seed.Y)) ++b;
    std::fill_n(seen.begin() + (seed.Y - top) * width + (a - left), b - a + 1, uint8_t(1));
    rects.emplace_back(int(a), int(seed.Y), int(b - a + 1), 1);
    for (int64_t ny : {seed.Y - 1, seed.Y + 1}) {
      if (ny < top || ny >= bottom) continue;
      bool inRun = false;
      for (int64_t px = a; px <= b; ++px) {
        bool o = open(px, ny);
        if (o && !inRun) stack.push_back({px, ny});
        inRun = o;
      }
    }
  }
  for (const QRect &rect : rects) painter->fillRect(rect, brush);
}

void DrawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (QPainter *painter = Canvas()) StrokeLine(painter, StatePen(Qt::FlatCap), x1, y1, x2, y2);
}

void DrawRectangle(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (QPainter *painter = ShapeCanvas()) painter->drawRect(Outline(x1, y1, x2, y2));
}

void DrawRoundRect(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (QPainter *painter = ShapeCanvas())
    painter->drawRoundedRect(Outline(x1, y1, x2, y2), RoundCorner / 2, RoundCorner / 2);
}

void DrawEllipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (QPainter *painter = ShapeCanvas()) painter->drawEllipse(Outline(x1, y1, x2, y2));
}

void DrawPolygon(const std::vector<DrawPoint> &points) {
  if (points.empty()) return;
  QPainter *painter = ShapeCanvas();
  if (!painter) return;
  QPolygonF polygon;
  polygon.reserve(qsizetype(points.size()));
  for (const DrawPoint &point : points) polygon << Centre(point.X, point.Y);
  painter->drawPolygon(polygon, Qt::OddEvenFill);
}

void DrawArc(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4) {
  DrawArcShape(ArcKind::Arc, x1, y1, x2, y2, x3, y3, x4, y4);
}

void DrawChord(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
               int32_t y4) {
  DrawArcShape(ArcKind::Chord, x1, y1, x2, y2, x3, y3, x4, y4);
}

void DrawPie(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4) {
  DrawArcShape(ArcKind::Pie, x1, y1, x2, y2, x3, y3, x4, y4);
}

void DrawButton(int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool pressed) {
  QPainter *painter = ShapeCanvas();
  if (!painter) return;
  QPen pen = StatePen(Qt::SquareCap);
  pen.setWidth(1);
  painter->setPen(pen);
  painter->drawRect(Outline(x1, y1, x2, y2));
  const QColor grey(128, 128, 128), white(255, 255, 255);
  pen.setColor(pressed ? grey : white);
  Polyline(painter, pen, {{x1, y2}, {x1, y1}, {x2, y1}});
  Polyline(painter, pen, {{x1 + 1, y2 - 1}, {x1 + 1, y1 + 1}, {x2 - 1, y1 + 1}});
  pen.setColor(pressed ? white : grey);
  Polyline(painter, pen, {{x1, y2}, {x2, y2}, {x2, y1}});
  Polyline(painter, pen, {{x1 + 1, y2 - 1}, {x2 - 1, y2 - 1}, {x2 - 1, y1 + 1}});
}

void DrawText(int32_t x, int32_t y, const std::string &text) {
  QPainter *painter = TextCanvas();
  if (!painter) return;
  const DrawingStateRecord &state = DrawingState();
  QString line = FromGameText(text);
  QFontMetrics metrics = painter->fontMetrics();
  int64_t shift = 0;
  if (state.FontAlign == 1) shift = -int64_t(metrics.horizontalAdvance(line)) / 2;
  if (state.FontAlign == 2) shift = -int64_t(metrics.horizontalAdvance(line));
  double radians = state.FontAngle * std::numbers::pi / 180;
  double px = DeviceX(RealToInt(double(x) + double(shift) * std::cos(radians)));
  double py = DeviceY(RealToInt(double(y) - double(shift) * std::sin(radians)));
  painter->setPen(ColorToQColor(state.FontColor));
  // The rotation is the font's, which counts in tenths of a degree.
  double tenths = RoundHalfEven(state.FontAngle * 10);
  painter->save();
  painter->translate(px, py);
  if (tenths != 0 && std::isfinite(tenths)) painter->rotate(-tenths / 10);
  painter->drawText(QPointF(0, metrics.ascent()), line);
  painter->restore();
}

int32_t TextWidth(const std::string &text) {
  QPainter *painter = TextCanvas();
  return painter ? painter->fontMetrics().horizontalAdvance(FromGameText(text)) : 1;
}

int32_t TextHeight(const std::string &) {
  QPainter *painter = TextCanvas();
  return painter ? painter->fontMetrics().height() : 1;
}

std::unique_ptr<Bitmap24> CopyToBitmap(DDSurface &surface, const SurfaceRect &rect) {
  int64_t width = int64_t(rect.Right) - rect.Left, height = int64_t(rect.Bottom) - rect.Top;
  if (!DDSurface::SizeAllowed(width, height) || surface.Empty()) return Bitmap24_Create(0, 0);
  auto bitmap = Bitmap24_Create(int(width), int(height));
  const QImage &image = surface.Image();
  for (int64_t y = std::max<int64_t>(rect.Top, 0);
       y < std::min<int64_t>(rect.Bottom, image.height()); ++y) {
    const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(int(y)));
    uint8_t *out = bitmap->Row(int(y - rect.Top));
    for (int64_t x = std::max<int64_t>(rect.Left, 0);
         x < std::min<int64_t>(rect.Right, image.width()); ++x) {
      uint8_t *p = out + (x - rect.Left) * 3;
      QRgb c = row[x];
      p[0] = uint8_t(qBlue(c)), p[1] = uint8_t(qGreen(c)), p[2] = uint8_t(qRed(c));
    }
  }
  return bitmap;
}
