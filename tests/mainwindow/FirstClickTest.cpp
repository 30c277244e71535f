// The program on a real X display (Xvfb), clicked with a real pointer (xdotool).
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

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

// The program with its map program beside it in a folder of its own, on a display
// of its own (Xvfb picks a free number and tells it), its window at (20, 20).
class TProgramOnDisplay {
 public:
  bool Start() {
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    if (xvfb.isEmpty()) return false;
    const QString exe = FFolder.FilePath(QStringLiteral("kelvor"));
    const QString mapProgram = QFileInfo(QStringLiteral(KELVOR_EXE)).dir().filePath(QStringLiteral("kelvor-mapview"));
    if (!QFile::copy(QStringLiteral(KELVOR_EXE), exe) ||
        !QFile::copy(mapProgram, FFolder.FilePath(QStringLiteral("kelvor-mapview"))))
      return false;
    QFile ini(FFolder.FilePath(QStringLiteral("Kelvor.ini")));
    if (!ini.open(QIODevice::WriteOnly)) return false;
    ini.write("[NetAccess]\r\nNTPServerURL=127.0.0.1\r\nNTPPort=9\r\n"
              "YahooURL=http://127.0.0.1:9/RealTimeData/(date)/(datetime).json\r\n"
              "[JmaEqInfo]\r\nJmaURL=http://127.0.0.1:9\r\nInfoPageURL=http://127.0.0.1:9/info\r\n"
              "[NonUI]\r\nMainFormLeft=20\r\nMainFormTop=20\r\n"
              "[P2PQuake]\r\nEnabled=0\r\n");
    ini.close();

    FServer.Process.start(xvfb, {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                 QStringLiteral("0"), QStringLiteral("640x700x24"), QStringLiteral("-nolisten"),
                                 QStringLiteral("tcp")});
    if (!FServer.Process.waitForStarted(10000) ||
        !WaitUntil([&] { return FServer.Process.canReadLine(); }, std::chrono::seconds(20)))
      return false;
    Env = QProcessEnvironment::systemEnvironment();
    Env.insert(QStringLiteral("DISPLAY"), u':' + QString::fromLatin1(FServer.Process.readLine().trimmed()));
    Env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    Env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    FProgram.Process.setProcessEnvironment(Env);
    FProgram.Process.start(exe, {});
    return FProgram.Process.waitForStarted(10000);
  }

  QByteArray Tool(const QString& name, const QStringList& args) const {
    return RunTool(QStandardPaths::findExecutable(name), args, Env);
  }
  // The ids of the visible windows named `name`.
  QList<QByteArray> Windows(const QString& name) const {
    return Tool(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                            QStringLiteral("--name"), name})
        .trimmed()
        .split('\n');
  }
  void Click(int x, int y) const {
    Tool(QStringLiteral("xdotool"), {QStringLiteral("mousemove"), QString::number(x), QString::number(y),
                                     QStringLiteral("click"), QStringLiteral("1")});
  }
  qint64 ProgramId() const { return FProgram.Process.processId(); }

  QProcessEnvironment Env;

 private:
  TTempAppFolder FFolder;
  TChild FServer;
  TChild FProgram;
};

bool HaveTools(const QStringList& tools) {
  for (const QString& tool : tools)
    if (QStandardPaths::findExecutable(tool).isEmpty()) return false;
  return true;
}

}  // namespace

// Under X the window manager, or none, activates a window only when it is clicked,
// so the activation reaches the program after the click has been handled.
TEST(FirstClickTest, TheFirstClickOnTheMenuButtonOpensTheDrawer) {
  if (!HaveTools({QStringLiteral("Xvfb"), QStringLiteral("xdotool"), QStringLiteral("import")}))
    GTEST_SKIP() << "needs Xvfb, xdotool and ImageMagick";
  const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
  const QString import = QStandardPaths::findExecutable(QStringLiteral("import"));
  TProgramOnDisplay run;
  ASSERT_TRUE(run.Start());
  const QProcessEnvironment& env = run.Env;
  const auto windowId = [&] { return run.Windows(QStringLiteral("強震モニタ")).first(); };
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

// The web map of the location tab, opened by clicks, lies inside the program's
// window where the map area is, and goes with the tab, its program too.
TEST(EmbeddedMapTest, TheMapOpensInsideThePageAndGoesWithTheTab) {
  if (!HaveTools({QStringLiteral("Xvfb"), QStringLiteral("xdotool")})) GTEST_SKIP() << "needs Xvfb and xdotool";
  TProgramOnDisplay run;
  ASSERT_TRUE(run.Start());
  ASSERT_TRUE(WaitUntil([&] { return !run.Windows(QStringLiteral("強震モニタ")).first().isEmpty(); },
                        std::chrono::seconds(30)));
  QTest::qWait(500);
  run.Click(36, 36);    // the menu button
  QTest::qWait(700);
  run.Click(85, 296);   // 基本設定 in the drawer
  QTest::qWait(700);
  run.Click(170, 100);  // 現在地
  QTest::qWait(500);
  run.Click(282, 133);  // 地図表示
  // The map program's window ("現在地") appears inside ours, below the search bar.
  QByteArray map;
  ASSERT_TRUE(WaitUntil([&] {
    map = run.Windows(QStringLiteral("現在地")).first();
    return !map.isEmpty();
  }, std::chrono::seconds(60)));
  const QByteArray geometry = run.Tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), QString::fromLatin1(map)});
  const QRegularExpression numbers(QStringLiteral("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)"),
                                   QRegularExpression::DotMatchesEverythingOption);
  const QRegularExpressionMatch m = numbers.match(QString::fromLatin1(geometry));
  ASSERT_TRUE(m.hasMatch()) << geometry.constData();
  const QRect placed(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt());
  EXPECT_TRUE(QRect(20, 140, 320, 330).contains(placed)) << geometry.constData();
  EXPECT_GE(placed.width(), 300) << geometry.constData();
  EXPECT_GE(placed.height(), 150) << geometry.constData();
  // Its program runs below ours.
  const auto mapPrograms = [&] {
    return run.Tool(QStringLiteral("pgrep"), {QStringLiteral("-P"), QString::number(run.ProgramId()),
                                              QStringLiteral("-f"), QStringLiteral("kelvor-mapview")})
        .trimmed();
  };
  EXPECT_FALSE(mapPrograms().isEmpty());

  run.Click(86, 100);  // 基本: the map closes with its tab
  EXPECT_TRUE(WaitUntil([&] { return run.Windows(QStringLiteral("現在地")).first().isEmpty(); },
                        std::chrono::seconds(20)));
  EXPECT_TRUE(WaitUntil([&] { return mapPrograms().isEmpty(); }, std::chrono::seconds(20)));
}
