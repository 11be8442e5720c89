// Build step: a sprite sheet as the pixels the game draws from, so the program copies them
// in place instead of decoding a picture at start-up. Output: "MVSH", then width, height and
// row stride as little-endian 32-bit numbers, then the rows top first, R G B per pixel, each
// row padded with zeros to a multiple of 4 bytes.
//
// With a block size, the picture is cut into blocks of that size, row by row, and the blocks
// are stored one below another: a sheet of pictures shown one at a time then keeps each
// picture's rows together.
//
// usage: sheet_pixels <picture.png> <output> [<block width> <block height>]
#include <QSaveFile>
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

void PutU32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) {
    std::fprintf(stderr, "usage: sheet_pixels <picture.png> <output> [<block width> <block height>]\n");
    return 2;
  }
  QImageReader reader(QString::fromLocal8Bit(argv[1]));
  QImage image = reader.read().convertToFormat(QImage::Format_RGB888);
  if (image.isNull()) {
    std::fprintf(stderr, "sheet_pixels: cannot read %s (%s)\n", argv[1],
                 qPrintable(reader.errorString()));
    return 1;
  }
  if (argc == 5) {
    const int bw = std::atoi(argv[3]), bh = std::atoi(argv[4]);
    if (bw <= 0 || bh <= 0 || image.width() % bw != 0 || image.height() % bh != 0) {
      std::fprintf(stderr, "sheet_pixels: %s is not made of %s x %s blocks\n", argv[1], argv[3],
                   argv[4]);
      return 1;
    }
    const int across = image.width() / bw, down = image.height() / bh;
    QImage stacked(bw, bh * across * down, QImage::Format_RGB888);
    for (int b = 0; b < across * down; ++b) {
      for (int y = 0; y < bh; ++y) {
        std::memcpy(stacked.scanLine(b * bh + y),
                    image.constScanLine((b / across) * bh + y) + (b % across) * bw * 3,
                    static_cast<std::size_t>(bw) * 3);
      }
    }
    image = stacked;
  }
  const int rowBytes = image.width() * 3;
  const int stride = (rowBytes + 3) & ~3;
  QByteArray out("MVSH");
  PutU32(out, static_cast<quint32>(image.width()));
  PutU32(out, static_cast<quint32>(image.height()));
  PutU32(out, static_cast<quint32>(stride));
  QByteArray row(stride, '\0');
  for (int y = 0; y < image.height(); ++y) {
    std::memcpy(row.data(), image.constScanLine(y), static_cast<std::size_t>(rowBytes));
    out.append(row);
  }
  QSaveFile file(QString::fromLocal8Bit(argv[2]));
  if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
    std::fprintf(stderr, "sheet_pixels: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
