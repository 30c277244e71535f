#pragma once

#include "KelvorTypes.h"
#include "TFeedScenario.h"
#include "TP2PRelay.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <vector>

// JMA's telegrams about a generated earthquake as P2PQuake would relay them: the EEW
// warning (556) with its first report when the quake is strong enough, its cancel
// when the feed's warning is cancelled; the quake reports (551) 1.5, 2.5 and 4
// minutes after the origin; and with `tsunami` a tsunami sequence (552): warnings
// 3 minutes after the origin, raised at 10, lowered at 30, lifted at 60.
// Each message: when the relay sends it, its code, its text with id, code and time.
using TP2PScenarioMessage = TRelayMessage;

// The intensity areas of the feed scenario's sites, as the telegrams name them.
struct TScenarioAreas {
  std::vector<int> SiteAreas;          // each site's intensity area code; empty when unknown
  QHash<int, QString> Names;           // of those areas
  QHash<int, QString> Prefectures;     // of those areas, as their sites give them
};

// `serial` tells repeated events apart.
std::vector<TP2PScenarioMessage> P2PScenarioMessages(const TFeedScenario& feed, const TScenarioAreas& areas,
                                                     bool tsunami, int serial);

// JMA's scale code (10 … 70) of a seismic intensity.
int ScaleCodeOf(float shindo);
