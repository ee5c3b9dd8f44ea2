// Our own RIFF wave reader: the formats a sound device takes, and every way a file fails.

#include <gtest/gtest.h>

#include "Sound/Sound_Wave.h"
#include "support/WaveBytes.h"

namespace {

using namespace wavebytes;

WaveFile Read(const Bytes &bytes) {
  return ReadWave(bytes.data(), bytes.size());
}

// The values wrap at 256: 5, 42, 79 and so on to 227, then 8. As 37 is odd, none repeats within
// 256 bytes, so samples read from a wrong offset do not compare equal.
Bytes Samples(size_t count) {
  Bytes out;
  for (size_t i = 0; i < count; ++i) out.push_back(uint8_t(i * 37 + 5));
  return out;
}

TEST(WaveReader, ReadsPcmFormatsAndTheirSamples) {
  struct Case {
    uint16_t channels, bits;
    uint32_t rate;
  };
  for (Case c : {Case{1, 8, 11025}, {2, 8, 22050}, {1, 16, 44100}, {2, 16, 48000}}) {
    SCOPED_TRACE(testing::Message() << c.channels << " channels, " << c.bits << " bits");
    // 40 bytes hold whole blocks in each case, of 1, 2, 2 and 4 bytes. The last case gives 48000 *
    // 2 * 16 / 8 = 192000 bytes per second.
    Bytes data = Samples(40);
    WaveFile wave =
        Read(Riff({Chunk("fmt ", Format(1, c.channels, c.rate, c.bits)), Chunk("data", data)}));
    ASSERT_EQ(wave.Error, WaveError::None);
    EXPECT_EQ(wave.Format.FormatTag, 1);
    EXPECT_EQ(wave.Format.Channels, c.channels);
    EXPECT_EQ(wave.Format.SamplesPerSecond, c.rate);
    EXPECT_EQ(wave.Format.AverageBytesPerSecond, c.rate * c.channels * c.bits / 8);
    EXPECT_EQ(wave.Format.BlockAlign, c.channels * c.bits / 8);
    EXPECT_EQ(wave.Format.BitsPerSample, c.bits);
    // Format writes the 16-byte record alone, with no extra size behind it, and for PCM that is
    // enough.
    EXPECT_TRUE(wave.Format.Extra.empty());
    EXPECT_EQ(wave.Data, data);
  }
}

// The bodies of 5 and 3 bytes each have a pad byte behind them; a reader that ignored it would
// look for the next chunk one byte early. The 9 data bytes are padded too, and that zero must not
// come back as a sample.
TEST(WaveReader, SkipsOtherChunksOddSizedOnesWithTheirPadByte) {
  Bytes data = Samples(9);
  WaveFile wave = Read(Riff({Chunk("LIST", Samples(5)), Chunk("fmt ", Format(1, 1, 8000, 8)),
                             Chunk("fact", Samples(3)), Chunk("data", data)}));
  ASSERT_EQ(wave.Error, WaveError::None);
  EXPECT_EQ(wave.Format.SamplesPerSecond, 8000u);
  EXPECT_EQ(wave.Data, data);
}

TEST(WaveReader, AFormatOtherThanPcmKeepsItsExtraBytes) {
  // Tag 2 is not PCM, so a two-byte count follows the 16-byte record: here 3, then the three
  // bytes. The block size comes out as 1 * 4 / 8 = 0, which the reader accepts.
  Bytes format = Format(2, 1, 8000, 4);
  PutLittle(format, 3, 2);
  format.insert(format.end(), {7, 8, 9});
  WaveFile wave = Read(Riff({Chunk("fmt ", format), Chunk("data", Samples(4))}));
  ASSERT_EQ(wave.Error, WaveError::None);
  EXPECT_EQ(wave.Format.FormatTag, 2);
  EXPECT_EQ(wave.Format.Extra, (Bytes{7, 8, 9}));
}

// Data is empty after a failure as well, so Error is what tells this valid file from a broken one.
TEST(WaveReader, AnEmptyDataChunkReadsAsNoSamples) {
  WaveFile wave = Read(Riff({Chunk("fmt ", Format(1, 1, 8000, 8)), Chunk("data", {})}));
  EXPECT_EQ(wave.Error, WaveError::None);
  EXPECT_TRUE(wave.Data.empty());
}

Bytes Truncated(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST(WaveReader, EveryFailureHasItsMessage) {
  const Bytes fmt = Chunk("fmt ", Format(1, 1, 8000, 8));
  const Bytes data = Chunk("data", Samples(6));
  const Bytes good = Riff({fmt, data});
  Bytes nonPcm = Format(2, 1, 8000, 4);
  Bytes nonPcmShortExtra = nonPcm;
  // The count promises 10 extra bytes, but only 4 follow in the chunk.
  PutLittle(nonPcmShortExtra, 10, 2);
  nonPcmShortExtra.insert(nonPcmShortExtra.end(), {1, 2, 3, 4});
  // The format and data chunks stay in the buffer behind the shortened RIFF chunk, and the reader
  // must not go on to them.
  Bytes riffOnlyForm = good;
  riffOnlyForm[4] = 4;  // the RIFF chunk holds its form type and nothing more
  riffOnlyForm[5] = riffOnlyForm[6] = riffOnlyForm[7] = 0;
  struct Case {
    const char *name;
    Bytes bytes;
    WaveError error;
  };
  // A chunk header takes 8 bytes and the form type 4 more, so cuts at 7 and 10 fall inside them;
  // 12 + 8 + 10 leaves 10 of the 16 format bytes. The last byte of good is a sample, as 6 data
  // bytes need no padding.
  const Case cases[] = {
      {"empty", {}, WaveError::CannotOpen},
      {"half a chunk header", Truncated(good, 7), WaveError::CannotOpen},
      {"another first chunk", Chunk("LIST", Samples(20)), WaveError::NotValid},
      {"RIFF without its form type", Truncated(good, 10), WaveError::CannotOpen},
      {"another form type", Riff({fmt, data}, "AVI "), WaveError::NotValid},
      {"no format chunk", Riff({data}), WaveError::NotValid},
      {"format chunk too small", Riff({Chunk("fmt ", Truncated(Format(1, 1, 8000, 8), 14)), data}),
       WaveError::NotValid},
      {"format record cut short", Truncated(Riff({fmt}), 12 + 8 + 10), WaveError::CannotReadFormat},
      {"extra size cut short", Riff({Chunk("fmt ", nonPcm)}), WaveError::CannotReadFormat},
      {"extra bytes cut short", Riff({Chunk("fmt ", nonPcmShortExtra)}), WaveError::NotValid},
      {"no data chunk", Riff({fmt}), WaveError::NotValid},
      {"chunks outside the RIFF chunk", riffOnlyForm, WaveError::NotValid},
      {"data cut short", Truncated(good, good.size() - 1), WaveError::Corrupt},
      {"data larger than the file", Riff({fmt, Chunk("data", Samples(6), 100)}),
       WaveError::Corrupt},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    WaveFile wave = Read(c.bytes);
    EXPECT_EQ(wave.Error, c.error);
    // A failure hands out no partial samples, even when some of the data was there.
    EXPECT_TRUE(wave.Data.empty());
  }
  EXPECT_STREQ(WaveErrorText(WaveError::CannotOpen), "Cannot open wave file");
  EXPECT_STREQ(WaveErrorText(WaveError::NotValid), "Not a valid wave file");
  EXPECT_STREQ(WaveErrorText(WaveError::CannotReadFormat), "Cannot read the wave file");
  EXPECT_STREQ(WaveErrorText(WaveError::Corrupt), "Corrupt wave file");
}

TEST(WaveReader, AGeneratedSineReadsBackAsItsSamples) {
  // The samples lie a quarter wave apart. The peak, 0.5 * 32767 = 16383.5, rounds away from zero
  // to 16384, or 0x4000 with its low byte first; the negative peak is 0xC000.
  WaveFile wave = Read(Sine(1000, 250, 0.004, 0.5));  // 4 samples: 0, +peak, 0, -peak
  ASSERT_EQ(wave.Error, WaveError::None);
  EXPECT_EQ(wave.Data, (Bytes{0, 0, 0x00, 0x40, 0, 0, 0x00, 0xC0}));
}

}  // namespace
