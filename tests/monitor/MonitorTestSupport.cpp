/*
 * Turns lists of test reports into JSON feed documents and puts their decoded form on a pipeline's
 * response queue. MonitorDocument builds the text; QueueDocument decodes such text, lets the
 * caller alter the record and pushes it wrapped in a response. The recording host's longer members
 * also stand here and keep what the panel was given.
 */
#include "MonitorTestSupport.h"

#include "DateTimeUtils.h"
#include "FcmSender.h"
#include "TRealTimeDecoder.h"

TRecordingHost::TRecordingHost() : Paint(570, 690, QImage::Format_ARGB32_Premultiplied) { Paint.fill(Qt::black); }

void TRecordingHost::SetEEWInfoPanel(const TSiteRec* site, const TEEWRec* report) {
  // The report is copied, so a test can read it after the caller's record is gone. A null one
  // still takes a slot, which keeps EEWPanel and EEWPanelSites in step by index.
  EEWPanel.push_back(report ? std::optional<TEEWRec>(*report) : std::nullopt);
  PanelShows = report ? report->ReportID : QString();
  EEWPanelSites.push_back(site ? site->Index : -1);
}

void TRecordingHost::SetJmaListCurrentLocation(const TSiteRec*) { ++JmaLocationCalls; }

namespace {

QString Iso(TDateTime t) { return FormatDateTime(QStringLiteral("yyyy-mm-ddThh:nn:ss"), t); }

}  // namespace

QByteArray MonitorDocument(const TSiteCatalogue& sites, TDateTime dataTime, const std::vector<TTestReport>& reports,
                           QString intensity) {
  if (intensity.isEmpty()) intensity = QString(qsizetype(sites.Sites.size()), u'c');
  QStringList hypo, waves;
  for (const TTestReport& r : reports) {
    // One arg call fills all the markers in a single pass, so a percent sign in a name is not
    // taken for a marker.
    hypo << QStringLiteral(
                "{\"reportTime\":\"%1\",\"regionCode\":\"390\",\"regionName\":\"%2\",\"longitude\":\"%3\","
                "\"isCancel\":\"false\",\"depth\":\"%4\",\"calcintensity\":\"%5\",\"isFinal\":\"false\","
                "\"isTraining\":\"false\",\"latitude\":\"%6\",\"originTime\":\"%7\",\"magnitude\":\"%8\","
                "\"reportNum\":\"%9\",")
                    .arg(Iso(r.ReportTime ? r.ReportTime : r.Origin), JsonEscape(r.Name), r.Lon, r.Depth, r.Intensity,
                         r.Lat, Iso(r.Origin), r.Magnitude, QString::number(r.No)) +
                QStringLiteral("\"reportId\":\"%1\"}").arg(JsonEscape(r.Id));
    if (r.Cancel) hypo.last().replace(QStringLiteral("\"isCancel\":\"false\""), QStringLiteral("\"isCancel\":\"true\""));
    if (r.Final) hypo.last().replace(QStringLiteral("\"isFinal\":\"false\""), QStringLiteral("\"isFinal\":\"true\""));
    // Wave items carry no report id and are matched to reports by position, so the radii reach the
    // right report only when reports with Wave set come first.
    if (r.Wave)
      waves << QStringLiteral("{\"latitude\":\"%1\",\"longitude\":\"%2\",\"pRadius\":\"%3\",\"sRadius\":\"%4\"}")
                   .arg(r.Lat, r.Lon, r.PRadius, r.SRadius);
  }
  const QString hypoText = hypo.isEmpty() ? QStringLiteral("null") : QStringLiteral("{\"items\":[%1]}").arg(hypo.join(u','));
  const QString waveText = waves.isEmpty() ? QStringLiteral("null") : QStringLiteral("{\"items\":[%1]}").arg(waves.join(u','));
  return QStringLiteral(
             "{\"realTimeData\":{\"dataTime\":\"%1\",\"siteConfigId\":\"%2\",\"intensity\":\"%3\"},"
             "\"psWave\":%4,\"hypoInfo\":%5,\"estShindo\":null,\"version\":\"2.0\"}")
      .arg(Iso(dataTime), QString::number(sites.ConfigID), intensity, waveText, hypoText)
      .toUtf8();
}

void QueueDocument(TFeedPipeline& feed, const QByteArray& document, TDateTime accessTime,
                   const std::function<void(TKyoshinRec&)>& change) {
  auto response = std::make_unique<TResponseRec>();
  std::unique_ptr<TKyoshinRec> doc = feed.Decode(document);
  if (doc && change) change(*doc);
  // When the document is refused, doc is null: change was skipped, and the response is queued all
  // the same, without a record.
  InitResponseRec(*response, std::move(doc), accessTime, 200);
  QueuePush(feed.Responses(), std::move(response));
}
