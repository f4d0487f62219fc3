#include "identity/auth_error.hpp"

#include <gtest/gtest.h>

namespace quorvel::identity {
namespace {

using namespace std::string_literals;

TEST(AuthError, DisplayAndDiagnosticForms) {
  const struct {
    AuthError error;
    std::string text;
    std::string debug;
  } cases[] = {
      {AuthError::transport("Operation timed out"), "Netzwerk-/TLS-Fehler: Operation timed out",
       R"(Transport("Operation timed out"))"},
      {AuthError::transport(R"(bad "quote" \ here)"), R"(Netzwerk-/TLS-Fehler: bad "quote" \ here)",
       R"(Transport("bad \"quote\" \\ here"))"},
      {AuthError::invalid_credentials(), "Anmeldung fehlgeschlagen (Benutzer oder Passwort falsch)", "InvalidCredentials"},
      {AuthError::forbidden(), "Zugriff verweigert (App-Key ungültig oder Konto gesperrt)", "Forbidden"},
      {AuthError::key_exchange(), "Schlüsseltausch fehlgeschlagen", "KeyExchange"},
      {AuthError::unexpected("HTTP 500"), "Unerwartete Antwort von Miravex: HTTP 500", R"(Unexpected("HTTP 500"))"},
      {AuthError::unexpected(""), "Unerwartete Antwort von Miravex: ", R"(Unexpected(""))"},
      // Control characters are escaped in the diagnostic form only; other text passes as it is.
      {AuthError::unexpected("a\nb\rc\td\0e\x01\x7f"s), "Unerwartete Antwort von Miravex: a\nb\rc\td\0e\x01\x7f"s,
       R"(Unexpected("a\nb\rc\td\0e\u{1}\u{7f}"))"},
      {AuthError::unexpected("Größe ✓"), "Unerwartete Antwort von Miravex: Größe ✓", R"(Unexpected("Größe ✓"))"},
      {AuthError::unexpected("\xff"), "Unerwartete Antwort von Miravex: \xff", R"(Unexpected("\u{ff}"))"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(auth_error_text(c.error), c.text);
    EXPECT_EQ(auth_error_debug(c.error), c.debug);
  }
}

TEST(AuthError, CommandErrorIsTheDisplayTextAsOneJsonString) {
  for (const auto& error : {AuthError::invalid_credentials(), AuthError::transport("x"), AuthError::key_exchange()}) {
    const wire::Value value = to_command_error(error);
    ASSERT_TRUE(value.is_string());
    EXPECT_EQ(value.as_string(), auth_error_text(error));
  }
}

}  // namespace
}  // namespace quorvel::identity
