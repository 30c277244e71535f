// kelvor-gif frames DIR [COUNT] [WIDTH HEIGHT]   writes camera-like frames DIR/frame_NN.png
// kelvor-gif make OUT.gif FRAME...                 an animated GIF of the frames with the
//                                                  camera page's defaults (300 ms, the last
//                                                  2000 ms, looping, unchanged pixels transparent)
#include "CameraFrames.h"
#include "TAnimatedGif.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <cstdio>

int main(int argc, char* argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() >= 3 && args[1] == u"frames") {
    const int count = args.size() > 3 ? args[3].toInt() : 20;
    const int w = args.size() > 5 ? args[4].toInt() : 640;
    const int h = args.size() > 5 ? args[5].toInt() : 480;
    QDir().mkpath(args[2]);
    for (int i = 0; i < count; ++i)
      if (!CameraLikeFrame(w, h, i).save(QDir(args[2]).filePath(QStringLiteral("frame_%1.png").arg(i, 2, 10, QChar(u'0')))))
        return 1;
    return 0;
  }
  if (args.size() >= 4 && args[1] == u"make") {
    TAnimatedGif gif(QStringLiteral("by Kelvor"), 0, true);
    for (int i = 3; i < args.size(); ++i) {
      const QImage frame(args[i]);
      if (frame.isNull() || !gif.AddImage(frame, i == args.size() - 1 ? 2000 : 300)) {
        std::fprintf(stderr, "kelvor-gif: cannot add %s\n", qPrintable(args[i]));
        return 1;
      }
    }
    return gif.SaveToFile(args[2]) ? 0 : 1;
  }
  std::fprintf(stderr, "usage: kelvor-gif frames DIR [COUNT [WIDTH HEIGHT]] | kelvor-gif make OUT.gif FRAME...\n");
  return 2;
}
