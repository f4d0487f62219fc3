#pragma once
// The one lattice KEM core behind ML-KEM (FIPS 203) and round-3 CRYSTALS-Kyber, as a template
// over the parameter set. Both share K-PKE (FIPS 203 Algorithms 13-15; round-3 Algorithms 4-6)
// and the key layout; they differ only where `Flavor` is tested:
//
//   - key generation:  G(d || k) in FIPS 203 Algorithm 13; G(d) in round 3.
//   - encapsulation:   FIPS 203 uses the 32 random bytes m as they are; round 3 uses H(m).
//                      FIPS 203 checks that the encapsulation key is canonical (section 7.2).
//   - shared secret:   FIPS 203 takes K from G(m || H(ek)) directly and rejects with
//                      J(z || c) = SHAKE256(z || c); round 3 derives
//                      K = SHAKE256(K' || H(c)), with z in place of K' on rejection.
//
// All arrays live on the stack; intermediate secrets are wiped before returning.

#include "crypto/detail/declassify.hpp"
#include "crypto/detail/keccak.hpp"
#include "crypto/detail/kem_poly.hpp"
#include "crypto/secret_bytes.hpp"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <span>

namespace quorvel::crypto::detail {

enum class KemFlavor { kFips203, kRound3 };

template <int Rank, int Du, int Dv, KemFlavor Flavor>
struct KemParams {
  static constexpr int kRank = Rank;
  static constexpr int kDu = Du;
  static constexpr int kDv = Dv;
  static constexpr KemFlavor kFlavor = Flavor;

  static constexpr std::size_t kSymmetricSize = 32;
  static constexpr std::size_t kEncodedVectorSize = kEncodedScalarSize * Rank;
  static constexpr std::size_t kPublicKeySize = kEncodedVectorSize + kSymmetricSize;
  // dk_PKE || ek || H(ek) || z
  static constexpr std::size_t kSecretKeySize = kEncodedVectorSize + kPublicKeySize + 2 * kSymmetricSize;
  static constexpr std::size_t kCompressedUSize = kDegree / 8 * Du * Rank;
  static constexpr std::size_t kCompressedVSize = kDegree / 8 * Dv;
  static constexpr std::size_t kCiphertextSize = kCompressedUSize + kCompressedVSize;
};

template <int Rank>
struct Vector {
  Scalar entries[Rank];
};

template <int Rank>
struct Matrix {
  Scalar entries[Rank][Rank];
};

template <class T>
void wipe_value(T& value) noexcept {
  wipe_secret(std::span(reinterpret_cast<std::uint8_t*>(&value), sizeof value));
}

template <class P>
class Kem {
 public:
  static constexpr int k = P::kRank;
  static constexpr std::size_t kSym = P::kSymmetricSize;
  using PublicKey = std::span<const std::uint8_t, P::kPublicKeySize>;
  using SecretKey = std::span<const std::uint8_t, P::kSecretKeySize>;
  using Ciphertext = std::span<const std::uint8_t, P::kCiphertextSize>;
  using Seed = std::span<const std::uint8_t, kSym>;

  // ML-KEM.KeyGen_internal (Algorithm 16) / round-3 Algorithm 7, from the coins d and z.
  static void generate_keypair(std::span<std::uint8_t, P::kPublicKeySize> public_key,
                               std::span<std::uint8_t, P::kSecretKeySize> secret_key, Seed d, Seed z) noexcept {
    std::uint8_t rho_sigma[2 * kSym];
    if constexpr (P::kFlavor == KemFlavor::kFips203) {
      const std::uint8_t rank_byte = k;
      sha3_512(rho_sigma, {d, std::span(&rank_byte, 1)});
    } else {
      sha3_512(rho_sigma, {d});
    }
    const auto rho = std::span(rho_sigma).template first<kSym>();
    const auto sigma = std::span(rho_sigma).template last<kSym>();
    declassify(rho);  // becomes part of the public key

    Matrix<k> a;
    generate_matrix(a, rho);
    Vector<k> s, e;
    sample_noise({s.entries, e.entries}, sigma);
    ntt(s);
    ntt(e);
    Vector<k> t;
    multiply(t, a, s, /*transpose=*/false);
    for (int i = 0; i < k; ++i) add(t.entries[i], e.entries[i]);

    // ek = ByteEncode_12(t) || rho; dk = ByteEncode_12(s) || ek || H(ek) || z.
    encode_vector(public_key.template first<P::kEncodedVectorSize>(), t);
    std::copy(rho.begin(), rho.end(), public_key.begin() + P::kEncodedVectorSize);
    encode_vector(secret_key.template first<P::kEncodedVectorSize>(), s);
    std::copy(public_key.begin(), public_key.end(), secret_key.begin() + P::kEncodedVectorSize);
    auto tail = secret_key.template last<2 * kSym>();
    sha3_256(tail.template first<kSym>(), {public_key});
    std::copy(z.begin(), z.end(), tail.begin() + kSym);

    wipe_value(rho_sigma);
    wipe_value(s);
    wipe_value(e);
  }

  // ML-KEM.Encaps_internal (Algorithm 17) / round-3 Algorithm 8. `entropy` is m for FIPS 203
  // and the random coins that round 3 hashes into m. False only for a FIPS 203 encapsulation
  // key that fails the modulus check.
  [[nodiscard]] static bool encapsulate(std::span<std::uint8_t, P::kCiphertextSize> ciphertext,
                                        std::span<std::uint8_t, kSym> shared_secret, PublicKey public_key,
                                        Seed entropy) noexcept {
    Vector<k> t;
    const bool canonical = decode_vector(t, public_key.template first<P::kEncodedVectorSize>());
    if (P::kFlavor == KemFlavor::kFips203 && !canonical) return false;

    std::uint8_t m[kSym];
    if constexpr (P::kFlavor == KemFlavor::kFips203) {
      std::copy(entropy.begin(), entropy.end(), m);
    } else {
      sha3_256(m, {entropy});
    }
    // H(ek) comes with the matrix, in the same permutations where it can.
    std::uint8_t public_key_hash[kSym];
    const PublicDigest public_key_digest{public_key, public_key_hash};
    Matrix<k> a;
    generate_matrix(a, public_key.template last<kSym>(), &public_key_digest);
    std::uint8_t key_and_coins[2 * kSym];  // (K, r) = G(m || H(ek))
    sha3_512(key_and_coins, {m, public_key_hash});
    encrypt(ciphertext, t, a, m, std::span(key_and_coins).template last<kSym>());
    derive_shared_secret(shared_secret, std::span(key_and_coins).template first<kSym>(), ciphertext);

    wipe_value(m);
    wipe_value(key_and_coins);
    return true;
  }

  // ML-KEM.Decaps_internal (Algorithm 18) / round-3 Algorithm 9, with implicit rejection: a
  // ciphertext that does not re-encrypt to itself gives a pseudorandom key derived from z,
  // chosen without a branch.
  static void decapsulate(std::span<std::uint8_t, kSym> shared_secret, SecretKey secret_key,
                          Ciphertext ciphertext) noexcept {
    const auto secret_vector = secret_key.template first<P::kEncodedVectorSize>();
    const auto public_key = secret_key.template subspan<P::kEncodedVectorSize, P::kPublicKeySize>();
    const auto public_key_hash = secret_key.template subspan<P::kEncodedVectorSize + P::kPublicKeySize, kSym>();
    const auto z = secret_key.template last<kSym>();
    declassify(public_key);

    std::uint8_t m[kSym];
    decrypt(m, secret_vector, ciphertext);
    std::uint8_t key_and_coins[2 * kSym];
    sha3_512(key_and_coins, {m, public_key_hash});

    Vector<k> t;
    (void)decode_vector(t, public_key.template first<P::kEncodedVectorSize>());
    Matrix<k> a;
    generate_matrix(a, public_key.template last<kSym>());
    std::uint8_t reencrypted[P::kCiphertextSize];
    encrypt(reencrypted, t, a, m, std::span(key_and_coins).template last<kSym>());
    const std::uint8_t accept = equal_mask(ciphertext, reencrypted);
    const auto candidate = std::span(key_and_coins).template first<kSym>();

    if constexpr (P::kFlavor == KemFlavor::kFips203) {
      std::uint8_t rejection_key[kSym];  // J(z || c)
      shake256(rejection_key, {z, ciphertext});
      select(shared_secret, accept, candidate, rejection_key);
      wipe_value(rejection_key);
    } else {
      std::uint8_t pre_key[kSym];
      select(pre_key, accept, candidate, z);
      derive_shared_secret(shared_secret, pre_key, ciphertext);
      wipe_value(pre_key);
    }
    wipe_value(m);
    wipe_value(key_and_coins);
    wipe_value(reencrypted);
  }

 private:
  // FIPS 203 hands out K as it is; round 3 binds it to the ciphertext: KDF(K || H(c)).
  static void derive_shared_secret(std::span<std::uint8_t, kSym> out, std::span<const std::uint8_t, kSym> key,
                                   std::span<const std::uint8_t, P::kCiphertextSize> ciphertext) noexcept {
    if constexpr (P::kFlavor == KemFlavor::kFips203) {
      std::copy(key.begin(), key.end(), out.begin());
    } else {
      std::uint8_t ciphertext_hash[kSym];
      sha3_256(ciphertext_hash, {ciphertext});
      shake256(out, {key, ciphertext_hash});
    }
  }

  // A[i][j] = SampleNTT(rho || j || i), Algorithm 13 lines 3-7.
  static void generate_matrix(Matrix<k>& a, std::span<const std::uint8_t, kSym> rho,
                              const PublicDigest* digest = nullptr) noexcept {
    constexpr int kEntries = k * k;
    Scalar* entries[kEntries];
    std::array<std::uint8_t, 2> indices[kEntries];
    for (int i = 0; i < k; ++i) {
      for (int j = 0; j < k; ++j) {
        entries[i * k + j] = &a.entries[i][j];
        indices[i * k + j] = {static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(i)};
      }
    }
    sample_matrix_vartime(entries, rho, indices, digest);
  }

  // The polynomials of `parts` in order get the nonces 0, 1, 2, ... (Algorithm 13 lines 8-15,
  // Algorithm 14 lines 9-17), sampled four at a time.
  static void sample_noise(std::initializer_list<std::span<Scalar>> parts, Seed seed) noexcept {
    Scalar* targets[2 * k + 1];
    std::size_t count = 0;
    for (const auto part : parts)
      for (auto& entry : part) targets[count++] = &entry;
    for (std::size_t first = 0; first < count; first += 4)
      sample_cbd_eta2(std::span(targets + first, std::min<std::size_t>(4, count - first)), seed,
                      static_cast<std::uint8_t>(first));
  }

  static void ntt(Vector<k>& v) noexcept {
    for (auto& entry : v.entries) detail::ntt(entry);
  }

  // out = A * v, or transpose(A) * v, in T_q. The unreduced sums are as secret as v.
  static void multiply(Vector<k>& out, const Matrix<k>& a, const Vector<k>& v, bool transpose) noexcept {
    ProductSum sum;
    for (int i = 0; i < k; ++i) {
      sum = {};
      for (int j = 0; j < k; ++j)
        multiply_accumulate(sum, transpose ? a.entries[j][i] : a.entries[i][j], v.entries[j]);
      reduce(out.entries[i], sum);
    }
    wipe_value(sum);
  }

  static void inner_product(Scalar& out, const Vector<k>& a, const Vector<k>& b) noexcept {
    ProductSum sum{};
    for (int j = 0; j < k; ++j) multiply_accumulate(sum, a.entries[j], b.entries[j]);
    reduce(out, sum);
    wipe_value(sum);
  }

  static void encode_vector(std::span<std::uint8_t, P::kEncodedVectorSize> out, const Vector<k>& v) noexcept {
    for (int i = 0; i < k; ++i)
      encode<12>(out.subspan(i * kEncodedScalarSize).template first<kEncodedScalarSize>(), v.entries[i]);
  }

  static bool decode_vector(Vector<k>& v, std::span<const std::uint8_t, P::kEncodedVectorSize> in) noexcept {
    bool canonical = true;
    for (int i = 0; i < k; ++i)
      canonical &= decode_12(v.entries[i], in.subspan(i * kEncodedScalarSize).template first<kEncodedScalarSize>());
    return canonical;
  }

  // K-PKE.Encrypt (Algorithm 14) with t and A already decoded and expanded.
  static void encrypt(std::span<std::uint8_t, P::kCiphertextSize> out, const Vector<k>& t, const Matrix<k>& a,
                      std::span<const std::uint8_t, kSym> message, std::span<const std::uint8_t, kSym> coins) noexcept {
    Vector<k> y, e1;
    Scalar e2;
    sample_noise({y.entries, e1.entries, std::span(&e2, 1)}, coins);
    ntt(y);

    Vector<k> u;
    multiply(u, a, y, /*transpose=*/true);
    for (int i = 0; i < k; ++i) {
      inverse_ntt(u.entries[i]);
      add(u.entries[i], e1.entries[i]);
      compress<P::kDu>(u.entries[i]);
      constexpr std::size_t kSize = kDegree / 8 * P::kDu;
      encode<P::kDu>(out.subspan(i * kSize).template first<kSize>(), u.entries[i]);
    }

    Scalar v, mu;
    inner_product(v, t, y);
    inverse_ntt(v);
    add(v, e2);
    message_to_scalar(mu, message);
    add(v, mu);
    compress<P::kDv>(v);
    encode<P::kDv>(out.template last<P::kCompressedVSize>(), v);

    wipe_value(y);
    wipe_value(e1);
    wipe_value(e2);
    wipe_value(mu);
  }

  // K-PKE.Decrypt (Algorithm 15).
  static void decrypt(std::span<std::uint8_t, kSym> message, std::span<const std::uint8_t, P::kEncodedVectorSize> secret,
                      Ciphertext ciphertext) noexcept {
    Vector<k> u;
    for (int i = 0; i < k; ++i) {
      constexpr std::size_t kSize = kDegree / 8 * P::kDu;
      decode<P::kDu>(u.entries[i], ciphertext.subspan(i * kSize).template first<kSize>());
      decompress<P::kDu>(u.entries[i]);
    }
    ntt(u);
    Scalar v;
    decode<P::kDv>(v, ciphertext.template last<P::kCompressedVSize>());
    decompress<P::kDv>(v);

    Vector<k> s;
    (void)decode_vector(s, secret);
    Scalar w;
    inner_product(w, s, u);
    inverse_ntt(w);
    subtract(v, w);
    scalar_to_message(message, v);

    wipe_value(s);
    wipe_value(w);
    wipe_value(v);
  }
};

}  // namespace quorvel::crypto::detail
