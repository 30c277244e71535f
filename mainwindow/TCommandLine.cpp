/*
 * Turns the argument list into an action, two optional paths and a text to print. Arguments are
 * read left to right, and the first help, version or error ends the reading, so what follows it
 * has no effect. Help and errors are only stored in Message; printing and exiting are left to the
 * caller.
 */
#include "TCommandLine.h"

#include "MiscPlatform.h"

#include <optional>
#include <utility>

namespace {

TCommandLine Error(const QString& what) {
  TCommandLine c;
  c.Action = TCommandLine::caError;
  c.Message = QStringLiteral("kelvor: %1\n'kelvor --help' で使い方を表示します。\n").arg(what);
  return c;
}

}  // namespace

QString TCommandLine::HelpText() {
  return QStringLiteral(
      "使い方: kelvor [オプション]\n"
      "強震モニタと緊急地震速報を地図に表示します。\n"
      "EEW表示の「あと N 秒」と予想震度（推定）は、このプログラムが震源から計算した推定で、気象庁の予報ではありません。\n"
      "\n"
      "オプション:\n"
      "  -h, --help               この説明を表示して終了します。\n"
      "  -v, --version            バージョンを表示して終了します。\n"
      "      --settings ファイル  このファイルを設定ファイルとして使います。\n"
      "      --replay ファイル|フォルダ\n"
      "                           記録したEEWの受信データ（.kvrec、フォルダなら古い順にすべて）を\n"
      "                           訓練として再生します。通知は送信しません。\n"
      "\n"
      "すでに起動しているときは、そのウィンドウを前面に出して終了します。\n");
}

QString TCommandLine::VersionText() {
  QString version;
  GetVersionInfo(version);
  return QStringLiteral("%1 %2\n").arg(GetProductName(), version);
}

TCommandLine TCommandLine::Parse(const QStringList& arguments, bool beforeQt) {
  TCommandLine result;
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& arg = arguments[i];
    // An error further left wins: "--bogus --help" gives the error, "--help --bogus" the help.
    if (arg == u"-h" || arg == u"--help") {
      result.Action = caHelp;
      result.Message = HelpText();
      return result;
    }
    if (arg == u"-v" || arg == u"--version") {
      result.Action = caVersion;
      result.Message = VersionText();
      return result;
    }
    // Options with a value: "--name VALUE" or "--name=VALUE".
    const auto valueOf = [&](const QString& name, QString& target) -> std::optional<TCommandLine> {
      QString value;
      if (arg == name) {
        if (i + 1 >= arguments.size()) return Error(QStringLiteral("%1 にファイル名がありません").arg(name));
        // Advances the outer loop's index, so the value is not read again as an argument: with
        // "--settings a.ini" at 1 and 2, the loop goes on at 3.
        value = arguments[++i];
      } else {
        // Skips the name and the equals sign: "--replay=x" is cut at 9 and leaves "x".
        value = arg.mid(name.size() + 1);
      }
      if (value.trimmed().isEmpty()) return Error(QStringLiteral("%1 にファイル名がありません").arg(name));
      target = value;
      return std::nullopt;
    };
    bool taken = false;
    for (const auto& [name, target] : {std::pair<QString, QString*>{QStringLiteral("--settings"), &result.SettingsFile},
                                       std::pair<QString, QString*>{QStringLiteral("--replay"), &result.ReplayPath}}) {
      // The equals sign is part of the test, so "--settingsX" is not taken here and ends as an
      // unknown option.
      if (arg != name && !arg.startsWith(name + u'=')) continue;
      if (std::optional<TCommandLine> error = valueOf(name, *target)) return *error;
      taken = true;
      break;
    }
    if (taken) continue;
    // A bare "--" is skipped and does not end the options; those after it are still read.
    if (arg == u"--") continue;
    if (arg.startsWith(QStringLiteral("--"))) return Error(QStringLiteral("不明なオプション '%1'").arg(arg));
    if (beforeQt) continue;
    if (arg.startsWith(u'-')) return Error(QStringLiteral("不明なオプション '%1'").arg(arg));
    return Error(QStringLiteral("余分な引数 '%1'").arg(arg));
  }
  return result;
}
