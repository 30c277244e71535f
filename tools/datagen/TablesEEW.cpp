#include "TablesEEW.h"

#include "TablesCommon.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

struct TEpicenterName {
  int Code;
  const char16_t* Name;
};

// Epicentre names and their codes, as the training page numbers them.
const TEpicenterName kEpicenters[] = {
    {100, u"石狩地方北部"}, {101, u"石狩地方中部"}, {102, u"石狩地方南部"}, {105, u"渡島地方北部"}, {106, u"渡島地方東部"}, {107, u"渡島地方西部"},
    {110, u"檜山地方"}, {115, u"後志地方北部"}, {116, u"後志地方東部"}, {117, u"後志地方西部"}, {120, u"空知地方北部"}, {121, u"空知地方中部"},
    {122, u"空知地方南部"}, {125, u"上川地方北部"}, {126, u"上川地方中部"}, {127, u"上川地方南部"}, {130, u"留萌地方中北部"},
    {131, u"留萌地方南部"}, {135, u"宗谷地方北部"}, {136, u"宗谷地方南部"}, {140, u"網走地方"}, {141, u"北見地方"}, {142, u"紋別地方"},
    {145, u"胆振地方西部"}, {146, u"胆振地方中東部"}, {150, u"日高地方西部"}, {151, u"日高地方中部"}, {152, u"日高地方東部"},
    {155, u"十勝地方北部"}, {156, u"十勝地方中部"}, {157, u"十勝地方南部"}, {160, u"釧路地方北部"}, {161, u"釧路地方中南部"},
    {165, u"根室地方北部"}, {166, u"根室地方中部"}, {167, u"根室地方南部"}, {180, u"北海道南西沖"}, {181, u"北海道西方沖"}, {182, u"石狩湾"},
    {183, u"北海道北西沖"}, {184, u"宗谷海峡"}, {186, u"国後島付近"}, {187, u"択捉島付近"}, {188, u"北海道東方沖"}, {189, u"根室半島南東沖"},
    {190, u"釧路沖"}, {191, u"十勝沖"}, {192, u"浦河沖"}, {193, u"苫小牧沖"}, {194, u"内浦湾"}, {195, u"宗谷東方沖"}, {196, u"網走沖"},
    {197, u"択捉島南東沖"}, {200, u"青森県津軽北部"}, {201, u"青森県津軽南部"}, {202, u"青森県三八上北地方"}, {203, u"青森県下北地方"},
    {210, u"岩手県沿岸北部"}, {211, u"岩手県沿岸南部"}, {212, u"岩手県内陸北部"}, {213, u"岩手県内陸南部"}, {220, u"宮城県北部"},
    {221, u"宮城県南部"}, {222, u"宮城県中部"}, {230, u"秋田県沿岸北部"}, {231, u"秋田県沿岸南部"}, {232, u"秋田県内陸北部"},
    {233, u"秋田県内陸南部"}, {240, u"山形県庄内地方"}, {241, u"山形県最上地方"}, {242, u"山形県村山地方"}, {243, u"山形県置賜地方"},
    {250, u"福島県中通り"}, {251, u"福島県浜通り"}, {252, u"福島県会津"}, {280, u"津軽海峡"}, {281, u"山形県沖"}, {282, u"秋田県沖"},
    {283, u"青森県西方沖"}, {284, u"陸奥湾"}, {285, u"青森県東方沖"}, {286, u"岩手県沖"}, {287, u"宮城県沖"}, {288, u"三陸沖"},
    {289, u"福島県沖"}, {300, u"茨城県北部"}, {301, u"茨城県南部"}, {309, u"千葉県南東沖"}, {310, u"栃木県北部"}, {311, u"栃木県南部"},
    {320, u"群馬県北部"}, {321, u"群馬県南部"}, {330, u"埼玉県北部"}, {331, u"埼玉県南部"}, {332, u"埼玉県秩父地方"}, {340, u"千葉県北東部"},
    {341, u"千葉県北西部"}, {342, u"千葉県南部"}, {349, u"房総半島南方沖"}, {350, u"東京都２３区"}, {351, u"東京都多摩東部"},
    {352, u"東京都多摩西部"}, {360, u"神奈川県東部"}, {361, u"神奈川県西部"}, {370, u"新潟県上越地方"}, {371, u"新潟県中越地方"},
    {372, u"新潟県下越地方"}, {378, u"新潟県下越沖"}, {379, u"新潟県上中越沖"}, {380, u"富山県東部"}, {381, u"富山県西部"},
    {390, u"石川県能登地方"}, {391, u"石川県加賀地方"}, {400, u"福井県嶺北"}, {401, u"福井県嶺南"}, {411, u"山梨県中・西部"},
    {412, u"山梨県東部・富士五湖"}, {420, u"長野県北部"}, {421, u"長野県中部"}, {422, u"長野県南部"}, {430, u"岐阜県飛騨地方"},
    {431, u"岐阜県美濃東部"}, {432, u"岐阜県美濃中西部"}, {440, u"静岡県伊豆地方"}, {441, u"静岡県東部"}, {442, u"静岡県中部"},
    {443, u"静岡県西部"}, {450, u"愛知県東部"}, {451, u"愛知県西部"}, {460, u"三重県北部"}, {461, u"三重県中部"}, {462, u"三重県南部"},
    {469, u"三重県南東沖"}, {471, u"茨城県沖"}, {472, u"関東東方沖"}, {473, u"千葉県東方沖"}, {475, u"八丈島東方沖"}, {476, u"八丈島近海"},
    {477, u"東京湾"}, {478, u"相模湾"}, {480, u"伊豆大島近海"}, {481, u"伊豆半島東方沖"}, {482, u"三宅島近海"}, {483, u"新島・神津島近海"},
    {485, u"駿河湾"}, {486, u"駿河湾南方沖"}, {487, u"遠州灘"}, {489, u"三河湾"}, {490, u"伊勢湾"}, {492, u"若狭湾"},
    {493, u"福井県沖"}, {494, u"石川県西方沖"}, {495, u"能登半島沖"}, {497, u"富山湾"}, {498, u"佐渡付近"}, {499, u"東海道南方沖"},
    {500, u"滋賀県北部"}, {501, u"滋賀県南部"}, {510, u"京都府北部"}, {511, u"京都府南部"}, {520, u"大阪府北部"}, {521, u"大阪府南部"},
    {530, u"兵庫県北部"}, {531, u"兵庫県南東部"}, {532, u"兵庫県南西部"}, {540, u"奈良県"}, {550, u"和歌山県北部"}, {551, u"和歌山県南部"},
    {560, u"鳥取県東部"}, {562, u"鳥取県中部"}, {563, u"鳥取県西部"}, {570, u"島根県東部"}, {571, u"島根県西部"}, {580, u"岡山県北部"},
    {581, u"岡山県南部"}, {590, u"広島県北部"}, {591, u"広島県南東部"}, {592, u"広島県南西部"}, {600, u"徳島県北部"}, {601, u"徳島県南部"},
    {610, u"香川県東部"}, {611, u"香川県西部"}, {620, u"愛媛県東予"}, {621, u"愛媛県中予"}, {622, u"愛媛県南予"}, {630, u"高知県東部"},
    {631, u"高知県中部"}, {632, u"高知県西部"}, {673, u"土佐湾"}, {674, u"紀伊水道"}, {675, u"大阪湾"}, {676, u"播磨灘"},
    {677, u"瀬戸内海中部"}, {678, u"安芸灘"}, {679, u"周防灘"}, {680, u"伊予灘"}, {681, u"豊後水道"}, {682, u"山口県北西沖"},
    {683, u"島根県沖"}, {684, u"鳥取県沖"}, {685, u"隠岐島近海"}, {686, u"兵庫県北方沖"}, {687, u"京都府沖"}, {688, u"淡路島付近"},
    {689, u"和歌山県南方沖"}, {700, u"山口県北部"}, {702, u"山口県西部"}, {703, u"山口県東部"}, {704, u"山口県中部"}, {710, u"福岡県福岡地方"},
    {711, u"福岡県北九州地方"}, {712, u"福岡県筑豊地方"}, {713, u"福岡県筑後地方"}, {720, u"佐賀県北部"}, {721, u"佐賀県南部"},
    {730, u"長崎県北部"}, {731, u"長崎県南西部"}, {732, u"長崎県島原半島"}, {740, u"熊本県阿蘇地方"}, {741, u"熊本県熊本地方"},
    {742, u"熊本県球磨地方"}, {743, u"熊本県天草・芦北地方"}, {750, u"大分県北部"}, {751, u"大分県中部"}, {752, u"大分県南部"},
    {753, u"大分県西部"}, {760, u"宮崎県北部平野部"}, {761, u"宮崎県北部山沿い"}, {762, u"宮崎県南部平野部"}, {763, u"宮崎県南部山沿い"},
    {770, u"鹿児島県薩摩地方"}, {771, u"鹿児島県大隅地方"}, {783, u"五島列島近海"}, {784, u"天草灘"}, {785, u"有明海"}, {786, u"橘湾"},
    {787, u"鹿児島湾"}, {790, u"種子島近海"}, {791, u"日向灘"}, {793, u"奄美大島近海"}, {795, u"壱岐・対馬近海"}, {796, u"福岡県北西沖"},
    {797, u"薩摩半島西方沖"}, {798, u"トカラ列島近海"}, {799, u"奄美大島北西沖"}, {820, u"大隅半島東方沖"}, {821, u"九州地方南東沖"},
    {822, u"種子島南東沖"}, {823, u"奄美大島北東沖"}, {850, u"沖縄本島近海"}, {851, u"南大東島近海"}, {852, u"沖縄本島南方沖"},
    {853, u"宮古島近海"}, {854, u"石垣島近海"}, {855, u"石垣島南方沖"}, {856, u"西表島付近"}, {857, u"与那国島近海"}, {858, u"沖縄本島北西沖"},
    {859, u"宮古島北西沖"}, {860, u"石垣島北西沖"}, {900, u"台湾付近"}, {901, u"東シナ海"}, {902, u"四国沖"}, {903, u"鳥島近海"},
    {904, u"鳥島東方沖"}, {905, u"オホーツク海南部"}, {906, u"サハリン西方沖"}, {907, u"日本海北部"}, {908, u"日本海中部"}, {909, u"日本海西部"},
    {911, u"父島近海"}, {912, u"千島列島"}, {913, u"千島列島南東沖"}, {914, u"北海道南東沖"}, {915, u"東北地方東方沖"}, {916, u"小笠原諸島西方沖"},
    {917, u"硫黄島近海"}, {918, u"小笠原諸島東方沖"}, {919, u"南海道南方沖"}, {920, u"薩南諸島東方沖"}, {921, u"本州南方沖"},
    {922, u"サハリン南部付近"}, {930, u"北西太平洋"}, {932, u"マリアナ諸島"}, {933, u"黄海"}, {934, u"朝鮮半島南部"}, {935, u"朝鮮半島北部"},
    {936, u"中国東北部"}, {937, u"ウラジオストク付近"}, {938, u"シベリア南部"}, {939, u"サハリン近海"}, {940, u"アリューシャン列島"},
    {941, u"カムチャツカ半島付近"}, {942, u"北米西部"}, {943, u"北米中部"}, {944, u"北米東部"}, {945, u"中米"}, {946, u"南米西部"},
    {947, u"南米中部"}, {948, u"南米東部"}, {949, u"北東太平洋"}, {950, u"南太平洋"}, {951, u"インドシナ半島付近"}, {952, u"フィリピン付近"},
    {953, u"インドネシア付近"}, {954, u"グアム付近"}, {955, u"ニューギニア付近"}, {956, u"ニュージーランド付近"}, {957, u"オーストラリア付近"},
    {958, u"シベリア付近"}, {959, u"ロシア西部"}, {960, u"ロシア中部"}, {961, u"ロシア東部"}, {962, u"中央アジア"}, {963, u"中国西部"},
    {964, u"中国中部"}, {965, u"中国東部"}, {966, u"インド付近"}, {967, u"インド洋"}, {968, u"中東"}, {969, u"ヨーロッパ西部"},
    {970, u"ヨーロッパ中部"}, {971, u"ヨーロッパ東部"}, {972, u"地中海"}, {973, u"アフリカ西部"}, {974, u"アフリカ中部"}, {975, u"アフリカ東部"},
    {976, u"北大西洋"}, {977, u"南大西洋"}, {978, u"北極付近"}, {979, u"南極付近"}, {999, u"遠地"},
};

int EpicenterCode(QString name) {
  // A name in brackets was taken from the actual quake rather than the report.
  if (name.startsWith(u'(') && name.endsWith(u')')) name = name.mid(1, name.size() - 2);
  for (const TEpicenterName& e : kEpicenters)
    if (name == QString::fromUtf16(e.Name)) return e.Code;
  return 0;
}

// "2024-01-01T16:10:16.6" → "2024/01/01-16:10:16"; the catalogue keeps whole seconds.
QString CatalogueTime(const QString& iso) {
  if (iso.size() < 19 || iso[10] != u'T') return {};
  QString t = iso.left(19);
  t[4] = u'/';
  t[7] = u'/';
  t[10] = u'-';
  return t;
}

// Magnitude with one decimal; 0.0 where the report had none (level-method reports).
QString MagnitudeText(const QJsonValue& v) {
  const double m = v.isDouble() ? v.toDouble() : 0.0;
  return Fixed(std::isfinite(m) ? m : 0.0, 1);
}

// Forecast maximum intensity as the catalogue's label; "-" when there was none or only a level.
QString IntensityLabel(const QJsonObject& forecast) {
  static const char* const labels[] = {"00", "01", "02", "03", "04", "5-", "5+", "6-", "6+", "7"};
  const int max = forecast.value(QStringLiteral("Max")).toInt(-9);
  return max >= 0 && max <= 9 ? QString::fromLatin1(labels[max]) : QStringLiteral("-");
}

struct TCatalogueEvent {
  QString OriginTime;
  QString ID;
  QStringList Lines;
};

bool IsDrill(const QString& fileName, const QJsonObject& root) {
  return fileName.contains(QStringLiteral("kunren")) || fileName.startsWith(QStringLiteral("jma-xml")) ||
         root.value(QStringLiteral("Description")).toString().contains(QStringLiteral("訓練"));
}

}  // namespace

bool WriteEEWCatalogue(const QString& rawDir, const QString& path) {
  const QDir dir(QDir(rawDir).filePath(QStringLiteral("eew")));
  const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  std::vector<TCatalogueEvent> events;
  int reportTotal = 0;
  for (const QString& file : files) {
    const QJsonDocument doc = ReadRawJson(dir.filePath(file));
    if (doc.isNull()) return false;
    const QJsonObject root = doc.object();
    // Drills are not quakes; they stay out of the catalogue.
    if (IsDrill(file, root)) {
      TableNote(QStringLiteral("drill file left out: ") + file);
      continue;
    }
    for (const QJsonValue& listValue : root.value(QStringLiteral("EEWLists")).toArray()) {
      const QJsonObject list = listValue.toObject();
      QJsonArray reports = list.value(QStringLiteral("EEWs")).toArray();
      if (reports.isEmpty()) continue;
      std::vector<QJsonObject> sorted;
      for (const QJsonValue& r : reports) sorted.push_back(r.toObject());
      std::stable_sort(sorted.begin(), sorted.end(), [](const QJsonObject& a, const QJsonObject& b) {
        return a.value(QStringLiteral("Serial")).toInt() < b.value(QStringLiteral("Serial")).toInt();
      });
      const QJsonObject& first = sorted.front();
      const QJsonObject& last = sorted.back();
      const int code = EpicenterCode(first.value(QStringLiteral("HypoName")).toString());
      if (code == 0) return TableFail(QStringLiteral("unknown epicentre ") + first.value(QStringLiteral("HypoName")).toString());
      bool anyWarning = false;
      QStringList reportLines;
      for (const QJsonObject& r : sorted) {
        const bool warning = r.value(QStringLiteral("IsWarn")).toBool();
        anyWarning = anyWarning || warning;
        const QString time = CatalogueTime(r.value(QStringLiteral("UpdateTime")).toString());
        if (time.isEmpty()) return TableFail(QStringLiteral("report time in ") + file);
        reportLines << QStringList{QStringLiteral("  >>>>"), time,
                                   QString::number(r.value(QStringLiteral("Serial")).toInt()),
                                   Fixed(r.value(QStringLiteral("HypoLon")).toDouble(), 1),
                                   Fixed(r.value(QStringLiteral("HypoLat")).toDouble(), 1),
                                   MagnitudeText(r.value(QStringLiteral("Magnitude"))),
                                   QString::number(r.value(QStringLiteral("HypoDepth")).toInt()) + QStringLiteral("km"),
                                   IntensityLabel(r.value(QStringLiteral("MaxIntensityD")).toObject()),
                                   warning ? QStringLiteral("1") : QStringLiteral("0")}
                               .join(u',');
      }
      TCatalogueEvent event;
      event.OriginTime = CatalogueTime(last.value(QStringLiteral("OriginTime")).toString());
      event.ID = list.value(QStringLiteral("ID")).toString();
      if (event.OriginTime.isEmpty() || event.ID.size() != 14) return TableFail(QStringLiteral("event in ") + file);
      event.Lines << QStringList{event.OriginTime,
                                 event.ID,
                                 QString::number(code),
                                 Fixed(first.value(QStringLiteral("HypoLon")).toDouble(), 1),
                                 Fixed(first.value(QStringLiteral("HypoLat")).toDouble(), 1),
                                 MagnitudeText(last.value(QStringLiteral("Magnitude"))),
                                 QString::number(first.value(QStringLiteral("HypoDepth")).toInt()) + QStringLiteral("km"),
                                 anyWarning ? QStringLiteral("1") : QStringLiteral("0"),
                                 QString::number(sorted.size())}
                         .join(u',');
      event.Lines << reportLines;
      reportTotal += int(sorted.size());
      events.push_back(std::move(event));
    }
  }
  std::stable_sort(events.begin(), events.end(), [](const TCatalogueEvent& a, const TCatalogueEvent& b) {
    return a.OriginTime != b.OriginTime ? a.OriginTime < b.OriginTime : a.ID < b.ID;
  });
  QStringList lines;
  for (const TCatalogueEvent& e : events) lines << e.Lines;
  TableNote(QStringLiteral("%1 EEW events, %2 reports").arg(events.size()).arg(reportTotal));
  return WriteTableLines(path, lines);
}
