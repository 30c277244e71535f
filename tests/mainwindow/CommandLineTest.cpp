/*
 * Runs the command line parser over a table of argument lists and compares the action, settings
 * file, replay path, message and exit code with what each row expects. Every row becomes a test of
 * its own, named after its first field. Parsing touches neither files nor a display, so the paths
 * in the table need not exist.
 */
#include "TCommandLine.h"

#include <gtest/gtest.h>

namespace {

// One row of the table. Rows are filled by position, so a new field belongs at the end with a
// default, as ReplayPath has, or every row must change.
struct TCase {
  const char* Name;
  QStringList Args;  // after the program's name
  // Tells the parser whether it runs before the application object exists. Then "-platform
  // offscreen" passes, while "--bogus" is already an error; afterwards "-x" and stray words are
  // errors too.
  bool BeforeQt;
  TCommandLine::TAction Action;
  const char* SettingsFile;
  // Only a part of the message, so the text around it can change without breaking the row.
  const char* MessagePart;
  int ExitCode;
  const char* ReplayPath = "";
};

class CommandLineTest : public ::testing::TestWithParam<TCase> {};

TEST_P(CommandLineTest, ReadsTheArguments) {
  const TCase& c = GetParam();
  // The program's name goes first, as in argv; the parser must not take it for a stray word.
  const TCommandLine line = TCommandLine::Parse(QStringList{QStringLiteral("kelvor")} + c.Args, c.BeforeQt);
  EXPECT_EQ(line.Action, c.Action);
  EXPECT_EQ(line.SettingsFile, QString::fromUtf8(c.SettingsFile));
  EXPECT_TRUE(line.Message.contains(QString::fromUtf8(c.MessagePart))) << line.Message.toStdString();
  EXPECT_EQ(line.ExitCode(), c.ExitCode);
  EXPECT_EQ(line.ReplayPath, QString::fromUtf8(c.ReplayPath));
}

// The lambda at the end turns Name into the test's name, so names must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineTest,
    ::testing::Values(
        TCase{"Nothing", {}, false, TCommandLine::caRun, "", "", 0},
        TCase{"Help", {"--help"}, true, TCommandLine::caHelp, "", "--settings ファイル", 0},
        TCase{"ShortHelp", {"-h"}, true, TCommandLine::caHelp, "", "使い方: kelvor", 0},
        TCase{"Version", {"--version"}, true, TCommandLine::caVersion, "", "Kelvor " KELVOR_VERSION, 0},
        TCase{"HelpWinsOverLaterMistakes", {"--help", "--nonsense"}, true, TCommandLine::caHelp, "", "使い方", 0},
        TCase{"Settings", {"--settings", "/tmp/a.ini"}, false, TCommandLine::caRun, "/tmp/a.ini", "", 0},
        TCase{"SettingsWithEquals", {"--settings=b.ini"}, false, TCommandLine::caRun, "b.ini", "", 0},
        TCase{"SettingsWithoutFile", {"--settings"}, true, TCommandLine::caError, "", "--settings にファイル名がありません", 2},
        TCase{"SettingsEmpty", {"--settings="}, true, TCommandLine::caError, "", "ファイル名がありません", 2},
        TCase{"HelpNamesReplay", {"--help"}, true, TCommandLine::caHelp, "", "--replay ファイル|フォルダ", 0},
        TCase{"Replay", {"--replay", "/tmp/Records"}, false, TCommandLine::caRun, "", "", 0, "/tmp/Records"},
        TCase{"ReplayWithEquals", {"--replay=a.kvrec"}, false, TCommandLine::caRun, "", "", 0, "a.kvrec"},
        TCase{"ReplayAndSettings", {"--replay", "a.kvrec", "--settings", "b.ini"}, false, TCommandLine::caRun, "b.ini", "",
              0, "a.kvrec"},
        TCase{"ReplayWithoutPath", {"--replay"}, true, TCommandLine::caError, "", "--replay にファイル名がありません", 2},
        TCase{"ReplayEmpty", {"--replay="}, true, TCommandLine::caError, "", "--replay にファイル名がありません", 2},
        TCase{"ReplayPrefixIsNotReplay", {"--replayx"}, true, TCommandLine::caError, "", "不明なオプション '--replayx'", 2},
        TCase{"UnknownLongOption", {"--bogus"}, true, TCommandLine::caError, "", "不明なオプション '--bogus'", 2},
        // Before the application object exists, Qt's own options and their values are not ours to judge.
        TCase{"QtOptionBeforeQt", {"-platform", "offscreen"}, true, TCommandLine::caRun, "", "", 0},
        TCase{"UnknownShortOptionAfterQt", {"-x"}, false, TCommandLine::caError, "", "不明なオプション '-x'", 2},
        TCase{"StrayWordAfterQt", {"file.txt"}, false, TCommandLine::caError, "", "余分な引数 'file.txt'", 2}),
    [](const ::testing::TestParamInfo<TCase>& info) { return std::string(info.param.Name); });

}  // namespace
