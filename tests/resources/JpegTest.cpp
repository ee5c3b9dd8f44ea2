/*
 * Decodes JPEG files and damaged copies of them through DecodeJpeg and checks the resulting
 * QImage. Fixture loads the bytes, Decode passes them on, and ExpectNear compares single pixels
 * with some tolerance. Failure shows as a null image.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <cstdlib>

#include "resources/Support_Jpeg.h"

namespace {

// A missing file is recorded as a failure but still returns an empty array, because the fatal
// ASSERT macros can't be used in a function that returns a value.
QByteArray Fixture(const char *name) {
  QFile file(QString(VANTOR_TEST_DATA "/resources/pictures/") + name);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return file.readAll();
}

QImage Decode(const QByteArray &bytes) {
  return DecodeJpeg(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()));
}

// Lossy coding moves colours a little, never from one side to the other.
void ExpectNear(QRgb pixel, int red, int green, int blue) {
  EXPECT_NEAR(qRed(pixel), red, 12);
  EXPECT_NEAR(qGreen(pixel), green, 12);
  EXPECT_NEAR(qBlue(pixel), blue, 12);
  EXPECT_EQ(qAlpha(pixel), 255);
}

TEST(Jpeg, ColourPictureDecodesIntoRgb32WithItsColours) {
  QImage image = Decode(Fixture("two_colours.jpg"));  // left half red, right half blue
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
  EXPECT_EQ(image.size(), QSize(16, 8));
  // Both samples lie well away from the colour edge between columns 7 and 8, where compression can
  // blend the halves.
  ExpectNear(image.pixel(1, 1), 255, 0, 0);
  ExpectNear(image.pixel(14, 6), 0, 0, 255);
}

TEST(Jpeg, GreyPictureDecodesAsGrey) {
  QImage image = Decode(Fixture("grey.jpg"));
  ASSERT_EQ(image.size(), QSize(8, 8));
  ExpectNear(image.pixel(3, 3), 128, 128, 128);
}

TEST(Jpeg, DamagedOrForeignDataGivesNoPicture) {
  QByteArray whole = Fixture("two_colours.jpg");
  // QByteArray shares its data until written to, so overwriting this copy leaves the original
  // intact for the cases below.
  QByteArray corrupt = whole;
  // The quantisation table's marker lost: the header no longer parses.
  for (qsizetype i = 2; i < corrupt.size(); ++i) corrupt[i] = char(0xFF);
  struct Case {
    const char *What;
    QByteArray Bytes;
  } cases[] = {
      {"empty", QByteArray()},
      {"a bitmap", QByteArray("BM\x36\x00\x00\x00", 6)},
      {"the marker only", whole.left(3)},
      {"cut in the header", whole.left(40)},
      {"cut in the pixels", whole.left(whole.size() - 60)},
      {"overwritten", corrupt},
  };
  for (const Case &c : cases) EXPECT_TRUE(Decode(c.Bytes).isNull()) << c.What;
}

}  // namespace
