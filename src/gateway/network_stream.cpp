#include "gateway/network_stream.hpp"

#include "backend/percent_encoding.hpp"
#include "base/wipe.hpp"
#include "crypto/base64.hpp"
#include "crypto/secret_array.hpp"
#include "gateway/frame_relay.hpp"
#include "net/library_start.hpp"
#include "net/status_text.hpp"

namespace quorvel::gateway {

namespace {

constexpr const char* kNoKey = "kein K_dev gespeichert – erst anmelden";
constexpr const char* kExpired = "K_dev abgelaufen – bitte neu anmelden";
constexpr const char* kUnreadable = "K_dev unlesbar";
constexpr const char* kLineTooLong = "Stream abgebrochen: Zeile länger als 16 MiB";

// When the gateway was last heard from. Asked while the transfer waits (at least about once a
// second); once it has found the limit passed, it stays silent, and the transfer ends.
class SilenceWatch {
 public:
  explicit SilenceWatch(std::chrono::seconds limit) : limit_(limit), last_(std::chrono::steady_clock::now()) {}
  void heard() { last_ = std::chrono::steady_clock::now(); }
  bool check() {
    if (!silent_ && std::chrono::steady_clock::now() - last_ >= limit_) silent_ = true;
    return silent_;
  }
  bool silent() const { return silent_; }

 private:
  std::chrono::seconds limit_;
  std::chrono::steady_clock::time_point last_;
  bool silent_ = false;
};

std::string silence_text(std::chrono::seconds limit) {
  return "Stream abgebrochen: seit " + std::to_string(limit.count()) + " s keine Daten vom Gateway";
}

// The record's key text, decoded; none unless it is canonical Base64 of exactly 32 bytes. The
// text is wiped either way: the record is not needed past this point.
std::optional<crypto::SecretArray<crypto::kDeviceKeySize>> take_device_key(wire::Gespeichert& record) {
  auto decoded = crypto::base64_decode_secret(record.k_dev_b64);
  wipe_text(record.k_dev_b64);
  if (!decoded || decoded->size() != crypto::kDeviceKeySize) return std::nullopt;
  return crypto::SecretArray<crypto::kDeviceKeySize>(
      std::span<const std::uint8_t, crypto::kDeviceKeySize>(decoded->data(), crypto::kDeviceKeySize));
}

}  // namespace

std::uint64_t unix_time_now() {
  const auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
  return seconds < 0 ? 0 : static_cast<std::uint64_t>(seconds);
}

std::optional<std::string> run_stream_cycle(const StreamSource& source, const StreamStop& stop, StreamCycle& cycle) {
  auto record = source.load_record();
  if (!cycle.streams_for(record ? std::optional(record->device_id) : std::nullopt)) {
    if (record) wipe_text(record->k_dev_b64);
    return std::nullopt;
  }
  if (!record) return kNoKey;
  if (record->expires <= source.now()) {
    wipe_text(record->k_dev_b64);
    return kExpired;
  }
  auto key = take_device_key(*record);
  if (!key) return kUnreadable;

  // The silence counts from the request on: a response whose head never comes is as dead as one
  // whose body stops.
  SilenceWatch silence(source.silence_limit);
  auto client = identity::identity_stream_client(
      source.config, [&stop, &cycle, &silence] { return stop.requested() || cycle.ended() || silence.check(); });
  if (!client) return identity::auth_error_text(client.error());

  auto request = net::Request::get(source.config.base_url + "/api/app/stream?device_id=" +
                                   backend::encode_form_value(record->device_id));
  request.header("X-Quorvel-Key", source.config.app_key);

  int refused = 0;
  bool line_too_long = false;
  // A cycle that was ended hands on nothing more, not even what it still holds of its last chunk.
  FrameRelay relay(key->bytes(), [&](std::string frame) {
    if (!cycle.ended()) source.emit(kStateEvent, frame);
  });
  const auto head = client->exchange(
      request,
      [&](const net::ResponseHead& h) {
        silence.heard();
        if (h.status >= 200 && h.status <= 299) return true;
        refused = h.status;
        return false;
      },
      [&](std::string_view chunk) {
        if (cycle.ended()) return false;  // no need to wait for the next check of the transfer
        const bool taken = relay.take(chunk);
        // Heard after the frames were handed on: the time a slow reader takes is not the
        // gateway's silence.
        silence.heard();
        if (taken) return true;
        line_too_long = true;
        return false;
      });
  wipe_text(request.headers.back().value);

  if (stop.requested() || cycle.ended()) return std::nullopt;
  if (silence.silent()) return silence_text(source.silence_limit);
  if (!head) return net::http_error_text(head.error());
  if (refused != 0) return "Stream abgelehnt: HTTP " + net::status_text(refused);
  if (line_too_long) return kLineTooLong;
  return std::nullopt;
}

void run_network_stream(const StreamSource& source, const StreamStop& stop, StreamCycle& cycle) {
  const StreamStop::Running running(stop);
  // Ends before `running` does: the thread's TLS state is gone by the time the stream counts as
  // left, so an exit that waits for the streams leaves none of it to the libraries' clean-up.
  const struct TlsEnd {
    ~TlsEnd() { net::end_tls_on_this_thread(); }
  } tls_end;
  while (!stop.requested()) {
    cycle.begin();
    const auto error = run_stream_cycle(source, stop, cycle);
    // A cycle ended from outside is followed by the next at once: the record it streamed for is
    // no longer the stored one.
    if (cycle.finish()) continue;
    if (error && !stop.requested()) source.emit(kErrorEvent, *error);
    if (!stop.sleep_for(source.pause)) return;
  }
}

}  // namespace quorvel::gateway
