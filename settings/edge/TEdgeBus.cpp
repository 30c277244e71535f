#include "TEdgeBus.h"

TEdgeBus& TEdgeBus::Instance() {
  static TEdgeBus bus;
  return bus;
}
