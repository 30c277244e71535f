#pragma once

#include "KelvorTypes.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QString>
#include <QStringList>

// Helpers shared by the table generators: reading the raw files and writing the
// built-in files so that a rerun reproduces the same bytes.

// Reports a generator failure on stderr and returns false, so callers can write
// `return TableFail(...)`.
bool TableFail(const QString& what);
void TableNote(const QString& what);

// The whole file; empty (and a failure line) when it cannot be read.
QByteArray ReadRawFile(const QString& path);
// UTF-8 lines without a byte-order mark, CR LF or LF separated, the final empty line dropped.
QStringList ReadRawLines(const QString& path);
// A JSON document (a leading byte-order mark is allowed); null on a parse error.
QJsonDocument ReadRawJson(const QString& path);

// Writes UTF-8 with a byte-order mark, every line ended by CR LF.
bool WriteTableLines(const QString& path, const QStringList& lines);
bool WriteTableBytes(const QString& path, const QByteArray& bytes);

// Fixed-decimal text ("139.6864"); never locale dependent.
QString Fixed(double value, int decimals);

// The point as the program will read it back from a table written with `decimals`
// decimals, so that map points computed here equal the program's own projection.
TPointF RoundTripPoint(double lon, double lat, int decimals);
