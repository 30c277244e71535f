#pragma once

#include "TSiteCatalogue.h"

#include <QByteArray>
#include <QString>

// A synthetic site list of `count` sites laid along 35N from 130E eastwards,
// with the given configuration id.
PSiteCatalogue SyntheticSiteList(int count, int64_t siteConfigId = 20240229000000, int userSiteIndex = 0);

// A normal-time feed document: data time, site configuration id, intensity text.
QByteArray FeedDocument(const QString& dataTime, const QString& intensity,
                        const QString& siteConfigId = QStringLiteral("20240229000000"));
