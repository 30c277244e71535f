#include "TJsonText.h"

#include <QByteArrayView>
#include <QString>

#include <vector>

namespace {

// Builds the document keeping every scalar as its text: numbers by their
// literal, booleans as "true"/"false". Strings are marked apart from numbers
// only by nothing: every leaf is read as text anyway. Arrays keep their first
// `maxItems` elements; whatever lies in a later element is read over.
class TTextBuilder : public nlohmann::json_sax<nlohmann::json> {
 public:
  TTextBuilder(nlohmann::json& root, size_t maxItems) : FRoot(root), FMaxItems(maxItems) {}

  size_t Dropped() const { return FDropped; }

  bool null() override { return Add(nullptr); }
  bool boolean(bool val) override { return Add(val ? "true" : "false"); }
  bool number_integer(number_integer_t val) override { return Add(std::to_string(val)); }
  bool number_unsigned(number_unsigned_t val) override { return Add(std::to_string(val)); }
  bool number_float(number_float_t, const string_t& s) override { return Add(s); }
  bool string(string_t& val) override { return Add(std::move(val)); }
  bool binary(binary_t&) override { return Add(nullptr); }
  bool start_object(std::size_t) override { return Open(nlohmann::json::object()); }
  bool key(string_t& val) override {
    FKey = std::move(val);
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t) override { return Open(nlohmann::json::array()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

 private:
  // True when the next value goes nowhere: inside a dropped element, or a new
  // element of a full array (which starts a dropped one).
  bool Skipping(bool container) {
    if (FSkipDepth > 0) {
      if (container) ++FSkipDepth;
      return true;
    }
    if (FStack.empty() || !FStack.back()->is_array() || FStack.back()->size() < FMaxItems) return false;
    ++FDropped;
    if (container) FSkipDepth = 1;
    return true;
  }
  nlohmann::json* Place(nlohmann::json&& value) {
    if (FStack.empty()) {
      FRoot = std::move(value);
      return &FRoot;
    }
    nlohmann::json& parent = *FStack.back();
    if (parent.is_array()) {
      parent.push_back(std::move(value));
      return &parent.back();
    }
    nlohmann::json& slot = parent[FKey];
    slot = std::move(value);
    return &slot;
  }
  bool Add(nlohmann::json&& value) {
    if (!Skipping(false)) Place(std::move(value));
    return true;
  }
  bool Open(nlohmann::json&& container) {
    if (!Skipping(true)) FStack.push_back(Place(std::move(container)));
    return true;
  }
  bool Close() {
    if (FSkipDepth > 0)
      --FSkipDepth;
    else
      FStack.pop_back();
    return true;
  }

  nlohmann::json& FRoot;
  const size_t FMaxItems;
  size_t FDropped = 0;
  int64_t FSkipDepth = 0;
  std::vector<nlohmann::json*> FStack;
  std::string FKey;
};

}  // namespace

bool TJsonText::Parse(std::string_view text) {
  if (QByteArrayView(text.data(), qsizetype(text.size())).isValidUtf8()) return ParseValid(text);
  // The parser refuses a document with one stray byte in a string; decoding with
  // replacement keeps every other member. Only broken text pays for the copy.
  const QByteArray repaired = QString::fromUtf8(text.data(), qsizetype(text.size())).toUtf8();
  return ParseValid(std::string_view(repaired.constData(), size_t(repaired.size())));
}

bool TJsonText::ParseValid(std::string_view utf8) {
  FRoot = nullptr;
  FDroppedItems = 0;
  try {
    TTextBuilder builder(FRoot, FMaxArrayItems);
    const bool ok = nlohmann::json::sax_parse(utf8, &builder, nlohmann::json::input_format_t::json, true, false);
    FDroppedItems = builder.Dropped();
    if (ok) return true;
  } catch (...) {
  }
  FRoot = nullptr;
  FDroppedItems = 0;
  return false;
}

const nlohmann::json* TJsonText::Find(std::string_view path, const nlohmann::json* from) const {
  const nlohmann::json* node = from ? from : &FRoot;
  while (!path.empty()) {
    const size_t dot = path.find('.');
    const std::string_view name = path.substr(0, dot);
    if (!node->is_object()) return nullptr;
    const auto it = node->find(name);
    if (it == node->end()) return nullptr;
    node = &*it;
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
  }
  return node;
}

QString TJsonText::Text(const nlohmann::json* value) {
  if (!value || !value->is_string()) return {};
  const std::string& s = value->get_ref<const std::string&>();
  return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
