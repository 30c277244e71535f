#pragma once

#include <QString>
#include <QVariantList>

#include <functional>
#include <vector>

// What a page script may call on the program: a table of operations, each found by
// its name (letter case ignored) with the kinds of its parameters in order.
enum class TEdgeParamKind { Integer, Boolean, Float, Text };

struct TEdgeOperation {
  QString Name;
  std::vector<TEdgeParamKind> Params;
  // Receives the converted arguments: int, bool, double or QString per parameter.
  std::function<void(const QVariantList&)> Run;
};

class TEdgeReceiver {
 public:
  virtual ~TEdgeReceiver() = default;
  virtual std::vector<TEdgeOperation> EdgeOperations() = 0;
};

// The web view side the gate needs: running a script without waiting for its
// result, and one handler for the text messages the page posts.
class TEdgeBrowser {
 public:
  virtual ~TEdgeBrowser() = default;
  virtual void ExecuteScript(const QString& script) = 0;
  // Replaces the handler; an empty function releases it.
  virtual void SetMessageHandler(std::function<void(const QString&)> handler) = 0;
};
