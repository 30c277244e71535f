#pragma once

#include <QByteArray>

#include <cstddef>

// A feed document for a site list of `sites` sites: every site with a value (two
// thirds of them at or above the default drawing limit) and two EEW reports with
// their wave fronts, in the feed's own layout.
QByteArray TwoReportDocument(size_t sites);
