// Turns a rendered water frame into the program icon: one square picture at
// each of the project's icon sizes, written as app/icons-style PNGs and as
// one Windows .ico file.
//
// The .ico holds a 256 image as a PNG and the smaller ones as 32-bit
// device-independent bitmaps with an AND mask, largest first. The
// water fills a band across the middle of each square; above and below it the
// square is fully transparent, and no pixel is partly transparent, so the AND
// mask and the alpha channel always agree.

#include <QByteArray>
#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>
#include <QVector>

#include <cstdio>

namespace {

const char usage[] = "usage: sealume-make-icon [--crop WxH+X+Y] SOURCE.png OUT.ico PNG_DIR";

// Largest first: the order of the images in the .ico.
const int iconSizes[] = { SEALUME_ICON_SIZES };

// At 256 pixels the water covers rows 17 to 237; smaller sizes scale this.
const int fullSize = 256;
const int fullPictureHeight = 221;

// Bytes in a BITMAPINFOHEADER, the header of an icon image stored as a bitmap.
const quint32 bitmapInfoHeaderSize = 40;
// Bytes in the .ico header and in each of its directory entries.
const int iconDirSize = 6;
const int iconDirEntrySize = 16;

int failure(const QString &why)
{
    std::fprintf(stderr, "sealume-make-icon: %s\n", qPrintable(why));
    return 1;
}

int pictureHeight(int size)
{
    return qRound(double(size) * fullPictureHeight / fullSize);
}

// The square icon image of one size: the opaque picture centred vertically on
// a fully transparent square, the extra row (if the margin is odd) at the bottom.
QImage iconImage(const QImage &picture, int size)
{
    const int height = pictureHeight(size);
    const QImage scaled = picture.scaled(size, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                              .convertToFormat(QImage::Format_RGB32);
    QImage square(size, size, QImage::Format_ARGB32);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.drawImage(0, (size - height) / 2, scaled);
    return square;
}

QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// An icon image as a bitmap: BITMAPINFOHEADER with twice the height (colour
// rows plus mask rows), BGRA rows bottom up, then the 1-bit AND mask bottom up
// with rows padded to 32 bits; a set mask bit marks a transparent pixel.
QByteArray dibBytes(const QImage &image)
{
    const int size = image.width();
    const int maskStride = (size + 31) / 32 * 4;
    const quint32 colourBytes = quint32(size) * quint32(size) * 4;
    const quint32 maskBytes = quint32(maskStride) * quint32(size);

    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << bitmapInfoHeaderSize << qint32(size) << qint32(2 * size) << quint16(1) << quint16(32)
        << quint32(0) /* BI_RGB */ << colourBytes + maskBytes << qint32(0) << qint32(0) << quint32(0)
        << quint32(0);

    for (int y = size - 1; y >= 0; --y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        for (int x = 0; x < size; ++x) {
            const QRgb pixel = qAlpha(row[x]) ? row[x] : 0;
            out << quint8(qBlue(pixel)) << quint8(qGreen(pixel)) << quint8(qRed(pixel))
                << quint8(qAlpha(pixel));
        }
    }
    for (int y = size - 1; y >= 0; --y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        QByteArray mask(maskStride, '\0');
        for (int x = 0; x < size; ++x) {
            if (qAlpha(row[x]) == 0)
                mask[x / 8] = char(mask.at(x / 8) | (0x80 >> (x % 8)));
        }
        out.writeRawData(mask.constData(), mask.size());
    }
    return bytes;
}

QByteArray iconFile(const QVector<QImage> &images, const QVector<QByteArray> &encoded)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint16(0) << quint16(1) /* icon */ << quint16(images.size());

    quint32 offset = quint32(iconDirSize + iconDirEntrySize * images.size());
    for (int i = 0; i < images.size(); ++i) {
        // A 256-pixel side does not fit the byte and is written as 0.
        const quint8 side = quint8(images.at(i).width() % 256);
        out << side << side << quint8(0) /* colours */ << quint8(0) /* reserved */ << quint16(1) /* planes */
            << quint16(32) << quint32(encoded.at(i).size()) << offset;
        offset += quint32(encoded.at(i).size());
    }
    for (const QByteArray &image : encoded)
        out.writeRawData(image.constData(), image.size());
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);

    QCommandLineParser parser;
    parser.addOption({ "crop", "Part of the source to use.", "WxH+X+Y" });
    parser.addPositionalArgument("source", "Rendered frame (PNG).");
    parser.addPositionalArgument("ico", ".ico file to write.");
    parser.addPositionalArgument("pngdir", "Folder for sealume-<size>.png.");
    if (!parser.parse(QCoreApplication::arguments()) || parser.positionalArguments().size() != 3) {
        std::fprintf(stderr, "%s\n", usage);
        return 2;
    }
    const QStringList paths = parser.positionalArguments();

    QImage picture(paths.at(0));
    if (picture.isNull())
        return failure(QStringLiteral("cannot read %1").arg(paths.at(0)));
    if (parser.isSet("crop")) {
        const QRegularExpressionMatch crop =
            QRegularExpression(QStringLiteral("^(\\d+)x(\\d+)\\+(\\d+)\\+(\\d+)$")).match(parser.value("crop"));
        const QRect area = crop.hasMatch() ? QRect(crop.captured(3).toInt(), crop.captured(4).toInt(),
                                                   crop.captured(1).toInt(), crop.captured(2).toInt())
                                           : QRect();
        if (area.isEmpty() || !picture.rect().contains(area))
            return failure(QStringLiteral("--crop must be WxH+X+Y inside the %1x%2 source")
                               .arg(picture.width())
                               .arg(picture.height()));
        picture = picture.copy(area);
    }

    QVector<QImage> images;
    QVector<QByteArray> encoded;
    const QDir pngDir(paths.at(2));
    for (const int size : iconSizes) {
        const QImage image = iconImage(picture, size);
        const QByteArray png = pngBytes(image);
        const QString pngPath = pngDir.filePath(QStringLiteral("sealume-%1.png").arg(size));
        if (!writeFile(pngPath, png))
            return failure(QStringLiteral("cannot write %1").arg(pngPath));
        images.append(image);
        encoded.append(size == fullSize ? png : dibBytes(image));
    }
    if (!writeFile(paths.at(1), iconFile(images, encoded)))
        return failure(QStringLiteral("cannot write %1").arg(paths.at(1)));
    return 0;
}
