/*
 * Turns a call's payload into typed values held by key. CommandArguments::read walks the specs in
 * order and hands each to read_command_argument, which looks for a packed byte array first, then
 * for the key in the JSON, and leaves the conversion to convert_argument. The first refusal ends
 * the walk. The command then fetches its values by key, and the destructor wipes the texts.
 */
#include "app/command_arguments.hpp"

#include <stdexcept>

#include "app/argument_conversion.hpp"
#include "app/dispatch_texts.hpp"

namespace quorvel::app {

namespace {

// A packed byte array under `spec`'s key, taken out for a `bytes` argument; for any other type
// unpacked, so that it reads (or is refused) exactly as the free value would be.
Result<ArgumentValue> read_packed(std::vector<std::uint8_t>& bytes, std::string_view command, const ArgumentSpec& spec) {
  // Moving empties the array in the call, so a second read of the key would get no bytes;
  // CommandRegistry::add refuses a row that names a key twice.
  if (spec.type == ArgumentType::bytes) return ArgumentValue(std::move(bytes));
  wire::CallArguments alone;
  alone.value = wire::Object{};
  alone.byte_arrays.emplace_back(spec.key, bytes);
  const wire::Value unpacked = wire::unpacked_value(alone);
  auto converted = convert_argument(*unpacked.find(spec.key), spec);
  if (!converted) return Err{invalid_args_text(spec.key, command, converted.error())};
  return std::move(converted).value();
}

}  // namespace

Result<ArgumentValue> read_command_argument(wire::InvokeArguments& arguments, std::string_view command,
                                            const ArgumentSpec& spec) {
  const wire::Value* json = std::get_if<wire::Value>(&arguments);
  if (auto* call = std::get_if<wire::CallArguments>(&arguments)) {
    if (auto* bytes = call->find_bytes(spec.key)) return read_packed(*bytes, command, spec);
    json = &call->value;
  }
  // Null here means the payload is neither a JSON value nor CallArguments. As this precedes the
  // absent-key rule, even an optional_text is refused, while a command without specs never gets
  // here.
  if (json == nullptr) return Err{invalid_args_text(spec.key, command, bytes_payload_text(command, spec.key))};

  // Arguments that are not an object have no keys.
  const wire::Value* value = json->find(spec.key);
  if (value == nullptr) {
    if (spec.type == ArgumentType::optional_text) return ArgumentValue(std::optional<std::string>());
    // A `login` call without `password` ends as: invalid args `password` for command `login`:
    // command login missing required key password.
    return Err{invalid_args_text(spec.key, command, missing_key_text(command, spec.key))};
  }

  auto converted = convert_argument(*value, spec);
  if (!converted) return Err{invalid_args_text(spec.key, command, converted.error())};
  return std::move(converted).value();
}

Result<CommandArguments> CommandArguments::read(wire::InvokeArguments& arguments, std::string_view command,
                                                std::span<const ArgumentSpec> specs) {
  CommandArguments read;
  read.values_.reserve(specs.size());
  for (const auto& spec : specs) {
    auto value = read_command_argument(arguments, command, spec);
    // Leaving early destroys `read`, which wipes what was already gathered, such as `username`
    // when `password` is refused.
    if (!value) return Err{std::move(value).error()};
    read.values_.emplace_back(spec.key, std::move(value).value());
  }
  return read;
}

CommandArguments::~CommandArguments() {
  for (auto& [key, value] : values_) {
    if (auto* text = std::get_if<std::string>(&value)) wipe_text(*text);
    if (auto* optional = std::get_if<std::optional<std::string>>(&value); optional && *optional) wipe_text(**optional);
    if (auto* texts = std::get_if<std::vector<std::string>>(&value)) {
      for (auto& text : *texts) wipe_text(text);
    }
    if (auto* any = std::get_if<wire::Value>(&value)) wipe_texts(*any);
  }
}

const ArgumentValue& CommandArguments::find(std::string_view key) const {
  for (const auto& [k, value] : values_) {
    if (k == key) return value;
  }
  undeclared(key);
}

// Reached from find for an unknown key and from get for a wrong type, hence one text for both.
void CommandArguments::undeclared(std::string_view key) {
  throw std::logic_error("command argument `" + std::string(key) + "` is not declared with that type");
}

}  // namespace quorvel::app
