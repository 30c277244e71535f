#pragma once

#include <QByteArray>
#include <QString>

// The alert sounds of EEW mode, synthesised here (no recorded or third-party
// sound), written as 16-bit mono PCM WAV files to <out>/sounds and listed in
// <out>/DataSounds.cmake as built-in resources.
bool GenerateSounds(const QString& outFolder);

// One sound as a complete WAV file (exposed for the tool's own checks).
QByteArray SoundWav(const QString& name);
