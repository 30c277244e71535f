#pragma once

#include <QString>

// The program's own icon: an epicentre with its P and S fronts on a dark tile,
// written as <out>/desktop/kelvor.svg and rendered from that file to
// <out>/desktop/kelvor_<size>.png for the desktop's fixed sizes.
bool GenerateAppIcon(const QString& outFolder);

// The sizes the PNG icons are made in.
inline constexpr int AppIconSizes[] = {16, 24, 32, 48, 64, 128, 256};
