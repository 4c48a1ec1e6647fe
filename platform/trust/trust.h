#pragma once
// The signature check of update packages. A signed package is the program's bytes followed by one block:
//    n bytes  the version the package installs (GBK, as the version page publishes it), at most
//             kMaxVersionBytes
//    8 bytes  the length of the program's bytes, little-endian
//    8 bytes  n, little-endian
//   64 bytes  the Ed25519 signature of everything before it: the program, the version and both lengths
//    8 bytes  "SNRSIG02"
// The version is signed with the bytes, so a package signed for one release can never pass as another: the
// updater asks for the version it offered (tools/sign_package signs). The updater checks it against the
// maker's public key compiled into it.
// Keys: a public key is its 32 raw bytes; a private key is PEM text as OpenSSL writes it.
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace trust {

inline constexpr std::size_t kSignatureSize = 64;
inline constexpr std::size_t kMaxVersionBytes = 256;
// The block without its version.
inline constexpr std::size_t kBlockFixedSize = 8 + 8 + kSignatureSize + 8;
inline constexpr char kBlockMagic[] = "SNRSIG02";
// The largest package the check reads.
inline constexpr std::size_t kMaxPackageBytes = std::size_t(1) << 30;

enum class Verdict {
    kValid,
    kMissing,       // no file, or a link in the package's place (never followed)
    kNotRegular,    // a folder, a device, a pipe
    kTooLarge,      // more than the bound
    kUnreadable,    // the file could not be mapped, cut or made runnable
    kNoSignature,   // too short for a block, or no block at its end
    kBadSignature,  // a block whose signature does not fit the bytes and the key
    kBadKey,        // the public key is not 32 bytes
    kWrongVersion,  // validly signed, but for another version than the one asked for
};
const char* VerdictName(Verdict verdict);

// 32 raw bytes from 64 hexadecimal digits; empty when the text is not that.
std::string PublicKeyFromHex(std::string_view hex);

// Checks the block at the end of signedBytes; on kValid, *payloadLength is the length of the program bytes
// and *version the version signed with them.
Verdict VerifySignedBytes(std::string_view signedBytes, std::string_view publicKey,
                          std::size_t* payloadLength = nullptr, std::string* version = nullptr);

// The block that signs payload as the given version with the private key; empty when the key cannot be used
// or the version is longer than kMaxVersionBytes.
std::string SignatureBlock(std::string_view payload, std::string_view version,
                           std::string_view privateKeyPem);

// A fresh key pair (for tests and for making a release key): the private key's PEM and the public key.
struct KeyPair {
    std::string privateKeyPem;
    std::string publicKey;
};
KeyPair GenerateKeyPair();
// The public key (32 bytes) of a private key's PEM; empty when it is not an Ed25519 key.
std::string PublicKeyOf(std::string_view privateKeyPem);

// A package that passed the check, held open read-only. Starting the program through its handle (see
// process::StartProgramFromFile) runs exactly the bytes that were checked, whatever is put in its place on
// disk afterwards.
class VerifiedPackage {
  public:
    VerifiedPackage() = default;
    explicit VerifiedPackage(Verdict verdict, int fd = -1) : verdict_(verdict), fd_(fd) {}
    ~VerifiedPackage();
    VerifiedPackage(VerifiedPackage&& other) noexcept;
    VerifiedPackage& operator=(VerifiedPackage&& other) noexcept;
    VerifiedPackage(const VerifiedPackage&) = delete;
    VerifiedPackage& operator=(const VerifiedPackage&) = delete;

    bool Valid() const { return verdict_ == Verdict::kValid && fd_ >= 0; }
    Verdict GetVerdict() const { return verdict_; }
    int Fd() const { return fd_; }

  private:
    Verdict verdict_ = Verdict::kMissing;
    int fd_ = -1;
};

// Opens the file at path without following a link, maps it (at most maxBytes), checks its block against the
// public key and the version it must be signed for and, only when both fit, cuts the block off, sets the
// owner's run bit and keeps the file open read-only. A package that fails is left as it is (the caller
// deletes it); nothing of it becomes runnable.
VerifiedPackage PreparePackage(const std::filesystem::path& path, std::string_view publicKey,
                               std::string_view version, std::size_t maxBytes = kMaxPackageBytes);

}  // namespace trust
