// kelvor-p2p show FILE: prints what Kelvor reads from a P2PQuake message or an array of
// messages (as the history returns them): a header line per message, then one line per
// area: its grade or intensity, its region or area code ("-" when none matches) and its
// name. What the reader left out goes to standard error. Exit code 0 when something
// was read, 1 when nothing was, 2 on a usage or file error.
#include "DateTimeUtils.h"
#include "MiscPlatform.h"
#include "P2PMessage.h"
#include "TTsunamiRegions.h"

#include <QCoreApplication>
#include <QFile>
#include <QHash>

#include <cstdio>

namespace {

void Out(const QString& line) { std::fprintf(stdout, "%s\n", line.toUtf8().constData()); }

// A zero time stands for "not given" and prints as "-".
QString Time(TDateTime t) { return t == 0 ? QStringLiteral("-") : FormatDateTime(QStringLiteral("yyyy/mm/dd hh:nn:ss"), t); }

// A negative magnitude means unknown, so 0 still prints as "M0.0".
QString Magnitude(double m) { return m < 0 ? QStringLiteral("M不明") : QStringLiteral("M") + QString::number(m, 'f', 1); }

// A negative depth means unknown, while 0 prints as 0 km.
QString Depth(int d) { return d < 0 ? QStringLiteral("深さ不明") : QStringLiteral("深さ%1km").arg(d); }

// The seismic-intensity areas by name ("石川県能登" → 390).
QHash<QString, int> IntensityAreas() {
  QHash<QString, int> areas;
  for (const QString& line : LoadLinesFromResource(QStringLiteral("AREACODE"))) {
    const QStringList f = line.split(u',');
    // Lines with fewer than two fields are skipped. When a name occurs twice, the later line's
    // code replaces the earlier one.
    if (f.size() >= 2) areas.insert(f[1], f[0].toInt());
  }
  return areas;
}

// Looking up a missing name in the hash yields 0, so 0 has to mean "no code" here, and callers
// need no check of their own.
QString CodeText(int code) { return code > 0 ? QString::number(code) : QStringLiteral("-"); }

// The type held in the body variant picks the layout. A body of some other type prints nothing,
// not even the header line.
void Show(const TP2PMessage& m, const QHash<QString, int>& areas, const TTsunamiRegions& regions) {
  const QString head = QStringLiteral("%1 %2 %3").arg(m.Code).arg(m.Id, Time(m.Time));
  if (const auto* eew = std::get_if<TP2PEEW>(&m.Body)) {
    // The arg calls apply to the literal before the head is joined on, so a percent sign inside
    // the message's id cannot be taken for a placeholder.
    Out(head + QStringLiteral(" 緊急地震速報（警報） %1 第%2報 発表%3 %4 %5 %6%7")
                   .arg(eew->EventId)
                   .arg(eew->Serial)
                   .arg(Time(eew->IssueTime), eew->HypocenterName.isEmpty() ? QStringLiteral("震源不明") : eew->HypocenterName,
                        Magnitude(eew->Magnitude), Depth(eew->Depth), eew->Cancelled ? QStringLiteral(" 取消") : QString()));
    for (const TP2PEEWArea& a : eew->Areas) {
      // Kind code 11 is tested first and hides an arrival time given with it. With neither, the
      // text stays empty and the line ends after the area name.
      const QString arrival = a.KindCode == QLatin1String("11")  ? QStringLiteral("既に主要動到達と推測")
                              : a.ArrivalTime != 0                ? QStringLiteral("到達 ") + Time(a.ArrivalTime)
                                                                  : QString();
      Out(QStringLiteral("  %1 %2 %3%4")
              .arg(P2PScaleRangeText(a.ScaleFrom, a.ScaleTo), CodeText(areas.value(a.Name)), a.Name,
                   arrival.isEmpty() ? QString() : u' ' + arrival));
    }
  } else if (const auto* quake = std::get_if<TP2PQuake>(&m.Body)) {
    Out(head + QStringLiteral(" 地震情報 %1 発表%2 発生%3 %4 %5 %6 最大%7")
                   .arg(quake->Type, Time(quake->IssueTime), Time(quake->Time),
                        quake->HypocenterName.isEmpty() ? QStringLiteral("震源不明") : quake->HypocenterName,
                        Magnitude(quake->Magnitude), Depth(quake->Depth), P2PScaleText(quake->MaxScale)));
    // Only area points are looked up by name. For a station the code is forced to 0, which prints
    // "-", and its prefecture is put before the address.
    for (const TP2PQuakePoint& p : quake->Points)
      Out(QStringLiteral("  %1 %2 %3%4")
              .arg(P2PScaleText(p.Scale), CodeText(p.IsArea ? areas.value(p.Addr) : 0),
                   p.IsArea ? QString() : p.Pref + u' ', p.Addr));
  } else if (const auto* tsunami = std::get_if<TP2PTsunami>(&m.Body)) {
    Out(head + QStringLiteral(" 津波予報 %1 発表%2%3")
                   .arg(tsunami->Type, Time(tsunami->IssueTime), tsunami->Cancelled ? QStringLiteral(" 解除") : QString()));
    for (const TP2PTsunamiArea& a : tsunami->Areas) {
      // Find gives null for a name it does not know, and the code then falls back to 0, printed as
      // "-".
      const TTsunamiRegions::TRegion* region = regions.Find(a.Name);
      // The condition text has priority. The first-wave time is used only when that text is empty
      // and the time is set.
      QString first = a.FirstCondition;
      if (first.isEmpty() && a.FirstArrival != 0) first = QStringLiteral("第１波 ") + Time(a.FirstArrival);
      Out(QStringLiteral("  %1 %2 %3%4%5%6")
              .arg(P2PTsunamiGradeText(a.Grade), CodeText(region ? region->Code : 0), a.Name,
                   a.Immediate ? QStringLiteral(" 直ちに来襲") : QString(),
                   first.isEmpty() ? QString() : u' ' + first,
                   a.MaxHeightDescription.isEmpty() ? QString() : QStringLiteral(" 最大") + a.MaxHeightDescription));
    }
  }
}

}  // namespace

int main(int argc, char* argv[]) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments().mid(1);
  if (args.size() != 2 || args[0] != QLatin1String("show")) {
    std::fprintf(stderr, "usage: kelvor-p2p show FILE\n");
    return 2;
  }
  QFile file(args[1]);
  if (!file.open(QIODevice::ReadOnly)) {
    std::fprintf(stderr, "kelvor-p2p: cannot read %s\n", qPrintable(args[1]));
    return 2;
  }
  // Reading stops one byte past kP2PMaxText. Memory use stays bounded, yet a file over the limit
  // still arrives longer than the limit instead of being cut to a length that looks acceptable.
  const TP2PReadResult read = ReadP2PMessages(file.read(kP2PMaxText + 1));
  const QHash<QString, int> areas = IntensityAreas();
  const TTsunamiRegions regions;
  for (const TP2PMessage& m : read.Messages) Show(m, areas, regions);
  for (const QString& problem : read.Problems) std::fprintf(stderr, "%s\n", problem.toUtf8().constData());
  if (read.OtherCodes > 0) std::fprintf(stderr, "%d messages of other codes passed over\n", read.OtherCodes);
  // Only the messages that were read decide the exit code: problems reported beside them still
  // give 0, and a file holding nothing but other codes gives 1.
  return read.Messages.empty() ? 1 : 0;
}
