// Build step: a sprite sheet as the pixels the game draws from, so the program copies them
// in place instead of decoding a picture at start-up. Output: "MVSH", then width, height and
// row stride as little-endian 32-bit numbers, then the rows top first, R G B per pixel, each
// row padded with zeros to a multiple of 4 bytes.
//
// usage: sheet_pixels <picture.png> <output>
#include <QSaveFile>
#include <QImage>
#include <QImageReader>
#include <cstdio>
#include <cstring>

namespace {

void PutU32(QByteArray& out, quint32 v) {
  for (int i = 0; i < 4; ++i) out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: sheet_pixels <picture.png> <output>\n");
    return 2;
  }
  QImageReader reader(QString::fromLocal8Bit(argv[1]));
  const QImage image = reader.read().convertToFormat(QImage::Format_RGB888);
  if (image.isNull()) {
    std::fprintf(stderr, "sheet_pixels: cannot read %s (%s)\n", argv[1],
                 qPrintable(reader.errorString()));
    return 1;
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
