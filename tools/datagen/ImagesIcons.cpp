/*
 * Paints a set of named images at run time with QPainter, from vector shapes written as
 * coordinates. DrawIconSet first checks that the text font is present, then appends markers, glyph
 * tiles, the scale mark, the placeholder and the buttons in a fixed order. Each picture function
 * hands a lambda to Canvas, which creates the image, runs the lambda at once and returns the
 * result. The small shape helpers share only the painter: they leave their pen and brush set, and
 * some callers draw on with that state, so the order of calls inside a lambda matters.
 */
#include "ImagesIcons.h"

#include <QFont>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace {

using TDraw = std::function<void(QPainter &)>;

// Draws on a transparent canvas of `pixels` square whose painter coordinates
// run over `units` square, so the shapes below are written once at their layout
// size.
QImage Canvas(int width, int height, double scale, const TDraw &draw) {
  // Width and height are real pixels, while the lambda draws in units of pixels divided by scale:
  // 32 pixels at scale 2.0 give a 16 unit square. Blending happens in premultiplied form, which
  // suits QPainter.
  QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
  // A new QImage holds uninitialised pixels, so without this fill the background would be random.
  image.fill(Qt::transparent);
  {
    // The inner block ends the painter before the image is read for the conversion below.
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.scale(scale, scale);
    draw(p);
  }
  // Converts to straight alpha, so a half-transparent pixel keeps its full colour value beside its
  // alpha.
  return image.convertToFormat(QImage::Format_ARGB32);
}

// The size is in painter units, so the canvas scale enlarges text along with the shapes. It is
// rounded because Qt takes whole pixel sizes only. Hinting is turned down to keep glyph outlines
// from being fitted to the pixel grid.
QFont IconFont(double pixelSize, bool bold) {
  QFont font(QString::fromLatin1(kIconFontFamily));
  font.setPixelSize(int(std::lround(pixelSize)));
  font.setBold(bold);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::PreferAntialias);
  return font;
}

// Qt silently substitutes another font when a family is missing, and QFont would still report the
// requested name. QFontInfo reports the family that was really matched, so comparing it shows a
// substitution.
bool IconFontAvailable() { return QFontInfo(IconFont(20, false)).family() == QString::fromLatin1(kIconFontFamily); }

void Text(QPainter &p, const QRectF &rect, const QString &text, double pixelSize, bool bold, const QColor &colour,
          int flags = Qt::AlignCenter) {
  p.setFont(IconFont(pixelSize, bold));
  p.setPen(colour);
  p.drawText(rect, flags, text);
}

// A path of straight segments through the points, closed back to the first when
// asked.
QPainterPath PathThrough(std::initializer_list<QPointF> points, bool closed) {
  QPainterPath path;
  path.addPolygon(QPolygonF(QList<QPointF>(points)));
  // Filling closes a path by itself, so this matters for the outline: it adds the last side and
  // joins it at the first point instead of leaving two line ends.
  if (closed) path.closeSubpath();
  return path;
}

// Round caps reach half the pen width beyond each end point, so shapes need that much margin. In
// EpicenterMark a 10 wide line from 7 to 29 covers 2 to 34 of the 36 units.
QPen Stroke(const QColor &colour, double width) {
  QPen pen(colour, width);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  return pen;
}

// Changes only the pen; a brush set earlier stays in force for whatever the caller draws next.
void Strokes(QPainter &p, const QColor &colour, double width, std::initializer_list<QLineF> lines) {
  p.setPen(Stroke(colour, width));
  for (const QLineF &line : lines) p.drawLine(line);
}

// ---------------------------------------------------------------- map markers
// (36 × 36)

QImage EpicenterMark() {
  // A bold red cross with a white rim, readable on sea, land and every site
  // colour.
  return Canvas(36, 36, 1.0, [](QPainter &p) {
    const QLineF a(7, 7, 29, 29), b(7, 29, 29, 7);
    // Both white lines go down before either red one; otherwise the second white line would cut
    // through the first red one at the crossing. The rim is (10 - 6) / 2 = 2 units wide.
    p.setPen(Stroke(Qt::white, 10));
    p.drawLine(a);
    p.drawLine(b);
    p.setPen(Stroke(QColor(0xE0, 0x10, 0x10), 6));
    p.drawLine(a);
    p.drawLine(b);
  });
}

QImage LocationPin() {
  // The pin's tip is the middle of the bottom edge: the marker is placed by
  // that point.
  return Canvas(36, 36, 1.0, [](QPainter &p) {
    QPainterPath pin;
    pin.moveTo(18, 35.5);
    pin.cubicTo(14, 27, 6, 21, 6, 13);
    // The arc's box is centred on (18, 13) with radius 12. It starts at 180 degrees, the point (6,
    // 13) where the curve before it ended, and the negative sweep runs clockwise over the top to
    // (30, 13), where the mirrored curve takes over.
    pin.arcTo(QRectF(6, 1, 24, 24), 180, -180);
    pin.cubicTo(30, 21, 22, 27, 18, 35.5);
    p.setPen(Stroke(QColor(0x80, 0x00, 0x00), 1.5));
    p.setBrush(QColor(0xE8, 0x1E, 0x1E));
    p.drawPath(pin);
    // Without this the dark red outline pen would also ring the white dot, which shares the arc's
    // centre.
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(18, 13), 5, 5);
  });
}

QImage HomeMark() {
  return Canvas(36, 36, 1.0, [](QPainter &p) {
    const QPainterPath house = PathThrough({QPointF(18, 3), QPointF(33, 17), QPointF(29, 17), QPointF(29, 32),
                                            QPointF(7, 32), QPointF(7, 17), QPointF(3, 17)},
                                           true);
    p.setPen(Stroke(Qt::white, 2.5));
    p.setBrush(QColor(0xE8, 0x1E, 0x1E));
    p.drawPath(house);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The door ends at 22 + 10 = 32, level with the foot of the walls.
    p.drawRect(QRectF(15, 22, 6, 10));
  });
}

// ---------------------------------------------------------------- intensity
// glyphs (64 × 64)

// Every glyph is a rounded tile with a dark rim, so the glyphs read alike on
// the map, in the lists and on the panels.
QImage Tile(const QColor &fill, const TDraw &content) {
  // Capturing by reference is fine here because Canvas calls the lambda before it returns. The 2
  // wide rim is centred on the rectangle's edge, so it covers 1 to 3 and 61 to 63 and stays inside
  // the canvas. The content starts with the rim's pen and the tile's fill still set and must
  // choose its own.
  return Canvas(64, 64, 1.0, [&](QPainter &p) {
    p.setPen(Stroke(QColor(0x30, 0x30, 0x30), 2));
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
    content(p);
  });
}

// The class text on the intensity colour; the large numeral and the smaller
// 弱/強 share the tile the way JMA's own intensity legends set them.
QImage IntensityTile(const QColor &fill, const QColor &ink, const QString &numeral, const QString &suffix) {
  return Tile(fill, [&](QPainter &p) {
    if (suffix.isEmpty()) {
      Text(p, QRectF(0, -2, 64, 64), numeral, 46, true, ink);
    } else {
      // The numeral is aligned right and the suffix left against the same line, x = 36, so the
      // pair stays together whatever the digit's width. The suffix sits on the bottom of its box,
      // at y = 54.
      Text(p, QRectF(2, -2, 34, 64), numeral, 44, true, ink, Qt::AlignRight | Qt::AlignVCenter);
      Text(p, QRectF(36, 10, 26, 44), suffix, 22, true, ink, Qt::AlignLeft | Qt::AlignBottom);
    }
  });
}

QImage NoValueTile() {
  // "No value" must read as empty, not as intensity 0: a faint dashed outline
  // only.
  return Canvas(64, 64, 1.0, [](QPainter &p) {
    // Bypasses Tile, which draws a solid dark rim, but repeats its rectangle and corner radius so
    // that the outline matches the other glyphs in size.
    QPen pen = Stroke(QColor(0x90, 0x90, 0x90), 2);
    pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    p.setBrush(QColor(0xF0, 0xF0, 0xF0, 0x80));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
  });
}

QImage EpicenterInfoTile() {
  return Tile(Qt::white, [](QPainter &p) {
    Strokes(p, QColor(0xE0, 0x10, 0x10), 9, {QLineF(17, 17, 47, 47), QLineF(17, 47, 47, 17)});
  });
}

QImage FarQuakeTile() {
  // A globe: reports of earthquakes abroad.
  return Tile(QColor(0xDD, 0xEE, 0xFF), [](QPainter &p) {
    p.setBrush(QColor(0x2A, 0x7F, 0xD4));
    p.setPen(Stroke(QColor(0x10, 0x40, 0x80), 2));
    p.drawEllipse(QPointF(32, 32), 22, 22);
    p.setBrush(Qt::NoBrush);
    p.setPen(Stroke(QColor(0xFF, 0xFF, 0xFF, 0xC0), 2));
    p.drawEllipse(QPointF(32, 32), 10, 22);
    p.drawLine(QLineF(32, 10, 32, 54));
    p.drawLine(QLineF(10, 32, 54, 32));
    // These two lines lie 11 units from the centre of a circle of radius 22, where half the chord
    // is about 19. Running from 14 to 50 keeps them, round caps included, just inside the circle.
    p.drawLine(QLineF(14, 21, 50, 21));
    p.drawLine(QLineF(14, 43, 50, 43));
  });
}

QImage WordTile(const QColor &fill, const QString &word) {
  // Two full-width characters at size 24 take about 48 of the 64 units; a longer word would need a
  // smaller size.
  return Tile(fill, [&](QPainter &p) { Text(p, QRectF(0, 0, 64, 64), word, 24, true, Qt::white); });
}

// ---------------------------------------------------------------- scale mark
// and placeholder

QImage ScaleMark() {
  // Sits beside "JMA Int." on the intensity scale and names the network the
  // values come from; plain white type, sized for the 112 × 30 place it is
  // drawn into.
  return Canvas(112, 30, 1.0, [](QPainter &p) {
    Text(p, QRectF(0, 0, 112, 30), QStringLiteral("NIED"), 22, true, Qt::white, Qt::AlignLeft | Qt::AlignVCenter);
    // The line break in the string splits it into two rows. The box starts at 58, so the larger
    // word on the left has to end before that, and it fills the remaining 54 units.
    Text(p, QRectF(58, 0, 54, 30), QStringLiteral("K-NET\nKiK-net"), 10, false, Qt::white,
         Qt::AlignLeft | Qt::AlignVCenter);
  });
}

QImage NoImagePlaceholder() {
  // Wider than high, like the camera images and maps it stands in for.
  return Canvas(320, 240, 1.0, [](QPainter &p) {
    p.setPen(Stroke(QColor(0xB0, 0xB0, 0xB0), 3));
    p.setBrush(QColor(0xF2, 0xF2, 0xF2));
    p.drawRoundedRect(QRectF(4, 4, 312, 232), 12, 12);
    // A framed landscape, crossed out.
    p.setPen(Stroke(QColor(0xA0, 0xA0, 0xA0), 4));
    // The frame, hills and circle are meant as lines only. With a brush set, the open hill path
    // would be filled as if it were closed.
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(115, 50, 90, 70));
    const QPainterPath hills = PathThrough(
        {QPointF(119, 116), QPointF(145, 85), QPointF(165, 105), QPointF(178, 92), QPointF(201, 116)}, false);
    p.drawPath(hills);
    p.drawEllipse(QPointF(185, 68), 7, 7);
    // Drawn after the landscape so that it lies on top, and 10 units longer than the frame on
    // every side.
    Strokes(p, QColor(0xC8, 0x50, 0x50), 5, {QLineF(105, 130, 215, 40)});
    // This box and the next overlap by 8 units, but each text is centred in its own, at y = 165
    // and y = 197, so the lines stay apart.
    Text(p, QRectF(0, 140, 320, 50), QStringLiteral("画像がありません"), 24, true, QColor(0x80, 0x80, 0x80));
    Text(p, QRectF(0, 182, 320, 30), QStringLiteral("No Image"), 18, false, QColor(0x99, 0x99, 0x99));
  });
}

// ---------------------------------------------------------------- button icons
// (16 units, 32 px)

const QColor kInk(0x33, 0x33, 0x33);
// Besides the inactive looks this also fills the disc of "Clear_16", so a change here shows in
// both.
const QColor kOff(0xB4, 0xB4, 0xB4);
const QColor kGo(0x1E, 0x9E, 0x3C);
const QColor kStop(0xD0, 0x26, 0x26);
const QColor kBlue(0x1E, 0x6E, 0xD2);

// One unit is two pixels here, so a pen of width 1 comes out 2 pixels wide. A fresh painter has no
// brush, which the open shapes below count on.
QImage Button(const TDraw &draw) { return Canvas(32, 32, 2.0, draw); }

// The path is open and drawPath fills with the current brush, so call this while no brush is set,
// or the tick turns into a filled shape.
void Check(QPainter &p, const QColor &c) {
  p.setPen(Stroke(c, 2.4));
  const QPainterPath path = PathThrough({QPointF(2.5, 8.5), QPointF(6.5, 12.5), QPointF(13.5, 4)}, false);
  p.drawPath(path);
}

// The inset is taken from all four sides of the 16 unit square: 3.5 gives a cross from 3.5 to
// 12.5, and 5 a smaller one from 5 to 11.
void Cross(QPainter &p, const QColor &c, double inset, double width) {
  p.setPen(Stroke(c, width));
  p.drawLine(QLineF(inset, inset, 16 - inset, 16 - inset));
  p.drawLine(QLineF(inset, 16 - inset, 16 - inset, inset));
}

// x is the middle of the chevron and the tip lies 2.5 units to the chosen side: x = 8 to the right
// gives (5.5, 3), (10.5, 8), (5.5, 13). Like the tick it needs an empty brush.
void Chevron(QPainter &p, const QColor &c, double x, bool right) {
  p.setPen(Stroke(c, 2.2));
  const QPainterPath path = PathThrough({QPointF(x + (right ? -2.5 : 2.5), 3), QPointF(x + (right ? 2.5 : -2.5), 8),
                                         QPointF(x + (right ? -2.5 : 2.5), 13)},
                                        false);
  p.drawPath(path);
}

void FolderShape(QPainter &p, const QColor &fill) {
  const QPainterPath path = PathThrough(
      {QPointF(1.5, 3.5), QPointF(6, 3.5), QPointF(7.5, 5), QPointF(14.5, 5), QPointF(14.5, 13.5), QPointF(1.5, 13.5)},
      true);
  p.setPen(Stroke(QColor(0x9A, 0x70, 0x10), 1));
  p.setBrush(fill);
  p.drawPath(path);
}

// Fills its area with white, so whatever belongs on the page must be drawn afterwards. The cut
// corner ends at y = 4.5.
void Page(QPainter &p) {
  const QPainterPath path =
      PathThrough({QPointF(3, 1.5), QPointF(10, 1.5), QPointF(13, 4.5), QPointF(13, 14.5), QPointF(3, 14.5)}, true);
  p.setPen(Stroke(kInk, 1));
  p.setBrush(Qt::white);
  p.drawPath(path);
}

// The tip is at x1, so the order of the two values sets the direction: 4, 12 points right and 12,
// 4 points left. The pen stays off and the brush stays at c, and the first and last buttons draw
// their bar with that state.
void Triangle(QPainter &p, const QColor &c, double x0, double x1) {
  const QPainterPath path = PathThrough({QPointF(x0, 3), QPointF(x1, 8), QPointF(x0, 13)}, true);
  p.setPen(Qt::NoPen);
  p.setBrush(c);
  p.drawPath(path);
}

void Refresh(QPainter &p) {
  p.setPen(Stroke(kInk, 2));
  p.setBrush(Qt::NoBrush);
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock. The arc
  // starts at 60 degrees and ends at 340, leaving an 80 degree gap on the right; the arrow head
  // below covers its start.
  p.drawArc(QRectF(2.5, 2.5, 11, 11), 60 * 16, 280 * 16);
  const QPainterPath head = PathThrough({QPointF(11.5, 0.8), QPointF(12.2, 5.6), QPointF(7.6, 4.4)}, true);
  p.setPen(Qt::NoPen);
  p.setBrush(kInk);
  p.drawPath(head);
}

void Globe(QPainter &p, const QColor &c) {
  p.setPen(Stroke(c, 1.4));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(QPointF(8, 8), 6.3, 6.3);
  p.drawEllipse(QPointF(8, 8), 2.8, 6.3);
  p.drawLine(QLineF(1.7, 8, 14.3, 8));
}

// Name becomes the name of the finished image and is read as Latin-1, so keep it to such
// characters.
struct TButtonIcon {
  const char *Name;
  TDraw Draw;
};

// Nothing is painted here: the lambdas run later, when DrawIconSet passes each one to Button. The
// order of the entries is their order in the final set, and a new entry needs no other
// registration.
std::vector<TButtonIcon> ButtonIcons() {
  return {
      // The apply and cancel buttons of the settings pages and the colour
      // picker, in their
      // active and inactive looks.
      {"Apply_16", [](QPainter &p) { Check(p, kGo); }},
      {"Apply_Off_16", [](QPainter &p) { Check(p, kOff); }},
      {"Cancel_16", [](QPainter &p) { Cross(p, kStop, 3.5, 2.4); }},
      {"Cancel_Off_16", [](QPainter &p) { Cross(p, kOff, 3.5, 2.4); }},
      // The colour field's picker button.
      {"ColorPicker_16",
       [](QPainter &p) {
         const QColor c[4] = {QColor(0xE5, 0x39, 0x35), QColor(0xFD, 0xD8, 0x35), QColor(0x43, 0xA0, 0x47),
                              QColor(0x1E, 0x88, 0xE5)};
         for (int i = 0; i < 4; ++i) {
           p.setPen(Qt::NoPen);
           p.setBrush(c[i]);
           // Start and sweep are in sixteenths of a degree: i = 1 starts at 1440, which is 90
           // degrees, and sweeps another 90. The quarters run counter-clockwise from the upper
           // right, and the ring drawn afterwards covers their outer edge.
           p.drawPie(QRectF(1.5, 1.5, 13, 13), i * 90 * 16, 90 * 16);
         }
         p.setPen(Stroke(kInk, 1));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
       }},
      // The browse button of folder and file fields; also the file viewer's
      // folder entries.
      {"Folder_16", [](QPainter &p) { FolderShape(p, QColor(0xF6, 0xC3, 0x43)); }},
      {"FileText_16",
       [](QPainter &p) {
         Page(p);
         p.setPen(Stroke(kInk, 0.9));
         for (double y : {6.0, 8.5, 11.0}) p.drawLine(QLineF(5, y, 11, y));
       }},
      {"FilePicture_16",
       [](QPainter &p) {
         Page(p);
         p.setPen(Qt::NoPen);
         p.setBrush(QColor(0x43, 0xA0, 0x47));
         const QPainterPath hill = PathThrough(
             {QPointF(4, 13.5), QPointF(7, 9), QPointF(9, 11), QPointF(10.5, 9.5), QPointF(12, 13.5)}, true);
         p.drawPath(hill);
         p.setBrush(QColor(0xF9, 0xA8, 0x25));
         p.drawEllipse(QPointF(9.5, 6), 1.4, 1.4);
       }},
      // Password fields: hold to show the text.
      {"Reveal_16",
       [](QPainter &p) {
         QPainterPath eye;
         eye.moveTo(1, 8);
         // A quadratic curve gets only halfway to its control point, so the lids peak at y = 4.5
         // and 11.5 although the controls are at 1 and 15. The pupil, from 5.5 to 10.5, fits
         // between them.
         eye.quadTo(8, 1, 15, 8);
         eye.quadTo(8, 15, 1, 8);
         p.setPen(Stroke(kInk, 1.3));
         p.setBrush(Qt::white);
         p.drawPath(eye);
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         p.drawEllipse(QPointF(8, 8), 2.5, 2.5);
       }},
      {"ScrollLeft_16", [](QPainter &p) { Chevron(p, kInk, 8, false); }},
      {"ScrollRight_16", [](QPainter &p) { Chevron(p, kInk, 8, true); }},
      // Title bar and drawer of the main window.
      {"Back_16",
       [](QPainter &p) {
         Chevron(p, kInk, 6, false);
         // Uses the pen that Chevron left set, so the shaft matches the head in colour and width.
         p.drawLine(QLineF(4, 8, 14, 8));
       }},
      {"Menu_16",
       [](QPainter &p) {
         p.setPen(Stroke(kInk, 1.8));
         for (double y : {3.5, 8.0, 12.5}) p.drawLine(QLineF(2, y, 14, y));
       }},
      {"Close_16", [](QPainter &p) { Cross(p, kInk, 3.5, 1.8); }},
      {"Minimize_16", [](QPainter &p) { Strokes(p, kInk, 1.8, {QLineF(3, 12, 13, 12)}); }},
      {"MapMove_16",
       [](QPainter &p) {
         Strokes(p, kInk, 1.6,
                 {QLineF(8, 1.5, 8, 14.5), QLineF(1.5, 8, 14.5, 8), QLineF(8, 1.5, 5.5, 4), QLineF(8, 1.5, 10.5, 4),
                  QLineF(8, 14.5, 5.5, 12), QLineF(8, 14.5, 10.5, 12), QLineF(1.5, 8, 4, 5.5), QLineF(1.5, 8, 4, 10.5),
                  QLineF(14.5, 8, 12, 5.5), QLineF(14.5, 8, 12, 10.5)});
       }},
      {"Camera_16",
       [](QPainter &p) {
         p.setPen(Stroke(kInk, 1.2));
         p.setBrush(kInk);
         p.drawRoundedRect(QRectF(1.5, 4.5, 13, 9), 1.5, 1.5);
         p.drawRect(QRectF(5.5, 2.5, 5, 2));
         // The lens is built from the outside in: a white disc, then a smaller dark one, which
         // leaves a white ring 1.4 units wide.
         p.setBrush(Qt::white);
         p.setPen(Qt::NoPen);
         p.drawEllipse(QPointF(8, 9), 3, 3);
         p.setBrush(kInk);
         p.drawEllipse(QPointF(8, 9), 1.6, 1.6);
       }},
      {"Link_16", [](QPainter &p) { Globe(p, kInk); }},
      {"LinkNew_16",
       [](QPainter &p) {
         Globe(p, kInk);
         // The white outline parts the dot from the globe's lines. With it the dot reaches 12.5 +
         // 3 + 0.5 = 16, the very edge of the canvas, so it cannot grow without being cut off.
         p.setPen(Stroke(Qt::white, 1));
         p.setBrush(kStop);
         p.drawEllipse(QPointF(12.5, 3.5), 3, 3);
       }},
      {"Refresh_16", [](QPainter &p) { Refresh(p); }},
      {"List_16",
       [](QPainter &p) {
         p.setPen(Stroke(kInk, 1.6));
         for (double y : {3.5, 8.0, 12.5}) {
           // A point drawn with a round-capped pen is a disc as wide as the pen, which makes the
           // bullet.
           p.drawPoint(QPointF(2.5, y));
           p.drawLine(QLineF(5.5, y, 14, y));
         }
       }},
      // The location buttons of the basic settings and the report list.
      {"Location_16",
       [](QPainter &p) {
         p.setPen(Stroke(kBlue, 1.5));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QPointF(8, 8), 5, 5);
         for (const QLineF &l :
              {QLineF(8, 0.5, 8, 3), QLineF(8, 13, 8, 15.5), QLineF(0.5, 8, 3, 8), QLineF(13, 8, 15.5, 8)})
           p.drawLine(l);
         p.setPen(Qt::NoPen);
         p.setBrush(kBlue);
         p.drawEllipse(QPointF(8, 8), 2.2, 2.2);
       }},
      {"Search_16",
       [](QPainter &p) {
         p.setPen(Stroke(kInk, 1.8));
         p.setBrush(Qt::NoBrush);
         p.drawEllipse(QPointF(6.5, 6.5), 4.5, 4.5);
         // The handle starts at (10, 10), where the ring's stroke still covers it, so no gap shows
         // between them.
         Strokes(p, kInk, 2.4, {QLineF(10, 10, 14.5, 14.5)});
       }},
      // The file viewer.
      {"Up_16",
       [](QPainter &p) {
         Strokes(p, kInk, 2, {QLineF(8, 14, 8, 3), QLineF(8, 2.5, 3.5, 7), QLineF(8, 2.5, 12.5, 7)});
       }},
      {"Delete_16",
       [](QPainter &p) {
         p.setPen(Stroke(kStop, 1.4));
         p.setBrush(Qt::NoBrush);
         p.drawLine(QLineF(2, 4, 14, 4));
         p.drawLine(QLineF(6, 4, 6.5, 2));
         p.drawLine(QLineF(6.5, 2, 9.5, 2));
         p.drawLine(QLineF(9.5, 2, 10, 4));
         // Left open at the top, where the lid line at y = 4 closes the shape.
         const QPainterPath bin =
             PathThrough({QPointF(3.5, 4.5), QPointF(4.5, 14.5), QPointF(11.5, 14.5), QPointF(12.5, 4.5)}, false);
         p.drawPath(bin);
         p.drawLine(QLineF(6.5, 7, 6.8, 12.5));
         p.drawLine(QLineF(9.5, 7, 9.2, 12.5));
       }},
      // The volcano camera viewer: clipboard, file, automatic levels, playback,
      // and the
      // frame-time steppers of the GIF panel.
      {"Copy_16",
       [](QPainter &p) {
         p.setPen(Stroke(kInk, 1.2));
         p.setBrush(Qt::white);
         p.drawRoundedRect(QRectF(1.5, 1.5, 9, 10), 1, 1);
         // The white fill of the second sheet hides the corner of the first, so this one appears
         // to lie in front.
         p.drawRoundedRect(QRectF(5.5, 4.5, 9, 10), 1, 1);
       }},
      {"Save_16",
       [](QPainter &p) {
         p.setPen(Stroke(kInk, 1.2));
         p.setBrush(kBlue);
         p.drawRoundedRect(QRectF(1.5, 1.5, 13, 13), 1.5, 1.5);
         p.setBrush(Qt::white);
         p.drawRect(QRectF(4, 1.5, 8, 5));
         p.drawRect(QRectF(4, 9.5, 8, 5));
       }},
      {"AutoLevel_16",
       [](QPainter &p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kInk);
         const double h[7] = {2, 5, 9, 12, 9, 6, 3};
         // Bars are 1.5 wide with a step of 1.9, so the seventh ends at 14.4. Since y grows
         // downwards, each starts at 14.5 minus its height to stand on a common base line.
         for (int i = 0; i < 7; ++i) p.drawRect(QRectF(1.5 + i * 1.9, 14.5 - h[i], 1.5, h[i]));
         Strokes(p, kStop, 1.2, {QLineF(1, 14.5, 15, 1.5)});
       }},
      {"First_16",
       [](QPainter &p) {
         Triangle(p, kInk, 13, 5);
         p.drawRect(QRectF(2.5, 3, 2, 10));
       }},
      {"Previous_16", [](QPainter &p) { Triangle(p, kInk, 12, 4); }},
      {"Play_16", [](QPainter &p) { Triangle(p, kGo, 4, 13); }},
      {"Stop_16",
       [](QPainter &p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kStop);
         p.drawRect(QRectF(3.5, 3.5, 9, 9));
       }},
      {"Next_16", [](QPainter &p) { Triangle(p, kInk, 4, 12); }},
      {"Last_16",
       [](QPainter &p) {
         Triangle(p, kInk, 3, 11);
         p.drawRect(QRectF(11.5, 3, 2, 10));
       }},
      {"Plus_16",
       [](QPainter &p) {
         Strokes(p, kInk, 2, {QLineF(8, 3, 8, 13), QLineF(3, 8, 13, 8)});
       }},
      {"Minus_16", [](QPainter &p) { Strokes(p, kInk, 2, {QLineF(3, 8, 13, 8)}); }},
      {"Clear_16",
       [](QPainter &p) {
         p.setPen(Qt::NoPen);
         p.setBrush(kOff);
         p.drawEllipse(QPointF(8, 8), 7, 7);
         // Must follow the disc, which would otherwise cover it.
         Cross(p, Qt::white, 5, 1.6);
       }},
  };
}

}  // namespace

std::vector<TIconImage> DrawIconSet() {
  // Checked before anything is drawn, so no picture is made with a substitute font. The result is
  // then a single entry with a null image, whose name tells which font is missing; callers have to
  // test for that before using the set.
  if (!IconFontAvailable()) return {{QStringLiteral("(font ") + QString::fromLatin1(kIconFontFamily) + u')', {}}};
  std::vector<TIconImage> icons;
  icons.push_back({QStringLiteral("Epicenter_18"), EpicenterMark()});
  icons.push_back({QStringLiteral("Location_Red_18"), LocationPin()});
  icons.push_back({QStringLiteral("Home_Red_18"), HomeMark()});

  // Intensity classes in glyph-list order, in the colours of JMA's intensity
  // legend.
  struct TClass {
    // Fill and Ink are chosen as a pair so that the text stands out. An empty Suffix selects the
    // layout with one large, centred numeral.
    const char *Name;
    QColor Fill, Ink;
    const char *Numeral;
    const char *Suffix;
  };
  const QColor dark(0x20, 0x20, 0x20), light(Qt::white);
  const TClass classes[] = {
      {"Shindo_-_64", QColor(0xB8, 0xB8, 0xB8), dark, "-", ""},
      {"Shindo_00_64", QColor(0xFF, 0xFF, 0xFF), QColor(0x70, 0x70, 0x70), "0", ""},
      {"Shindo_1_64", QColor(0xF2, 0xF2, 0xFF), dark, "1", ""},
      {"Shindo_2_64", QColor(0x00, 0xAA, 0xFF), light, "2", ""},
      {"Shindo_3_64", QColor(0x00, 0x41, 0xFF), light, "3", ""},
      {"Shindo_4_64", QColor(0xFA, 0xE6, 0x96), dark, "4", ""},
      {"Shindo_5-_64", QColor(0xFF, 0xE6, 0x00), dark, "5", "弱"},
      {"Shindo_5+_64", QColor(0xFF, 0x99, 0x00), dark, "5", "強"},
      {"Shindo_6-_64", QColor(0xFF, 0x28, 0x00), light, "6", "弱"},
      {"Shindo_6+_64", QColor(0xA5, 0x00, 0x21), light, "6", "強"},
      {"Shindo_7_64", QColor(0xB4, 0x00, 0x68), light, "7", ""},
  };
  // Mind the names: "Shindo_0_64" is the empty tile for no value, while intensity 0 is
  // "Shindo_00_64" in the table above.
  icons.push_back({QStringLiteral("Shindo_0_64"), NoValueTile()});
  for (const TClass &c : classes)
    icons.push_back({QString::fromLatin1(c.Name),
                     IntensityTile(c.Fill, c.Ink, QString::fromUtf8(c.Numeral), QString::fromUtf8(c.Suffix))});
  icons.push_back({QStringLiteral("EpiCenterInfo_64"), EpicenterInfoTile()});
  icons.push_back({QStringLiteral("FarEq_64"), FarQuakeTile()});
  icons.push_back({QStringLiteral("Shindo_Info_64"), WordTile(QColor(0x3C, 0x78, 0xC8), QStringLiteral("情報"))});
  icons.push_back({QStringLiteral("Shindo_Training_64"), WordTile(QColor(0x2E, 0x9E, 0x50), QStringLiteral("訓練"))});

  icons.push_back({QStringLiteral("NiedWhite"), ScaleMark()});
  icons.push_back({QStringLiteral("NoImage2"), NoImagePlaceholder()});
  // The temporary list lives until the loop ends, so the references into it stay valid while
  // Button runs each lambda.
  for (const TButtonIcon &b : ButtonIcons()) icons.push_back({QString::fromLatin1(b.Name), Button(b.Draw)});
  return icons;
}
