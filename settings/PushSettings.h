#pragma once

#include "PushMessage.h"

class TOptions;

// The push settings as both the warning and the settings page's test send use them.
TPushSettings PushSettingsOf(const TOptions& options);
