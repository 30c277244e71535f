// libFuzzer target for the script gate's reading of page messages: any text the
// page posts is decoded, filtered and parsed without a crash; a parsed call has no
// separator left in its arguments; the operation runs only with as many arguments as
// it takes; and every value the program puts into a script reads back as the same
// string, whatever it holds.
#include "TClock.h"
#include "TClosing.h"
#include "FuzzSupport.h"
#include "TEdgeBus.h"
#include "TEdgeGate.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QString>

#include <cstdint>

namespace {

class TCheckingReceiver : public TEdgeReceiver {
 public:
  std::vector<TEdgeOperation> EdgeOperations() override {
    auto check = [](size_t count) {
      return [count](const QVariantList& args) { FUZZ_CHECK(size_t(args.size()) == count); };
    };
    using K = TEdgeParamKind;
    return {{QStringLiteral("PosChanged"), {K::Text, K::Text}, check(2)},
            {QStringLiteral("MapLoaded"), {}, check(0)},
            {QStringLiteral("Mixed"), {K::Integer, K::Boolean, K::Float}, check(3)}};
  }
};

class TSilentBrowser : public TEdgeBrowser {
 public:
  void ExecuteScript(const QString&) override {}
  void SetMessageHandler(std::function<void(const QString&)>) override {}
};

QCoreApplication* app = nullptr;
TCheckingReceiver receiver;
TSilentBrowser browser;
TEdgeBus bus;
TClock FuzzClock;
TClosing closing;
TEdgeGate* gate = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  FuzzUseTempFolder();
  app = new QCoreApplication(*argc, *argv);
  gate = new TEdgeGate(bus, FuzzClock, closing, &receiver, &browser, QStringLiteral("vantor"), 0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));

  gate->WebMessageReceived(text);
  gate->WebMessageReceived(QStringLiteral("vantor:") + text);
  QCoreApplication::processEvents();

  const TEdgeGate::TCall call = TEdgeGate::ParseCall(text);
  for (const QString& arg : call.Args) {
    FUZZ_CHECK(!arg.contains(u','));
    FUZZ_CHECK(!arg.contains(u')'));
  }

  // The injection guard: a value is one string literal and nothing else.
  const QString literal = TEdgeGate::ScriptString(text);
  const QJsonDocument doc = QJsonDocument::fromJson((u'[' + literal + u']').toUtf8());
  FUZZ_CHECK(doc.isArray() && doc.array().size() == 1);
  FUZZ_CHECK(doc.array().at(0).toString() == text);
  return 0;
}
