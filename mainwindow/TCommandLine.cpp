#include "TCommandLine.h"

#include "MiscPlatform.h"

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
      "\n"
      "オプション:\n"
      "  -h, --help               この説明を表示して終了します。\n"
      "  -v, --version            バージョンを表示して終了します。\n"
      "      --settings ファイル  このファイルを設定ファイルとして使います。\n"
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
    if (arg == u"--settings" || arg.startsWith(QStringLiteral("--settings="))) {
      QString file;
      if (arg == u"--settings") {
        if (i + 1 >= arguments.size()) return Error(QStringLiteral("--settings にファイル名がありません"));
        file = arguments[++i];
      } else {
        file = arg.mid(11);
      }
      if (file.trimmed().isEmpty()) return Error(QStringLiteral("--settings にファイル名がありません"));
      result.SettingsFile = file;
      continue;
    }
    if (arg == u"--") continue;
    if (arg.startsWith(QStringLiteral("--"))) return Error(QStringLiteral("不明なオプション '%1'").arg(arg));
    if (beforeQt) continue;
    if (arg.startsWith(u'-')) return Error(QStringLiteral("不明なオプション '%1'").arg(arg));
    return Error(QStringLiteral("余分な引数 '%1'").arg(arg));
  }
  return result;
}
