/*
 * Runs the built program, its install tree and its Debian package as separate processes and judges
 * them by exit codes, output, log lines and the files they leave. Commands that end by themselves
 * go through RunCommand, which returns a TRun. A desktop session needs a settings file first, then
 * a start, a wait on the log, and SIGTERM, after which the program must exit normally. The install
 * and package tests share StartAndEnd for this and compare their trees with the same
 * InstalledFiles list.
 */
#include "TMapProcess.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <csignal>

// The program as a desktop user meets it: started from the command line,
// started twice, installed under a prefix and packed for Debian.
namespace {

// Points the time server and the image feed at a local port and switches the relay off, so a run
// does not depend on the network. The command-line settings test looks for NTPPort=9 in the file
// written back, so the two must change together.
const QByteArray LocalSettings = "[NetAccess]\r\nNTPServerURL=127.0.0.1\r\nNTPPort=9\r\n"
                                 "YahooURL=http://127.0.0.1:9/RealTimeData/(date)/(datetime).json\r\n"
                                 "[P2PQuake]\r\nEnabled=0\r\n";

// Creates missing parent folders, which is how the .config/Kelvor folder of a scratch home comes
// to exist. A failed ASSERT returns from this helper only; the calling test goes on.
void WriteFile(const QString& path, const QByteArray& bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A run of a command to its end; the output of both streams together.
struct TRun {
  // Stays -1 for a command that did not start, ran past its time or crashed, so one comparison
  // with 0 covers all of these.
  int ExitCode = -1;
  QByteArray Out;
  QByteArray Err;
};

TRun RunCommand(const QString& program, const QStringList& args, const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
         int timeoutMs = 120000) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(program, args);
  TRun r;
  // The process is killed and waited for before returning, so that no running child is left to the
  // destructor of QProcess. Output collected before a timeout is dropped in favour of the message.
  if (!p.waitForStarted(10000) || !p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished(5000);
    r.Err = "did not finish: " + program.toUtf8();
    return r;
  }
  // QProcess gives a meaningful exit code only after a normal exit; a crash is reported as -1.
  r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Out = p.readAllStandardOutput();
  r.Err = p.readAllStandardError();
  return r;
}

// An environment whose home is `home`, with no folders of the developer's own desktop.
QProcessEnvironment HomeEnvironment(const QString& home) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  // Set in the developer's session, these would take precedence over the defaults below HOME, and
  // the run would leave the scratch home. The tests expect its files in .config, .local/share and
  // Pictures there.
  for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_PICTURES_DIR", "XDG_RUNTIME_DIR"})
    env.remove(QString::fromLatin1(name));
  env.insert(QStringLiteral("HOME"), home);
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return env;
}

// Starts the program, waits until `log` says it started and the start-up that
// follows the first show made `lastFolder`, then ends it as the desktop would.
void StartAndEnd(const QString& exe, const QProcessEnvironment& env, const QString& log, const QString& lastFolder) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.setWorkingDirectory(QFileInfo(exe).path());
  p.start(exe, {});
  ASSERT_TRUE(p.waitForStarted(10000));
  // The result is kept and asserted only after the signal and the wait below. Asserting here would
  // return at once and leave the program running when the start-up was too slow.
  const bool started = WaitUntil(
      [&] { return !ReadLines(log).filter(QStringLiteral("-Kelvor start")).isEmpty() && QDir(lastFolder).exists(); },
      std::chrono::seconds(30));
  ::kill(pid_t(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(20000));
  ASSERT_TRUE(started) << p.readAllStandardError().constData();
  // SIGTERM's default action would count as a crash, so the program has to turn the signal into an
  // ordinary exit to get here with 0.
  EXPECT_EQ(p.exitCode(), 0);
}

QStringList FilesUnder(const QString& root) {
  QStringList files;
  QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
  while (it.hasNext()) files << QDir(root).relativeFilePath(it.next());
  // The iterator promises no order, and the lists are compared element by element.
  files.sort();
  return files;
}

// Kept in the order FilesUnder sorts to, by character and not by size: 128x128 comes before 16x16,
// and 24x24 before 256x256. A newly installed file has to be added at its sorted place, or both
// the install and the package test fail.
const QStringList InstalledFiles{
    QStringLiteral("bin/kelvor"),
    QStringLiteral("libexec/kelvor/kelvor-mapview"),
    QStringLiteral("share/applications/kelvor.desktop"),
    QStringLiteral("share/icons/hicolor/128x128/apps/kelvor.png"),
    QStringLiteral("share/icons/hicolor/16x16/apps/kelvor.png"),
    QStringLiteral("share/icons/hicolor/24x24/apps/kelvor.png"),
    QStringLiteral("share/icons/hicolor/256x256/apps/kelvor.png"),
    QStringLiteral("share/icons/hicolor/32x32/apps/kelvor.png"),
    QStringLiteral("share/icons/hicolor/48x48/apps/kelvor.png"),
    QStringLiteral("share/icons/hicolor/64x64/apps/kelvor.png"),
    QStringLiteral("share/icons/hicolor/scalable/apps/kelvor.svg"),
};

}  // namespace

// With no display and no platform plugin named, a run that set up the GUI before looking at its
// arguments would fail here. Help and version end with 0, while a mistyped option ends with 2 and
// writes to the error stream alone.
TEST(DesktopProgram, HelpVersionAndMistakesNeedNoDisplay) {
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove(QStringLiteral("DISPLAY"));
  env.remove(QStringLiteral("WAYLAND_DISPLAY"));
  env.remove(QStringLiteral("QT_QPA_PLATFORM"));
  const TRun version = RunCommand(QStringLiteral(KELVOR_EXE), {QStringLiteral("--version")}, env);
  EXPECT_EQ(version.ExitCode, 0);
  EXPECT_EQ(version.Out, QByteArray("Kelvor " KELVOR_VERSION "\n"));
  const TRun help = RunCommand(QStringLiteral(KELVOR_EXE), {QStringLiteral("-h")}, env);
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_TRUE(help.Out.startsWith("使い方: kelvor")) << help.Out.constData();
  const TRun wrong = RunCommand(QStringLiteral(KELVOR_EXE), {QStringLiteral("--replya"), QStringLiteral("x")}, env);
  EXPECT_EQ(wrong.ExitCode, 2);
  EXPECT_TRUE(wrong.Out.isEmpty());
  EXPECT_TRUE(wrong.Err.contains("不明なオプション '--replya'")) << wrong.Err.constData();
}

TEST(DesktopProgram, ASecondStartRaisesTheFirstWindowAndEndsAtOnce) {
  TTempAppFolder folder;
  const QString exe = folder.FilePath(QStringLiteral("kelvor"));
  // The program runs from a copy, with its settings file and log beside it in the temporary
  // folder.
  ASSERT_TRUE(QFile::copy(QStringLiteral(KELVOR_EXE), exe));
  WriteFile(folder.FilePath(QStringLiteral("Kelvor.ini")), LocalSettings);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const QString log = folder.FilePath(QStringLiteral("KelvorInfo.log"));

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(exe, {});
  ASSERT_TRUE(first.waitForStarted(10000));
  // The first log line shows that the first process is up. Starting the second one earlier would
  // leave open which of them becomes the first.
  ASSERT_TRUE(WaitUntil([&] { return !ReadLines(log).isEmpty(); }, std::chrono::seconds(30)));

  // A second start that opened its own window would run on until the 20 s are over and come back
  // as -1 instead of 0.
  const TRun second = RunCommand(exe, {}, env, 20000);
  EXPECT_EQ(second.ExitCode, 0) << second.Err.constData();
  EXPECT_TRUE(second.Err.contains("前面")) << second.Err.constData();
  // The first process handles the request in its own time, so its log line may come after the
  // second process has ended.
  EXPECT_TRUE(WaitUntil([&] { return !ReadLines(log).filter(QStringLiteral("Brought to the front")).isEmpty(); },
                        std::chrono::seconds(10)));
  EXPECT_EQ(first.state(), QProcess::Running);

  ::kill(pid_t(first.processId()), SIGTERM);
  ASSERT_TRUE(first.waitForFinished(20000));
  EXPECT_EQ(first.exitCode(), 0);
  // One start, one end: the second start never got as far as the log.
  EXPECT_EQ(ReadLines(log).filter(QStringLiteral("-Kelvor start")).size(), 1);
}

TEST(DesktopProgram, AnInstallPutsEveryFileInPlaceAndKeepsTheUsersFilesInTheirFolders) {
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QString prefix = scratch.filePath(QStringLiteral("prefix"));
  // Installs from the existing build tree, which must be built already, into a prefix that needs
  // no special rights.
  const TRun install = RunCommand(QStringLiteral(CMAKE_COMMAND),
                           {QStringLiteral("--install"), QStringLiteral(KELVOR_BUILD_DIR), QStringLiteral("--prefix"), prefix});
  ASSERT_EQ(install.ExitCode, 0) << install.Out.constData() << install.Err.constData();
  EXPECT_EQ(FilesUnder(prefix), InstalledFiles);
  // The installed program finds its map program, and only that one loads the web engine.
  const QString mapProgram = TMapProcess::DefaultProgram(prefix + QStringLiteral("/bin"));
  EXPECT_EQ(mapProgram, prefix + QStringLiteral("/libexec/kelvor/kelvor-mapview"));
  EXPECT_TRUE(QFileInfo(mapProgram).isExecutable());
  // ldd also lists libraries loaded through other libraries, so an indirect link to the web engine
  // is caught too.
  const TRun programLibraries = RunCommand(QStringLiteral("ldd"), {prefix + QStringLiteral("/bin/kelvor")});
  const TRun mapLibraries = RunCommand(QStringLiteral("ldd"), {mapProgram});
  ASSERT_EQ(programLibraries.ExitCode, 0);
  for (const char* library : {"libQt6WebEngine", "libQt6Quick", "libQt6Qml", "libQt6Positioning", "libQt6WebChannel"})
    EXPECT_FALSE(programLibraries.Out.contains(library)) << library << " linked into kelvor";
  EXPECT_TRUE(mapLibraries.Out.contains("libQt6WebEngineCore")) << mapLibraries.Out.constData();

  const TRun validate = RunCommand(QStringLiteral("desktop-file-validate"),
                            {prefix + QStringLiteral("/share/applications/kelvor.desktop")});
  EXPECT_EQ(validate.ExitCode, 0) << validate.Out.constData();
  EXPECT_FALSE(validate.Out.contains("error")) << validate.Out.constData();

  const QString home = scratch.filePath(QStringLiteral("home"));
  WriteFile(home + QStringLiteral("/.config/Kelvor/Kelvor.ini"), LocalSettings);
  StartAndEnd(prefix + QStringLiteral("/bin/kelvor"), HomeEnvironment(home),
              home + QStringLiteral("/.local/share/Kelvor/KelvorInfo.log"), home + QStringLiteral("/Pictures/Kelvor"));
  const QStringList info = ReadLines(home + QStringLiteral("/.local/share/Kelvor/KelvorInfo.log"));
  EXPECT_FALSE(info.filter(QStringLiteral("Folders: user folders (installed program)")).isEmpty()) << info.join(u'\n').toStdString();
  // Logged at the end of the run, so SIGTERM went through the ordinary shutdown.
  EXPECT_FALSE(info.filter(QStringLiteral("-Kelvor end")).isEmpty());
  // The settings were written back where they were read, the screenshots have their folder,
  // and nothing was written beside the installed program.
  EXPECT_TRUE(ReadFileBytes(home + QStringLiteral("/.config/Kelvor/Kelvor.ini")).contains("[KyoshinBasic]"));
  EXPECT_TRUE(QDir(home + QStringLiteral("/Pictures/Kelvor")).exists());
  EXPECT_EQ(FilesUnder(prefix), InstalledFiles);
}

TEST(DesktopProgram, TheDebianPackageHoldsTheInstallAndNamesItsDependencies) {
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  // The package is written to the scratch folder, so one left in the build tree by an earlier run
  // cannot be picked up. Packing gets 300 s instead of the usual 120.
  const TRun pack = RunCommand(QStringLiteral(CPACK_COMMAND),
                        {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
                         QStringLiteral(KELVOR_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), scratch.path()},
                        QProcessEnvironment::systemEnvironment(), 300000);
  ASSERT_EQ(pack.ExitCode, 0) << pack.Out.constData() << pack.Err.constData();
  const QStringList debs = QDir(scratch.path()).entryList({QStringLiteral("kelvor_*.deb")}, QDir::Files);
  ASSERT_EQ(debs.size(), 1) << pack.Out.constData();
  const QString deb = scratch.filePath(debs[0]);
  EXPECT_TRUE(debs[0].startsWith(QStringLiteral("kelvor_" KELVOR_VERSION "_amd64"))) << debs[0].toStdString();

  const TRun depends = RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), deb, QStringLiteral("Depends")});
  ASSERT_EQ(depends.ExitCode, 0);
  // A plain substring search: a package name with a suffix, such as libqt6core6t64, matches
  // libqt6core6 as well.
  for (const char* package : {"libqt6core6", "libqt6widgets6", "libqt6multimedia6", "libqt6webenginecore6", "libcurl4",
                              "libc6", "fonts-noto-cjk"})
    EXPECT_TRUE(depends.Out.contains(package)) << package << " missing from " << depends.Out.constData();

  // Unpacked into a root of its own, the package is the install layout: the
  // program runs from it and keeps the user's files in the user's folders.
  const QString root = scratch.filePath(QStringLiteral("root"));
  // Option -x only unpacks the files; it registers nothing with the system and runs no install
  // scripts.
  ASSERT_EQ(RunCommand(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), deb, root}).ExitCode, 0);
  EXPECT_EQ(FilesUnder(root + QStringLiteral("/usr")), InstalledFiles);
  const QString home = scratch.filePath(QStringLiteral("home"));
  WriteFile(home + QStringLiteral("/.config/Kelvor/Kelvor.ini"), LocalSettings);
  StartAndEnd(root + QStringLiteral("/usr/bin/kelvor"), HomeEnvironment(home),
              home + QStringLiteral("/.local/share/Kelvor/KelvorInfo.log"), home + QStringLiteral("/Pictures/Kelvor"));
}

TEST(DesktopProgram, ASettingsFileFromTheCommandLineIsReadAndWrittenInsteadOfTheUsualOne) {
  TTempAppFolder folder;
  const QString exe = folder.FilePath(QStringLiteral("kelvor"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(KELVOR_EXE), exe));
  const QString other = folder.FilePath(QStringLiteral("conf/other.ini"));
  WriteFile(other, LocalSettings);
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  QProcess p;
  p.setProcessEnvironment(env);
  // The relative path given to --settings below is resolved from here, while the log is expected
  // to name the full path.
  p.setWorkingDirectory(folder.Path());
  p.start(exe, {QStringLiteral("--settings"), QStringLiteral("conf/other.ini")});
  ASSERT_TRUE(p.waitForStarted(10000));
  const QString log = folder.FilePath(QStringLiteral("KelvorInfo.log"));
  ASSERT_TRUE(WaitUntil([&] { return !ReadLines(log).isEmpty(); }, std::chrono::seconds(30)));
  ::kill(pid_t(p.processId()), SIGTERM);
  ASSERT_TRUE(p.waitForFinished(20000));
  EXPECT_EQ(p.exitCode(), 0);
  // The port shows that the given file was read and its value kept; the section, which
  // LocalSettings lacks, shows that it was written back. No Kelvor.ini may appear beside the
  // program.
  const QByteArray written = ReadFileBytes(other);
  EXPECT_TRUE(written.contains("NTPPort=9")) << written.constData();
  EXPECT_TRUE(written.contains("[KyoshinBasic]"));
  EXPECT_FALSE(QFile::exists(folder.FilePath(QStringLiteral("Kelvor.ini"))));
  EXPECT_FALSE(ReadLines(log).filter(QStringLiteral("settings file ") + other + QStringLiteral(" from the command line")).isEmpty());
}
