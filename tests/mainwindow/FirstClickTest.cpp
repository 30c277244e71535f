// The program on a real X display (Xvfb), clicked with a real pointer
// (xdotool) right after its window appears. Under X the window manager, or
// none, activates a window only when it is clicked, so the activation reaches
// the program after the click has been handled.
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

namespace {

QByteArray RunTool(const QString& program, const QStringList& args, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished();
  }
  return p.readAllStandardOutput();
}

// A process that is ended (politely, then not) when the test leaves.
struct TChild {
  QProcess Process;
  ~TChild() {
    if (Process.state() == QProcess::NotRunning) return;
    Process.terminate();
    if (!Process.waitForFinished(10000)) {
      Process.kill();
      Process.waitForFinished();
    }
  }
};

}  // namespace

TEST(FirstClickTest, TheFirstClickOnTheMenuButtonOpensTheDrawer) {
  const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
  const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
  if (xvfb.isEmpty() || xdotool.isEmpty() || import.isEmpty()) GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick";

  TTempAppFolder folder;
  const QString exe = folder.FilePath(QStringLiteral("kelvor"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(KELVOR_EXE), exe));
  {
    QFile ini(folder.FilePath(QStringLiteral("Kelvor.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[NetAccess]\r\nNTPServerURL=127.0.0.1\r\nNTPPort=9\r\n"
              "YahooURL=http://127.0.0.1:9/RealTimeData/(date)/(datetime).json\r\n"
              "[JmaEqInfo]\r\nJmaURL=http://127.0.0.1:9\r\nInfoPageURL=http://127.0.0.1:9/info\r\n"
              "[NonUI]\r\nMainFormLeft=20\r\nMainFormTop=20\r\n");
  }

  // A display of our own; Xvfb picks a free number and tells it.
  TChild server;
  server.Process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                              QStringLiteral("0"), QStringLiteral("640x700x24"), QStringLiteral("-nolisten"),
                              QStringLiteral("tcp")});
  ASSERT_TRUE(server.Process.waitForStarted(10000));
  ASSERT_TRUE(WaitUntil([&] { return server.Process.canReadLine(); }, std::chrono::seconds(20)));
  const QString display = u':' + QString::fromLatin1(server.Process.readLine().trimmed());
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), display);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

  TChild program;
  program.Process.setProcessEnvironment(env);
  program.Process.start(exe, {});
  ASSERT_TRUE(program.Process.waitForStarted(10000));
  const auto windowId = [&] {
    return RunTool(xdotool, {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                         QStringLiteral("強震モニタ")},
               env)
        .trimmed();
  };
  ASSERT_TRUE(WaitUntil([&] { return !windowId().isEmpty(); }, std::chrono::seconds(30)));
  const QByteArray window = windowId();
  // The title bar's menu button sits at its left end.
  RunTool(xdotool, {QStringLiteral("mousemove"), QStringLiteral("36"), QStringLiteral("36"), QStringLiteral("click"),
                QStringLiteral("1")},
      env);
  // The click gives the window the keyboard focus, which Qt takes as its activation.
  EXPECT_TRUE(WaitUntil([&] { return RunTool(xdotool, {QStringLiteral("getwindowfocus")}, env).trimmed() == window; },
                        std::chrono::seconds(10)));
  // Then the drawer's pale background lies where the list was.
  const auto drawerShown = [&] {
    const QImage screen = QImage::fromData(
        RunTool(import, {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")}, env), "PNG");
    return !screen.isNull() && screen.pixel(40, 560) == qRgb(0xF2, 0xF4, 0xF8);
  };
  EXPECT_TRUE(drawerShown());
}
