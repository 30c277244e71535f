#include "GenerateSounds.h"

#include <QDir>
#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int SampleRate = 22050;

// A tone of `hz` for `seconds`, shaped by a short attack and an exponential
// decay so that it does not click, added into `samples` from `at` seconds.
void AddTone(std::vector<double>& samples, double at, double seconds, double hz, double gain, double decay) {
  const auto from = size_t(at * SampleRate);
  const auto count = size_t(seconds * SampleRate);
  if (samples.size() < from + count) samples.resize(from + count, 0.0);
  for (size_t i = 0; i < count; ++i) {
    const double t = double(i) / SampleRate;
    const double attack = std::min(1.0, t / 0.005);
    const double release = std::min(1.0, (seconds - t) / 0.01);
    const double envelope = attack * release * std::exp(-decay * t);
    // A little of the octave makes a bell-like tone that carries.
    const double wave = std::sin(2 * std::numbers::pi * hz * t) + 0.3 * std::sin(4 * std::numbers::pi * hz * t);
    samples[from + i] += gain * envelope * wave;
  }
}

QByteArray Wav(const std::vector<double>& samples) {
  QByteArray pcm;
  pcm.reserve(qsizetype(samples.size() * 2));
  for (const double s : samples) {
    const auto v = qint16(std::lround(std::clamp(s, -1.0, 1.0) * 32000.0));
    char b[2];
    qToLittleEndian(v, b);
    pcm.append(b, 2);
  }
  QByteArray wav;
  const auto u32 = [&](quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    wav.append(b, 4);
  };
  const auto u16 = [&](quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    wav.append(b, 2);
  };
  wav.append("RIFF");
  u32(quint32(36 + pcm.size()));
  wav.append("WAVEfmt ");
  u32(16);
  u16(1);  // PCM
  u16(1);  // mono
  u32(SampleRate);
  u32(SampleRate * 2);
  u16(2);
  u16(16);
  wav.append("data");
  u32(quint32(pcm.size()));
  wav.append(pcm);
  return wav;
}

}  // namespace

QByteArray SoundWav(const QString& name) {
  std::vector<double> s;
  if (name == u"EEWNew") {
    // A new warning: a falling two-note chime, twice.
    for (int k = 0; k < 2; ++k) {
      AddTone(s, 0.0 + 0.7 * k, 0.45, 1318.5, 0.45, 4.0);
      AddTone(s, 0.25 + 0.7 * k, 0.45, 987.8, 0.45, 4.0);
    }
  } else if (name == u"EEWOverInt") {
    // Strong shaking expected here: three quick rising beeps, twice.
    for (int k = 0; k < 2; ++k)
      for (int i = 0; i < 3; ++i) AddTone(s, 0.45 * k + 0.12 * i, 0.1, 880.0 * std::pow(1.25, i), 0.5, 2.0);
  } else if (name == u"EEWArrival") {
    // The S wave is here: a low pulsing tone.
    for (int i = 0; i < 4; ++i) AddTone(s, 0.22 * i, 0.16, 523.3, 0.6, 1.0);
  }
  return s.empty() ? QByteArray() : Wav(s);
}

bool GenerateSounds(const QString& outFolder) {
  const QString folder = QDir(outFolder).filePath(QStringLiteral("sounds"));
  if (!QDir().mkpath(folder)) return false;
  QString cmake = QStringLiteral("# Generated alert sounds (kelvor_datagen sounds): <file> <resource name>.\n"
                                 "list(APPEND KELVOR_DATA_FILES\n");
  for (const char* name : {"EEWNew", "EEWOverInt", "EEWArrival"}) {
    const QString file = QString::fromLatin1(name) + QStringLiteral(".wav");
    QFile f(QDir(folder).filePath(file));
    if (!f.open(QIODevice::WriteOnly) || f.write(SoundWav(QString::fromLatin1(name))) < 0) {
      std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
      return false;
    }
    cmake += QStringLiteral("  sounds/%1 %2\n").arg(file, QString::fromLatin1(name));
  }
  cmake += QStringLiteral(")\n");
  QFile list(QDir(outFolder).filePath(QStringLiteral("DataSounds.cmake")));
  return list.open(QIODevice::WriteOnly) && list.write(cmake.toUtf8()) >= 0;
}
